#include "app/MainFrame.h"

#include <chrono>
#include <cmath>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/MainFrameDetail.h"
#include "controls/EnvelopeMonitor.h"
#include "controls/EnvelopeMonitorEvent.h"
#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "controls/ResultMonitor.h"
#include "controls/SoundKeyboard.h"
#include "controls/WaveformController.h"
#include "controls/WaveformControllerEvent.h"
#include "controls/WaveformMonitorEvent.h"
#include "document/DesignVariation.h"
#include "document/SoundGenerator.h"
#include "engine/DesignLimits.h"
#include "resources/ResourceImages.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/BuildQualityDialog.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"
#include "windows/VersionInformationDialog.h"

using texts::Tr;
using namespace mainframe_detail;
using Limits = noise::DesignLimits;

// Random generation and the version information dialog.

// Random values into the controls of the switched-on layers, for the parts whose option boxes
// are ticked. The fields limit and round what they are given, and setting them sends no event:
// the next idle pass reads the new design.
void MainFrame::GenerateRandomDesign(wxCommandEvent&) {
  if (randomFrame == nullptr) return;
  for (int layer = 0; layer < kLayers; ++layer) {
    if (!layerEnableChecks[layer]->GetValue()) continue;  // draws nothing
    for (int j = 0; j < gmxio::SoundLayer::kOscillatorCount; ++j) {
      if (!randomFrame->IsOptionTicked(RandomFrame::kMain + j)) continue;
      const int k = 3 * layer + j;
      const std::uint32_t type =
          (NextRandom(randomState) & 0x7fffffffu) % texts::kWaveTypeNameCount;
      waveTypeSelectors[k]->SetValue(texts::kWaveTypeNames[type]);
      reverseChecks[k]->SetValue((NextRandom(randomState) & 1u) == 1u);
      volumeFields[k]->SetValue(NextUnitRandom(randomState) * Limits::kMaxVolume);
      offsetFields[k]->SetValue(NextUnitRandom(randomState) * Limits::kMaxOffset);
      SetFrequencyField(k, NextUnitRandom(randomState) * Limits::kMaxFrequency);
    }
    if (randomFrame->IsOptionTicked(RandomFrame::kEnvelope)) {
      for (int p = 0; p < gmxio::SoundLayer::kPointCount; ++p) {
        const int e = 3 * layer + p;
        envelopeLevelFields[e]->SetValue(
            static_cast<int>(NextUnitRandom(randomState) * Limits::kMaxEnvelopeLevel));
        envelopeTimeFields[e]->SetValue(NextUnitRandom(randomState) * Limits::kMaxEnvelopeSeconds);
      }
    }
    UpdateEnvelopeView(layer);
    if (randomFrame->IsOptionTicked(RandomFrame::kPan))
      panFields[layer]->SetValue(static_cast<int>(
          NextUnitRandom(randomState) * (Limits::kMaxPan - Limits::kMinPan) + Limits::kMinPan));
  }
}

void MainFrame::GenerateCategoryDesign(wxCommandEvent& event) {
  const int category = event.GetId() - ctlid::kRandomCategoryBase;
  if (randomFrame == nullptr || category < 0 || category >= gmxio::SoundGenerator::kCategoryCount)
    return;
  gmxio::GralmixSound design;
  gmxio::SoundGenerator(starterRandom.NextBits())
      .Generate(static_cast<gmxio::SoundCategory>(category), design);
  LoadDesignToControls(design);
}

void MainFrame::MutateDesign(wxCommandEvent&) {
  if (randomFrame == nullptr) return;
  gmxio::GralmixSound design;
  ReadDesignFromControls(design);
  gmxio::DesignVariation(randomFrame->MutateAmount(), starterRandom.NextBits()).Apply(design);
  LoadDesignToControls(design);
}

void MainFrame::OnVersionInformation(wxCommandEvent&) {
  VersionInformationDialog dialog(this);
  dialog.ShowModal();
}
