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

// Random generation and the version information dialog.

void MainFrame::GenerateRandomDesign(wxCommandEvent&) {}  // random values into the controls

void MainFrame::OnVersionInformation(wxCommandEvent&) {}  // version dialog, modal
