// The window program as tools/screenshot.sh shows it: the same start-up as
// kestrune (language from "japanese.ico"), then the design file named by
// KESTRUNE_SCREENSHOT_DESIGN is opened (File > Open without the dialog) and built,
// and every view is set to the zoom KESTRUNE_SCREENSHOT_ZOOM (frames per
// pixel column), so that the picture shows a real design with every view drawn.
// Only this driver reads those variables; kestrune itself reads none.

#include <cstdio>
#include <cstdlib>

#include "app/KSTRApp.h"
#include "app/MainFrame.h"
#include "controls/WaveformController.h"
#include "controls/WaveformMonitorEvent.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"

namespace {

class ScreenshotApp : public KSTRApp {
 public:
  bool OnInit() override {
    auto* frame = new MainFrame(wxGetTranslation(texts::kProgramTitle));
    if (const char* design = std::getenv("KESTRUNE_SCREENSHOT_DESIGN")) {
      try {
        // A file that cannot be read is named here rather than in a box nobody answers.
        gmxio::GralmixSound sound;
        sound.Load(design);
        frame->OpenDesignFile(wxString::FromUTF8(design));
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
        auto* view = dynamic_cast<WaveformController*>(frame->FindWindow(ctlid::kWaveformViewBase));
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
