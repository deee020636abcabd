// A window program that reports how long its window took to show, for the start benchmark:
//   kestrune_start_probe main          - Kestrune's own start (the application object and
//                                        its main window, as the kestrune program starts);
//   kestrune_start_probe bare W H      - a bare toolkit frame of W x H pixels (outer size).
// Once the first paint event of the window (or of any window inside it) has been handled, the
// program prints one line and ends at once, without tearing anything down:
//   painted <wall ms> <cpu ms> <process cpu ms> <width> <height>
// wall and cpu run from just before the window's construction; process cpu counts from the
// program's start (libraries loaded and the toolkit initialised included).
//   kestrune_start_probe main layout   - after that line, one line per window inside the main
//                                        window (depth, class, identifier, rectangle, minimum
//                                        size, shown): two builds that lay the window out alike
//                                        print the same lines.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "app/KSTRApp.h"

namespace {

bool printLayout = false;

void PrintLayout(const wxWindow* window, int depth) {
  const wxRect rect = window->GetRect();
  const wxSize minimum = window->GetMinSize();
  std::printf("%d %s %d %d,%d %dx%d min %dx%d %s\n", depth,
              wxString(window->GetClassInfo()->GetClassName()).utf8_str().data(), window->GetId(),
              rect.x, rect.y, rect.width, rect.height, minimum.x, minimum.y,
              window->IsShown() ? "shown" : "hidden");
  for (const wxWindow* child : window->GetChildren()) PrintLayout(child, depth + 1);
}

double Milliseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Watches every event: after the first paint event inside the watched window, the next idle
// event means the whole paint has been handled.
class FirstPaintWatch : public wxEventFilter {
 public:
  void Start() {
    wall0 = Milliseconds(CLOCK_MONOTONIC);
    cpu0 = Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
    wxEvtHandler::AddFilter(this);
  }

  void Watch(wxWindow* window) { watched = window; }

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_PAINT && !painted && watched != nullptr) {
      auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
      if (window != nullptr && wxGetTopLevelParent(window) == watched) painted = true;
    } else if (type == wxEVT_IDLE && painted) {
      const double wall = Milliseconds(CLOCK_MONOTONIC) - wall0;
      const double processCpu = Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
      const wxSize size = watched->GetSize();
      std::printf("painted %.3f %.3f %.3f %d %d\n", wall, processCpu - cpu0, processCpu, size.x,
                  size.y);
      if (printLayout) PrintLayout(watched, 0);
      std::fflush(stdout);
      _exit(0);
    }
    return Event_Skip;
  }

 private:
  double wall0 = 0;
  double cpu0 = 0;
  wxWindow* watched = nullptr;
  bool painted = false;
};

FirstPaintWatch watch;

class MainProbeApp : public KSTRApp {
 public:
  bool OnInit() override {
    watch.Start();
    if (!KSTRApp::OnInit()) return false;
    watch.Watch(GetTopWindow());
    return true;
  }
};

class BareProbeApp : public wxApp {
 public:
  BareProbeApp(int width, int height) : size(width, height) {}

  bool OnInit() override {
    watch.Start();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Kestrune", wxDefaultPosition, size);
    watch.Watch(frame);
    frame->Show();
    return true;
  }

 private:
  wxSize size;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "main") == 0) {
    printLayout = argc >= 3 && std::strcmp(argv[2], "layout") == 0;
    wxApp::SetInstance(new MainProbeApp);
  } else if (argc >= 4 && std::strcmp(argv[1], "bare") == 0) {
    wxApp::SetInstance(new BareProbeApp(std::atoi(argv[2]), std::atoi(argv[3])));
  } else {
    std::fprintf(stderr, "usage: %s main [layout] | bare WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  // The toolkit and the application object see the program's name only.
  int programOnly = 1;
  return wxEntry(programOnly, argv);
}
