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
#include "playback/SoundPlayer.h"
#include "resources/ResourceImages.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/BuildQualityDialog.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

using texts::Tr;
using namespace mainframe_detail;

// Editing logic: controls to documents and back, the idle pass, view messages. What the design
// is and what follows from it is the session's; the window shows it and reports the edits.

bool MainFrame::SetEnvelopeFields(int layer, const int (&levels)[kPoints],
                                  const double (&times)[kPoints]) {
  bool changed = false;
  for (int p = 0; p < kPoints; ++p) {
    changed |= envelopeLevelFields[ctlid::PointSlot(layer, p)]->ShowValue(levels[p]);
    changed |= envelopeTimeFields[ctlid::PointSlot(layer, p)]->ShowValue(times[p]);
  }
  if (changed) MarkFieldsEdited();
  return changed;
}

bool MainFrame::SetEnvelopeFields(int layer, const gmxio::SoundLayer& source) {
  int levels[kPoints];
  double times[kPoints];
  for (int p = 0; p < kPoints; ++p) {
    levels[p] = source.points[p].level;
    times[p] = source.points[p].time;
  }
  return SetEnvelopeFields(layer, levels, times);
}

bool MainFrame::ShowOscillator(int k, const gmxio::SoundOscillator& oscillator) {
  // Only what differs is set: setting a control to the value it holds still costs the toolkit
  // work and a redraw.
  bool changed = false;
  // Setting the text of a read-only selector selects that choice; it sends no event.
  if (oscillator.type >= 0 && oscillator.type < texts::kWaveTypeNameCount &&
      waveTypeSelectors[k]->GetSelection() != oscillator.type) {
    waveTypeSelectors[k]->SetValue(texts::kWaveTypeNames[oscillator.type]);
    changed = true;
  }
  if (reverseChecks[k]->GetValue() != oscillator.reverse) {
    reverseChecks[k]->SetValue(oscillator.reverse);
    changed = true;
  }
  changed |= volumeFields[k]->ShowValue(oscillator.volume);
  changed |= offsetFields[k]->ShowValue(oscillator.offset);
  changed |= frequencyFields[k]->ShowValue(oscillator.frequency);
  if (changed) MarkFieldsEdited();
  return changed;
}

void MainFrame::ShowDesign(const gmxio::GralmixSound& sound) {
  for (int layer = 0; layer < kLayers; ++layer) {
    const gmxio::SoundLayer& source = sound.layers[layer];
    for (int j = 0; j < kOscillatorsPerLayer; ++j)
      ShowOscillator(ctlid::OscillatorSlot(layer, j), source.Oscillator(j));
    SetEnvelopeFields(layer, source);
    UpdateEnvelopeView(layer, false);
    if (panFields[layer]->ShowValue(source.pan)) MarkFieldsEdited();
    if (layerEnableChecks[layer]->GetValue() != sound.layerEnabled[layer]) {
      layerEnableChecks[layer]->SetValue(sound.layerEnabled[layer]);
      MarkFieldsEdited();
    }
    const bool enabled = layerEnableChecks[layer]->GetValue();
    if (notebook->GetPageImage(layer) != (enabled ? kSpeakerOn : kSpeakerOff))
      SetTabImage(layer, enabled);
  }
  // The count read as unsigned, so a negative count shows as a long sound that the field limits.
  if (lengthField->ShowValue(static_cast<std::uint32_t>(sound.sampleCount) /
                             static_cast<double>(kCountRate)))
    MarkFieldsEdited();
  SyncDesign();
}

bool MainFrame::FieldsAfterShowing(const gmxio::GralmixSound& sound,
                                   gmxio::GralmixSound& fields) const {
  // What ShowDesign leaves in each control: every field's rounding of the value it is shown, a
  // wave type the selectors do not list leaving the selector as it is.
  fields = sound;
  for (int k = 0; k < kOscillators; ++k) {
    gmxio::SoundOscillator& oscillator =
        fields.layers[ctlid::LayerOfOscillatorSlot(k)].Oscillator(ctlid::OscillatorOfSlot(k));
    if (oscillator.type < 0 || oscillator.type >= texts::kWaveTypeNameCount)
      oscillator.type = SelectedWaveType(waveTypeSelectors[k]);
  }
  gmxio::DesignFields::RoundAll(fields);
  fields.channels = session.BuildChannels();
  fields.samplesPerSecond = session.BuildSamplesPerSecond();
  fields.bitsPerSample = session.BuildBitsPerSample();
  return true;
}

void MainFrame::ReadAllFieldsFromControls(gmxio::GralmixSound& sound) {
  for (int layer = 0; layer < kLayers; ++layer) {
    gmxio::SoundLayer& target = sound.layers[layer];
    for (int j = 0; j < kOscillatorsPerLayer; ++j)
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
    for (int p = 0; p < gmxio::SoundLayer::kPointCount; ++p) {
      shown.layers[layer].points[p].level = noise::kShownOffLayerPercent[p];
      shown.layers[layer].points[p].time = noise::kShownOffLayerSeconds[p];
    }
  }
  ShowDesign(shown);
}

void MainFrame::StartUntitledDesign() {
  // The default document has every layer off and lasts 44100 samples, so loading it shows the
  // default envelopes and a length of 1.0 s.
  LoadDesignToControls(gmxio::GralmixSound());
  const int number = session.NextUntitledNumber();
  session.StartedUntitled(
      wxString::Format(texts::kUntitledNameFormat, Tr(texts::kUntitled), number).utf8_string());
  UpdateUndoMenu();
}

void MainFrame::ReadOscillator(int k, gmxio::SoundOscillator& oscillator) const {
  oscillator.type = SelectedWaveType(waveTypeSelectors[k]);
  oscillator.reverse = reverseChecks[k]->GetValue();
  oscillator.frequency = frequencyFields[k]->GetValue();
  oscillator.volume = volumeFields[k]->GetValue();
  oscillator.offset = offsetFields[k]->GetValue();
}

void MainFrame::ReadEnvelope(int layer, gmxio::SoundLayer& target) const {
  for (int p = 0; p < kPoints; ++p) {
    target.points[p].level = envelopeLevelFields[ctlid::PointSlot(layer, p)]->GetValue();
    target.points[p].time = envelopeTimeFields[ctlid::PointSlot(layer, p)]->GetValue();
  }
}

void MainFrame::ReadLengthAndQuality(gmxio::GralmixSound& sound) const {
  sound.sampleCount = SamplesFromLength(lengthField->GetValue());
  sound.channels = session.BuildChannels();
  sound.samplesPerSecond = session.BuildSamplesPerSecond();
  sound.bitsPerSample = session.BuildBitsPerSample();
}

void MainFrame::ReadDesignFromControls(gmxio::GralmixSound& sound) {
  gmxio::GralmixSound fields;
  ReadAllFieldsFromControls(fields);
  sound = WhatCounts(fields);
}

void MainFrame::CopyLayer(const gmxio::GralmixSound& fields, int layer,
                          gmxio::GralmixSound& sound) {
  PreviewSet::LayerAlone(fields, layer, sound);
}

void MainFrame::CopyLayerFromControls(int layer, gmxio::GralmixSound& sound) {
  SyncDesign();
  CopyLayer(session.Fields(), layer, sound);
}

void MainFrame::PasteLayerToControls(const gmxio::GralmixSound& sound, int layer) {
  if (layer < 0 || layer >= kLayers) return;
  const gmxio::SoundLayer& source = sound.layers[0];
  for (int j = 0; j < kOscillatorsPerLayer; ++j)
    ShowOscillator(ctlid::OscillatorSlot(layer, j), source.Oscillator(j));
  SetEnvelopeFields(layer, source);
  UpdateEnvelopeView(layer, false);
  if (panFields[layer]->ShowValue(source.pan)) MarkFieldsEdited();
  // The Layer Enable box and the tab stay as they are: a pasted switched-off layer stays off.
}

void MainFrame::UpdateEnvelopeView(int layer, bool repaint) {
  std::vector<int> levels(kPoints);
  std::vector<double> times(kPoints);
  for (int p = 0; p < kPoints; ++p) {
    levels[p] = envelopeLevelFields[ctlid::PointSlot(layer, p)]->GetValue();
    times[p] = envelopeTimeFields[ctlid::PointSlot(layer, p)]->GetValue();
  }
  if (envelopeViews[layer]->SetEnvelope(levels, times) || repaint)
    envelopeViews[layer]->Refresh(false);
}

void MainFrame::SyncDesign() {
  // Nothing changed since the last reading: nothing to read.
  if (!fieldsEdited) return;
  fieldsEdited = false;
  gmxio::GralmixSound fields;
  ReadAllFieldsFromControls(fields);
  ++fieldReadings;
  session.EditFields(fields);
  RefreshPreviews(fields);
}

void MainFrame::AttachPreview(WaveformMonitor* view, int index) {
  view->sound = &previews.Preview(index);
  view->beforeDraw = [this, index] { previews.Prepare(index); };
}

void MainFrame::RefreshPreviews(const gmxio::GralmixSound& fields) {
  // A view on a page not shown never paints, so its preview waits until the page is chosen.
  const std::bitset<PreviewSet::kCount> changed = previews.Update(fields);
  for (int k = 0; k < kOscillators; ++k)
    if (changed[PreviewSet::OscillatorPreview(k)]) waveformViews[k]->Refresh(false);
  for (int layer = 0; layer < kLayers; ++layer)
    if (changed[PreviewSet::LayerPreview(layer)]) envelopeViews[layer]->Refresh(false);
}

bool MainFrame::IsDesignUnsaved() {
  SyncDesign();
  return session.IsDesignUnsaved();
}

void MainFrame::ProcessPendingActions() {
  session.ProcessPendingActions();
}

void MainFrame::ResultBuilt() {
  if (resultView != nullptr) resultView->Refresh(false);
}

void MainFrame::UpdateTitle() {
  const wxString title = texts::ComposeWindowTitle(DocumentName(), session.IsSaved());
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
  if (autoBuildCheck->GetValue()) session.AddActions(BuildIfChanged | PlayIfBuilt);
  ProcessPendingActions();
  session.KeepRecovery();
  UpdateWindowMenuChecks();
}

void MainFrame::SetFrequencyField(int k, double value) {
  MiniSpinCtrlDouble* field = frequencyFields[k];
  // The field limits and rounds too; limiting here keeps that independent of the toolkit.
  if (value < field->GetMin()) value = field->GetMin();
  if (value > field->GetMax()) value = field->GetMax();
  field->SetValue(value);
  MarkFieldsEdited();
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
  const int channelChoice = BuildQuality::IndexOf(BuildQuality::kChannels, session.BuildChannels(),
                                                  BuildQualityDialog::kStereo);
  const int bitChoice = BuildQuality::IndexOf(BuildQuality::kBits, session.BuildBitsPerSample(),
                                              BuildQualityDialog::k16Bit);
  const int rateChoice = BuildQuality::IndexOf(
      BuildQuality::kRates, session.BuildSamplesPerSecond(), BuildQualityDialog::k44100);

  BuildQualityDialog dialog(this, channelChoice, bitChoice, rateChoice);
  if (ShowModalBox(dialog) == wxID_OK) {
    // The selectors are read-only, so each reports one of its entries.
    const int channel = dialog.GetChannelChoice();
    const int bits = dialog.GetBitChoice();
    const int rate = dialog.GetRateChoice();
    gmxio::GMXCHANNEL channels = session.BuildChannels();
    gmxio::GMXSAMPLESPERSEC samplesPerSecond = session.BuildSamplesPerSecond();
    gmxio::GMXSAMPLEBIT bitsPerSample = session.BuildBitsPerSample();
    if (channel >= 0 && channel < static_cast<int>(BuildQuality::kChannels.size()))
      channels = BuildQuality::kChannels[static_cast<std::size_t>(channel)];
    if (bits >= 0 && bits < static_cast<int>(BuildQuality::kBits.size()))
      bitsPerSample = BuildQuality::kBits[static_cast<std::size_t>(bits)];
    if (rate >= 0 && rate < static_cast<int>(BuildQuality::kRates.size()))
      samplesPerSecond = BuildQuality::kRates[static_cast<std::size_t>(rate)];
    session.SetBuildQuality(channels, samplesPerSecond, bitsPerSample);
    // The previews follow the quality: the fields are read again with it.
    MarkFieldsEdited();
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
  MarkFieldsEdited();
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
  for (int p = 0; p < kPoints; ++p) {
    envelopeLevelFields[ctlid::PointSlot(layer, p)]->SetValue(event.levels[p]);
    envelopeTimeFields[ctlid::PointSlot(layer, p)]->SetValue(event.times[p]);
  }
  MarkFieldsEdited();
}

void MainFrame::OnEnvelopePan(wxCommandEvent& event) {
  const int layer = event.GetId() - ctlid::kEnvelopeViewBase;
  if (layer < 0 || layer >= kLayers) return;
  panFields[layer]->SetValue(event.GetInt());  // the field limits it to -100..100
  MarkFieldsEdited();
}

void MainFrame::OnWaveTypeSelected(wxCommandEvent& event) {
  // Choosing a wave for a layer's main oscillator switches the layer on; "None", or a wave for
  // the FM or volume oscillator, changes nothing else.
  MarkFieldsEdited();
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
  MarkFieldsEdited();
  const int e = event.GetId() - ctlid::kEnvelopeLevelBase;
  if (e >= 0 && e < kEnvelopeFields) UpdateEnvelopeView(ctlid::LayerOfPointSlot(e));
}

void MainFrame::OnEnvelopeTimeChanged(wxSpinDoubleEvent& event) {
  MarkFieldsEdited();
  const int e = event.GetId() - ctlid::kEnvelopeTimeBase;
  if (e >= 0 && e < kEnvelopeFields) UpdateEnvelopeView(ctlid::LayerOfPointSlot(e));
}

void MainFrame::OnLayerEnable(wxCommandEvent& event) {
  MarkFieldsEdited();
  const int layer = event.GetId() - ctlid::kLayerEnableBase;
  if (layer >= 0 && layer < kLayers) SetTabImage(layer, layerEnableChecks[layer]->GetValue());
}

void MainFrame::OnBuildPlay(wxCommandEvent&) {
  // Replaces whatever was pending: play even when nothing changed, build only when it did.
  session.RequestBuildPlay();
}

// Pan and length changes need no handler of their own: the idle pass reads them.
void MainFrame::OnSpinConsumed(wxSpinEvent&) {
  MarkFieldsEdited();
}

void MainFrame::OnSpinDoubleConsumed(wxSpinDoubleEvent&) {
  MarkFieldsEdited();
}

void MainFrame::WatchFieldChanges() {
  // Every change a user makes in a field reaches its control first, as a text, spin, choice or
  // check event; the window's own changes of the fields mark them where it makes them. The
  // events go on to their other handlers.
  const auto watch = [this](wxWindow* control, const auto&... types) {
    (control->Bind(types,
                   [this](wxEvent& event) {
                     MarkFieldsEdited();
                     event.Skip();
                   }),
     ...);
  };
  for (int k = 0; k < kOscillators; ++k) {
    watch(waveTypeSelectors[k], wxEVT_COMBOBOX, wxEVT_TEXT);
    watch(reverseChecks[k], wxEVT_CHECKBOX);
    for (wxWindow* field : {frequencyFields[k], volumeFields[k], offsetFields[k]})
      watch(field, wxEVT_TEXT, wxEVT_SPINCTRLDOUBLE);
  }
  for (int e = 0; e < kEnvelopeFields; ++e) {
    watch(envelopeTimeFields[e], wxEVT_TEXT, wxEVT_SPINCTRLDOUBLE);
    watch(envelopeLevelFields[e], wxEVT_TEXT, wxEVT_SPINCTRL);
  }
  for (int layer = 0; layer < kLayers; ++layer) {
    watch(panFields[layer], wxEVT_TEXT, wxEVT_SPINCTRL);
    watch(layerEnableChecks[layer], wxEVT_CHECKBOX);
  }
  watch(lengthField, wxEVT_TEXT, wxEVT_SPINCTRLDOUBLE);
}
