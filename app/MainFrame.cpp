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

#include "app/ControlIds.h"
#include "app/TextTables.h"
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
#include "windows/BuildQualityDialog.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

using texts::Tr;

namespace {

constexpr long kFieldStyle = wxSP_ARROW_KEYS | wxALIGN_RIGHT;

wxStaticText* MakeLabel(wxWindow* parent, const texts::BilingualText& text) {
  return new wxStaticText(parent, wxID_ANY, Tr(text), wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

wxCheckBox* MakeCheck(wxWindow* parent, wxWindowID id, const texts::BilingualText& text) {
  return new wxCheckBox(parent, id, Tr(text), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
}

wxBitmapButton* MakeBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap) {
  return new wxBitmapButton(parent, id, bitmap, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
}

// Floating field: construct, set the decimals, fit to the range.
MiniSpinCtrlDouble* MakeDoubleField(wxWindow* parent, wxWindowID id, const wxString& text, long style, double minimum,
                                    double maximum, double initial, double increment, unsigned decimals) {
  auto* field = new MiniSpinCtrlDouble(parent, id, text, style, minimum, maximum, initial, increment,
                                       "MiniSpinCtrlDouble");
  field->SetDigits(decimals);
  field->FitToRange();
  return field;
}

MiniSpinCtrl* MakeIntField(wxWindow* parent, wxWindowID id, const wxString& text, int minimum) {
  auto* field = new MiniSpinCtrl(parent, id, text, minimum, "MiniSpinCtrl");
  field->FitToRange();
  return field;
}

// Separator between the oscillator blocks: a thin themed panel.
wxPanel* MakeSeparator(wxWindow* parent, int height) {
  return new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, height), wxBORDER_THEME);
}

// Sample counts are always counted at 44100 samples per second.
constexpr int kCountRate = gmxio::GralmixSound::kSamplesPerSecond;

// The envelope of a new or reset layer: (100, 0.0 s), (100, 0.1 s), (100, 0.1 s).
constexpr int kDefaultLevels[3] = {100, 100, 100};
constexpr double kDefaultTimes[3] = {0.0, 0.1, 0.1};

// Length field (seconds) to samples, rounded half away from zero.
int SamplesFromLength(double seconds) {
  const double samples = seconds * kCountRate;
  return static_cast<int>(samples > 0 ? std::floor(samples + 0.5) : std::ceil(samples - 0.5));
}

bool SameQuality(const gmxio::GralmixSound& a, const gmxio::GralmixSound& b) {
  return a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond && a.bitsPerSample == b.bitsPerSample;
}

// Index of the selected wave type; a selector without a selection counts as "None".
int SelectedWaveType(const wxComboBox* selector) {
  const int selection = selector->GetSelection();
  return selection >= 0 && selection < texts::kWaveTypeNameCount ? selection : 0;
}

std::uint32_t MillisecondTick() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
  EVT_MENU(wxID_OPEN, MainFrame::OnOpen)
  EVT_MENU(ctlid::kMultiOpen, MainFrame::OnMultiOpen)
  EVT_MENU(wxID_SAVE, MainFrame::OnSave)
  EVT_MENU(wxID_SAVEAS, MainFrame::OnSaveAs)
  EVT_MENU(ctlid::kExport, MainFrame::OnExport)
  EVT_MENU(wxID_NEW, MainFrame::OnNew)
  EVT_MENU(wxID_EXIT, MainFrame::OnExit)
  EVT_MENU(ctlid::kLayerCopy, MainFrame::OnLayerCopy)
  EVT_MENU(ctlid::kLayerPaste, MainFrame::OnLayerPaste)
  EVT_MENU(ctlid::kRandom, MainFrame::OnRandomMenu)
  EVT_MENU(ctlid::kHistory, MainFrame::OnHistoryMenu)
  EVT_MENU(ctlid::kEraseHistory, MainFrame::OnEraseHistory)
  EVT_MENU(ctlid::kBuildQuality, MainFrame::OnBuildQuality)
  EVT_MENU(ctlid::kVersionInformation, MainFrame::OnVersionInformation)
  EVT_SIZE(MainFrame::OnSize)
  EVT_WAVEFORM_CONTROLLER_RANGE(ctlid::kWaveformViewBase, ctlid::kWaveformViewRangeLast,
                                MainFrame::OnWaveformController)
  EVT_WAVEFORM_MONITOR_RANGE(ctlid::kWaveformViewBase, ctlid::kWaveformViewRangeLast, MainFrame::OnWaveformMonitor)
  EVT_WAVEFORM_MONITOR_RANGE(ctlid::kEnvelopeViewBase, ctlid::kEnvelopeViewRangeLast, MainFrame::OnWaveformMonitor)
  EVT_WAVEFORM_MONITOR_RANGE(ctlid::kResultView, ctlid::kResultView, MainFrame::OnWaveformMonitor)
  EVT_ENVELOPE_MONITOR_RANGE(ctlid::kEnvelopeViewBase, ctlid::kEnvelopeViewRangeLast, MainFrame::OnEnvelopeMonitor)
  EVT_ENVELOPE_PAN_RANGE(ctlid::kEnvelopeViewBase, ctlid::kEnvelopeViewRangeLast, MainFrame::OnEnvelopePan)
  EVT_IDLE(MainFrame::OnIdle)
  EVT_CLOSE(MainFrame::OnClose)
  EVT_DROP_FILES(MainFrame::OnDropFiles)
wxEND_EVENT_TABLE()

std::array<std::uint32_t, 4> MainFrame::SeedRandomState(std::uint32_t tick) {
  // Each word from the previous one, as the classic Mersenne Twister seeding.
  std::array<std::uint32_t, 4> state{};
  std::uint32_t previous = tick;
  for (std::uint32_t i = 0; i < 4; ++i) {
    state[i] = 1812433253u * (previous ^ (previous >> 30)) + (i + 1);
    previous = state[i];
  }
  return state;
}

MainFrame::MainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame") {
  SetIcons(IconBundleFromResource("ICON_KSTR1"));
  randomState = SeedRandomState(MillisecondTick());

  // Each resource look-up registers the PNG handler when it is missing.
  sharpBitmap = BitmapFromResource("PNG_SHARP");
  flatBitmap = BitmapFromResource("PNG_FLAT");
  mul2Bitmap = BitmapFromResource("PNG_MUL2");
  div2Bitmap = BitmapFromResource("PNG_DIV2");
  speakerOffBitmap = BitmapFromResource("PNG_HORNOFF");
  speakerOnBitmap = BitmapFromResource("PNG_HORNON");

  imageList = new wxImageList(speakerOffBitmap.GetWidth(), speakerOffBitmap.GetHeight(), true);
  imageList->Add(speakerOffBitmap);  // kSpeakerOff
  imageList->Add(speakerOnBitmap);   // kSpeakerOn

  SetMenuBar(BuildMenuBar());

  auto* mainPanel =
      new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);
  mainPanel->SetSizer(mainSizer);

  notebook = new wxNotebook(mainPanel, ctlid::kNotebook, wxDefaultPosition, wxDefaultSize,
                            wxNB_BOTTOM | wxCLIP_CHILDREN, "notebook");
  notebook->AssignImageList(imageList);
  mainSizer->Add(notebook, 4, wxEXPAND);

  oscillatorPreviews.reserve(kOscillators);
  layerPreviews.reserve(kLayers);

  for (int layer = 0; layer < kLayers; ++layer) {
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    BuildLayerPage(page, layer);
    notebook->AddPage(page, wxString::Format(texts::kLayerTabFormat, Tr(texts::kTabLayer), layer + 1), false,
                      kSpeakerOff);
  }

  BuildBottomRow(mainPanel, mainSizer);

  const int digitHeight = GetTextExtent("9").y;
  keyboard = new SoundKeyboard(mainPanel, wxSize(-1, 3 * digitHeight));
  keyboard->sound = &result;
  mainSizer->Add(keyboard, 0, wxEXPAND | wxTOP, 2);

  const wxSize minimum = mainSizer->GetMinSize();
  SetClientSize(2 * minimum.x, minimum.y);
  Centre(wxBOTH);

  const wxSize historyText = GetTextExtent(texts::kHistorySampleLine);
  historyFrame = new HistoryFrame(this, wxDefaultPosition, wxSize(historyText.x, 20 * historyText.y));
  randomFrame = new RandomFrame(this);

  ApplySettingsFile();
  StartUntitledDesign();
  CopyLayerFromControls(0, layerClipboard);

  BindControlRanges();
  DragAcceptFiles(true);
}

MainFrame::~MainFrame() {
  // The views and the keyboard point into this frame's documents, which die with this object,
  // before the base class would destroy the child windows: the children go first.
  DestroyChildren();
}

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
  file->AppendSeparator();
  file->Append(wxID_NEW, label(texts::kMenuNew), wxEmptyString, wxITEM_NORMAL);
  file->AppendSeparator();
  file->Append(wxID_EXIT, label(texts::kMenuExit), wxEmptyString, wxITEM_NORMAL);

  auto* edit = new wxMenu;
  edit->Append(ctlid::kLayerCopy, label(texts::kMenuLayerCopy), wxEmptyString, wxITEM_NORMAL);
  edit->Append(ctlid::kLayerPaste, label(texts::kMenuLayerPaste), wxEmptyString, wxITEM_NORMAL);
  edit->AppendSeparator();
  randomMenuItem = edit->Append(ctlid::kRandom, label(texts::kMenuRandom), wxEmptyString, wxITEM_CHECK);
  edit->AppendSeparator();
  historyMenuItem = edit->Append(ctlid::kHistory, label(texts::kMenuHistory), wxEmptyString, wxITEM_CHECK);
  edit->Append(ctlid::kEraseHistory, label(texts::kMenuEraseHistory), wxEmptyString, wxITEM_NORMAL);

  auto* setting = new wxMenu;
  setting->Append(ctlid::kBuildQuality, label(texts::kMenuBuildQuality), wxEmptyString, wxITEM_NORMAL);

  auto* help = new wxMenu;
  help->Append(ctlid::kVersionInformation, label(texts::kMenuVersionInformation), wxEmptyString, wxITEM_NORMAL);

  auto* bar = new wxMenuBar;
  bar->Append(file, label(texts::kMenuFile));
  bar->Append(edit, label(texts::kMenuEdit));
  bar->Append(setting, label(texts::kMenuSetting));
  bar->Append(help, label(texts::kMenuHelp));
  return bar;
}

void MainFrame::BuildLayerPage(wxPanel* page, int layer) {
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  for (int row : {0, 2, 4, 6}) grid->AddGrowableRow(row);

  const int separatorHeight = GetTextExtent("9").y / 4;
  const texts::BilingualText* viewTitles[3] = {&texts::kViewMain, &texts::kViewFm, &texts::kViewVolume};

  wxArrayString waveNames;
  for (const wchar_t* name : texts::kWaveTypeNames) waveNames.Add(name);

  for (int j = 0; j < 3; ++j) {
    const int k = 3 * layer + j;
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(MakeLabel(page, texts::kLabelType), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    waveTypeSelectors[k] = new wxComboBox(page, ctlid::kWaveTypeBase + k, texts::kWaveTypeNames[0], wxDefaultPosition,
                                          wxDefaultSize, waveNames, wxCB_READONLY, wxDefaultValidator, "comboBox");
    typeRow->Add(waveTypeSelectors[k], 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    reverseChecks[k] = MakeCheck(page, ctlid::kReverseBase + k, texts::kCheckReverse);
    typeRow->Add(reverseChecks[k], 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    column->Add(typeRow, 0);

    auto* frequencyRow = new wxBoxSizer(wxHORIZONTAL);
    frequencyRow->Add(MakeLabel(page, texts::kLabelFrequency), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    div2Buttons[k] = MakeBitmapButton(page, ctlid::kDiv2Base + k, div2Bitmap);
    flatButtons[k] = MakeBitmapButton(page, ctlid::kFlatBase + k, flatBitmap);
    frequencyFields[k] =
        MakeDoubleField(page, ctlid::kFrequencyBase + k, "440.0", kFieldStyle, 0.0, 44100.0, 440.0, 0.1, 1);
    sharpButtons[k] = MakeBitmapButton(page, ctlid::kSharpBase + k, sharpBitmap);
    mul2Buttons[k] = MakeBitmapButton(page, ctlid::kMul2Base + k, mul2Bitmap);
    frequencyRow->Add(div2Buttons[k], 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    frequencyRow->Add(flatButtons[k], 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    frequencyRow->Add(frequencyFields[k], 1, wxEXPAND | wxTOP | wxBOTTOM, 2);
    frequencyRow->Add(sharpButtons[k], 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    frequencyRow->Add(mul2Buttons[k], 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    column->Add(frequencyRow, 0);

    auto* volumeRow = new wxBoxSizer(wxHORIZONTAL);
    volumeRow->Add(MakeLabel(page, texts::kLabelVolume), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    volumeFields[k] = MakeDoubleField(page, ctlid::kVolumeBase + k, "50.0", kFieldStyle, 0.0, 200.0, 50.0, 0.1, 1);
    volumeRow->Add(volumeFields[k], 0, wxALL | wxEXPAND, 2);
    volumeRow->Add(MakeLabel(page, texts::kLabelOffset), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    offsetFields[k] =
        MakeDoubleField(page, ctlid::kOffsetBase + k, "0.0", kFieldStyle | wxSP_WRAP, 0.0, 100.0, 0.0, 0.1, 1);
    volumeRow->Add(offsetFields[k], 0, wxALL | wxEXPAND, 2);
    column->Add(volumeRow, 0);

    grid->Add(column, 0, wxEXPAND);

    waveformViews[k] = new WaveformController(page, ctlid::kWaveformViewBase + k, Tr(*viewTitles[j]));
    oscillatorPreviews.emplace_back();
    waveformViews[k]->sound = &oscillatorPreviews.back();
    grid->Add(waveformViews[k], 1, wxEXPAND);

    // Rows 1, 3 and 5: a separator under each oscillator block.
    grid->Add(MakeSeparator(page, separatorHeight), 1, wxEXPAND);
    grid->Add(MakeSeparator(page, separatorHeight), 0, 0);
  }

  // Row 6: envelope fields, pan, Layer Enable; the envelope view beside them.
  auto* envelopeColumn = new wxBoxSizer(wxVERTICAL);
  auto* pointGrid = new wxFlexGridSizer(4, 0, 0);
  for (int col : {1, 2, 3}) pointGrid->AddGrowableCol(col);
  pointGrid->Add(MakeLabel(page, texts::kLabelSeconds), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  for (int p = 0; p < 3; ++p) {
    const int e = 3 * layer + p;
    envelopeTimeFields[e] =
        MakeDoubleField(page, ctlid::kEnvelopeTimeBase + e, "0.0", kFieldStyle, 0.0, 10.0, 0.0, 0.001, 3);
    pointGrid->Add(envelopeTimeFields[e], 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  }
  pointGrid->Add(MakeLabel(page, texts::kLabelPercent), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  for (int p = 0; p < 3; ++p) {
    const int e = 3 * layer + p;
    envelopeLevelFields[e] = MakeIntField(page, ctlid::kEnvelopeLevelBase + e, "0", 0);
    pointGrid->Add(envelopeLevelFields[e], 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  }
  envelopeColumn->Add(pointGrid, 0, wxEXPAND | wxTOP | wxBOTTOM, 3);

  auto* panRow = new wxBoxSizer(wxHORIZONTAL);
  auto* panLabelAndField = new wxBoxSizer(wxHORIZONTAL);
  panLabelAndField->Add(MakeLabel(page, texts::kLabelPan), 0, wxALIGN_CENTER_VERTICAL);
  panFields[layer] = MakeIntField(page, ctlid::kPanBase + layer, "0", -100);
  panLabelAndField->Add(panFields[layer], 0, wxALIGN_CENTER_VERTICAL);
  panRow->Add(panLabelAndField);
  auto* enableColumn = new wxBoxSizer(wxVERTICAL);
  auto* enableRow = new wxBoxSizer(wxHORIZONTAL);
  // The raised panel frames the check box; it has no sizer and takes the box's size.
  auto* enablePanel = new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED);
  layerEnableChecks[layer] = MakeCheck(enablePanel, ctlid::kLayerEnableBase + layer, texts::kCheckLayerEnable);
  enablePanel->SetClientSize(layerEnableChecks[layer]->GetSize());
  enablePanel->SetMinSize(enablePanel->GetSize());
  enableRow->Add(enablePanel, 0, wxALIGN_BOTTOM);
  enableColumn->Add(enableRow, 1, wxALIGN_RIGHT);
  panRow->Add(enableColumn, 1, wxEXPAND);
  envelopeColumn->Add(panRow, 1, wxEXPAND | wxALL, 2);
  grid->Add(envelopeColumn, 1, wxEXPAND);

  envelopeViews[layer] = new EnvelopeMonitor(page, ctlid::kEnvelopeViewBase + layer, Tr(texts::kViewEnvelope));
  layerPreviews.emplace_back();
  envelopeViews[layer]->sound = &layerPreviews.back();
  grid->Add(envelopeViews[layer], 1, wxEXPAND);

  page->SetSizer(grid);
  grid->SetSizeHints(page);
}

void MainFrame::BuildBottomRow(wxPanel* mainPanel, wxSizer* mainSizer) {
  auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);

  auto* lengthRow = new wxBoxSizer(wxHORIZONTAL);
  lengthRow->Add(MakeLabel(mainPanel, texts::kLabelLength), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
  lengthField = MakeDoubleField(mainPanel, ctlid::kLength, "1.0", kFieldStyle, 0.0, 10.0, 1.0, 0.1, 2);
  lengthRow->Add(lengthField, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
  left->Add(lengthRow, 0, wxALL, 2);

  autoBuildCheck = MakeCheck(mainPanel, ctlid::kAutoBuild, texts::kCheckAutoBuild);
  left->Add(autoBuildCheck, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
  auto* buildButton = new wxButton(mainPanel, ctlid::kBuildPlay, Tr(texts::kButtonBuildPlay), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "button");
  left->Add(buildButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
  bottomRow->Add(left, 0);

  resultView = new ResultMonitor(mainPanel, ctlid::kResultView, Tr(texts::kViewResult));
  resultView->sound = &result;
  bottomRow->Add(resultView, 1, wxEXPAND);

  mainSizer->Add(bottomRow, 1, wxEXPAND);
}

void MainFrame::BindControlRanges() {
  Bind(wxEVT_COMBOBOX, &MainFrame::OnWaveTypeSelected, this, ctlid::kWaveTypeBase, ctlid::kWaveTypeRangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnDiv2, this, ctlid::kDiv2Base, ctlid::kDiv2RangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnFlat, this, ctlid::kFlatBase, ctlid::kFlatRangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnMul2, this, ctlid::kMul2Base, ctlid::kMul2RangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnSharp, this, ctlid::kSharpBase, ctlid::kSharpRangeLast);
  Bind(wxEVT_SPINCTRL, &MainFrame::OnEnvelopeLevelChanged, this, ctlid::kEnvelopeLevelBase,
       ctlid::kEnvelopeLevelRangeLast);
  Bind(wxEVT_SPINCTRLDOUBLE, &MainFrame::OnEnvelopeTimeChanged, this, ctlid::kEnvelopeTimeBase,
       ctlid::kEnvelopeTimeRangeLast);
  Bind(wxEVT_CHECKBOX, &MainFrame::OnLayerEnable, this, ctlid::kLayerEnableBase, ctlid::kLayerEnableRangeLast);
  Bind(wxEVT_BUTTON, &MainFrame::OnBuildPlay, this, ctlid::kBuildPlay);
  Bind(wxEVT_SPINCTRL, &MainFrame::OnSpinConsumed, this, ctlid::kPanBase, ctlid::kPanRangeLast);
  Bind(wxEVT_SPINCTRLDOUBLE, &MainFrame::OnSpinDoubleConsumed, this, ctlid::kLength);
  Bind(wxEVT_LIST_ITEM_SELECTED, &MainFrame::RecallHistoryEntry, this, ctlid::kHistoryList);
  Bind(wxEVT_BUTTON, &MainFrame::GenerateRandomDesign, this, ctlid::kRandomGenerate);
}

// ---- Operations of the editing logic.

void MainFrame::SetTabImage(int layer, bool on) { notebook->SetPageImage(layer, on ? kSpeakerOn : kSpeakerOff); }

void MainFrame::SetEnvelopeFields(int layer, const int (&levels)[3], const double (&times)[3]) {
  for (int p = 0; p < 3; ++p) {
    envelopeLevelFields[3 * layer + p]->SetValue(levels[p]);
    envelopeTimeFields[3 * layer + p]->SetValue(times[p]);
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

void MainFrame::LoadDesignToControls(const gmxio::GralmixSound& sound) {
  for (int layer = 0; layer < kLayers; ++layer) {
    const gmxio::SoundLayer& source = sound.layers[layer];
    for (int j = 0; j < 3; ++j) ShowOscillator(3 * layer + j, source.Oscillator(j));
    // A switched-off layer shows the default envelope, whatever the document holds.
    if (sound.layerEnabled[layer])
      SetEnvelopeFields(layer, source);
    else
      SetEnvelopeFields(layer, kDefaultLevels, kDefaultTimes);
    UpdateEnvelopeView(layer);
    panFields[layer]->SetValue(source.pan);
    layerEnableChecks[layer]->SetValue(sound.layerEnabled[layer]);
    SetTabImage(layer, layerEnableChecks[layer]->GetValue());
  }
  // The count read as unsigned, so a negative count shows as a long sound that the field limits.
  lengthField->SetValue(static_cast<std::uint32_t>(sound.sampleCount) / static_cast<double>(kCountRate));
}

void MainFrame::ResetDesign() {
  // The default document has every layer off and lasts 44100 samples, so loading it shows the
  // default envelopes and a length of 1.0 s.
  LoadDesignToControls(gmxio::GralmixSound());
  pendingActions = ForceBuild | NoHistory | MarkSaved;
}

void MainFrame::StartUntitledDesign() {
  ResetDesign();
  ++untitledCounter;
  documentName = wxString::Format(texts::kUntitledNameFormat, Tr(texts::kUntitled), untitledCounter);
}

bool MainFrame::AskSaveChanges() {
  // Asks whether to save unsaved changes; false when the user cancels.
  return true;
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
    target.points[p].level = envelopeLevelFields[3 * layer + p]->GetValue();
    target.points[p].time = envelopeTimeFields[3 * layer + p]->GetValue();
  }
}

void MainFrame::ReadLengthAndQuality(gmxio::GralmixSound& sound) const {
  sound.sampleCount = SamplesFromLength(lengthField->GetValue());
  sound.channels = buildChannels;
  sound.samplesPerSecond = buildSamplesPerSecond;
  sound.bitsPerSample = buildBitsPerSample;
}

void MainFrame::ReadDesignFromControls(gmxio::GralmixSound& sound) {
  // Only what counts is read: a switched-off layer, or an oscillator set to "None", keeps the
  // defaults, so its settings never make the design differ.
  for (int layer = 0; layer < kLayers; ++layer) {
    const bool enabled = layerEnableChecks[layer]->GetValue();
    sound.layerEnabled[layer] = enabled;
    if (!enabled) continue;
    gmxio::SoundLayer& target = sound.layers[layer];
    target.pan = panFields[layer]->GetValue();
    ReadEnvelope(layer, target);
    for (int j = 0; j < 3; ++j) {
      const int k = 3 * layer + j;
      if (SelectedWaveType(waveTypeSelectors[k]) != 0) ReadOscillator(k, target.Oscillator(j));
    }
  }
  ReadLengthAndQuality(sound);
}

void MainFrame::CopyLayerFromControls(int layer, gmxio::GralmixSound& sound) {
  gmxio::SoundLayer& target = sound.layers[0];
  for (int j = 0; j < 3; ++j) ReadOscillator(3 * layer + j, target.Oscillator(j));
  ReadEnvelope(layer, target);
  sound.layerEnabled[0] = layerEnableChecks[layer]->GetValue();
  target.pan = panFields[layer]->GetValue();
  ReadLengthAndQuality(sound);
}

void MainFrame::PasteLayerToControls(const gmxio::GralmixSound& sound, int layer) {
  if (layer < 0 || layer >= kLayers) return;
  const gmxio::SoundLayer& source = sound.layers[0];
  for (int j = 0; j < 3; ++j) ShowOscillator(3 * layer + j, source.Oscillator(j));
  SetEnvelopeFields(layer, source);
  UpdateEnvelopeView(layer);
  panFields[layer]->SetValue(source.pan);
  // The Layer Enable box and the tab stay as they are: a pasted switched-off layer stays off.
}

void MainFrame::UpdateEnvelopeView(int layer) {
  std::vector<int> levels(3);
  std::vector<double> times(3);
  for (int p = 0; p < 3; ++p) {
    levels[p] = envelopeLevelFields[3 * layer + p]->GetValue();
    times[p] = envelopeTimeFields[3 * layer + p]->GetValue();
  }
  envelopeViews[layer]->SetEnvelope(levels, times);
  envelopeViews[layer]->Refresh(false);
}

void MainFrame::MakeOscillatorPreview(int k, gmxio::GralmixSound& sound) {
  // The wave alone, whatever its layer's switch: layer 0's main oscillator at full level for the
  // whole 10 s the envelope can span; point 2 keeps the default.
  sound.layerEnabled[0] = true;
  gmxio::SoundLayer& layer = sound.layers[0];
  ReadOscillator(k, layer.main);
  layer.points[0].time = 0.0;
  layer.points[0].level = 100;
  layer.points[1].time = 10.0;
  layer.points[1].level = 100;
  ReadLengthAndQuality(sound);
  sound.channels = gmxio::GMXCHANNEL_MONO;
}

bool MainFrame::RefreshPreview(gmxio::GralmixSound& stored, const gmxio::GralmixSound& fresh, bool buildable) {
  if (SameQuality(stored, fresh) && gmxio::GralmixSound::SameDesign(stored, fresh)) return false;
  stored = fresh;
  if (buildable)
    stored.Build();
  else
    stored.pcmSize = 0;  // nothing to render: the view shows its placeholder
  return true;
}

void MainFrame::SyncDesign() {
  gmxio::GralmixSound candidate;
  ReadDesignFromControls(candidate);
  if (!gmxio::GralmixSound::SameDesign(candidate, editedDesign)) {
    editedDesign = candidate;
    changed = true;
  } else if (!SameQuality(candidate, editedDesign)) {
    // A quality-only change rebuilds, but a build in this pass records no history entry.
    editedDesign = candidate;
    pendingActions |= NoHistory;
    changed = true;
  }

  for (int k = 0; k < kOscillators; ++k) {
    gmxio::GralmixSound preview;
    MakeOscillatorPreview(k, preview);
    if (RefreshPreview(oscillatorPreviews[k], preview, preview.layers[0].main.type != 0))
      waveformViews[k]->Refresh(false);
  }
  for (int layer = 0; layer < kLayers; ++layer) {
    gmxio::GralmixSound preview;
    CopyLayerFromControls(layer, preview);
    if (RefreshPreview(layerPreviews[layer], preview, preview.layerEnabled[0])) envelopeViews[layer]->Refresh(false);
  }
}

void MainFrame::ProcessPendingActions() {
  const unsigned actions = pendingActions;
  const bool build = (changed && (actions & BuildIfChanged)) || (actions & ForceBuild);
  if (build) {
    result = editedDesign;
    result.Build();
    resultView->Refresh(false);
    changed = false;
    saved = false;
    if (!(actions & NoHistory) && historyFrame != nullptr)
      historyFrame->AddEntry(documentName, (actions & MarkSaved) != 0, editedDesign);
    if (actions & MarkSaved) saved = true;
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
  // Only ever removes a mark: a window hidden by its close box loses its check mark here.
  if (historyFrame != nullptr && !historyFrame->IsShown() && historyMenuItem->IsChecked())
    historyMenuItem->Check(false);
  if (randomFrame != nullptr && !randomFrame->IsShown() && randomMenuItem->IsChecked())
    randomMenuItem->Check(false);
}

void MainFrame::IdlePass() {
  SyncDesign();
  UpdateTitle();
  if (autoBuildCheck->GetValue()) pendingActions |= BuildIfChanged | PlayIfBuilt;
  ProcessPendingActions();
  UpdateWindowMenuChecks();
}

void MainFrame::SetFrequencyField(int k, double value) {
  MiniSpinCtrlDouble* field = frequencyFields[k];
  // The field limits and rounds too; limiting here keeps that independent of the toolkit.
  if (value < field->GetMin()) value = field->GetMin();
  if (value > field->GetMax()) value = field->GetMax();
  field->SetValue(value);
}

void MainFrame::ApplySettingsFile() {
  // Reads "settings.ini" and applies it.
}

// ---- Menu commands.

void MainFrame::OnOpen(wxCommandEvent&) {}       // open a design
void MainFrame::OnMultiOpen(wxCommandEvent&) {}  // open several designs into the history
void MainFrame::OnSave(wxCommandEvent&) {}       // save
void MainFrame::OnSaveAs(wxCommandEvent&) {}     // save under a new name
void MainFrame::OnExport(wxCommandEvent&) {}     // export a WAV file
void MainFrame::OnNew(wxCommandEvent&) {}        // new design

void MainFrame::OnExit(wxCommandEvent&) { Close(); }

void MainFrame::OnLayerCopy(wxCommandEvent&) { CopyLayerFromControls(notebook->GetSelection(), layerClipboard); }

void MainFrame::OnLayerPaste(wxCommandEvent&) { PasteLayerToControls(layerClipboard, notebook->GetSelection()); }

void MainFrame::OnRandomMenu(wxCommandEvent&) {
  if (randomFrame != nullptr) randomFrame->Show(randomMenuItem->IsChecked());
}

void MainFrame::OnHistoryMenu(wxCommandEvent&) {
  if (historyFrame != nullptr) historyFrame->Show(historyMenuItem->IsChecked());
}

void MainFrame::OnEraseHistory(wxCommandEvent&) {}  // clear the history

void MainFrame::OnBuildQuality(wxCommandEvent&) {
  static constexpr gmxio::GMXSAMPLESPERSEC kRates[3] = {
      gmxio::GMXSAMPLESPERSEC_11025, gmxio::GMXSAMPLESPERSEC_22050, gmxio::GMXSAMPLESPERSEC_44100};
  const int channelChoice = buildChannels == gmxio::GMXCHANNEL_MONO ? BuildQualityDialog::kMono
                                                                     : BuildQualityDialog::kStereo;
  const int bitChoice = buildBitsPerSample == gmxio::GMXSAMPLEBIT_8 ? BuildQualityDialog::k8Bit
                                                                    : BuildQualityDialog::k16Bit;
  int rateChoice = BuildQualityDialog::k44100;
  for (int i = 0; i < 3; ++i)
    if (buildSamplesPerSecond == kRates[i]) rateChoice = i;

  BuildQualityDialog dialog(this, channelChoice, bitChoice, rateChoice);
  if (dialog.ShowModal() == wxID_OK) {
    // The selectors are read-only, so each reports one of its entries.
    const int channel = dialog.GetChannelChoice();
    const int bits = dialog.GetBitChoice();
    const int rate = dialog.GetRateChoice();
    if (channel >= 0) buildChannels = channel == 0 ? gmxio::GMXCHANNEL_MONO : gmxio::GMXCHANNEL_STEREO;
    if (bits >= 0) buildBitsPerSample = bits == 0 ? gmxio::GMXSAMPLEBIT_8 : gmxio::GMXSAMPLEBIT_16;
    if (rate >= 0 && rate < 3) buildSamplesPerSecond = kRates[rate];
  }
  Refresh(false);
}
void MainFrame::OnVersionInformation(wxCommandEvent&) {}  // version dialog, modal

// ---- Frame events.

void MainFrame::OnSize(wxSizeEvent& event) {
  // The toolkit's default layout (the single panel fills the client area),
  // then the views repaint.
  event.Skip();
  for (auto* view : waveformViews)
    if (view != nullptr) view->Refresh(false);
  for (auto* view : envelopeViews)
    if (view != nullptr) view->Refresh(false);
  if (resultView != nullptr) resultView->Refresh(false);
  if (keyboard != nullptr) keyboard->Refresh(false);
}

void MainFrame::OnIdle(wxIdleEvent& event) {
  // Never RequestMore(): a window left alone must not spin; the next pass comes with the next
  // idle event.
  IdlePass();
  event.Skip();
}

void MainFrame::OnClose(wxCloseEvent& event) {
  // Asking about unsaved changes and writing the settings come here.
  event.Skip();
}

void MainFrame::OnDropFiles(wxDropFilesEvent&) {}  // open the dropped designs

// ---- View events.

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
    envelopeLevelFields[3 * layer + p]->SetValue(event.levels[p]);
    envelopeTimeFields[3 * layer + p]->SetValue(event.times[p]);
  }
}

void MainFrame::OnEnvelopePan(wxCommandEvent& event) {
  const int layer = event.GetId() - ctlid::kEnvelopeViewBase;
  if (layer < 0 || layer >= kLayers) return;
  panFields[layer]->SetValue(event.GetInt());  // the field limits it to -100..100
}

// ---- Bound by identifier range.

void MainFrame::OnWaveTypeSelected(wxCommandEvent& event) {
  // Choosing a wave for a layer's main oscillator switches the layer on; "None", or a wave for
  // the FM or volume oscillator, changes nothing else.
  const int k = event.GetId() - ctlid::kWaveTypeBase;
  if (k < 0 || k >= kOscillators || k % 3 != 0) return;
  if (SelectedWaveType(waveTypeSelectors[k]) == 0) return;
  layerEnableChecks[k / 3]->SetValue(true);
  SetTabImage(k / 3, true);
}

// The frequency buttons: x 0.5, / 2^(1/12), x 2, x 2^(1/12). The field shows one decimal, so
// 440.0 -> sharp -> 466.2 -> flat -> 440.0.
void MainFrame::OnDiv2(wxCommandEvent& event) {
  const int k = event.GetId() - ctlid::kDiv2Base;
  if (k >= 0 && k < kOscillators) SetFrequencyField(k, frequencyFields[k]->GetValue() * 0.5);
}

void MainFrame::OnFlat(wxCommandEvent& event) {
  const int k = event.GetId() - ctlid::kFlatBase;
  if (k >= 0 && k < kOscillators) SetFrequencyField(k, frequencyFields[k]->GetValue() / std::pow(2.0, 1.0 / 12.0));
}

void MainFrame::OnMul2(wxCommandEvent& event) {
  const int k = event.GetId() - ctlid::kMul2Base;
  if (k >= 0 && k < kOscillators) SetFrequencyField(k, frequencyFields[k]->GetValue() * 2.0);
}

void MainFrame::OnSharp(wxCommandEvent& event) {
  const int k = event.GetId() - ctlid::kSharpBase;
  if (k >= 0 && k < kOscillators) SetFrequencyField(k, frequencyFields[k]->GetValue() * std::pow(2.0, 1.0 / 12.0));
}

void MainFrame::OnEnvelopeLevelChanged(wxSpinEvent& event) {
  const int e = event.GetId() - ctlid::kEnvelopeLevelBase;
  if (e >= 0 && e < kEnvelopeFields) UpdateEnvelopeView(e / 3);
}

void MainFrame::OnEnvelopeTimeChanged(wxSpinDoubleEvent& event) {
  const int e = event.GetId() - ctlid::kEnvelopeTimeBase;
  if (e >= 0 && e < kEnvelopeFields) UpdateEnvelopeView(e / 3);
}

void MainFrame::OnLayerEnable(wxCommandEvent& event) {
  const int layer = event.GetId() - ctlid::kLayerEnableBase;
  if (layer >= 0 && layer < kLayers) SetTabImage(layer, layerEnableChecks[layer]->GetValue());
}

void MainFrame::OnBuildPlay(wxCommandEvent&) {
  // Replaces whatever was pending: play even when nothing changed, build only when it did.
  pendingActions = Play | BuildIfChanged;
}

void MainFrame::OnSpinConsumed(wxSpinEvent&) {}  // pan changes need no handler: the idle pass reads them
void MainFrame::OnSpinDoubleConsumed(wxSpinDoubleEvent&) {}  // likewise the length

void MainFrame::RecallHistoryEntry(wxListEvent&) {}      // recall a history entry
void MainFrame::GenerateRandomDesign(wxCommandEvent&) {} // random values into the controls
