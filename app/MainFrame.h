#pragma once
// The program's single editing window: menus, one notebook page per layer,
// the length and build controls, the result view and the keyboard. The window
// shows the editor session (the design being edited and all that follows it)
// and reports the user's edits to it: the controls' changes mark the fields as
// edited, and the idle pass reads them once and hands that reading to the
// session, which carries out the pending actions that commands request.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/frame.h>

#include "app/NormalPlacement.h"
#include "app/PreviewSet.h"
#include "app/SettingsFile.h"
#include "design/GralmixSound.h"
#include "encoding/AudioEncoder.h"
#include "generators/SeededRandom.h"
#include "session/EditorSession.h"
#include "session/SessionHooks.h"
#include "ui/ControlIds.h"

class wxAcceleratorEntry;
class wxBitmapButton;
class wxCheckBox;
class wxComboBox;
class wxImageList;
class wxMenuBar;
class wxMenuItem;
class wxNotebook;
class wxPanel;
class wxListEvent;
class wxSpinEvent;
class wxSpinDoubleEvent;
class MiniSpinCtrl;
class MiniSpinCtrlDouble;
class WaveformController;
class WaveformMonitor;
class EnvelopeMonitor;
class ResultMonitor;
class SoundKeyboard;
class HistoryFrame;
class RandomFrame;
class WaveformMonitorEvent;
class WaveformControllerEvent;
class EnvelopeMonitorEvent;
class wxDialog;

class MainFrame : public wxFrame, private editing::SessionHooks {
 public:
  static constexpr int kLayers = gmxio::GralmixSound::kLayerCount;
  static constexpr int kOscillatorsPerLayer = gmxio::SoundLayer::kOscillatorCount;
  static constexpr int kPoints = gmxio::SoundLayer::kPointCount;  // envelope points per layer
  static constexpr int kOscillators =
      kLayers * gmxio::SoundLayer::kOscillatorCount;  // by ctlid::OscillatorSlot
  static constexpr int kEnvelopeFields =
      kLayers * gmxio::SoundLayer::kPointCount;  // by ctlid::PointSlot
  static_assert(ctlid::kOscillatorsPerLayer == gmxio::SoundLayer::kOscillatorCount &&
                    ctlid::kPointsPerLayer == gmxio::SoundLayer::kPointCount,
                "a layer's controls are the design's oscillators and points");

  // Pending-action bits, carried out and cleared by the idle pass: the session's.
  using PendingAction = editing::EditorSession::PendingAction;
  static constexpr unsigned BuildIfChanged = editing::EditorSession::BuildIfChanged;
  static constexpr unsigned ForceBuild = editing::EditorSession::ForceBuild;
  static constexpr unsigned PlayIfBuilt = editing::EditorSession::PlayIfBuilt;
  static constexpr unsigned Play = editing::EditorSession::Play;
  static constexpr unsigned NoHistory = editing::EditorSession::NoHistory;
  static constexpr unsigned MarkSaved = editing::EditorSession::MarkSaved;

  // Tab images.
  enum TabImage { kSpeakerOff = 0, kSpeakerOn = 1 };

  explicit MainFrame(const wxString& title);
  ~MainFrame() override;

  // The random generator state seeded from a millisecond tick count.
  static std::array<std::uint32_t, 4> SeedRandomState(std::uint32_t tick);

  // Showing and reading the design. LoadDesignToControls shows a whole design in the fields,
  // the tabs and the views (a switched-off layer showing the default envelope) and brings the
  // edited design and the previews up to date at once; it requests no action by itself.
  void LoadDesignToControls(const gmxio::GralmixSound& sound);
  // The design in the fields as it counts, with the build quality: a switched-off layer or a
  // "None" oscillator keeps the defaults, so its settings never make the design differ.
  void ReadDesignFromControls(gmxio::GralmixSound& sound);
  // Every field as it stands, switched-off layers and "None" oscillators included: what an undo
  // step holds, and what Random and Mutate start from.
  void ReadAllFieldsFromControls(gmxio::GralmixSound& sound);
  // File > New once the unsaved-changes question is answered: the default design under the next
  // untitled name.
  void StartUntitledDesign();
  // Whether the design in the fields differs from the one last opened or saved (built or not).
  bool IsDesignUnsaved();
  // Files named on the command line, handled as files dropped on the window once the recovery
  // offer is answered (a drop while a box is open does nothing).
  void OpenAfterStart(const wxArrayString& files) { startupFiles = files; }
  // Edit > Undo and Edit > Redo: the design one step back or forward, shown as one edit. A number
  // being typed in a field is first taken as a step of its own.
  void UndoEdit();
  void RedoEdit();
  // File commands; each returns whether the file was read or written.
  bool OpenDesignFile(const wxString& path);
  bool SaveDesign();
  bool SaveDesignAs();
  bool ExportWave();
  // File > Export in Format: asks for a format, a rate and a loudness target, then a file name,
  // and writes the result document's sound (built as Export builds it) in that format.
  bool ExportInFormat();
  // Reads each design file into a fresh document and adds it to the history under its file
  // name, marked as saved, in the given order. With onlyDesignFiles, files whose extension is
  // not exactly "gralmix" are passed over. Unreadable files are skipped and named in one
  // message at the end. Then shows the history window.
  void AddDesignFilesToHistory(const wxArrayString& paths, bool onlyDesignFiles);
  // The file names Save As and Export propose for a document name.
  static wxString ProposedDesignFileName(const wxString& documentName);
  static wxString ProposedWaveFileName(const wxString& documentName);

  // The idle pass. Commands request actions (PendingAction bits); one pass carries them out.
  // IdlePass is SyncDesign, UpdateTitle, Auto Build+Play, ProcessPendingActions and
  // UpdateWindowMenuChecks; the idle handler runs it and asks for no further idle events.
  void IdlePass();
  // The fields, when a control or the window changed them since the last reading, are read once
  // and handed to the session: a change of the design marks it for building.
  void SyncDesign();
  // Builds, plays, records and marks as the requested actions say, then clears them.
  void ProcessPendingActions();
  // Replaces the actions the next pass carries out, as a command does (Open, Build+Play, ...).
  void RequestActions(unsigned actions) { session.RequestActions(actions); }
  unsigned PendingActions() const { return session.PendingActions(); }

  // The editor session the window shows.
  const editing::EditorSession& Session() const { return session; }
  // How many times the fields were read for the session: once per change, never without one.
  unsigned FieldReadings() const { return fieldReadings; }
  const gmxio::GralmixSound& EditedDesign() const { return session.Design(); }
  // The last build, which the result view shows and the keyboard plays.
  const gmxio::GralmixSound& Result() const { return session.Result(); }
  // What Edit > Copy Layer took.
  const gmxio::GralmixSound& LayerClipboard() const { return layerClipboard; }
  wxString DocumentName() const { return wxString::FromUTF8(session.Name()); }
  // The full path of the file the design came from or was last saved to; empty for an untitled
  // design.
  wxString DocumentPath() const { return wxString::FromUTF8(session.Path()); }
  // Where the file dialogs start.
  const wxString& WorkFolder() const { return workFolder; }
  // The saved mark of the title: whether the edited design is the one last opened or saved. And
  // whether the edited design changed since the last build.
  bool IsSaved() const { return session.IsSaved(); }
  bool HasUnbuiltChanges() const { return session.HasUnbuiltChanges(); }
  gmxio::GMXCHANNEL BuildChannels() const { return session.BuildChannels(); }
  gmxio::GMXSAMPLESPERSEC BuildSamplesPerSecond() const { return session.BuildSamplesPerSecond(); }
  gmxio::GMXSAMPLEBIT BuildBitsPerSample() const { return session.BuildBitsPerSample(); }
  const gmxio::UndoHistory& UndoSteps() const { return session.UndoSteps(); }
  // The window's recovery keeper; none when no folder was found.
  gmxio::DesignRecovery* Recovery() { return session.Recovery(); }
  HistoryFrame* HistoryWindow() const { return historyFrame; }
  RandomFrame* RandomWindow() const { return randomFrame; }

  // The random generators, seeded from the clock at start-up: the Random button's xorshift128
  // state (x, y, z, w), and the seed of the category generators and Mutate. Setting them
  // makes what Random, a category and Mutate make known in advance.
  const std::array<std::uint32_t, 4>& RandomState() const { return randomState; }
  void SetRandomState(const std::array<std::uint32_t, 4>& state) { randomState = state; }
  void SetStarterRandom(const gmxio::SeededRandom& random) { starterRandom = random; }

  // Shows the tool windows the settings bring back once this window shows, so that they stand
  // above it as when opened from the Edit menu.
  bool Show(bool show = true) override;

 protected:
  // A size or position the program sets before the window manager has placed the window is the
  // placement to hold.
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
  void DoSetClientSize(int width, int height) override;

 private:
  // Shows a whole design in the fields, the tabs and the views, every layer exactly as the
  // document holds it (switched-off layers too), and brings the edited design and the previews
  // up to date at once. Random, a recall, Open and undo all show designs through it.
  void ShowDesign(const gmxio::GralmixSound& sound);
  // A design of the random window's buttons: shown, with the idle pass run at once.
  void ShowGeneratedDesign(const gmxio::GralmixSound& design);
  // Every field as ShowDesign(sound) would leave it, read as ReadAllFieldsFromControls reads it,
  // without touching a control; false when a field's rounding is left to the toolkit.
  bool FieldsAfterShowing(const gmxio::GralmixSound& sound, gmxio::GralmixSound& fields) const;
  bool AskSaveChanges();
  // The folder of the settings file, where the recovery files live too.
  wxString SettingsFolder() const;
  // Offers the design that a program which ended without cleaning up was editing: Yes shows it
  // (unsaved, under its name and file), No discards it. Asked once after start-up.
  void OfferRecovery();
  void OfferRecoveredDesigns();
  // The session's requests: a fresh build to show, a new entry of its history to show.
  void ResultBuilt() override;
  void HistoryEntryAdded(std::size_t id) override;
  // The fields changed (by a control or by the window): the next SyncDesign reads them.
  void MarkFieldsEdited() { fieldsEdited = true; }
  // Binds every control that holds a field so that its change marks the fields as edited.
  void WatchFieldChanges();
  // Whether a modal box or dialog of this window is open.
  bool IsModalBoxOpen() const { return openModalBoxes > 0; }
  // Whether a document name is untitled, and the text between its angle brackets.
  static bool IsUntitledName(const wxString& name, wxString* captured = nullptr);
  // Export's name with the format's extension.
  static wxString ProposedExportFileName(const wxString& documentName,
                                         encoding::AudioFormat format);
  void CopyLayerFromControls(int layer, gmxio::GralmixSound& sound);
  void PasteLayerToControls(const gmxio::GralmixSound& sound, int layer);
  // Layer L's envelope view takes the envelope in its fields and repaints: always, or with
  // repaint false only when its envelope changed.
  void UpdateEnvelopeView(int layer, bool repaint = true);
  void UpdateTitle();
  // Takes the check mark off Edit > History / Edit > Random when the window is hidden.
  void UpdateWindowMenuChecks();
  // Layer L of the fields as layer 0 of sound, with the length and quality.
  static void CopyLayer(const gmxio::GralmixSound& fields, int layer, gmxio::GralmixSound& sound);
  // The design that every field (ReadAllFieldsFromControls) makes: the session's rule.
  static gmxio::GralmixSound WhatCounts(const gmxio::GralmixSound& fields) {
    return editing::EditorSession::WhatCounts(fields);
  }
  // The oscillator and layer previews of the fields: the views whose preview changed repaint, and
  // each builds its preview when it is drawn.
  void RefreshPreviews(const gmxio::GralmixSound& fields);
  // View shows preview `index` of the preview set and builds it when drawn.
  void AttachPreview(WaveformMonitor* view, int index);
  // Frequency field k := value limited to the field's range; the field rounds it to one decimal.
  void SetFrequencyField(int k, double value);
  // Records the current folder as the start-up folder, reads "settings.ini" in the settings
  // folder and applies it; a missing file is created empty. Stored sizes are limited to the work
  // area of the screen the window lands on and to the window's minimum.
  void ApplySettingsFile();
  // The settings as they stand: the windows' normal placement, even when maximized.
  SettingsFile CollectSettings() const;
  // Writes CollectSettings() into "settings.ini" in the settings folder, replacing it whole.
  void WriteSettingsFile();
  // Whether a window placed at this rectangle would show on some screen.
  static bool IsOnSomeScreen(const wxRect& rect);

  // The design being edited and all that follows it; the result view and the keyboard point into
  // its last build.
  editing::EditorSession session{this};
  // Whether the fields changed since they were last read, and how many times they were read.
  bool fieldsEdited = true;
  unsigned fieldReadings = 0;
  // Documents. The views point into the preview set, whose previews never move.
  gmxio::GralmixSound layerClipboard;
  PreviewSet previews;

  // Controls by oscillator index k.
  std::array<wxComboBox*, kOscillators> waveTypeSelectors{};
  std::array<wxCheckBox*, kOscillators> reverseChecks{};
  std::array<MiniSpinCtrlDouble*, kOscillators> frequencyFields{};
  std::array<MiniSpinCtrlDouble*, kOscillators> volumeFields{};
  std::array<MiniSpinCtrlDouble*, kOscillators> offsetFields{};
  std::array<wxBitmapButton*, kOscillators> div2Buttons{};
  std::array<wxBitmapButton*, kOscillators> flatButtons{};
  std::array<wxBitmapButton*, kOscillators> mul2Buttons{};
  std::array<wxBitmapButton*, kOscillators> sharpButtons{};
  std::array<WaveformController*, kOscillators> waveformViews{};
  // Controls by envelope point index e.
  std::array<MiniSpinCtrlDouble*, kEnvelopeFields> envelopeTimeFields{};
  std::array<MiniSpinCtrl*, kEnvelopeFields> envelopeLevelFields{};
  // Controls by layer.
  std::array<MiniSpinCtrl*, kLayers> panFields{};
  std::array<wxCheckBox*, kLayers> layerEnableChecks{};
  std::array<EnvelopeMonitor*, kLayers> envelopeViews{};
  // Single controls and windows (owned by the toolkit's window tree).
  wxNotebook* notebook = nullptr;
  MiniSpinCtrlDouble* lengthField = nullptr;
  wxCheckBox* autoBuildCheck = nullptr;
  ResultMonitor* resultView = nullptr;
  SoundKeyboard* keyboard = nullptr;
  wxMenuItem* undoMenuItem = nullptr;
  wxMenuItem* redoMenuItem = nullptr;
  wxMenuItem* historyMenuItem = nullptr;
  wxMenuItem* randomMenuItem = nullptr;
  wxImageList* imageList = nullptr;  // owned by the notebook
  HistoryFrame* historyFrame = nullptr;
  RandomFrame* randomFrame = nullptr;

  // Button and tab images.
  wxBitmap sharpBitmap;
  wxBitmap flatBitmap;
  wxBitmap div2Bitmap;
  wxBitmap mul2Bitmap;
  wxBitmap speakerOnBitmap;
  wxBitmap speakerOffBitmap;

  // xorshift128 state (x, y, z, w) of the random generation.
  std::array<std::uint32_t, 4> randomState{};
  // Seeds of the category generators and Mutate, seeded from the clock at start-up; kept apart
  // from the Random button's generator, which they never advance.
  gmxio::SeededRandom starterRandom{0};

  wxString workFolder;      // where the file dialogs start
  wxString startupFolder;   // the current folder at start-up; the work folder's default
  wxString settingsFolder;  // holds "settings.ini"
  int untitledCounter = 0;
  int openModalBoxes = 0;
  wxArrayString startupFiles;  // see OpenAfterStart

  // The main and history windows' placement in their normal state, for the settings file.
  NormalPlacement mainPlacement;
  NormalPlacement historyPlacement;
  // Tool windows the settings bring back, shown with this window.
  bool showRandomWithFrame = false;
  bool showHistoryWithFrame = false;

  // Shows an envelope in layer L's envelope fields, setting only the fields whose value differs;
  // returns whether any changed.
  bool SetEnvelopeFields(int layer, const int (&levels)[kPoints], const double (&times)[kPoints]);
  bool SetEnvelopeFields(int layer, const gmxio::SoundLayer& source);
  // Read oscillator k's controls, layer L's envelope fields, and the length field with the
  // frame's build quality into a document.
  void ReadOscillator(int k, gmxio::SoundOscillator& oscillator) const;
  void ReadEnvelope(int layer, gmxio::SoundLayer& target) const;
  void ReadLengthAndQuality(gmxio::GralmixSound& sound) const;
  // Shows one oscillator of a document in oscillator k's controls, setting only the controls
  // whose value differs; returns whether any changed.
  bool ShowOscillator(int k, const gmxio::SoundOscillator& oscillator);
  // Tab L shows the speaker on or off.
  void SetTabImage(int layer, bool on);

  wxMenuBar* BuildMenuBar();
  void BuildLayerPage(wxPanel* page, int layer);
  void BuildBottomRow(wxPanel* mainPanel, wxSizer* mainSizer);
  void BindControlRanges();
  // Gives the tool windows the main window's shortcuts (its menus' and `extra`).
  void ShareShortcuts(const wxAcceleratorEntry& extra);
  // The unsaved-changes question: wxID_YES, wxID_NO or wxID_CANCEL.
  int AskSaveQuestion();
  // Shows a modal dialog of this window; while it is open, dropped files are refused.
  int ShowModalBox(wxDialog& dialog);
  // Reads a design file into a fresh document; false, with the reason in words, when it is not
  // a readable design.
  static bool LoadDesign(const wxString& path, gmxio::GralmixSound& sound, wxString& reason);
  // The file name of a path, without its folder.
  static wxString FileNameOf(const wxString& path);
  // Save and Save As: writes the design in the fields to path, which becomes the design's file.
  bool WriteDesignTo(const wxString& path);
  // A file that could not be read, with the reason.
  void ReportReadFailure(const wxString& reason);
  // A change of the idle pass's design becomes an undo step, once no view drag is under way and
  // no number is being typed; the step holds every field as it stands.
  void RecordUndoStep();
  // Undo and Redo greyed when there is nothing to undo or redo.
  void UpdateUndoMenu();
  // Shows a state of the undo steps; it is no new step.
  void ShowUndoState(const gmxio::GralmixSound& state);
  // Notes typing in the spin fields, which ends with the field's focus or a spin step.
  void TrackTyping();
  // Drops on any window inside this one reach OnDropFiles.
  void AcceptDropsEverywhere(wxWindow* window);
  // A file that could not be written, with the reason.
  void ReportWriteFailure(const gmxio::FileResult& failure);

  // Menu commands.
  void OnOpen(wxCommandEvent& event);
  void OnMultiOpen(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnSaveAs(wxCommandEvent& event);
  void OnExport(wxCommandEvent& event);
  void OnExportInFormat(wxCommandEvent& event);
  void OnNew(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnUndo(wxCommandEvent& event);
  void OnRedo(wxCommandEvent& event);
  void OnLayerCopy(wxCommandEvent& event);
  void OnLayerPaste(wxCommandEvent& event);
  void OnRandomMenu(wxCommandEvent& event);
  void OnHistoryMenu(wxCommandEvent& event);
  void OnEraseHistory(wxCommandEvent& event);
  void OnBuildQuality(wxCommandEvent& event);
  void OnVersionInformation(wxCommandEvent& event);
  // Frame events.
  void OnSize(wxSizeEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  // View events.
  void OnWaveformController(WaveformControllerEvent& event);
  void OnWaveformMonitor(WaveformMonitorEvent& event);
  void OnEnvelopeMonitor(EnvelopeMonitorEvent& event);
  void OnEnvelopePan(wxCommandEvent& event);
  // Bound by identifier range in the constructor.
  void OnWaveTypeSelected(wxCommandEvent& event);
  void OnDiv2(wxCommandEvent& event);
  void OnFlat(wxCommandEvent& event);
  void OnMul2(wxCommandEvent& event);
  void OnSharp(wxCommandEvent& event);
  void OnEnvelopeLevelChanged(wxSpinEvent& event);
  void OnEnvelopeTimeChanged(wxSpinDoubleEvent& event);
  void OnLayerEnable(wxCommandEvent& event);
  void OnBuildPlay(wxCommandEvent& event);
  void OnSpinConsumed(wxSpinEvent& event);
  void OnSpinDoubleConsumed(wxSpinDoubleEvent& event);
  void RecallHistoryEntry(wxListEvent& event);
  void GenerateRandomDesign(wxCommandEvent& event);
  // A category button or Mutate of the random window: a new or changed design goes to the
  // controls whole, and the idle pass takes it from there like any edit.
  void GenerateCategoryDesign(wxCommandEvent& event);
  void MutateDesign(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};
