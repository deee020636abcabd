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
#include "resources/ResourceImages.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/BuildQualityDialog.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

using texts::Tr;
using namespace mainframe_detail;

// Editing logic: controls to documents and back, the idle pass, pending actions, view messages.

void MainFrame::SetEnvelopeFields(int layer, const int (&levels)[3], const double (&times)[3]) {
  for (int p = 0; p < 3; ++p) {
    envelopeLevelFields[ctlid::PointSlot(layer, p)]->SetValue(levels[p]);
    envelopeTimeFields[ctlid::PointSlot(layer, p)]->SetValue(times[p]);
  }
}

void MainFrame::SetEnvelopeFields(int layer, const gmxio::SoundLayer& source) {
  int levels[3];
  double times[3];
  for (int p = 0; p < 3; ++p) {
    levels[p] = source.points[p].level;
    times[p] = source.points[p].time;
  }
  SetEnvelopeFields(layer, levels, times);
}

void MainFrame::ShowOscillator(int k, const gmxio::SoundOscillator& oscillator) {
  // Setting the text of a read-only selector selects that choice; it sends no event.
  if (oscillator.type >= 0 && oscillator.type < texts::kWaveTypeNameCount)
    waveTypeSelectors[k]->SetValue(texts::kWaveTypeNames[oscillator.type]);
  reverseChecks[k]->SetValue(oscillator.reverse);
  volumeFields[k]->SetValue(oscillator.volume);
  offsetFields[k]->SetValue(oscillator.offset);
  frequencyFields[k]->SetValue(oscillator.frequency);
}

void MainFrame::ShowDesign(const gmxio::GralmixSound& sound) {
  for (int layer = 0; layer < kLayers; ++layer) {
    const gmxio::SoundLayer& source = sound.layers[layer];
    for (int j = 0; j < 3; ++j)
      ShowOscillator(ctlid::OscillatorSlot(layer, j), source.Oscillator(j));
    SetEnvelopeFields(layer, source);
    UpdateEnvelopeView(layer);
    panFields[layer]->SetValue(source.pan);
    layerEnableChecks[layer]->SetValue(sound.layerEnabled[layer]);
    SetTabImage(layer, layerEnableChecks[layer]->GetValue());
  }
  // The count read as unsigned, so a negative count shows as a long sound that the field limits.
  lengthField->SetValue(static_cast<std::uint32_t>(sound.sampleCount) /
                        static_cast<double>(kCountRate));
  SyncDesign();
}

void MainFrame::ReadAllFieldsFromControls(gmxio::GralmixSound& sound) {
  for (int layer = 0; layer < kLayers; ++layer) {
    gmxio::SoundLayer& target = sound.layers[layer];
    for (int j = 0; j < 3; ++j)
      ReadOscillator(ctlid::OscillatorSlot(layer, j), target.Oscillator(j));
    ReadEnvelope(layer, target);
    target.pan = panFields[layer]->GetValue();
    sound.layerEnabled[layer] = layerEnableChecks[layer]->GetValue();
  }
  ReadLengthAndQuality(sound);
}

void MainFrame::LoadDesignToControls(const gmxio::GralmixSound& sound) {
  // A switched-off layer shows the default envelope, whatever the document holds.
  gmxio::GralmixSound shown = sound;
  for (int layer = 0; layer < kLayers; ++layer) {
    if (sound.layerEnabled[layer]) continue;
    for (int p = 0; p < 3; ++p) {
      shown.layers[layer].points[p].level = kDefaultLevels[p];
      shown.layers[layer].points[p].time = kDefaultTimes[p];
    }
  }
  ShowDesign(shown);
}

void MainFrame::ResetDesign() {
  // The default document has every layer off and lasts 44100 samples, so loading it shows the
  // default envelopes and a length of 1.0 s.
  LoadDesignToControls(gmxio::GralmixSound());
  savedDesign = editedDesign;
  RefreshSavedFlag();
  pendingActions = ForceBuild | NoHistory | MarkSaved;
}

void MainFrame::StartUntitledDesign() {
  ResetDesign();
  ++untitledCounter;
  documentName =
      wxString::Format(texts::kUntitledNameFormat, Tr(texts::kUntitled), untitledCounter);
  documentPath.clear();
  BeginNewDesign();
}

void MainFrame::ReadOscillator(int k, gmxio::SoundOscillator& oscillator) const {
  oscillator.type = SelectedWaveType(waveTypeSelectors[k]);
  oscillator.reverse = reverseChecks[k]->GetValue();
  oscillator.frequency = frequencyFields[k]->GetValue();
  oscillator.volume = volumeFields[k]->GetValue();
  oscillator.offset = offsetFields[k]->GetValue();
}

void MainFrame::ReadEnvelope(int layer, gmxio::SoundLayer& target) const {
  for (int p = 0; p < 3; ++p) {
    target.points[p].level = envelopeLevelFields[ctlid::PointSlot(layer, p)]->GetValue();
    target.points[p].time = envelopeTimeFields[ctlid::PointSlot(layer, p)]->GetValue();
  }
}

void MainFrame::ReadLengthAndQuality(gmxio::GralmixSound& sound) const {
  sound.sampleCount = SamplesFromLength(lengthField->GetValue());
  sound.channels = buildChannels;
  sound.samplesPerSecond = buildSamplesPerSecond;
  sound.bitsPerSample = buildBitsPerSample;
}

gmxio::GralmixSound MainFrame::WhatCounts(const gmxio::GralmixSound& fields) {
  // Only what counts is kept: a switched-off layer, or an oscillator set to "None", keeps the
  // defaults, so its settings never make the design differ.
  gmxio::GralmixSound sound;
  for (int layer = 0; layer < kLayers; ++layer) {
    const bool enabled = fields.layerEnabled[layer];
    sound.layerEnabled[layer] = enabled;
    if (!enabled) continue;
    const gmxio::SoundLayer& source = fields.layers[layer];
    gmxio::SoundLayer& target = sound.layers[layer];
    target.pan = source.pan;
    target.points = source.points;
    for (int j = 0; j < gmxio::SoundLayer::kOscillatorCount; ++j)
      if (source.Oscillator(j).type != 0) target.Oscillator(j) = source.Oscillator(j);
  }
  sound.sampleCount = fields.sampleCount;
  sound.channels = fields.channels;
  sound.samplesPerSecond = fields.samplesPerSecond;
  sound.bitsPerSample = fields.bitsPerSample;
  return sound;
}

void MainFrame::ReadDesignFromControls(gmxio::GralmixSound& sound) {
  gmxio::GralmixSound fields;
  ReadAllFieldsFromControls(fields);
  sound = WhatCounts(fields);
}

void MainFrame::CopyLayer(const gmxio::GralmixSound& fields, int layer,
                          gmxio::GralmixSound& sound) {
  sound.layers[0] = fields.layers[layer];
  sound.layerEnabled[0] = fields.layerEnabled[layer];
  sound.sampleCount = fields.sampleCount;
  sound.channels = fields.channels;
  sound.samplesPerSecond = fields.samplesPerSecond;
  sound.bitsPerSample = fields.bitsPerSample;
}

void MainFrame::CopyLayerFromControls(int layer, gmxio::GralmixSound& sound) {
  gmxio::GralmixSound fields;
  ReadAllFieldsFromControls(fields);
  CopyLayer(fields, layer, sound);
}

void MainFrame::PasteLayerToControls(const gmxio::GralmixSound& sound, int layer) {
  if (layer < 0 || layer >= kLayers) return;
  const gmxio::SoundLayer& source = sound.layers[0];
  for (int j = 0; j < 3; ++j) ShowOscillator(ctlid::OscillatorSlot(layer, j), source.Oscillator(j));
  SetEnvelopeFields(layer, source);
  UpdateEnvelopeView(layer);
  panFields[layer]->SetValue(source.pan);
  // The Layer Enable box and the tab stay as they are: a pasted switched-off layer stays off.
}

void MainFrame::UpdateEnvelopeView(int layer) {
  std::vector<int> levels(3);
  std::vector<double> times(3);
  for (int p = 0; p < 3; ++p) {
    levels[p] = envelopeLevelFields[ctlid::PointSlot(layer, p)]->GetValue();
    times[p] = envelopeTimeFields[ctlid::PointSlot(layer, p)]->GetValue();
  }
  envelopeViews[layer]->SetEnvelope(levels, times);
  envelopeViews[layer]->Refresh(false);
}

void MainFrame::MakeOscillatorPreview(const gmxio::GralmixSound& fields, int k,
                                      gmxio::GralmixSound& sound) {
  // The wave alone, whatever its layer's switch: layer 0's main oscillator at full level for the
  // whole 10 s the envelope can span; point 2 keeps the default.
  sound.layerEnabled[0] = true;
  gmxio::SoundLayer& layer = sound.layers[0];
  layer.main =
      fields.layers[ctlid::LayerOfOscillatorSlot(k)].Oscillator(ctlid::OscillatorOfSlot(k));
  layer.points[0].time = 0.0;
  layer.points[0].level = 100;
  layer.points[1].time = 10.0;
  layer.points[1].level = 100;
  sound.sampleCount = fields.sampleCount;
  sound.samplesPerSecond = fields.samplesPerSecond;
  sound.bitsPerSample = fields.bitsPerSample;
  sound.channels = gmxio::GMXCHANNEL_MONO;
}

bool MainFrame::RefreshPreview(gmxio::GralmixSound& stored, const gmxio::GralmixSound& fresh,
                               bool buildable) {
  if (SameQuality(stored, fresh) && gmxio::GralmixSound::SameDesign(stored, fresh)) return false;
  stored = fresh;
  if (buildable)
    stored.Build();
  else
    stored.pcmSize = 0;  // nothing to render: the view shows its placeholder
  return true;
}

void MainFrame::SyncDesign() {
  gmxio::GralmixSound fields;
  ReadAllFieldsFromControls(fields);
  const gmxio::GralmixSound candidate = WhatCounts(fields);
  if (!gmxio::GralmixSound::SameDesign(candidate, editedDesign)) {
    editedDesign = candidate;
    changed = true;
  } else if (!SameQuality(candidate, editedDesign)) {
    // A quality-only change rebuilds, but a build in this pass records no history entry.
    editedDesign = candidate;
    pendingActions |= NoHistory;
    changed = true;
  }
  RefreshPreviews(fields);
  RefreshSavedFlag();
}

void MainFrame::RefreshPreviews(const gmxio::GralmixSound& fields) {
  for (int k = 0; k < kOscillators; ++k) {
    gmxio::GralmixSound preview;
    MakeOscillatorPreview(fields, k, preview);
    if (RefreshPreview(oscillatorPreviews[k], preview, preview.layers[0].main.type != 0))
      waveformViews[k]->Refresh(false);
  }
  for (int layer = 0; layer < kLayers; ++layer) {
    gmxio::GralmixSound preview;
    CopyLayer(fields, layer, preview);
    if (RefreshPreview(layerPreviews[layer], preview, preview.layerEnabled[0]))
      envelopeViews[layer]->Refresh(false);
  }
}

void MainFrame::RefreshSavedFlag() {
  saved = savedDesign && gmxio::GralmixSound::SameDesign(editedDesign, *savedDesign);
}

bool MainFrame::IsDesignUnsaved() {
  gmxio::GralmixSound candidate;
  ReadDesignFromControls(candidate);
  return !savedDesign || !gmxio::GralmixSound::SameDesign(candidate, *savedDesign);
}

void MainFrame::ProcessPendingActions() {
  const unsigned actions = pendingActions;
  const bool build = (changed && (actions & BuildIfChanged)) || (actions & ForceBuild);
  if (build) {
    result = editedDesign;
    result.Build();
    resultView->Refresh(false);
    changed = false;
    if (!(actions & NoHistory))
      AddHistoryEntry(documentName, (actions & MarkSaved) != 0, editedDesign, documentPath);
    if (actions & MarkSaved) {
      savedDesign = editedDesign;
      RefreshSavedFlag();
    }
    if ((actions & (PlayIfBuilt | Play)) && result.pcmSize != 0) result.Play(1.0);
  } else if ((actions & Play) && result.pcmSize != 0) {
    result.Play(1.0);
  }
  pendingActions = 0;
}

void MainFrame::UpdateTitle() {
  const wxString title = texts::ComposeWindowTitle(documentName, saved);
  // Setting an unchanged title would still reach the window system on every pass.
  if (GetTitle() != title) SetTitle(title);
}

void MainFrame::UpdateWindowMenuChecks() {
  // Only ever removes a mark: a window hidden by its close box loses its check mark here. Tool
  // windows brought back by the settings keep theirs until they show with this window.
  if (historyFrame != nullptr && !historyFrame->IsShown() && historyMenuItem->IsChecked() &&
      !showHistoryWithFrame)
    historyMenuItem->Check(false);
  if (randomFrame != nullptr && !randomFrame->IsShown() && randomMenuItem->IsChecked() &&
      !showRandomWithFrame)
    randomMenuItem->Check(false);
}

void MainFrame::IdlePass() {
  SyncDesign();
  RecordUndoStep();
  UpdateTitle();
  if (autoBuildCheck->GetValue()) pendingActions |= BuildIfChanged | PlayIfBuilt;
  ProcessPendingActions();
  KeepRecovery();
  UpdateWindowMenuChecks();
}

void MainFrame::SetFrequencyField(int k, double value) {
  MiniSpinCtrlDouble* field = frequencyFields[k];
  // The field limits and rounds too; limiting here keeps that independent of the toolkit.
  if (value < field->GetMin()) value = field->GetMin();
  if (value > field->GetMax()) value = field->GetMax();
  field->SetValue(value);
}

void MainFrame::OnLayerCopy(wxCommandEvent&) {
  CopyLayerFromControls(notebook->GetSelection(), layerClipboard);
}

void MainFrame::OnLayerPaste(wxCommandEvent&) {
  PasteLayerToControls(layerClipboard, notebook->GetSelection());
}

void MainFrame::OnRandomMenu(wxCommandEvent&) {
  if (randomFrame != nullptr) randomFrame->Show(randomMenuItem->IsChecked());
}

void MainFrame::OnHistoryMenu(wxCommandEvent&) {
  if (historyFrame != nullptr) historyFrame->Show(historyMenuItem->IsChecked());
}

void MainFrame::OnBuildQuality(wxCommandEvent&) {
  using gmxio::BuildQuality;
  const int channelChoice =
      BuildQuality::IndexOf(BuildQuality::kChannels, buildChannels, BuildQualityDialog::kStereo);
  const int bitChoice =
      BuildQuality::IndexOf(BuildQuality::kBits, buildBitsPerSample, BuildQualityDialog::k16Bit);
  const int rateChoice = BuildQuality::IndexOf(BuildQuality::kRates, buildSamplesPerSecond,
                                               BuildQualityDialog::k44100);

  BuildQualityDialog dialog(this, channelChoice, bitChoice, rateChoice);
  if (ShowModalBox(dialog) == wxID_OK) {
    // The selectors are read-only, so each reports one of its entries.
    const int channel = dialog.GetChannelChoice();
    const int bits = dialog.GetBitChoice();
    const int rate = dialog.GetRateChoice();
    if (channel >= 0 && channel < static_cast<int>(BuildQuality::kChannels.size()))
      buildChannels = BuildQuality::kChannels[static_cast<std::size_t>(channel)];
    if (bits >= 0 && bits < static_cast<int>(BuildQuality::kBits.size()))
      buildBitsPerSample = BuildQuality::kBits[static_cast<std::size_t>(bits)];
    if (rate >= 0 && rate < static_cast<int>(BuildQuality::kRates.size()))
      buildSamplesPerSecond = BuildQuality::kRates[static_cast<std::size_t>(rate)];
  }
  Refresh(false);
}

void MainFrame::OnWaveformController(WaveformControllerEvent& event) {
  const int k = event.GetId() - ctlid::kWaveformViewBase;
  if (k < 0 || k >= kOscillators) return;
  // A drag to the right moves the wave right, i.e. lowers the offset; it wraps around the range.
  MiniSpinCtrlDouble* field = offsetFields[k];
  const double minimum = field->GetMin();
  const double maximum = field->GetMax();
  const double width = maximum - minimum;
  double offset = field->GetValue() - event.dx / 5.0;
  if (offset < minimum) offset += width;
  if (offset > maximum) offset -= width;
  field->SetValue(offset);
  reverseChecks[k]->SetValue(event.value < 0);
  volumeFields[k]->SetValue(std::fabs(event.value));
}

void MainFrame::OnWaveformMonitor(WaveformMonitorEvent& event) {
  // Every view shows the same stretch of time; the keyboard has no view position.
  for (auto* view : waveformViews) view->SetView(event.zoom, event.offset);
  for (auto* view : envelopeViews) view->SetView(event.zoom, event.offset);
  resultView->SetView(event.zoom, event.offset);
}

void MainFrame::OnEnvelopeMonitor(EnvelopeMonitorEvent& event) {
  const int layer = event.GetId() - ctlid::kEnvelopeViewBase;
  if (layer < 0 || layer >= kLayers) return;
  // The view already shows these points; it is not updated again.
  for (int p = 0; p < 3; ++p) {
    envelopeLevelFields[ctlid::PointSlot(layer, p)]->SetValue(event.levels[p]);
    envelopeTimeFields[ctlid::PointSlot(layer, p)]->SetValue(event.times[p]);
  }
}

void MainFrame::OnEnvelopePan(wxCommandEvent& event) {
  const int layer = event.GetId() - ctlid::kEnvelopeViewBase;
  if (layer < 0 || layer >= kLayers) return;
  panFields[layer]->SetValue(event.GetInt());  // the field limits it to -100..100
}

void MainFrame::OnWaveTypeSelected(wxCommandEvent& event) {
  // Choosing a wave for a layer's main oscillator switches the layer on; "None", or a wave for
  // the FM or volume oscillator, changes nothing else.
  const int k = event.GetId() - ctlid::kWaveTypeBase;
  if (k < 0 || k >= kOscillators || ctlid::OscillatorOfSlot(k) != gmxio::SoundLayer::MAIN) return;
  if (SelectedWaveType(waveTypeSelectors[k]) == 0) return;
  layerEnableChecks[ctlid::LayerOfOscillatorSlot(k)]->SetValue(true);
  SetTabImage(ctlid::LayerOfOscillatorSlot(k), true);
}

// The frequency buttons: x 0.5, / 2^(1/12), x 2, x 2^(1/12). The field shows one decimal, so
// 440.0 -> sharp -> 466.2 -> flat -> 440.0.
void MainFrame::OnDiv2(wxCommandEvent& event) {
  const int k = event.GetId() - ctlid::kDiv2Base;
  if (k >= 0 && k < kOscillators) SetFrequencyField(k, frequencyFields[k]->GetValue() * 0.5);
}

void MainFrame::OnFlat(wxCommandEvent& event) {
  const int k = event.GetId() - ctlid::kFlatBase;
  if (k >= 0 && k < kOscillators)
    SetFrequencyField(k, frequencyFields[k]->GetValue() / std::pow(2.0, 1.0 / 12.0));
}

void MainFrame::OnMul2(wxCommandEvent& event) {
  const int k = event.GetId() - ctlid::kMul2Base;
  if (k >= 0 && k < kOscillators) SetFrequencyField(k, frequencyFields[k]->GetValue() * 2.0);
}

void MainFrame::OnSharp(wxCommandEvent& event) {
  const int k = event.GetId() - ctlid::kSharpBase;
  if (k >= 0 && k < kOscillators)
    SetFrequencyField(k, frequencyFields[k]->GetValue() * std::pow(2.0, 1.0 / 12.0));
}

void MainFrame::OnEnvelopeLevelChanged(wxSpinEvent& event) {
  const int e = event.GetId() - ctlid::kEnvelopeLevelBase;
  if (e >= 0 && e < kEnvelopeFields) UpdateEnvelopeView(ctlid::LayerOfPointSlot(e));
}

void MainFrame::OnEnvelopeTimeChanged(wxSpinDoubleEvent& event) {
  const int e = event.GetId() - ctlid::kEnvelopeTimeBase;
  if (e >= 0 && e < kEnvelopeFields) UpdateEnvelopeView(ctlid::LayerOfPointSlot(e));
}

void MainFrame::OnLayerEnable(wxCommandEvent& event) {
  const int layer = event.GetId() - ctlid::kLayerEnableBase;
  if (layer >= 0 && layer < kLayers) SetTabImage(layer, layerEnableChecks[layer]->GetValue());
}

void MainFrame::OnBuildPlay(wxCommandEvent&) {
  // Replaces whatever was pending: play even when nothing changed, build only when it did.
  pendingActions = Play | BuildIfChanged;
}

void MainFrame::OnSpinConsumed(wxSpinEvent&) {
}  // pan changes need no handler: the idle pass reads them

void MainFrame::OnSpinDoubleConsumed(wxSpinDoubleEvent&) {}  // likewise the length
