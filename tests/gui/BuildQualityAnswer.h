#pragma once
// Answers the build quality dialog inside wxTEST_DIALOG, as a user would: records the entries
// it preselected, picks new ones and ends with the given identifier. Entries are indexes:
// channels 0 mono, 1 stereo; bits 0 8-bit, 1 16-bit; rate 0 11025, 1 22050, 2 44100 Hz.

#include "tests/gui/GuiTestSupport.h"
#include "windows/BuildQualityDialog.h"

struct QualityAnswer {
  int channel, bits, rate;
};

template <>
class wxExpectModal<BuildQualityDialog> : public wxExpectModalBase<BuildQualityDialog> {
 public:
  wxExpectModal(int id, QualityAnswer answer, QualityAnswer* shown)
      : id_(id), answer_(answer), shown_(shown) {}

 protected:
  int OnInvoked(BuildQualityDialog* dialog) const override {
    *shown_ = {dialog->GetChannelChoice(), dialog->GetBitChoice(), dialog->GetRateChoice()};
    dialog->channelSelector->SetSelection(answer_.channel);
    dialog->bitSelector->SetSelection(answer_.bits);
    dialog->rateSelector->SetSelection(answer_.rate);
    return id_;
  }

 private:
  int id_;
  QualityAnswer answer_;
  QualityAnswer* shown_;
};
