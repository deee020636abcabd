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

namespace {

std::uint32_t MillisecondTick() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
  EVT_MENU(wxID_OPEN, MainFrame::OnOpen)
  EVT_MENU(ctlid::kMultiOpen, MainFrame::OnMultiOpen)
  EVT_MENU(wxID_SAVE, MainFrame::OnSave)
  EVT_MENU(wxID_SAVEAS, MainFrame::OnSaveAs)
  EVT_MENU(ctlid::kExport, MainFrame::OnExport)
  EVT_MENU(ctlid::kExportFormat, MainFrame::OnExportInFormat)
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
  EVT_WAVEFORM_MONITOR_RANGE(ctlid::kWaveformViewBase, ctlid::kWaveformViewRangeLast,
                             MainFrame::OnWaveformMonitor)
  EVT_WAVEFORM_MONITOR_RANGE(ctlid::kEnvelopeViewBase, ctlid::kEnvelopeViewRangeLast,
                             MainFrame::OnWaveformMonitor)
  EVT_WAVEFORM_MONITOR_RANGE(ctlid::kResultView, ctlid::kResultView, MainFrame::OnWaveformMonitor)
  EVT_ENVELOPE_MONITOR_RANGE(ctlid::kEnvelopeViewBase, ctlid::kEnvelopeViewRangeLast,
                             MainFrame::OnEnvelopeMonitor)
  EVT_ENVELOPE_PAN_RANGE(ctlid::kEnvelopeViewBase, ctlid::kEnvelopeViewRangeLast,
                         MainFrame::OnEnvelopePan)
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
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              "frame") {
  SetIcons(IconBundleFromResource("ICON_KSTR1"));
  randomState = SeedRandomState(MillisecondTick());
  starterRandom = gmxio::SeededRandom(MillisecondTick());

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

  auto* mainPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);
  mainPanel->SetSizer(mainSizer);

  notebook = new wxNotebook(mainPanel, ctlid::kNotebook, wxDefaultPosition, wxDefaultSize,
                            wxNB_BOTTOM | wxCLIP_CHILDREN, "notebook");
  notebook->AssignImageList(imageList);
  mainSizer->Add(notebook, 4, wxEXPAND);

  for (int layer = 0; layer < kLayers; ++layer) {
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxNO_BORDER);
    // The page joins the notebook while still empty: joining moves its native widget, which
    // makes the toolkit style everything inside it again.
    notebook->AddPage(page,
                      wxString::Format(texts::kLayerTabFormat, Tr(texts::kTabLayer), layer + 1),
                      false, kSpeakerOff);
    BuildLayerPage(page, layer);
  }

  BuildBottomRow(mainPanel, mainSizer);

  const int digitHeight = GetTextExtent("9").y;
  keyboard = new SoundKeyboard(mainPanel, wxSize(-1, 3 * digitHeight));
  keyboard->sound = &session.Result();
  mainSizer->Add(keyboard, 0, wxEXPAND | wxTOP, 2);

  const wxSize minimum = mainSizer->GetMinSize();
  // Smaller than the layout's minimum, the bottom row and the keyboard would vanish.
  SetMinClientSize(minimum);
  SetClientSize(2 * minimum.x, minimum.y);
  Centre(wxBOTH);

  const wxSize historyText = GetTextExtent(texts::kHistorySampleLine);
  historyFrame = new HistoryFrame(this, wxDefaultPosition,
                                  wxSize(historyText.x, 20 * historyText.y), &session.History());
  randomFrame = new RandomFrame(this);

  ApplySettingsFile();
  StartUntitledDesign();
  CopyLayerFromControls(0, layerClipboard);

  BindControlRanges();
  WatchFieldChanges();
  AcceptDropsEverywhere(this);

  session.AttachRecovery(std::make_unique<gmxio::DesignRecovery>(SettingsFolder().utf8_string()));
  // Once the window is up: a design left behind by a crash is offered over it.
  CallAfter(&MainFrame::OfferRecovery);
}

MainFrame::~MainFrame() {
  // A window that ends without a crash leaves nothing to recover.
  session.EndRecovery();
  // The views and the keyboard point into this frame's documents, which die with this object,
  // before the base class would destroy the child windows: the children go first.
  DestroyChildren();
}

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
  // A window left alone must not spin: the next pass comes with the next idle event, except
  // right after a build that the title does not show yet.
  IdlePass();
  // A build in this pass changed the saved mark after the title was composed: one more pass
  // shows it at once, and that pass asks for none.
  if (GetTitle() != texts::ComposeWindowTitle(DocumentName(), session.IsSaved()))
    event.RequestMore();
  event.Skip();
}
