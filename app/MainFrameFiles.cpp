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

// File commands, the close request, dropped files, the history commands and the settings file.

bool MainFrame::AskSaveChanges() {
  // Asks whether to save unsaved changes; false when the user cancels.
  return true;
}

void MainFrame::ApplySettingsFile() {
  // Reads "settings.ini" and applies it.
}

void MainFrame::OnOpen(wxCommandEvent&) {}  // open a design

void MainFrame::OnMultiOpen(wxCommandEvent&) {}  // open several designs into the history

void MainFrame::OnSave(wxCommandEvent&) {}  // save

void MainFrame::OnSaveAs(wxCommandEvent&) {}  // save under a new name

void MainFrame::OnExport(wxCommandEvent&) {}  // export a WAV file

void MainFrame::OnNew(wxCommandEvent&) {}  // new design

void MainFrame::OnExit(wxCommandEvent&) {
  Close();
}

void MainFrame::OnEraseHistory(wxCommandEvent&) {}  // clear the history

void MainFrame::OnClose(wxCloseEvent& event) {
  // Asking about unsaved changes and writing the settings come here.
  event.Skip();
}

void MainFrame::OnDropFiles(wxDropFilesEvent&) {}  // open the dropped designs

void MainFrame::RecallHistoryEntry(wxListEvent&) {}  // recall a history entry
