#include "app/MainFrame.h"

#include <algorithm>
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
#include "engine/FieldSpec.h"
#include "generators/DesignVariation.h"
#include "generators/SoundGenerator.h"
#include "resources/ResourceImages.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/BuildQualityDialog.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"
#include "windows/VersionInformationDialog.h"

using texts::Tr;
using namespace mainframe_detail;
using noise::FieldId;
using noise::Spec;

// Random generation and the version information dialog.

// Random values for the switched-on layers, for the parts whose option boxes are ticked, shown as
// one design: the fields limit and round what they are given, and everything else stays as it is.
void MainFrame::GenerateRandomDesign(wxCommandEvent&) {
  if (randomFrame == nullptr) return;
  SyncDesign();
  gmxio::GralmixSound design = session.Fields();
  for (int layer = 0; layer < kLayers; ++layer) {
    if (!design.layerEnabled[layer]) continue;  // draws nothing
    gmxio::SoundLayer& target = design.layers[layer];
    for (int j = 0; j < gmxio::SoundLayer::kOscillatorCount; ++j) {
      if (!randomFrame->IsOptionTicked(RandomFrame::kMain + j)) continue;
      gmxio::SoundOscillator& oscillator = target.Oscillator(j);
      oscillator.type =
          static_cast<int>((NextRandom(randomState) & 0x7fffffffu) % texts::kWaveTypeNameCount);
      oscillator.reverse = (NextRandom(randomState) & 1u) == 1u;
      oscillator.volume = NextUnitRandom(randomState) * Spec(FieldId::Volume).maximum;
      oscillator.offset = NextUnitRandom(randomState) * Spec(FieldId::Offset).maximum;
      oscillator.frequency = NextUnitRandom(randomState) * Spec(FieldId::Frequency).maximum;
    }
    if (randomFrame->IsOptionTicked(RandomFrame::kEnvelope)) {
      for (int p = 0; p < gmxio::SoundLayer::kPointCount; ++p) {
        target.points[p].level =
            static_cast<int>(NextUnitRandom(randomState) * Spec(FieldId::PointPercent).maximum);
        target.points[p].time = NextUnitRandom(randomState) * Spec(FieldId::PointSeconds).maximum;
      }
    }
    if (randomFrame->IsOptionTicked(RandomFrame::kPan))
      target.pan = static_cast<int>(NextUnitRandom(randomState) *
                                        (Spec(FieldId::Pan).maximum - Spec(FieldId::Pan).minimum) +
                                    Spec(FieldId::Pan).minimum);
  }
  ShowGeneratedDesign(design);
}

void MainFrame::ShowGeneratedDesign(const gmxio::GralmixSound& design) {
  // The idle pass's work for the new design at once (undo step, title, Auto Build+Play, ...),
  // so the sound is queued before the window repaints the fields and views. When the fields
  // hold what was last read and what they will hold is known, the session takes that first and
  // the pass builds and plays before the controls are set: setting them is the slow part. Their
  // reading afterwards then changes nothing.
  gmxio::GralmixSound fields;
  if (!fieldsEdited && FieldsAfterShowing(design, fields)) {
    session.EditFields(fields);
    IdlePass();
    ShowDesign(design);
    return;
  }
  ShowDesign(design);
  IdlePass();
}

void MainFrame::GenerateCategoryDesign(wxCommandEvent& event) {
  const int category = event.GetId() - ctlid::kRandomCategoryBase;
  if (randomFrame == nullptr || category < 0 || category >= gmxio::SoundGenerator::kCategoryCount)
    return;
  gmxio::GralmixSound design;
  gmxio::SoundGenerator(starterRandom.NextBits())
      .Generate(static_cast<gmxio::SoundCategory>(category), design);
  ShowGeneratedDesign(design);
}

void MainFrame::MutateDesign(wxCommandEvent&) {
  if (randomFrame == nullptr) return;
  SyncDesign();
  gmxio::GralmixSound design = session.Fields();
  gmxio::DesignVariation(randomFrame->MutateAmount(), starterRandom.NextBits()).Apply(design);
  ShowGeneratedDesign(design);
}

void MainFrame::OnVersionInformation(wxCommandEvent&) {
  VersionInformationDialog dialog(this);
  ShowModalBox(dialog);
}
