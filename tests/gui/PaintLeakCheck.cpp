// A check of the sanitized test run itself: a window whose paint handler leaks
// 4000 bytes on every paint. The toolkit calls the handler, so the leak's stack
// runs through the toolkit's libraries; LeakSanitizer must still report it
// with the suppressions the sanitized run uses. Registered so that the test
// passes only when the leak report names it.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/window.h>

namespace {

constexpr std::size_t kLeakBytes = 4000;

// Written through a volatile pointer, so that the allocation cannot be optimised
// away, and then forgotten.
char* volatile lastBlock = nullptr;

class LeakingView : public wxWindow {
 public:
  explicit LeakingView(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
    Bind(wxEVT_PAINT, &LeakingView::OnPaint, this);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    char* block = new char[kLeakBytes];
    std::memset(block, 0x5a, kLeakBytes);
    lastBlock = block;
    lastBlock = nullptr;
    if (!painted) {
      painted = true;
      // Closing from the handler would run inside the paint: leave it first.
      CallAfter([this] { GetParent()->Close(true); });
    }
  }

  bool painted = false;
};

class LeakCheckApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "leak check", wxPoint(0, 0), wxSize(200, 100));
    new LeakingView(frame);
    frame->Show();
    // Without a display that paints, the check cannot prove anything: fail instead of waiting.
    watchdog.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
      std::fputs("the view was never painted\n", stderr);
      std::_Exit(2);
    });
    watchdog.StartOnce(60000);
    return true;
  }

 private:
  wxTimer watchdog;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(LeakCheckApp);

int main(int argc, char** argv) {
  return wxEntry(argc, argv);
}
