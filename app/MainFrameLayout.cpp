/*
 * Builds the main window's menu bar, each layer page, the bottom row and the event bindings that
 * route control identifier ranges to their handlers. Pages are built by the same code, so their
 * children are created in the same order; a SizeModel lets each new control copy the size of its
 * counterpart by child position instead of asking the toolkit to measure it again. Pages after the
 * first copy from notebook page 0, so page 0 must be built first. On page 0 itself, the second and
 * later oscillator blocks copy the first block. ShareShortcuts reads the frame's menu bar, so the
 * bar from BuildMenuBar must already be set on the frame when BindControlRanges runs.
 */
#include "app/MainFrame.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <wx/accel.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/MainFrameDetail.h"
#include "controls/EnvelopeMonitor.h"
#include "controls/EnvelopeMonitorEvent.h"
#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "controls/ResultMonitor.h"
#include "controls/SeparatorPanel.h"
#include "controls/SoundKeyboard.h"
#include "controls/WaveformController.h"
#include "controls/WaveformControllerEvent.h"
#include "controls/WaveformMonitorEvent.h"
#include "design/DesignFields.h"
#include "engine/FieldSpec.h"
#include "resources/ResourceImages.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/BuildQualityDialog.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

using texts::Tr;
using namespace mainframe_detail;

// The window's layout: menus, layer pages, bottom row, identifier ranges.

using noise::FieldId;

namespace {

// Arrow keys step the value and the text is right-aligned; wrapping is added per field, only for
// specs that wrap.
constexpr long kFieldStyle = wxSP_ARROW_KEYS | wxALIGN_RIGHT;

// Where the controls being built find their counterparts already measured: pages (and a page's
// oscillator blocks) are built by the same code, so their children come in the same order. The
// counterpart of a parent's next child is the model window's child `offset` places earlier.
struct SizeModel {
  // The parent whose children serve as models, looked up by position; null means every control
  // measures itself.
  const wxWindow* window = nullptr;
  // How many children the model window has ahead of the new parent's first child. For example, if
  // one block leaves 20 children on the page, offset 20 maps the second block's first control
  // (child 20) to child 0.
  std::size_t offset = 0;
};

// The counterpart of the next child of `parent`, when it is a T; null without one.
template <typename T>
const T* ModelFor(const SizeModel& model, const wxWindow* parent) {
  if (model.window == nullptr) return nullptr;
  const wxWindowList& children = model.window->GetChildren();
  // The child count before the control is constructed is the index that control will take. Each
  // helper therefore calls ModelFor before `new`.
  const std::size_t next = parent->GetChildren().GetCount();
  // This guards the unsigned subtraction against underflow and the index against running past the
  // model's children; either case falls back to measuring.
  if (next < model.offset || next - model.offset >= children.GetCount()) return nullptr;
  // The cast gives null when the counterpart at that index has another type, so an order mismatch
  // measures the control instead of copying a wrong size.
  return dynamic_cast<const T*>(children.Item(next - model.offset)->GetData());
}

// The size to build a control at: its model's, or the toolkit's measure without a model.
wxSize InitialSize(const wxWindow* model) {
  // wxDefaultSize leaves the size to the toolkit, which is the slow measurement the models exist
  // to avoid.
  return model != nullptr ? model->GetEffectiveMinSize() : wxDefaultSize;
}

// A control built at its model's size takes the model's minimum and best size too, as
// measuring it would have given.
void TakeModelSizes(wxWindow* made, const wxWindow* model) {
  if (model == nullptr) return;
  made->SetMinSize(model->GetMinSize());
  // With a fully specified minimum size, the sizer needs nothing more. Otherwise the model's best
  // size is cached so later layout does not measure the new control.
  if (!model->GetMinSize().IsFullySpecified()) made->CacheBestSize(model->GetBestSize());
}

wxStaticText* MakeLabel(wxWindow* parent, const texts::BilingualText& text,
                        const SizeModel& modelPage) {
  const auto* model = ModelFor<wxStaticText>(modelPage, parent);
  auto* label = new wxStaticText(parent, wxID_ANY, Tr(text), wxDefaultPosition, InitialSize(model),
                                 0, "staticText");
  TakeModelSizes(label, model);
  return label;
}

// The model is passed in directly, not found by position. The Layer Enable check sits inside its
// own panel, and the Auto Build check has no counterpart.
wxCheckBox* MakeCheck(wxWindow* parent, wxWindowID id, const texts::BilingualText& text,
                      const wxCheckBox* model) {
  auto* check = new wxCheckBox(parent, id, Tr(text), wxDefaultPosition, InitialSize(model), 0,
                               wxDefaultValidator, "check");
  TakeModelSizes(check, model);
  return check;
}

wxBitmapButton* MakeBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                                 const SizeModel& modelPage) {
  const auto* model = ModelFor<wxBitmapButton>(modelPage, parent);
  auto* button = new wxBitmapButton(parent, id, bitmap, wxDefaultPosition, InitialSize(model), 0,
                                    wxDefaultValidator, "button");
  TakeModelSizes(button, model);
  return button;
}

// A field's label, as the field table names it.
const texts::BilingualText& LabelOf(FieldId id) {
  return *texts::FieldLabel(noise::Spec(id).text);
}

// The text a field shows first: its default.
wxString DefaultText(const noise::FieldSpec& spec) {
  return wxString::FromUTF8(gmxio::DesignFields::Text(spec, spec.defaultValue));
}

// Floating field of the table's row: construct with its range, default and step, set the
// decimals, fit to the range (or take the model's fit).
MiniSpinCtrlDouble* MakeDoubleField(wxWindow* parent, wxWindowID id, FieldId field,
                                    const SizeModel& modelPage) {
  const noise::FieldSpec& spec = noise::Spec(field);
  const auto* model = ModelFor<MiniSpinCtrlDouble>(modelPage, parent);
  auto* control = new MiniSpinCtrlDouble(
      parent, id, DefaultText(spec), kFieldStyle | (spec.wraps ? wxSP_WRAP : 0), spec.minimum,
      spec.maximum, spec.defaultValue, spec.step, "MiniSpinCtrlDouble", InitialSize(model));
  // The decimals are set after construction. FitToRange runs only without a model, because the
  // model's size already came from that fit.
  control->SetDigits(static_cast<unsigned>(spec.decimals));
  if (model != nullptr)
    TakeModelSizes(control, model);
  else
    control->FitToRange();
  return control;
}

// Whole-number field of the table's row, with its range and default.
MiniSpinCtrl* MakeIntField(wxWindow* parent, wxWindowID id, FieldId field,
                           const SizeModel& modelPage) {
  const noise::FieldSpec& spec = noise::Spec(field);
  const auto* model = ModelFor<MiniSpinCtrl>(modelPage, parent);
  // Only the minimum goes to the constructor. The spec's double bounds are truncated to int.
  auto* control = new MiniSpinCtrl(parent, id, DefaultText(spec), static_cast<int>(spec.minimum),
                                   "MiniSpinCtrl", InitialSize(model));
  // The range is set again only when the constructed maximum differs from the table's.
  if (control->GetMax() != static_cast<int>(spec.maximum))
    control->SetRange(static_cast<int>(spec.minimum), static_cast<int>(spec.maximum));
  if (model != nullptr)
    TakeModelSizes(control, model);
  else
    control->FitToRange();
  return control;
}

}  // namespace

// The check items for Random and History are kept so their ticks can follow the tool windows; undo
// and redo are kept for UpdateUndoMenu.
wxMenuBar* MainFrame::BuildMenuBar() {
  // Menu labels pass through the translation lookup; with no catalog of our
  // own they come back unchanged.
  auto label = [](const texts::BilingualText& text) { return wxGetTranslation(Tr(text)); };

  auto* file = new wxMenu;
  file->Append(wxID_OPEN, label(texts::kMenuOpen), wxEmptyString, wxITEM_NORMAL);
  file->Append(ctlid::kMultiOpen, label(texts::kMenuMultiOpen), wxEmptyString, wxITEM_NORMAL);
  file->Append(wxID_SAVE, label(texts::kMenuSave), wxEmptyString, wxITEM_NORMAL);
  file->Append(wxID_SAVEAS, label(texts::kMenuSaveAs), wxEmptyString, wxITEM_NORMAL);
  file->AppendSeparator();
  file->Append(ctlid::kExport, label(texts::kMenuExport), wxEmptyString, wxITEM_NORMAL);
  file->Append(ctlid::kExportFormat, label(texts::kMenuExportFormat), wxEmptyString, wxITEM_NORMAL);
  file->AppendSeparator();
  file->Append(wxID_NEW, label(texts::kMenuNew), wxEmptyString, wxITEM_NORMAL);
  file->AppendSeparator();
  file->Append(wxID_EXIT, label(texts::kMenuExit), wxEmptyString, wxITEM_NORMAL);

  auto* edit = new wxMenu;
  undoMenuItem = edit->Append(wxID_UNDO, label(texts::kMenuUndo), wxEmptyString, wxITEM_NORMAL);
  redoMenuItem = edit->Append(wxID_REDO, label(texts::kMenuRedo), wxEmptyString, wxITEM_NORMAL);
  edit->AppendSeparator();
  edit->Append(ctlid::kLayerCopy, label(texts::kMenuLayerCopy), wxEmptyString, wxITEM_NORMAL);
  edit->Append(ctlid::kLayerPaste, label(texts::kMenuLayerPaste), wxEmptyString, wxITEM_NORMAL);
  edit->AppendSeparator();
  randomMenuItem =
      edit->Append(ctlid::kRandom, label(texts::kMenuRandom), wxEmptyString, wxITEM_CHECK);
  edit->AppendSeparator();
  historyMenuItem =
      edit->Append(ctlid::kHistory, label(texts::kMenuHistory), wxEmptyString, wxITEM_CHECK);
  edit->Append(ctlid::kEraseHistory, label(texts::kMenuEraseHistory), wxEmptyString, wxITEM_NORMAL);

  auto* setting = new wxMenu;
  setting->Append(ctlid::kBuildQuality, label(texts::kMenuBuildQuality), wxEmptyString,
                  wxITEM_NORMAL);

  auto* help = new wxMenu;
  help->Append(ctlid::kVersionInformation, label(texts::kMenuVersionInformation), wxEmptyString,
               wxITEM_NORMAL);

  auto* bar = new wxMenuBar;
  bar->Append(file, label(texts::kMenuFile));
  bar->Append(edit, label(texts::kMenuEdit));
  bar->Append(setting, label(texts::kMenuSetting));
  bar->Append(help, label(texts::kMenuHelp));
  return bar;
}

void MainFrame::BuildLayerPage(wxPanel* page, int layer) {
  // Two columns: controls on the left, views on the right, and only the view column grows. Rows 0,
  // 2 and 4 hold the oscillator blocks and row 6 the envelope; these grow, while separator rows 1,
  // 3 and 5 keep their height.
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  for (int row : {0, 2, 4, 6}) grid->AddGrowableRow(row);

  // The separator height scales with the font: a quarter of a digit's text height.
  const int separatorHeight = GetTextExtent("9").y / 4;
  const texts::BilingualText* viewTitles[kOscillatorsPerLayer] = {
      &texts::kViewMain, &texts::kViewFm, &texts::kViewVolume};

  wxArrayString waveNames;
  for (const wchar_t* name : texts::kWaveTypeNames) waveNames.Add(name);

  // Every page is built alike: after the first, each control is built at the size its
  // counterpart on the first page measured, instead of asking the toolkit again; on the first
  // page, the second and third oscillators take the first one's sizes.
  SizeModel model{layer > 0 ? notebook->GetPage(0) : nullptr, 0};
  // This counts the page's children after the first block. It equals one block's size only when
  // the page starts with no children.
  std::size_t blockChildren = 0;

  for (int j = 0; j < gmxio::SoundLayer::kOscillatorCount; ++j) {
    const int k = ctlid::OscillatorSlot(layer, j);
    // On page 0, block j copies block 0 on the same page, shifted back j blocks by the offset.
    if (layer == 0 && j > 0) model = {page, j * blockChildren};
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(MakeLabel(page, LabelOf(FieldId::WaveType), model), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // The lookup comes before the combo box is created, so its index matches.
    const auto* modelSelector = ModelFor<wxComboBox>(model, page);
    waveTypeSelectors[k] = new wxComboBox(page, ctlid::kWaveTypeBase + k, texts::kWaveTypeNames[0],
                                          wxDefaultPosition, InitialSize(modelSelector), waveNames,
                                          wxCB_READONLY, wxDefaultValidator, "comboBox");
    TakeModelSizes(waveTypeSelectors[k], modelSelector);
    typeRow->Add(waveTypeSelectors[k], 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    reverseChecks[k] = MakeCheck(page, ctlid::kReverseBase + k, LabelOf(FieldId::Reverse),
                                 ModelFor<wxCheckBox>(model, page));
    typeRow->Add(reverseChecks[k], 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    column->Add(typeRow, 0);

    auto* frequencyRow = new wxBoxSizer(wxHORIZONTAL);
    frequencyRow->Add(MakeLabel(page, LabelOf(FieldId::Frequency), model), 0,
                      wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // Creation order fixes child order, which every positional lookup relies on. Windows made
    // without the helpers, such as the views and separators, still take child indices. Any added
    // control must therefore be created at the same point on every page.
    div2Buttons[k] = MakeBitmapButton(page, ctlid::kDiv2Base + k, div2Bitmap, model);
    flatButtons[k] = MakeBitmapButton(page, ctlid::kFlatBase + k, flatBitmap, model);
    frequencyFields[k] =
        MakeDoubleField(page, ctlid::kFrequencyBase + k, FieldId::Frequency, model);
    sharpButtons[k] = MakeBitmapButton(page, ctlid::kSharpBase + k, sharpBitmap, model);
    mul2Buttons[k] = MakeBitmapButton(page, ctlid::kMul2Base + k, mul2Bitmap, model);
    frequencyRow->Add(div2Buttons[k], 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    frequencyRow->Add(flatButtons[k], 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    frequencyRow->Add(frequencyFields[k], 1, wxEXPAND | wxTOP | wxBOTTOM, 2);
    frequencyRow->Add(sharpButtons[k], 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    frequencyRow->Add(mul2Buttons[k], 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    column->Add(frequencyRow, 0);

    auto* volumeRow = new wxBoxSizer(wxHORIZONTAL);
    volumeRow->Add(MakeLabel(page, LabelOf(FieldId::Volume), model), 0,
                   wxALL | wxALIGN_CENTER_VERTICAL, 2);
    volumeFields[k] = MakeDoubleField(page, ctlid::kVolumeBase + k, FieldId::Volume, model);
    volumeRow->Add(volumeFields[k], 0, wxALL | wxEXPAND, 2);
    volumeRow->Add(MakeLabel(page, LabelOf(FieldId::Offset), model), 0,
                   wxALL | wxALIGN_CENTER_VERTICAL, 2);
    offsetFields[k] = MakeDoubleField(page, ctlid::kOffsetBase + k, FieldId::Offset, model);
    volumeRow->Add(offsetFields[k], 0, wxALL | wxEXPAND, 2);
    column->Add(volumeRow, 0);

    grid->Add(column, 0, wxEXPAND);

    waveformViews[k] =
        new WaveformController(page, ctlid::kWaveformViewBase + k, Tr(*viewTitles[j]));
    // The preview slot comes from the same slot index k that the controls' identifiers use.
    AttachPreview(waveformViews[k], PreviewSet::OscillatorPreview(k));
    grid->Add(waveformViews[k], 1, wxEXPAND);

    // Rows 1, 3 and 5: a separator under each oscillator block.
    grid->Add(new SeparatorPanel(page, separatorHeight), 1, wxEXPAND);
    // Each oscillator ends with one separator per column, filling an odd row of the two-column
    // grid.
    grid->Add(new SeparatorPanel(page, separatorHeight), 0, 0);
    // This is counted once, after the first block, for use as the offset of the later blocks.
    if (j == 0) blockChildren = page->GetChildren().GetCount();
  }
  // On page 0 the envelope part has no earlier counterpart, so it measures itself. Later pages
  // keep page 0 with offset 0, since the order continues unchanged there.
  if (layer == 0) model = {};

  // Row 6: envelope fields, pan, Layer Enable; the envelope view beside them.
  auto* envelopeColumn = new wxBoxSizer(wxVERTICAL);
  // Four columns: a label, then the point fields. The label column keeps its width while the field
  // columns 1 to 3 share the extra width.
  auto* pointGrid = new wxFlexGridSizer(4, 0, 0);
  for (int col : {1, 2, 3}) pointGrid->AddGrowableCol(col);
  pointGrid->Add(MakeLabel(page, LabelOf(FieldId::PointSeconds), model), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  for (int p = 0; p < gmxio::SoundLayer::kPointCount; ++p) {
    // PointSlot maps the layer and point to one flat index into the field arrays and identifier
    // ranges.
    const int e = ctlid::PointSlot(layer, p);
    envelopeTimeFields[e] =
        MakeDoubleField(page, ctlid::kEnvelopeTimeBase + e, FieldId::PointSeconds, model);
    pointGrid->Add(envelopeTimeFields[e], 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT,
                   2);
  }
  pointGrid->Add(MakeLabel(page, LabelOf(FieldId::PointPercent), model), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  for (int p = 0; p < gmxio::SoundLayer::kPointCount; ++p) {
    const int e = ctlid::PointSlot(layer, p);
    envelopeLevelFields[e] =
        MakeIntField(page, ctlid::kEnvelopeLevelBase + e, FieldId::PointPercent, model);
    pointGrid->Add(envelopeLevelFields[e], 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT,
                   2);
  }
  envelopeColumn->Add(pointGrid, 0, wxEXPAND | wxTOP | wxBOTTOM, 3);

  auto* panRow = new wxBoxSizer(wxHORIZONTAL);
  auto* panLabelAndField = new wxBoxSizer(wxHORIZONTAL);
  panLabelAndField->Add(MakeLabel(page, LabelOf(FieldId::Pan), model), 0, wxALIGN_CENTER_VERTICAL);
  // Pan has one field per layer, indexed by layer rather than by slot.
  panFields[layer] = MakeIntField(page, ctlid::kPanBase + layer, FieldId::Pan, model);
  panLabelAndField->Add(panFields[layer], 0, wxALIGN_CENTER_VERTICAL);
  panRow->Add(panLabelAndField);
  auto* enableColumn = new wxBoxSizer(wxVERTICAL);
  auto* enableRow = new wxBoxSizer(wxHORIZONTAL);
  // The raised panel frames the check box; it has no sizer and takes the box's size.
  auto* enablePanel =
      new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED);
  // Layer 0's check is the model; a positional lookup would index the panel's children instead of
  // the page's.
  layerEnableChecks[layer] =
      MakeCheck(enablePanel, ctlid::kLayerEnableBase + layer, LabelOf(FieldId::LayerEnabled),
                layer > 0 ? layerEnableChecks[0] : nullptr);
  // The panel has no sizer, so its client area is set to the check's size by hand. Its minimum is
  // then fixed so the row sizer does not shrink the frame away.
  enablePanel->SetClientSize(layerEnableChecks[layer]->GetSize());
  enablePanel->SetMinSize(enablePanel->GetSize());
  // The theme draws no focus ring on a check box inside a framed panel: the frame lights up
  // while the box has the focus instead, so Tab shows where it is.
  wxCheckBox* enableCheck = layerEnableChecks[layer];
  // Skip lets the default focus handling run after the frame is lit.
  enableCheck->Bind(wxEVT_SET_FOCUS, [enablePanel](wxFocusEvent& event) {
    enablePanel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    enablePanel->Refresh();
    event.Skip();
  });
  enableCheck->Bind(wxEVT_KILL_FOCUS, [enablePanel](wxFocusEvent& event) {
    // wxNullColour returns the panel to its default background.
    enablePanel->SetBackgroundColour(wxNullColour);
    enablePanel->Refresh();
    event.Skip();
  });
  enableRow->Add(enablePanel, 0, wxALIGN_BOTTOM);
  enableColumn->Add(enableRow, 1, wxALIGN_RIGHT);
  panRow->Add(enableColumn, 1, wxEXPAND);
  envelopeColumn->Add(panRow, 1, wxEXPAND | wxALL, 2);
  grid->Add(envelopeColumn, 1, wxEXPAND);

  envelopeViews[layer] =
      new EnvelopeMonitor(page, ctlid::kEnvelopeViewBase + layer, Tr(texts::kViewEnvelope));
  AttachPreview(envelopeViews[layer], PreviewSet::LayerPreview(layer));
  grid->Add(envelopeViews[layer], 1, wxEXPAND);

  page->SetSizer(grid);
  // The page's minimum size becomes the sizer's minimum, so the notebook cannot shrink the page
  // below its controls.
  grid->SetSizeHints(page);
}

void MainFrame::BuildBottomRow(wxPanel* mainPanel, wxSizer* mainSizer) {
  auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);

  auto* lengthRow = new wxBoxSizer(wxHORIZONTAL);
  // An empty model measures these controls: the bottom row exists once and has no counterpart.
  lengthRow->Add(MakeLabel(mainPanel, LabelOf(FieldId::SampleCount), {}), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, 2);
  lengthField = MakeDoubleField(mainPanel, ctlid::kLength, FieldId::SampleCount, {});
  lengthRow->Add(lengthField, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
  left->Add(lengthRow, 0, wxALL, 2);

  autoBuildCheck = MakeCheck(mainPanel, ctlid::kAutoBuild, texts::kCheckAutoBuild, nullptr);
  left->Add(autoBuildCheck, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
  auto* buildButton =
      new wxButton(mainPanel, ctlid::kBuildPlay, Tr(texts::kButtonBuildPlay), wxDefaultPosition,
                   wxDefaultSize, 0, wxDefaultValidator, "button");
  left->Add(buildButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
  bottomRow->Add(left, 0);

  resultView = new ResultMonitor(mainPanel, ctlid::kResultView, Tr(texts::kViewResult));
  // The view holds the address of the session's result and reads it in place; it gets no copy
  // here.
  resultView->sound = &session.Result();
  bottomRow->Add(resultView, 1, wxEXPAND);

  mainSizer->Add(bottomRow, 1, wxEXPAND);
}

// A range binding sends every slot's control to one handler, which finds the slot from the event's
// identifier minus the range base.
void MainFrame::BindControlRanges() {
  Bind(wxEVT_COMBOBOX, &MainFrame::OnWaveTypeSelected, this, ctlid::kWaveTypeBase,
       ctlid::kWaveTypeRangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnDiv2, this, ctlid::kDiv2Base, ctlid::kDiv2RangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnFlat, this, ctlid::kFlatBase, ctlid::kFlatRangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnMul2, this, ctlid::kMul2Base, ctlid::kMul2RangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnSharp, this, ctlid::kSharpBase, ctlid::kSharpRangeLast);
  Bind(wxEVT_SPINCTRL, &MainFrame::OnEnvelopeLevelChanged, this, ctlid::kEnvelopeLevelBase,
       ctlid::kEnvelopeLevelRangeLast);
  Bind(wxEVT_SPINCTRLDOUBLE, &MainFrame::OnEnvelopeTimeChanged, this, ctlid::kEnvelopeTimeBase,
       ctlid::kEnvelopeTimeRangeLast);
  Bind(wxEVT_CHECKBOX, &MainFrame::OnLayerEnable, this, ctlid::kLayerEnableBase,
       ctlid::kLayerEnableRangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnBuildPlay, this, ctlid::kBuildPlay);
  // Pan and Length go to generic handlers, unlike the envelope fields, which have handlers of
  // their own.
  Bind(wxEVT_SPINCTRL, &MainFrame::OnSpinConsumed, this, ctlid::kPanBase, ctlid::kPanRangeLast);
  Bind(wxEVT_SPINCTRLDOUBLE, &MainFrame::OnSpinDoubleConsumed, this, ctlid::kLength);
  Bind(wxEVT_LIST_ITEM_SELECTED, &MainFrame::RecallHistoryEntry, this, ctlid::kHistoryList);
  Bind(wxEVT_BUTTON, &MainFrame::GenerateRandomDesign, this, ctlid::kRandomGenerate);
  Bind(wxEVT_BUTTON, &MainFrame::GenerateCategoryDesign, this, ctlid::kRandomCategoryBase,
       ctlid::kRandomCategoryRangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::MutateDesign, this, ctlid::kRandomMutate);
  Bind(wxEVT_MENU, &MainFrame::OnUndo, this, wxID_UNDO);
  Bind(wxEVT_MENU, &MainFrame::OnRedo, this, wxID_REDO);
  // Ctrl+Y redoes too; the menu shows Ctrl+Shift+Z.
  wxAcceleratorEntry redo(wxACCEL_CTRL, 'Y', wxID_REDO);
  // This table holds only Ctrl+Y; the menu items' own shortcuts still come from the menu bar.
  SetAcceleratorTable(wxAcceleratorTable(1, &redo));
  // The Ctrl+Y entry is handed on so the tool windows get it along with the menu shortcuts.
  ShareShortcuts(redo);
  TrackTyping();
}

// This walks the menus with a stack so submenus are searched too, and collects each item's
// shortcut bound to the item's identifier.
void MainFrame::ShareShortcuts(const wxAcceleratorEntry& extra) {
  // The tool windows hold the focus after every button of theirs: the main window's shortcuts
  // work there too. Their commands travel up to this window like their buttons' clicks.
  std::vector<wxAcceleratorEntry> entries{extra};
  std::vector<const wxMenu*> menus;
  for (std::size_t i = 0; i < GetMenuBar()->GetMenuCount(); ++i)
    menus.push_back(GetMenuBar()->GetMenu(i));
  while (!menus.empty()) {
    const wxMenu* menu = menus.back();
    menus.pop_back();
    for (const wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSubMenu()) {
        menus.push_back(item->GetSubMenu());
        continue;
      }
      // GetAccel returns a new object owned by the caller, or null for an item without a shortcut;
      // the unique_ptr deletes it.
      const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
      // The entry is rebuilt with the item's identifier, so the key press sends the same command
      // as choosing the menu item.
      if (accel) entries.emplace_back(accel->GetFlags(), accel->GetKeyCode(), item->GetId());
    }
  }
  const wxAcceleratorTable table(static_cast<int>(entries.size()), entries.data());
  // A tool window that is still null is skipped; one created after this call gets no table from
  // here.
  for (wxWindow* tool : {static_cast<wxWindow*>(randomFrame), static_cast<wxWindow*>(historyFrame)})
    if (tool != nullptr) tool->SetAcceleratorTable(table);
}

void MainFrame::SetTabImage(int layer, bool on) {
  // The two constants pick images from the notebook's image list: one for a layer that is on, one
  // for a layer that is off.
  notebook->SetPageImage(layer, on ? kSpeakerOn : kSpeakerOff);
}
