#pragma once
// Every text the user sees, in English and Japanese. A window picks element
// [LanguageIndex()] of an entry; nothing here is read from a file and nothing
// is rebuilt after start-up, so the language is fixed for the whole run.

#include <wx/string.h>

#include <array>

#include "design/BuildQuality.h"
#include "engine/FieldSpec.h"
#include "engine/NoiseDesign.h"

namespace texts {

enum Language : int { kEnglish = 0, kJapanese = 1 };

// Process-wide language index: 0 English, 1 Japanese. Set once by the
// application object before any window exists.
int LanguageIndex();
void SetLanguageIndex(int index);

// One bilingual entry: text[0] English, text[1] Japanese.
struct BilingualText {
  const wchar_t* text[2];
};

// The entry's text in the current language.
wxString Tr(const BilingualText& entry);

// Main window title: document name, "(unsaved)" text when not saved, " - Kestrune".
wxString ComposeWindowTitle(const wxString& documentName, bool saved);

// Menus (\t separates the accelerator, which the toolkit reads from the label).
extern const BilingualText kMenuFile;
extern const BilingualText kMenuEdit;
extern const BilingualText kMenuSetting;
extern const BilingualText kMenuHelp;
extern const BilingualText kMenuOpen;
extern const BilingualText kMenuMultiOpen;
extern const BilingualText kMenuSave;
extern const BilingualText kMenuSaveAs;
extern const BilingualText kMenuExport;
extern const BilingualText kMenuExportFormat;
extern const BilingualText kMenuNew;
extern const BilingualText kMenuExit;
extern const BilingualText kMenuUndo;
extern const BilingualText kMenuRedo;
extern const BilingualText kMenuLayerCopy;
extern const BilingualText kMenuLayerPaste;
extern const BilingualText kMenuRandom;
extern const BilingualText kMenuHistory;
extern const BilingualText kMenuEraseHistory;
extern const BilingualText kMenuBuildQuality;
extern const BilingualText kMenuVersionInformation;

// Main window labels.
extern const BilingualText kViewMain;    // title of a main-oscillator waveform view
extern const BilingualText kViewFm;      // title of a frequency-modulator waveform view
extern const BilingualText kViewVolume;  // title of a volume-modulator waveform view
extern const BilingualText kLabelType;
extern const BilingualText kCheckReverse;
extern const BilingualText kLabelFrequency;
extern const BilingualText kLabelVolume;
extern const BilingualText kLabelOffset;
extern const BilingualText kViewEnvelope;
extern const BilingualText kLabelSeconds;
extern const BilingualText kLabelPercent;
extern const BilingualText kLabelPan;
extern const BilingualText kCheckLayerEnable;
extern const BilingualText kTabLayer;  // prefix of the tab labels, "Layer" + number
extern const BilingualText kLabelLength;
extern const BilingualText kCheckAutoBuild;
extern const BilingualText kButtonBuildPlay;
extern const BilingualText kViewResult;
extern const BilingualText kLabelEnvelopePoint;  // an envelope point, which no control shows alone

// The words that name a field of the field table: its label in the window.
const BilingualText* FieldLabel(noise::FieldText text);

// File commands, messages, the title.
extern const BilingualText kDialogOpenTitle;  // Open and Multi Open to History
extern const BilingualText kDialogSaveAsTitle;
extern const BilingualText kDialogExportTitle;
extern const BilingualText kMessageSaveChanges;
extern const BilingualText kMessageReadFailure;
extern const BilingualText kMessageWriteFailure;  // followed by the reason the system gave
extern const BilingualText kCaptionError;
// The offer after a start that found the design of a program which ended without cleaning up;
// the design's name follows on a line of its own.
extern const BilingualText kMessageRecover;
extern const BilingualText kCaptionRecover;
// Said once after the offers when designs left behind could not be read; each file follows on
// a line of its own with the reason.
extern const BilingualText kMessageRecoveryUnreadable;
// Why a dropped file, or one named on the command line, was not opened: its name is no design
// file's.
extern const BilingualText kReasonNotADesignFileName;
extern const BilingualText kUntitled;      // base of the names of new designs
extern const BilingualText kTitleUnsaved;  // appended to the name of an unsaved design

// Build quality dialog.
extern const BilingualText kQualityTitle;
extern const BilingualText kQualityChannel;  // labels end with one space
extern const BilingualText kQualityBits;
extern const BilingualText kQualityRate;
extern const BilingualText kButtonOk;  // "Ok" in English, also the version dialog's
extern const BilingualText kButtonCancel;

// Export in Format: the dialog, the file dialog's title, its messages.
extern const BilingualText kExportFormatTitle;
extern const BilingualText kExportFormatLabel;  // labels end with one space
extern const BilingualText kExportRateLabel;
extern const BilingualText kExportRateAsBuilt;  // first rate entry: the build's own rate
extern const BilingualText kExportLoudness;     // check box before the LUFS field
extern const BilingualText kExportFileTitle;
extern const BilingualText kMessageExportFailure;  // followed by the encoder's reason
extern const BilingualText kMessageExportHeld;     // followed by what held the loudness back
extern const BilingualText kMessageFormatRates;
extern const BilingualText kRateListSeparator;
extern const BilingualText kRateListLast;

// Channel names, [language][entry of gmxio::BuildQuality::kChannels].
extern const wchar_t* const kChannelNames[2][gmxio::BuildQuality::kChannels.size()];

// Version information dialog.
extern const BilingualText kVersionTitle;
extern const BilingualText kVersionText;       // two lines, the same in both languages
extern const BilingualText kVersionKitBefore;  // before the synthesis kit's logo
extern const BilingualText kVersionKitAfter;   // after it
extern const BilingualText kVersionToolkit;    // three lines

// History window.
extern const BilingualText kHistoryTitle;
extern const BilingualText kHistoryColumnId;
extern const BilingualText kHistoryColumnName;
extern const BilingualText kHistoryColumnTime;

// Random window.
extern const BilingualText kRandomTitle;
extern const BilingualText kRandomMain;
extern const BilingualText kRandomFm;
extern const BilingualText kRandomVolume;
extern const BilingualText kRandomEnvelope;
extern const BilingualText kRandomPan;
extern const BilingualText kRandomGenerate;
extern const BilingualText kRandomClose;
extern const BilingualText kRandomMutate;
extern const BilingualText kRandomMutateAmount;  // tool tip of the amount field
// The category buttons, in the order of gmxio::SoundCategory.
constexpr int kRandomCategoryCount = 7;
extern const BilingualText kRandomCategories[kRandomCategoryCount];

// Lists shown unchanged in both languages.
// The engine's wave type names, the build quality's bit depths ("8bit") and rates ("11025Hz"),
// made from their tables when compiled.
constexpr int kWaveTypeNameCount = noise::kWaveTypeCount;
extern const std::array<const wchar_t*, kWaveTypeNameCount> kWaveTypeNames;
extern const std::array<const wchar_t*, gmxio::BuildQuality::kBits.size()> kBitDepthNames;
extern const std::array<const wchar_t*, gmxio::BuildQuality::kRates.size()> kSampleRateNames;
// Export in Format's formats (WAV, FLAC, Ogg Vorbis, Opus, MP3) and their file dialog filters.
constexpr int kExportFormatCount = 5;
extern const wchar_t* const kExportFormatNames[kExportFormatCount];
extern const wchar_t* const kExportFormatFilters[kExportFormatCount];

// Language-independent texts and formats.
extern const wchar_t* const kProgramTitle;         // title handed to the main window
extern const wchar_t* const kTitleSuffix;          // " - Kestrune"
extern const wchar_t* const kLayerTabFormat;       // "%s%d": "Layer" text and number
extern const wchar_t* const kUntitledNameFormat;   // "<%s%d>": "untitled" text and counter
extern const wchar_t* const kDesignFilter;         // file dialog filter of design files
extern const wchar_t* const kWaveFilter;           // file dialog filter of WAV files
extern const wchar_t* const kDesignExtension;      // ".gralmix"
extern const wchar_t* const kWaveExtension;        // ".wav"
extern const wchar_t* const kDroppedExtension;     // "gralmix", compared case-sensitively
extern const wchar_t* const kSaveQuestionCaption;  // "?"
extern const wchar_t* const kHistorySampleLine;    // sizes the history window
extern const wchar_t* const kHistoryIdSample;      // default width of the history columns
extern const wchar_t* const kHistoryNameSample;
extern const wchar_t* const kHistoryTimeSample;
extern const wchar_t* const kHistoryTimeFormat;  // "%02d:%02d:%02d"
extern const wchar_t* const kHistoryIdFormat;    // "%d"
extern const wchar_t* const kHistorySavedMark;   // "*" before the name of a saved entry
extern const wchar_t* const kZoomFormat;         // view label "zoom:1/%d"
extern const wchar_t* const kSecondsFormat;      // view time labels "%1.1f"
extern const wchar_t* const kOctaveFormat;       // keyboard octave numbers "%d"

}  // namespace texts
