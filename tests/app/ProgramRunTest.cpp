// Starts the kestrune program in a temporary folder, waits for its main window,
// closes it with the window manager's close request and checks that the
// program ends by itself with status 0. A crash, a hang at exit, or (in the
// sanitized build) a memory error or leak from start-up to exit fails here.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Status) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

namespace {

using Clock = std::chrono::steady_clock;
// Generous: the sanitized build starts the toolkit several times slower.
constexpr auto kStartLimit = std::chrono::seconds(90);
constexpr auto kExitLimit = std::chrono::seconds(60);

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Other programs share the display: a window listed by XQueryTree may be gone by the time it is
// asked about. Xlib's default handler would end this process for that (leaving the program it
// started running); such a window is simply not one of ours.
int IgnoreVanishedWindows(Display*, XErrorEvent* error) {
  if (error->error_code != BadWindow) {
    char text[256];
    XGetErrorText(error->display, error->error_code, text, sizeof text);
    ADD_FAILURE() << "X error: " << text;
  }
  return 0;
}

// Kills and reaps the started program unless the test already saw it end, so a failed
// assertion never leaves it running (holding the test runner's output open).
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  ~ChildGuard() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  void Reaped() { pid_ = -1; }

 private:
  pid_t pid_;
};

std::optional<long> WindowPid(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<long> pid;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32 && count == 1) {
    pid = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

// The shown top-level windows of the process (without a window manager they
// are children of the root window).
std::vector<Window> ShownWindowsOf(Display* display, pid_t pid) {
  std::vector<Window> found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return found;
  }
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && WindowPid(display, children[i]) == pid) {
      found.push_back(children[i]);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

void SendCloseRequest(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// Waits for the child to end within the limit; its status, or nothing when it outlives it.
std::optional<int> WaitForExit(pid_t pid, Clock::duration limit) {
  const auto end = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-run-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The window's title as the window system shows it.
std::string WindowTitle(Display* display, Window window) {
  const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, nameAtom, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 8)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data != nullptr) XFree(data);
  return title;
}

struct RunCase {
  const char* name;
  std::vector<std::string> arguments;
  // Where the program starts: "start" (its current folder), "home" (HOME), "config"
  // (XDG_CONFIG_HOME) are made under a fresh folder; XDG_CONFIG_HOME is set only when a marker
  // or the settings go there.
  const char* markerFolder;    // holds a "japanese.ico" file; null: none anywhere
  const char* settingsFolder;  // where settings.ini must be at the end, the only one
  const char* title;           // the main window's title once the program has settled
};

void PrintTo(const RunCase& run, std::ostream* out) {
  *out << run.name;
}

class ProgramRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(ProgramRunTest, ShowsItsWindowAndEndsCleanlyWhenTheWindowIsClosed) {
  const RunCase& run = GetParam();
  XSetErrorHandler(IgnoreVanishedWindows);
  DisplayPtr display(XOpenDisplay(nullptr));
  const char* displayName = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr) << "no X display \"" << (displayName ? displayName : "") << "\"";

  TempFolder folder;
  const std::filesystem::path start = folder.path() / "start";
  const std::filesystem::path home = folder.path() / "home";
  const std::filesystem::path config = folder.path() / "config";
  std::filesystem::create_directories(start);
  std::filesystem::create_directories(home);
  const bool useConfig =
      (run.markerFolder != nullptr && std::string(run.markerFolder) == "config/kestrune") ||
      std::string(run.settingsFolder).rfind("config", 0) == 0;
  if (run.markerFolder != nullptr) {
    std::filesystem::create_directories(folder.path() / run.markerFolder);
    std::ofstream(folder.path() / run.markerFolder / "japanese.ico") << "marker";
  }
  std::filesystem::copy_file(KESTRUNE_EXAMPLES "/hit.gralmix", start / "hit.gralmix");

  std::vector<char*> argv{const_cast<char*>(KESTRUNE_PROGRAM)};
  for (const std::string& argument : run.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    if (chdir(start.c_str()) != 0) _exit(126);
    setenv("HOME", home.c_str(), 1);
    if (useConfig)
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    execv(KESTRUNE_PROGRAM, argv.data());
    _exit(127);
  }
  ChildGuard child(pid);

  std::vector<Window> windows;
  const auto startEnd = Clock::now() + kStartLimit;
  while (windows.empty() && Clock::now() < startEnd) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      child.Reaped();
      FAIL() << "the program ended before showing a window, status " << status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    windows = ShownWindowsOf(display.get(), pid);
  }
  ASSERT_FALSE(windows.empty()) << "no window shown within the time limit";
  ASSERT_EQ(windows.size(), 1u) << "only the main window opens at start-up";

  // A file from the command line opens once the window shows.
  std::string title = WindowTitle(display.get(), windows.front());
  const auto settleEnd = Clock::now() + kStartLimit;
  while (title != run.title && Clock::now() < settleEnd) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    title = WindowTitle(display.get(), windows.front());
  }
  EXPECT_EQ(title, run.title);

  SendCloseRequest(display.get(), windows.front());
  const std::optional<int> status = WaitForExit(pid, kExitLimit);
  ASSERT_TRUE(status.has_value()) << "the program did not end after its window was closed";
  child.Reaped();
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  // settings.ini is written in one folder only.
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
    if (entry.path().filename() == "settings.ini")
      written.push_back(entry.path().lexically_relative(folder.path()).parent_path().string());
  EXPECT_EQ(written, std::vector<std::string>{run.settingsFolder});
}

// The files of the program's crash recovery in a folder, by name, with their content.
std::vector<std::pair<std::string, std::string>> RecoveryFiles(
    const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".kestrune-recovery-", 0) != 0 || entry.path().extension() != ".recovery")
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    found.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return found;
}

std::string WindowName(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr)
    name.assign(reinterpret_cast<char*>(data), count);
  if (data != nullptr) XFree(data);
  return name;
}

// Waits until the condition holds, checking every 100 ms, or the limit passes.
template <class Condition>
bool WaitFor(Condition condition, Clock::duration limit) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

pid_t StartProgramIn(const std::filesystem::path& folder) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    execl(KESTRUNE_PROGRAM, KESTRUNE_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Focuses a window and types keys through the display's test extension, as a user would.
void TypeInto(Window window, const std::string& keys) {
  const std::string command = "xdotool windowfocus --sync " + std::to_string(window) +
                              " key --delay 50 " + keys + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(ProgramCrashTest, AKilledProgramsEditIsOfferedAtTheNextStartAndComesBackUnsaved) {
  XSetErrorHandler(IgnoreVanishedWindows);
  DisplayPtr display(XOpenDisplay(nullptr));
  ASSERT_NE(display, nullptr);
  TempFolder folder;

  // First run: an edit, kept by the program, then a kill that leaves no chance to clean up. The
  // edit comes from the keyboard, as a user's would: Down on the control that has the focus, then
  // Tab to the next one, until the design changed (the first control where Down edits is layer
  // 1's wave type selector: it chooses "Sine" and switches the layer on). Where the focus starts
  // depends on when the window takes it, so the test does not count on a number of Tabs.
  const pid_t first = StartProgramIn(folder.path());
  ASSERT_NE(first, -1);
  ChildGuard firstGuard(first);
  std::vector<Window> windows;
  ASSERT_TRUE(WaitFor([&] { return !(windows = ShownWindowsOf(display.get(), first)).empty(); },
                      kStartLimit));
  bool edited = false;
  for (int attempt = 0; attempt < 40 && !edited; ++attempt) {
    TypeInto(windows.front(), "Down");
    edited =
        WaitFor([&] { return !RecoveryFiles(folder.path()).empty(); }, std::chrono::seconds(2));
    if (!edited) TypeInto(windows.front(), "Tab");
  }
  std::string shown;
  for (Window window : ShownWindowsOf(display.get(), first))
    shown += " \"" + WindowName(display.get(), window) + "\"";
  ASSERT_TRUE(edited) << "the edit was not kept; windows:" << shown;
  const auto kept = RecoveryFiles(folder.path());
  ASSERT_EQ(kept.size(), 1u);
  kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  firstGuard.Reaped();

  // Second run: the offer comes over the main window; Yes (its default button) restores.
  const pid_t second = StartProgramIn(folder.path());
  ASSERT_NE(second, -1);
  ChildGuard secondGuard(second);
  Window offer = 0, main = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (Window window : ShownWindowsOf(display.get(), second)) {
          if (WindowName(display.get(), window) == "Recovery")
            offer = window;
          else
            main = window;
        }
        return offer != 0 && main != 0;
      },
      kStartLimit))
      << "no recovery offer";
  TypeInto(offer, "Return");
  // The second program now keeps the same design under its own name; the old file is gone.
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto now = RecoveryFiles(folder.path());
        return now.size() == 1 && now.front().first != kept.front().first;
      },
      kStartLimit));
  EXPECT_EQ(RecoveryFiles(folder.path()).front().second, kept.front().second);
  EXPECT_TRUE(
      WaitFor([&] { return WindowName(display.get(), main) == "<untitled1>(unsaved) - Kestrune"; },
              kStartLimit))
      << WindowName(display.get(), main);
}

// The title's untitled name shows the language: "<untitled1>" or "<無題1>".
INSTANTIATE_TEST_SUITE_P(
    Languages, ProgramRunTest,
    ::testing::Values(
        RunCase{"English", {}, nullptr, "start", "<untitled1> - Kestrune"},
        RunCase{"Japanese", {}, "start", "start", "<無題1> - Kestrune"},
        // From the desktop: the configuration folder, made when missing; a marker in the start
        // folder (the home folder, for a desktop) does not count.
        RunCase{
            "Desktop", {"--desktop"}, "start", "home/.config/kestrune", "<untitled1> - Kestrune"},
        RunCase{"DesktopJapanese",
                {"--desktop"},
                "config/kestrune",
                "config/kestrune",
                "<無題1> - Kestrune"},
        // A file on the command line is handled as a dropped file, relative to the start folder.
        RunCase{"File", {"hit.gralmix"}, nullptr, "start", "hit.gralmix - Kestrune"},
        RunCase{"DesktopFile",
                {"--desktop", "hit.gralmix"},
                nullptr,
                "home/.config/kestrune",
                "hit.gralmix - Kestrune"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
