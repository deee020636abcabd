// The window program as tools/screenshot.sh shows it: the same start-up as
// kestrune (language from "japanese.ico"), then the design file named by
// KESTRUNE_SCREENSHOT_DESIGN is shown in the controls and built, as opening it
// would, and every view is set to the zoom KESTRUNE_SCREENSHOT_ZOOM (frames per
// pixel column), so that the picture shows a real design with every view drawn.
// Only this driver reads those variables; kestrune itself reads none.

#include <cstdio>
#include <cstdlib>

#include <wx/filename.h>

#include "app/KSTRApp.h"
#include "app/MainFrame.h"
#include "controls/WaveformController.h"
#include "controls/WaveformMonitorEvent.h"
#include "ui/TextTables.h"

namespace {

class ScreenshotApp : public KSTRApp {
 public:
  bool OnInit() override {
    auto* frame = new MainFrame(wxGetTranslation(texts::kProgramTitle));
    if (const char* design = std::getenv("KESTRUNE_SCREENSHOT_DESIGN")) {
      gmxio::GralmixSound sound;
      try {
        sound.Load(design);
        frame->LoadDesignToControls(sound);
        frame->documentName = wxFileName(wxString::FromUTF8(design)).GetFullName();
        frame->pendingActions = MainFrame::ForceBuild | MainFrame::MarkSaved;
      } catch (...) {
        std::fprintf(stderr, "Cannot read %s\n", design);
      }
    }
    frame->Show();
    frame->Refresh(true);
    const char* zoom = std::getenv("KESTRUNE_SCREENSHOT_ZOOM");
    const int frames = zoom != nullptr ? std::atoi(zoom) : 0;
    CallAfter([frame, frames] {
      // After the first pass has built the previews, as a middle click would.
      frame->IdlePass();
      if (frames > 0) {
        WaveformController* view = frame->waveformViews[0];
        WaveformMonitorEvent event(view, 0, frames);
        view->GetEventHandler()->ProcessEvent(event);
      }
      // The pointer rests away from the views, which hide their title under it.
      frame->WarpPointer(2, 2);
    });
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(ScreenshotApp);
