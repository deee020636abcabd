// Where the main and history windows come back, under a real window manager: openbox, started
// on the virtual display by this program unless a window manager already runs there. The tests
// of this program run alone, so no other test's window meets the window manager. Stored sizes
// are limited to the screen's work area and the window's minimum; a maximized window keeps its
// normal placement for the next start.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "tests/gui/GuiTestSupport.h"

#include "app/MainFrame.h"
#include "ui/ControlIds.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

extern char** environ;

namespace {

bool WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

// Whether the window manager frames windows mapped from now on, found before the deadline: it
// takes a window out of the root window into its frame. A window mapped while it is still
// starting may stay unframed for good, so each try maps a new one.
bool ManagesWindows(Display* display, std::chrono::steady_clock::time_point deadline) {
  const Window root = DefaultRootWindow(display);
  while (std::chrono::steady_clock::now() < deadline) {
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    bool framed = false;
    const auto tryEnds = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!framed && std::chrono::steady_clock::now() < tryEnds) {
      Window rootOut = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      framed =
          XQueryTree(display, probe, &rootOut, &parent, &children, &count) != 0 && parent != root;
      if (children != nullptr) XFree(children);
      if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    if (framed) return true;
  }
  return false;
}

// The window manager this program started, or 0 when one already ran.
pid_t g_windowManager = 0;

// Starts openbox on the display for the whole program when no window manager runs there.
class WindowManager : public ::testing::Environment {
 public:
  void SetUp() override {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    if (!WindowManagerRuns(display)) {
      char program[] = "openbox";
      char noSession[] = "--sm-disable";
      char* argv[] = {program, noSession, nullptr};
      ASSERT_EQ(posix_spawnp(&pid_, program, nullptr, nullptr, argv, environ), 0)
          << "openbox is needed (tools/install-deps.sh installs it)";
      // The window manager announces itself on the root window when it is ready.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!WindowManagerRuns(display) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_TRUE(WindowManagerRuns(display)) << "openbox did not start";
      // It announces itself before it manages windows: on a busy machine a window shown in
      // between is taken over half-way (sized to nothing, then to its minimum). A window it
      // frames shows that it is ready.
      EXPECT_TRUE(ManagesWindows(display, deadline)) << "openbox manages no window";
      g_windowManager = pid_;
    }
    XCloseDisplay(display);
  }
  void TearDown() override {
    if (pid_ <= 0) return;
    g_windowManager = 0;
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // The display outlives this program (it runs with -noreset), and the window manager's mark
    // on the root window can outlive the window manager: remove it, or the next program of the
    // run takes the display for managed and starts none.
    if (Display* display = XOpenDisplay(nullptr)) {
      XDeleteProperty(display, DefaultRootWindow(display),
                      XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False));
      XCloseDisplay(display);
    }
  }

 private:
  pid_t pid_ = 0;
};

const auto* const kWindowManager = ::testing::AddGlobalTestEnvironment(new WindowManager);

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The value of one key in the written settings.
std::string Line(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size() + 2;
  return text.substr(start, text.find('\r', start) - start);
}

Display* XDisplay() {
  return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

Window XidOf(wxWindow* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
  return gdkWindow != nullptr ? gdk_x11_window_get_xid(gdkWindow) : 0;
}

// The window properties a window manager sets, as 32-bit items.
std::vector<unsigned long> Property(Window window, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(XDisplay(), window, XInternAtom(XDisplay(), name, False), 0, 4096, False,
                         type, &actual, &format, &count, &after, &data) == Success &&
      format == 32)
    items.assign(reinterpret_cast<unsigned long*>(data),
                 reinterpret_cast<unsigned long*>(data) + count);
  if (data != nullptr) XFree(data);
  return items;
}

// Whether the window manager has the window in its frame.
bool Framed(wxWindow* window) {
  const Window xid = XidOf(window);
  return xid != 0 && Property(xid, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4;
}

// The window's outer frame as the display server has it.
wxRect ServerRect(wxWindow* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
  if (gdkWindow == nullptr) return wxRect();
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdkWindow, &frame);
  return wxRect(frame.x, frame.y, frame.width, frame.height);
}

// Moves the window as a user does through the window manager (what wmctrl -e sends).
void MoveByWindowManager(wxWindow* window, const wxPoint& to) {
  Display* display = XDisplay();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = XidOf(window);
  event.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
  event.xclient.format = 32;
  // North-west gravity, x and y given, from a user's tool.
  event.xclient.data.l[0] = 1 | (1 << 8) | (1 << 9) | (2 << 12);
  event.xclient.data.l[1] = to.x;
  event.xclient.data.l[2] = to.y;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

// The windows the window manager manages, bottom to top.
std::vector<unsigned long> Stacking() {
  Display* display = XDisplay();
  return Property(DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

// Holds the window manager still for its scope, as a busy machine does: windows shown meanwhile
// wait to be taken over. Does nothing when this program did not start the window manager.
class SlowWindowManager {
 public:
  explicit SlowWindowManager(bool slow) : pid_(slow ? g_windowManager : 0) {
    if (pid_ > 0) kill(pid_, SIGSTOP);
  }
  ~SlowWindowManager() { Resume(); }
  void Resume() {
    if (pid_ > 0) kill(pid_, SIGCONT);
    pid_ = 0;
  }

 private:
  pid_t pid_;
};

class WindowPlacementTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (frame) frame->Destroy();
    guitest::ProcessPendingEvents();
  }

  // Builds the main window from the given settings and shows it (and the history window when
  // the settings say so), as the program does.
  void Start(const std::string& settings) {
    std::ofstream(dir + "/settings.ini", std::ios::binary | std::ios::trunc) << settings;
    frame = new MainFrame("Kestrune");
    frame->Show();
    guitest::ProcessPendingEvents();
  }
  // Closes the main window and returns the settings it wrote.
  std::string Close() {
    frame->Close();
    guitest::ProcessPendingEvents();
    EXPECT_FALSE(frame);
    return Slurp(dir + "/settings.ini");
  }
  // Runs the event loop until the condition holds (the window manager answers in its own time),
  // or gives up after a long while; the caller's expectations then show what was there.
  static void WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      wxTheApp->ProcessPendingEvents();
      wxYield();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void WaitForRect(wxWindow* window, const wxRect& rect) {
    WaitFor([&] { return window->GetRect() == rect; });
  }
  // Until the window manager has the window in its frame and the window is at rect, by the
  // program's record and the display server's.
  void WaitPlaced(wxWindow* window, const wxRect& rect) {
    WaitFor(
        [&] { return Framed(window) && window->GetRect() == rect && ServerRect(window) == rect; });
  }
  // Runs everything that is queued, twice over with a round trip to the display between: what
  // the program would do in answer to the last change has been done.
  static void Drain() {
    for (int i = 0; i < 3; ++i) {
      XSync(XDisplay(), False);
      wxYield();
      guitest::ProcessPendingEvents();
    }
  }

  guitest::ScopedTempCurrentFolder folder;
  const std::string dir = folder.path();
  wxWeakRef<MainFrame> frame;
};

TEST_F(WindowPlacementTest, MainAndHistoryWindowsComeBackWhereTheyWere) {
  const char* const settings =
      "mainpos=100,80\r\nmainsize=1000,850\r\n"
      "historypos=500,300\r\nhistorysize=320,330\r\nhistory=1\r\n";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Start(run == 0 ? std::string(settings) : Slurp(dir + "/settings.ini"));
    WaitFor([&] { return frame->HistoryWindow()->IsShown(); });
    ASSERT_TRUE(frame->HistoryWindow()->IsShown());
    WaitForRect(frame, wxRect(100, 80, 1000, 850));
    WaitForRect(frame->HistoryWindow(), wxRect(500, 300, 320, 330));
    EXPECT_EQ(frame->GetRect(), wxRect(100, 80, 1000, 850));
    EXPECT_EQ(frame->HistoryWindow()->GetRect(), wxRect(500, 300, 320, 330));
    const std::string text = Close();
    EXPECT_EQ(Line(text, "maximize"), "0");
    EXPECT_EQ(Line(text, "mainpos"), "100,80");
    EXPECT_EQ(Line(text, "mainsize"), "1000,850");
    EXPECT_EQ(Line(text, "historypos"), "500,300");
    EXPECT_EQ(Line(text, "historysize"), "320,330");
    EXPECT_EQ(Line(text, "history"), "1");
  }
}

TEST_F(WindowPlacementTest, AMaximizedWindowStoresAndTakesBackItsNormalPlacement) {
  // Maximized during the run: the normal placement is what is written.
  Start("mainpos=100,80\r\nmainsize=1000,850\r\n");
  WaitPlaced(frame, wxRect(100, 80, 1000, 850));
  frame->Maximize(true);
  WaitFor([&] { return frame->IsMaximized(); });
  ASSERT_TRUE(frame->IsMaximized());
  std::string text = Close();
  EXPECT_EQ(Line(text, "maximize"), "1");
  EXPECT_EQ(Line(text, "mainpos"), "100,80");
  EXPECT_EQ(Line(text, "mainsize"), "1000,850");

  // The next start opens maximized, and restoring brings back the normal placement; closed
  // maximized again, it writes the same.
  Start(text);
  WaitFor([&] { return frame->IsMaximized(); });
  ASSERT_TRUE(frame->IsMaximized());
  text = Close();
  EXPECT_EQ(Line(text, "maximize"), "1");
  EXPECT_EQ(Line(text, "mainpos"), "100,80");
  EXPECT_EQ(Line(text, "mainsize"), "1000,850");

  Start(text);
  WaitFor([&] { return frame->IsMaximized(); });
  frame->Maximize(false);
  // The window manager reports the rectangle before the state.
  WaitFor([&] { return !frame->IsMaximized() && frame->GetRect() == wxRect(100, 80, 1000, 850); });
  EXPECT_FALSE(frame->IsMaximized());
  EXPECT_EQ(frame->GetRect(), wxRect(100, 80, 1000, 850));
  text = Close();
  EXPECT_EQ(Line(text, "maximize"), "0");
  EXPECT_EQ(Line(text, "mainpos"), "100,80");
  EXPECT_EQ(Line(text, "mainsize"), "1000,850");
}

// Whether the window manager answers at once or only after the window has shown (as on a busy
// machine): the placement comes back all the same.
class WindowManagerSpeedTest : public WindowPlacementTest,
                               public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Speeds, WindowManagerSpeedTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Late" : "AtOnce"; });

// Moves made through the window manager after it has placed the windows are the user's: they
// stay, the first one right after the window shows as much as a later one, and are written.
TEST_P(WindowManagerSpeedTest, MovesAfterTheWindowManagersPlacementStay) {
  {
    SlowWindowManager slow(GetParam());
    Start(
        "mainpos=100,80\r\nmainsize=1000,850\r\n"
        "historypos=500,300\r\nhistorysize=320,330\r\nhistory=1\r\n");
    Drain();
  }
  wxWindow* history = frame->HistoryWindow();
  WaitPlaced(frame, wxRect(100, 80, 1000, 850));
  WaitPlaced(history, wxRect(500, 300, 320, 330));
  Drain();
  ASSERT_EQ(frame->GetRect(), wxRect(100, 80, 1000, 850));
  ASSERT_EQ(history->GetRect(), wxRect(500, 300, 320, 330));

  for (const wxPoint to : {wxPoint(400, 100), wxPoint(250, 60)}) {
    SCOPED_TRACE(to.x);
    MoveByWindowManager(frame, to);
    MoveByWindowManager(history, to + wxPoint(600, 200));
    WaitFor([&] {
      return frame->GetPosition() == to && history->GetPosition() == to + wxPoint(600, 200) &&
             ServerRect(frame).GetPosition() == to;
    });
    Drain();
    EXPECT_EQ(frame->GetRect(), wxRect(to, wxSize(1000, 850)));
    EXPECT_EQ(history->GetRect(), wxRect(to + wxPoint(600, 200), wxSize(320, 330)));
  }
  const std::string text = Close();
  EXPECT_EQ(Line(text, "mainpos"), "250,60");
  EXPECT_EQ(Line(text, "mainsize"), "1000,850");
  EXPECT_EQ(Line(text, "historypos"), "850,260");
}

// A size the program sets right after showing is the size it chose: it stays, however late the
// window manager takes the window over, and is what is written.
TEST_P(WindowManagerSpeedTest, ASizeSetRightAfterShowingStays) {
  wxSize chosen;
  {
    SlowWindowManager slow(GetParam());
    Start("mainpos=100,80\r\nmainsize=1000,850\r\n");
    // With a prompt window manager, after its placement: a size set while it is half-way
    // through taking the window over is not held (the late case holds it still meanwhile).
    if (!GetParam()) WaitPlaced(frame, wxRect(100, 80, 1000, 850));
    chosen = wxSize(frame->GetMinClientSize().x, frame->GetMinClientSize().y + 100);
    frame->SetClientSize(chosen);
    Drain();
  }
  WaitFor([&] { return Framed(frame) && frame->GetClientSize() == chosen; });
  Drain();
  EXPECT_EQ(frame->GetClientSize(), chosen);
  EXPECT_EQ(frame->GetPosition(), wxPoint(100, 80));
  const wxSize outer = frame->GetSize();
  EXPECT_EQ(Line(Close(), "mainsize"), std::to_string(outer.x) + "," + std::to_string(outer.y));
}

// Started maximized, the window takes back the stored normal placement when it is restored,
// however late the window manager took it over, and closing writes that placement.
TEST_P(WindowManagerSpeedTest, RestoringAfterAMaximizedStartGivesTheStoredPlacement) {
  {
    SlowWindowManager slow(GetParam());
    Start("mainpos=120,90\r\nmainsize=900,800\r\nmaximize=1\r\n");
    Drain();
  }
  WaitFor([&] { return Framed(frame) && frame->IsMaximized(); });
  ASSERT_TRUE(frame->IsMaximized());
  Drain();
  frame->Maximize(false);
  WaitFor([&] { return !frame->IsMaximized() && frame->GetRect() == wxRect(120, 90, 900, 800); });
  Drain();
  EXPECT_FALSE(frame->IsMaximized());
  EXPECT_EQ(frame->GetRect(), wxRect(120, 90, 900, 800));
  const std::string text = Close();
  EXPECT_EQ(Line(text, "maximize"), "0");
  EXPECT_EQ(Line(text, "mainpos"), "120,90");
  EXPECT_EQ(Line(text, "mainsize"), "900,800");
}

// The tool windows a start brings back stand above the main window, as when opened from the
// Edit menu, also after the main window is activated.
TEST_P(WindowManagerSpeedTest, ToolWindowsBroughtBackStandAboveTheMainWindow) {
  {
    SlowWindowManager slow(GetParam());
    Start(
        "mainpos=100,80\r\nmainsize=1000,850\r\nrandom=1\r\nrandompos=150,150\r\n"
        "history=1\r\nhistorypos=300,200\r\n");
    Drain();
  }
  wxWindow* random = frame->FindWindowById(ctlid::kRandomCategoryBase)->GetParent();
  while (!random->IsTopLevel()) random = random->GetParent();
  wxWindow* history = frame->HistoryWindow();
  const auto above = [&] {
    const std::vector<unsigned long> order = Stacking();
    const auto at = [&](wxWindow* w) { return std::find(order.begin(), order.end(), XidOf(w)); };
    return at(frame) != order.end() && at(random) != order.end() && at(history) != order.end() &&
           at(frame) < at(random) && at(frame) < at(history);
  };
  WaitFor([&] { return Framed(frame) && Framed(random) && Framed(history) && above(); });
  EXPECT_TRUE(above());

  for (wxWindow* tool : {random, history}) {
    const std::vector<unsigned long> owner = Property(XidOf(tool), "WM_TRANSIENT_FOR", XA_WINDOW);
    EXPECT_EQ(owner, std::vector<unsigned long>{XidOf(frame)});
  }
  frame->Raise();
  Drain();
  WaitFor(above);
  EXPECT_TRUE(above());
}

// The focus stays in the random window after a category press; the main window's shortcuts
// work from there: Ctrl+Z takes the new design back, Ctrl+Y brings it again.
TEST_F(WindowPlacementTest, MainWindowShortcutsWorkFromTheRandomWindow) {
  Start("mainpos=100,80\r\nmainsize=1000,850\r\nrandom=1\r\nrandompos=150,150\r\n");
  auto* button = dynamic_cast<wxButton*>(frame->FindWindowById(ctlid::kRandomCategoryBase));
  ASSERT_NE(button, nullptr);
  wxWindow* random = wxGetTopLevelParent(button);
  WaitPlaced(frame, wxRect(100, 80, 1000, 850));
  WaitFor([&] { return Framed(random) && random->IsShownOnScreen(); });
  Drain();
  const auto idleWait = [&](const std::function<bool()>& condition) {
    WaitFor([&] {
      guitest::ProcessPendingEvents();
      return condition();
    });
  };
  const gmxio::GralmixSound before = frame->EditedDesign();
  wxUIActionSimulator sim;
  const wxPoint centre = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
  sim.MouseMove(centre);
  idleWait([&] { return wxGetMousePosition() == centre; });
  sim.MouseClick();
  idleWait([&] { return !gmxio::GralmixSound::SameDesign(frame->EditedDesign(), before); });
  const gmxio::GralmixSound generated = frame->EditedDesign();
  ASSERT_FALSE(gmxio::GralmixSound::SameDesign(generated, before));
  idleWait([&] { return wxGetTopLevelParent(wxWindow::FindFocus()) == random; });
  ASSERT_EQ(wxGetTopLevelParent(wxWindow::FindFocus()), random);

  sim.Char('z', wxMOD_CONTROL);
  idleWait([&] { return gmxio::GralmixSound::SameDesign(frame->EditedDesign(), before); });
  EXPECT_TRUE(gmxio::GralmixSound::SameDesign(frame->EditedDesign(), before));
  sim.Char('y', wxMOD_CONTROL);
  idleWait([&] { return gmxio::GralmixSound::SameDesign(frame->EditedDesign(), generated); });
  EXPECT_TRUE(gmxio::GralmixSound::SameDesign(frame->EditedDesign(), generated));
}

TEST_F(WindowPlacementTest, StoredSizesAreLimitedToTheWorkAreaAndTheMinimumAndWrittenAsUsed) {
  const wxRect area = wxDisplay(0u).GetClientArea();
  struct Case {
    std::string settings;
    const char* what;
  };
  // Too large, too small, and no size at all (a side of 0).
  Start("mainsize=32767,32767\r\nhistorysize=32767,32767\r\nhistorypos=0,0\r\n");
  WaitFor([&] { return frame->GetSize() == area.GetSize(); });
  EXPECT_EQ(frame->GetSize(), area.GetSize());
  EXPECT_EQ(frame->HistoryWindow()->GetSize(), area.GetSize());
  std::string text = Close();
  const std::string areaSize = std::to_string(area.width) + "," + std::to_string(area.height);
  EXPECT_EQ(Line(text, "mainsize"), areaSize);
  EXPECT_EQ(Line(text, "historysize"), areaSize);

  Start("mainsize=10,10\r\n");
  const wxSize minimum = frame->GetMinSize();
  ASSERT_GT(minimum.x, 10);
  ASSERT_GT(minimum.y, 10);
  WaitFor([&] { return frame->GetSize() == minimum; });
  EXPECT_EQ(frame->GetSize(), minimum);
  text = Close();
  EXPECT_EQ(Line(text, "mainsize"), std::to_string(minimum.x) + "," + std::to_string(minimum.y));

  // A size of 0 counts as absent: the window keeps its initial size, which is written back.
  Start("");
  const wxSize initial = frame->HistoryWindow()->GetSize();
  Close();
  Start("historysize=0,0\r\n");
  EXPECT_EQ(frame->HistoryWindow()->GetSize(), initial);
  text = Close();
  EXPECT_EQ(Line(text, "historysize"), std::to_string(initial.x) + "," + std::to_string(initial.y));
  EXPECT_NE(Line(text, "historysize"), "1,1");
}

}  // namespace
