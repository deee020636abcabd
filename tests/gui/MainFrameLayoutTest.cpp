// The main window as built: menus, notebook pages and icons, the identifier
// scheme with ranges and styles of a sample of controls, the sizer
// proportions, the frame's size, the auxiliary windows and the random seed.

#include <functional>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "controls/EnvelopeMonitor.h"
#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "controls/ResultMonitor.h"
#include "controls/SoundKeyboard.h"
#include "controls/WaveformController.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/MainWindowControls.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

namespace {

using namespace guitest::mainwindow;

// Fixture that builds one MainFrame per test in a chosen language and tears it down afterwards.
// The frame is held by weak reference, so the pointer turns null once the frame is deleted and
// TearDown then skips Destroy.
class MainFrameLayoutTest : public ::testing::Test {
 protected:
  // The language index is set before the frame is constructed; the Japanese test reads Japanese
  // labels straight after Build, so the texts must already be in place while the window is built.
  void Build(int language = texts::kEnglish) {
    texts::SetLanguageIndex(language);
    frame = new MainFrame("Kestrune");
  }
  // Destroy only schedules the deletion, so pending events are processed to let it happen. The
  // language is then put back to English so that a Japanese test cannot leak its labels into the
  // next test.
  void TearDown() override {
    if (frame) frame->Destroy();
    guitest::ProcessPendingEvents();
    texts::SetLanguageIndex(texts::kEnglish);
  }
  // Looks up a descendant of the frame by identifier and casts it. The result is null both when no
  // window has that identifier and when the window is of another type, so one ASSERT_NE catches
  // either case.
  template <typename T>
  T* Find(int id) {
    return dynamic_cast<T*>(frame->FindWindow(id));
  }

  wxWeakRef<MainFrame> frame;
};

TEST_F(MainFrameLayoutTest, MenusCarryTheirLabelsIdentifiersAndCheckItems) {
  Build();
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  // Exactly four top-level menus; the loops below index these titles and the table by position, so
  // the count is asserted first.
  ASSERT_EQ(bar->GetMenuCount(), 4u);
  const char* titles[] = {"&File", "&Edit", "&Setting", "&Help"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);

  // Menu contents in order; wxID_SEPARATOR marks a separator.
  struct Item {
    int id;
    const char* label;
    wxItemKind kind;
  };
  // Expected contents of each menu, in order. Literal numbers pin the identifiers themselves, so
  // renumbering the window's own commands fails here even where a named constant would still
  // match.
  const std::vector<std::vector<Item>> menus = {
      {{wxID_OPEN, "&Open\tCtrl+O", wxITEM_NORMAL},
       {ctlid::kMultiOpen, "&Multi Open to History\tCtrl+M", wxITEM_NORMAL},
       {wxID_SAVE, "&Save\tCtrl+S", wxITEM_NORMAL},
       {wxID_SAVEAS, "Save &As\tShift+Ctrl+S", wxITEM_NORMAL},
       {wxID_SEPARATOR, "", wxITEM_SEPARATOR},
       {6367, "&Export\tCtrl+E", wxITEM_NORMAL},
       {6400, "Export in &Format...\tShift+Ctrl+E", wxITEM_NORMAL},
       {wxID_SEPARATOR, "", wxITEM_SEPARATOR},
       {wxID_NEW, "&New\tCtrl+N", wxITEM_NORMAL},
       {wxID_SEPARATOR, "", wxITEM_SEPARATOR},
       {wxID_EXIT, "E&xit\tAlt+F4", wxITEM_NORMAL}},
      {{wxID_UNDO, "&Undo\tCtrl+Z", wxITEM_NORMAL},
       {wxID_REDO, "Re&do\tCtrl+Shift+Z", wxITEM_NORMAL},
       {wxID_SEPARATOR, "", wxITEM_SEPARATOR},
       {6375, "&Layer Copy", wxITEM_NORMAL},
       {6376, "&Layer Paste", wxITEM_NORMAL},
       {wxID_SEPARATOR, "", wxITEM_SEPARATOR},
       {6369, "&Random", wxITEM_CHECK},
       {wxID_SEPARATOR, "", wxITEM_SEPARATOR},
       {6370, "&History", wxITEM_CHECK},
       {6371, "&Erase History", wxITEM_NORMAL}},
      {{6368, "&Build Quality", wxITEM_NORMAL}},
      {{6372, "&Version Information", wxITEM_NORMAL}},
  };
  for (size_t m = 0; m < menus.size(); ++m) {
    const wxMenuItemList& items = bar->GetMenu(m)->GetMenuItems();
    // The size is asserted before the loop because `menus[m][i++]` would read past the table if
    // the menu held more items than expected.
    ASSERT_EQ(items.size(), menus[m].size()) << "menu " << m;
    size_t i = 0;
    for (const wxMenuItem* item : items) {
      const Item& expected = menus[m][i++];
      SCOPED_TRACE(expected.label);
      EXPECT_EQ(item->GetKind(), expected.kind);
      // Separators carry no meaningful identifier or label, so only their kind is compared.
      if (expected.kind == wxITEM_SEPARATOR) continue;
      EXPECT_EQ(item->GetId(), expected.id);
      EXPECT_EQ(item->GetItemLabel(), expected.label);
      // No help of our own; the toolkit supplies one for its stock commands.
      if (!wxIsStockID(expected.id)) {
        EXPECT_EQ(item->GetHelp(), "");
      }
      if (expected.kind == wxITEM_CHECK) {
        // Every check item, Random and History, starts unchecked in a new window.
        EXPECT_FALSE(item->IsChecked());
      }
    }
  }
  // Nothing to undo or redo in a new window.
  EXPECT_FALSE(bar->FindItem(wxID_UNDO)->IsEnabled());
  EXPECT_FALSE(bar->FindItem(wxID_REDO)->IsEnabled());
}

// One test walks the Japanese texts through menus, notebook tabs, check boxes, buttons, view names
// and auxiliary window titles, so any place built with a fixed English string shows up here.
TEST_F(MainFrameLayoutTest, JapaneseLabelsThroughout) {
  Build(texts::kJapanese);
  wxMenuBar* bar = frame->GetMenuBar();
  EXPECT_EQ(bar->GetMenuLabel(0), wxString(L"ファイル(&F)"));
  EXPECT_EQ(bar->FindItem(wxID_SAVEAS)->GetItemLabel(),
            wxString(L"名前をつけて保存(&A)\tShift+Ctrl+S"));
  EXPECT_EQ(bar->FindItem(wxID_UNDO)->GetItemLabel(), wxString(L"元に戻す(&U)\tCtrl+Z"));
  EXPECT_EQ(bar->FindItem(wxID_REDO)->GetItemLabel(), wxString(L"やり直し(&D)\tCtrl+Shift+Z"));
  EXPECT_EQ(bar->FindItem(ctlid::kExportFormat)->GetItemLabel(),
            wxString(L"形式を選んで出力(&F)...\tShift+Ctrl+E"));
  // Page index 3 is the fourth tab; like the English "Layer4" it has no space.
  EXPECT_EQ(Notebook(frame)->GetPageText(3), wxString(L"レイヤー4"));
  EXPECT_EQ(AutoBuildCheck(frame)->GetLabel(), wxString(L"自動ビルド＆再生"));
  EXPECT_EQ(Find<wxButton>(ctlid::kBuildPlay)->GetLabel(), wxString(L"ビルド＆再生"));
  EXPECT_EQ(LayerEnableCheck(frame, 2)->GetLabel(), wxString(L"レイヤーOn"));
  EXPECT_EQ(WaveformView(frame, 4)->GetName(), wxString(L"[周波数変調]"));
  EXPECT_EQ(ResultView(frame)->GetName(), wxString(L"[最終出力]"));
  EXPECT_EQ(frame->HistoryWindow()->GetTitle(), wxString(L"履歴"));
  EXPECT_EQ(frame->RandomWindow()->GetTitle(), wxString(L"ランダム"));
}

TEST_F(MainFrameLayoutTest, NotebookHasFourLayerPagesWithSpeakerOffIcons) {
  Build();
  wxNotebook* notebook = Find<wxNotebook>(ctlid::kNotebook);
  ASSERT_NE(notebook, nullptr);
  EXPECT_EQ(notebook->GetName(), "notebook");
  EXPECT_TRUE(notebook->HasFlag(wxNB_BOTTOM));
  ASSERT_EQ(notebook->GetPageCount(), 4u);
  for (size_t page = 0; page < 4; ++page) {
    EXPECT_EQ(notebook->GetPageText(page), wxString::Format("Layer%zu", page + 1));  // no space
    // Every page starts with the speaker-off image; kSpeakerOn is the other index into the same
    // image list.
    EXPECT_EQ(notebook->GetPageImage(page), MainFrame::kSpeakerOff);
  }
  EXPECT_EQ(notebook->GetSelection(), 0);
  wxImageList* images = notebook->GetImageList();
  ASSERT_NE(images, nullptr);
  // The list holds exactly two 14 by 14 images, the two speaker states the tabs switch between.
  EXPECT_EQ(images->GetImageCount(), 2);
  EXPECT_EQ(images->GetSize(), wxSize(14, 14));
}

TEST_F(MainFrameLayoutTest, FieldsByIdentifierHaveTheirRangesStepsAndDecimals) {
  Build();
  struct DoubleField {
    const char* what;
    int id;
    double minimum, maximum, increment;
    unsigned decimals;
    bool wraps;
  };
  // Fields sampled at the ends of their blocks, found at base plus index: frequency k=11 is 6120 +
  // 11 = 6131, volume k=5 is 6140 + 5 = 6145, offset k=7 is 6160 + 7 = 6167. Only the offset field
  // wraps around at its limits.
  const DoubleField doubles[] = {
      {"frequency k=0", 6120, 0.0, 44100.0, 0.1, 1, false},
      {"frequency k=11", 6131, 0.0, 44100.0, 0.1, 1, false},
      {"volume k=5", 6145, 0.0, 200.0, 0.1, 1, false},
      {"offset k=7", 6167, 0.0, 100.0, 0.1, 1, true},
      {"envelope time e=0", 6240, 0.0, 10.0, 0.001, 3, false},
      {"envelope time e=11", 6251, 0.0, 10.0, 0.001, 3, false},
      {"length", 6362, 0.0, 10.0, 0.1, 2, false},
  };
  for (const DoubleField& f : doubles) {
    SCOPED_TRACE(f.what);
    auto* field = Find<MiniSpinCtrlDouble>(f.id);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "MiniSpinCtrlDouble");
    EXPECT_DOUBLE_EQ(field->GetMin(), f.minimum);
    EXPECT_DOUBLE_EQ(field->GetMax(), f.maximum);
    EXPECT_DOUBLE_EQ(field->GetIncrement(), f.increment);
    // The decimals match the increment: a step of 0.001 is shown with 3 digits, the length field
    // with 2 although it steps by 0.1.
    EXPECT_EQ(field->GetDigits(), f.decimals);
    EXPECT_EQ(field->HasFlag(wxSP_WRAP), f.wraps);
    EXPECT_TRUE(field->HasFlag(wxSP_ARROW_KEYS));
    // The field is never laid out narrower than its own minimum width.
    EXPECT_GE(field->GetSize().x, field->GetMinSize().x);
  }
  struct IntField {
    const char* what;
    int id;
    int minimum;
  };
  // Integer fields: levels at 6220 + e and pans at 6300 + L; pans go down to -100 and every one of
  // them has a maximum of 100.
  const IntField ints[] = {{"level e=0", 6220, 0},
                           {"level e=11", 6231, 0},
                           {"pan L=0", 6300, -100},
                           {"pan L=3", 6303, -100}};
  for (const IntField& f : ints) {
    SCOPED_TRACE(f.what);
    auto* field = Find<MiniSpinCtrl>(f.id);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "MiniSpinCtrl");
    EXPECT_EQ(field->GetMin(), f.minimum);
    EXPECT_EQ(field->GetMax(), 100);
  }
  // Starting values of a new window, read through the shared test helpers.
  EXPECT_DOUBLE_EQ(FrequencyField(frame, 3)->GetValue(), 440.0);
  EXPECT_DOUBLE_EQ(VolumeField(frame, 3)->GetValue(), 50.0);
  EXPECT_DOUBLE_EQ(LengthField(frame)->GetValue(), 1.0);
}

TEST_F(MainFrameLayoutTest, ControlListsFollowTheIdentifierScheme) {
  Build();
  // Each oscillator slot k owns one control in every block of 20 identifiers: the selector at k,
  // then 6020 + k, 6040 + k and so on up to the view at 6280 + k.
  for (int k = 0; k < MainFrame::kOscillators; ++k) {
    SCOPED_TRACE(k);
    wxComboBox* selector = Find<wxComboBox>(k);  // wave type selectors use 0 to 11
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetName(), "comboBox");
    EXPECT_TRUE(selector->HasFlag(wxCB_READONLY));
    // Each selector lists 17 wave types, starts on "None" and ends with "Saw_8" at index 16.
    EXPECT_EQ(selector->GetCount(), 17u);
    EXPECT_EQ(selector->GetValue(), "None");
    EXPECT_EQ(selector->GetString(16), "Saw_8");
    ASSERT_NE(Find<wxCheckBox>(6020 + k), nullptr);
    EXPECT_EQ(Find<wxCheckBox>(6020 + k)->GetName(), "check");
    EXPECT_NE(Find<wxBitmapButton>(6040 + k), nullptr);
    EXPECT_NE(Find<wxBitmapButton>(6060 + k), nullptr);
    EXPECT_NE(Find<wxBitmapButton>(6080 + k), nullptr);
    ASSERT_NE(Find<wxBitmapButton>(6100 + k), nullptr);
    EXPECT_EQ(Find<wxBitmapButton>(6100 + k)->GetName(), "button");
    EXPECT_NE(Find<MiniSpinCtrlDouble>(6120 + k), nullptr);
    EXPECT_NE(Find<MiniSpinCtrlDouble>(6140 + k), nullptr);
    EXPECT_NE(Find<MiniSpinCtrlDouble>(6160 + k), nullptr);
    EXPECT_NE(Find<MiniSpinCtrl>(6220 + k), nullptr);
    EXPECT_NE(Find<MiniSpinCtrlDouble>(6240 + k), nullptr);
    // The view of oscillator k sits on page ctlid::LayerOfOscillatorSlot(k) and shows its own
    // preview: the previews lie side by side in the order of k and stay where they are (the views
    // keep pointers to them).
    WaveformController* view = Find<WaveformController>(6280 + k);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->sound, nullptr);
    // Pointer arithmetic: view k must point at element k of the array that view 0 points at; for k
    // = 2 that is the third element, so the previews are contiguous.
    EXPECT_EQ(view->sound, WaveformView(frame, 0)->sound + k);
    // The view's parent is the notebook page chosen by LayerOfOscillatorSlot, not a nested panel.
    EXPECT_EQ(view->GetParent(), Notebook(frame)->GetPage(ctlid::LayerOfOscillatorSlot(k)));
    const char* titles[] = {"[Main]", "[FM]", "[Volume]"};
    // OscillatorOfSlot(k) must return 0, 1 or 2, since it indexes a three-entry title array.
    EXPECT_EQ(view->GetName(), titles[ctlid::OscillatorOfSlot(k)]);
  }
  // Layer controls follow the same scheme with one identifier per layer: pan at 6300, enable at
  // 6260 and envelope at 6340, each plus the layer index.
  for (int layer = 0; layer < MainFrame::kLayers; ++layer) {
    SCOPED_TRACE(layer);
    EXPECT_NE(Find<MiniSpinCtrl>(6300 + layer), nullptr);
    wxCheckBox* enable = Find<wxCheckBox>(6260 + layer);
    ASSERT_NE(enable, nullptr);
    EXPECT_FALSE(enable->GetValue());
    EXPECT_EQ(enable->GetLabel(), "Layer Enable");
    EXPECT_TRUE(enable->GetParent()->HasFlag(wxBORDER_RAISED));  // framed by a raised panel
    EnvelopeMonitor* envelope = Find<EnvelopeMonitor>(6340 + layer);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetName(), "[Envelope]");
    ASSERT_NE(envelope->sound, nullptr);
    // As with the waveform views, the envelope monitors point at consecutive elements of one
    // array, one per layer.
    EXPECT_EQ(envelope->sound, EnvelopeView(frame, 0)->sound + layer);
  }

  ASSERT_NE(Find<wxCheckBox>(ctlid::kAutoBuild), nullptr);
  EXPECT_EQ(Find<wxCheckBox>(ctlid::kAutoBuild)->GetLabel(), "Auto Build+Play");
  auto* build = Find<wxButton>(ctlid::kBuildPlay);
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->GetLabel(), "Build+Play");
  EXPECT_EQ(build->GetName(), "button");
  // The result view and the keyboard show and play the window's result.
  ASSERT_NE(Find<ResultMonitor>(ctlid::kResultView), nullptr);
  // Both controls hold the address of the frame's Result, so that object must keep its address for
  // the frame's lifetime.
  EXPECT_EQ(Find<ResultMonitor>(ctlid::kResultView)->sound, &frame->Result());
  ASSERT_NE(Find<SoundKeyboard>(ctlid::kKeyboard), nullptr);
  EXPECT_EQ(Find<SoundKeyboard>(ctlid::kKeyboard)->GetName(), "panel");
  EXPECT_EQ(Find<SoundKeyboard>(ctlid::kKeyboard)->sound, &frame->Result());
}

TEST_F(MainFrameLayoutTest, FrameSizeAndGrowthFollowTheSizers) {
  Build();
  // Showing the frame and processing events lets the sizers lay it out before any size is read.
  frame->Show();
  guitest::ProcessPendingEvents();
  wxWindow* mainPanel = Notebook(frame)->GetParent();
  const wxSize minimum = mainPanel->GetSizer()->GetMinSize();
  // The client width is twice the sizer's minimum width while the height equals it; a minimum of
  // 600 by 400 would give 1200 by 400.
  EXPECT_EQ(frame->GetClientSize(), wxSize(2 * minimum.x, minimum.y));

  const int digitHeight = frame->GetTextExtent("9").y;
  // The keyboard asks for exactly three digit heights, measured with the frame's own font.
  EXPECT_EQ(Keyboard(frame)->GetMinSize().y, 3 * digitHeight);

  // Extra height goes 4 : 1 to the notebook and the bottom row; the keyboard keeps its height.
  const int notebookBefore = Notebook(frame)->GetSize().y;
  const int resultBefore = ResultView(frame)->GetSize().y;
  const int keyboardBefore = Keyboard(frame)->GetSize().y;
  // 500 extra pixels split 4 : 1 give 400 to the notebook and 100 to the bottom row; the tolerance
  // of 2 absorbs rounding in the sizer.
  frame->SetClientSize(frame->GetClientSize() + wxSize(0, 500));
  guitest::ProcessPendingEvents();
  const int notebookGrowth = Notebook(frame)->GetSize().y - notebookBefore;
  const int resultGrowth = ResultView(frame)->GetSize().y - resultBefore;
  EXPECT_NEAR(notebookGrowth, 400, 2);
  EXPECT_NEAR(resultGrowth, 100, 2);
  EXPECT_EQ(Keyboard(frame)->GetSize().y, keyboardBefore);
}

// A control built alone, of the same kind and content as `control`, measured by the toolkit on
// a notebook page of its own; null for kinds the window does not size by measuring.
wxWindow* MeasuredTwin(wxWindow* page, wxWindow* control) {
  // The twin copies text, style, range, value and increment, and is given the same number of
  // digits before it is fitted to its range, so both are sized from identical input.
  if (auto* field = dynamic_cast<MiniSpinCtrlDouble*>(control)) {
    auto* twin = new MiniSpinCtrlDouble(page, wxID_ANY, field->GetTextValue(),
                                        field->GetWindowStyle(), field->GetMin(), field->GetMax(),
                                        field->GetValue(), field->GetIncrement(), "twin");
    twin->SetDigits(field->GetDigits());
    twin->FitToRange();
    return twin;
  }
  if (auto* field = dynamic_cast<MiniSpinCtrl*>(control)) {
    // The integer field's constructor takes only its text and minimum, so nothing else is copied
    // before fitting.
    auto* twin = new MiniSpinCtrl(page, wxID_ANY, field->GetTextValue(), field->GetMin(), "twin");
    twin->FitToRange();
    return twin;
  }
  if (auto* box = dynamic_cast<wxComboBox*>(control))
    return new wxComboBox(page, wxID_ANY, box->GetValue(), wxDefaultPosition, wxDefaultSize,
                          box->GetStrings(), box->GetWindowStyle());
  if (auto* check = dynamic_cast<wxCheckBox*>(control))
    return new wxCheckBox(page, wxID_ANY, check->GetLabel());
  if (auto* button = dynamic_cast<wxBitmapButton*>(control))
    return new wxBitmapButton(page, wxID_ANY, button->GetBitmapLabel());
  if (auto* label = dynamic_cast<wxStaticText*>(control))
    return new wxStaticText(page, wxID_ANY, label->GetLabel());
  // Every other kind, such as the custom views, is not compared; panels never reach here because
  // the caller descends into them first.
  return nullptr;
}

// The layer pages are built alike, and the window builds a control that has a counterpart
// already measured (on the first page, or in the first oscillator's block) at that size:
// every field, box, button and label of every page still measures as the same control built
// alone, in its minimum, its best and its effective minimum size.
TEST_F(MainFrameLayoutTest, EveryControlOfEveryPageMeasuresAsOneBuiltAlone) {
  Build();
  // A separate top-level frame with its own notebook page, so each twin is measured in the same
  // kind of parent but apart from the main window's layout.
  auto* alone = new wxFrame(nullptr, wxID_ANY, "alone");
  auto* notebook = new wxNotebook(alone, wxID_ANY);
  auto* twinPage = new wxPanel(notebook);
  notebook->AddPage(twinPage, "twins");

  int compared = 0;
  // std::function lets the lambda call itself by name to recurse into nested panels.
  std::function<void(wxWindow*, const wxString&)> compare = [&](wxWindow* parent,
                                                                const wxString& where) {
    for (wxWindow* control : parent->GetChildren()) {
      // Panels are containers only: their children are compared, not the panel itself.
      if (dynamic_cast<wxPanel*>(control) != nullptr) {
        compare(control, where + " > panel");
        continue;
      }
      wxWindow* twin = MeasuredTwin(twinPage, control);
      if (twin == nullptr) continue;
      SCOPED_TRACE(where + " > " + control->GetClassInfo()->GetClassName() + " " +
                   control->GetLabel());
      // All three sizes are compared, since a control can match in best size yet differ in the
      // minimum set on it.
      EXPECT_EQ(control->GetMinSize(), twin->GetMinSize());
      EXPECT_EQ(control->GetBestSize(), twin->GetBestSize());
      EXPECT_EQ(control->GetEffectiveMinSize(), twin->GetEffectiveMinSize());
      ++compared;
    }
  };
  for (std::size_t page = 0; page < Notebook(frame)->GetPageCount(); ++page)
    compare(Notebook(frame)->GetPage(page), wxString::Format("page %zu", page + 1));
  // Per page: 3 oscillators of a box, a check box, 4 buttons, 3 fields and 4 labels; 7 fields,
  // 3 labels and the Layer Enable check box.
  EXPECT_EQ(compared, 4 * (3 * 13 + 11));
  // The helper frame is destroyed here because TearDown only removes the main window.
  alone->Destroy();
}

// The window cannot be made smaller than its contents: the bottom row and the keyboard stay.
TEST_F(MainFrameLayoutTest, FrameCannotShrinkBelowTheLayoutsMinimum) {
  Build();
  frame->Show();
  guitest::ProcessPendingEvents();
  const wxSize minimum = Notebook(frame)->GetParent()->GetSizer()->GetMinSize();
  // The frame's minimum client size is exactly the main panel sizer's minimum.
  EXPECT_EQ(frame->GetMinClientSize(), minimum);
  // A request far below the minimum must be clamped rather than honoured.
  frame->SetClientSize(300, 200);
  guitest::ProcessPendingEvents();
  EXPECT_GE(frame->GetClientSize().x, minimum.x);
  EXPECT_GE(frame->GetClientSize().y, minimum.y);
  const wxRect client(wxPoint(0, 0), frame->GetClientSize());
  // The cast gives the initializer list one element type, since Keyboard returns a derived pointer
  // and FindWindow returns wxWindow*.
  for (wxWindow* bottom :
       {static_cast<wxWindow*>(Keyboard(frame)), frame->FindWindow(ctlid::kBuildPlay)}) {
    // The control's screen position is converted into frame client coordinates so it can be
    // checked against the client rectangle.
    const wxRect rect(frame->ScreenToClient(bottom->GetScreenPosition()), bottom->GetSize());
    EXPECT_TRUE(client.Contains(rect)) << bottom->GetName();
    // A zero height would pass Contains while the control was squeezed out of view.
    EXPECT_GT(rect.height, 0);
  }
}

TEST_F(MainFrameLayoutTest, AuxiliaryWindowsExistHiddenWithTheirSize) {
  Build();
  ASSERT_NE(frame->HistoryWindow(), nullptr);
  ASSERT_NE(frame->RandomWindow(), nullptr);
  // Both auxiliary windows are children of the main frame and are created hidden.
  EXPECT_EQ(frame->HistoryWindow()->GetParent(), frame.get());
  EXPECT_EQ(frame->RandomWindow()->GetParent(), frame.get());
  EXPECT_FALSE(frame->HistoryWindow()->IsShown());
  EXPECT_FALSE(frame->RandomWindow()->IsShown());
  const wxSize line = frame->GetTextExtent("[99999][kestrune.gralmix][99:99:99][hoge]");
  // The history window is one sample line wide and twenty lines tall: a line of 300 by 15 would
  // give 300 by 300.
  EXPECT_EQ(frame->HistoryWindow()->GetSize(), wxSize(line.x, 20 * line.y));
}

TEST_F(MainFrameLayoutTest, FrameStyleNameAndIcon) {
  Build();
  EXPECT_EQ(frame->GetName(), "frame");
  EXPECT_TRUE(frame->HasFlag(wxRESIZE_BORDER));
  EXPECT_TRUE(frame->HasFlag(wxMAXIMIZE_BOX));
  // The frame carries three icon sizes; the bitmap checks below confirm the button and tab images
  // loaded.
  EXPECT_EQ(frame->GetIcons().GetIconCount(), 3u);
  EXPECT_TRUE(SharpButton(frame, 0)->GetBitmapLabel().IsOk());
  EXPECT_TRUE(Notebook(frame)->GetImageList()->GetBitmap(MainFrame::kSpeakerOn).IsOk());
  // A new window builds stereo, 44100 samples per second, 16 bits per sample.
  EXPECT_EQ(frame->BuildChannels(), gmxio::GMXCHANNEL_STEREO);
  EXPECT_EQ(frame->BuildSamplesPerSecond(), gmxio::GMXSAMPLESPERSEC_44100);
  EXPECT_EQ(frame->BuildBitsPerSample(), gmxio::GMXSAMPLEBIT_16);
}

TEST(MainFrameSeed, EachWordComesFromThePreviousOne) {
  // word i = 1812433253 * (previous xor (previous >> 30)) + i + 1, modulo 2^32.
  using State = std::array<std::uint32_t, 4>;
  // Traced with seed 0: word 0 is 1812433253 × 0 + 0 + 1 = 1, and word 1 is 1812433253 × (1 xor 0)
  // + 1 + 1 = 1812433255, so the seed itself serves as the previous word of word 0.
  EXPECT_EQ(MainFrame::SeedRandomState(0), (State{1u, 1812433255u, 1900727105u, 1208447044u}));
  EXPECT_EQ(MainFrame::SeedRandomState(123456789u),
            (State{2139825738u, 2037464729u, 1515522555u, 3820599718u}));
}

}  // namespace
