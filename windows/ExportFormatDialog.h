#pragma once
// The small modal dialog behind File > Export in Format: the file format, the rate the file is
// written at (the build's own, or one from 8000 to 192000 Hz) and an optional loudness target.
// The caller reads the settings after the dialog ends with wxID_OK; the dialog stores nothing.

#include <wx/dialog.h>

#include "encoding/Resampler.h"
#include "encoding/SoundExport.h"

class wxCheckBox;
class wxChoice;
class wxSpinCtrlDouble;

class ExportFormatDialog : public wxDialog {
 public:
  // The rates offered after the first entry ("As built").
  static constexpr const auto& kRates = encoding::Resampler::kOfferedRates;
  static constexpr int kRateCount = static_cast<int>(kRates.size());
  // The loudness field's range and first value, in LUFS.
  static constexpr double kMinLufs = encoding::LoudnessNormalizer::kMinLoudnessLufs;
  static constexpr double kMaxLufs = encoding::LoudnessNormalizer::kMaxLoudnessLufs;
  static constexpr double kDefaultLufs = -16;

  explicit ExportFormatDialog(wxWindow* parent);
  ~ExportFormatDialog() override;

  // The encoder's settings for the selectors' entries: format entry (WAV, FLAC, Ogg Vorbis, Opus,
  // MP3), rate entry (0 as built, then kRates), and the loudness target when normalize is set.
  static encoding::SoundExport SettingsFor(int formatChoice, int rateChoice, bool normalize,
                                           double lufs);
  // Why the format entry cannot be written at rate (0: as built, which every format can), in
  // the user's language with the offered rates it takes; empty when it can.
  static wxString RateRefusal(int formatChoice, int rate);
  // The settings chosen in the dialog.
  encoding::SoundExport GetSettings() const;
  // The chosen format's entry in the text tables' format lists.
  int GetFormatChoice() const;

  wxChoice* formatSelector = nullptr;
  wxChoice* rateSelector = nullptr;
  wxCheckBox* loudnessCheck = nullptr;
  wxSpinCtrlDouble* loudnessField = nullptr;

 private:
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnLoudnessCheck(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};
