#pragma once
// The small modal dialog behind Setting > Build Quality: three read-only
// selectors (channels, bits per sample, samples per second) preselected by the
// caller, who reads the chosen entries after the dialog ends with wxID_OK.
// The dialog itself stores nothing.

#include <wx/dialog.h>

class wxComboBox;

class BuildQualityDialog : public wxDialog {
 public:
  // Entry indices of the selectors: the entries of gmxio::BuildQuality's lists.
  enum ChannelChoice { kMono = 0, kStereo = 1 };
  enum BitChoice { k8Bit = 0, k16Bit = 1 };
  enum RateChoice { k11025 = 0, k22050 = 1, k44100 = 2 };

  // Builds the dialog with the given entries preselected; does not show it.
  BuildQualityDialog(wxWindow* parent, int channelChoice, int bitChoice, int rateChoice);
  ~BuildQualityDialog() override;

  // Selected entry indices (the selectors' GetSelection).
  int GetChannelChoice() const;
  int GetBitChoice() const;
  int GetRateChoice() const;

  wxComboBox* channelSelector = nullptr;
  wxComboBox* bitSelector = nullptr;
  wxComboBox* rateSelector = nullptr;

 private:
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};
