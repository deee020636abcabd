#pragma once
// The entry point the window's benchmarks share: the toolkit started without a main window, its
// failed checks printed rather than shown in a box that waits for a click.

#include <benchmark/benchmark.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

namespace benchgui {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

inline int RunToolkitBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "Cannot initialise the toolkit (no display?)\n");
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                        const wxString& msg) {
    std::fprintf(stderr, "%s:%d: %s %s\n", file.utf8_str().data(), line, cond.utf8_str().data(),
                 msg.utf8_str().data());
  });
  wxTheApp->CallOnInit();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}

}  // namespace benchgui
