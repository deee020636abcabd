#include "app/MainFrame.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "app/SettingsFile.h"
#include "app/SettingsLocation.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

// The settings file: read while the main window is built, written when its close is granted.

namespace {

// The work area (the screen less panels and docks) of the screen that holds the point, or of
// the first screen.
wxRect WorkAreaAt(const wxPoint& point) {
  const int index = wxDisplay::GetFromPoint(point);
  return wxDisplay(static_cast<unsigned>(index == wxNOT_FOUND ? 0 : index)).GetClientArea();
}

// A stored size as used: each side no larger than the work area, and no smaller than the
// window's minimum (which wins on a screen too small for it).
wxSize LimitedSize(const wxSize& stored, const wxSize& minimum, const wxRect& area) {
  return wxSize(std::max(std::min(stored.x, area.width), minimum.x),
                std::max(std::min(stored.y, area.height), minimum.y));
}

// The window's minimum outer size; a side it does not set is one pixel.
wxSize MinimumOf(const wxWindow* window) {
  const wxSize minimum = window->GetMinSize();
  return wxSize(std::max(minimum.x, 1), std::max(minimum.y, 1));
}

// A stored size with a side of 0 is no size at all: it counts as absent.
bool IsSize(const std::array<int, 2>& size) {
  return size[0] > 0 && size[1] > 0;
}

}  // namespace

wxString MainFrame::SettingsFolder() const {
  return settingsFolder;
}

bool MainFrame::IsOnSomeScreen(const wxRect& rect) {
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    if (wxDisplay(i).GetGeometry().Intersects(rect)) return true;
  return false;
}

void MainFrame::ApplySettingsFile() {
  startupFolder = wxGetCwd();
  settingsFolder = wxString::FromUTF8(SettingsLocation::Folder());
  const wxString path = wxFileName(SettingsFolder(), SettingsFile::kFileName).GetFullPath();
  SettingsFile settings;
  std::string reason;
  if (!SettingsFile::Read(path.utf8_string(), settings, reason))
    wxLogError("%s: %s", path, wxString::FromUTF8(reason));

  workFolder = startupFolder;
  if (settings.workdir) {
    const wxString folder = wxString::FromUTF8(*settings.workdir);
    if (!folder.empty() && wxDirExists(folder)) workFolder = folder;
  }

  if (settings.buildParameter) {
    const auto& [channels, rate, bits] = *settings.buildParameter;
    gmxio::GMXCHANNEL buildChannels = session.BuildChannels();
    gmxio::GMXSAMPLESPERSEC buildSamplesPerSecond = session.BuildSamplesPerSecond();
    gmxio::GMXSAMPLEBIT buildBitsPerSample = session.BuildBitsPerSample();
    using gmxio::BuildQuality;
    if (BuildQuality::Has(BuildQuality::kChannels, channels))
      buildChannels = static_cast<gmxio::GMXCHANNEL>(channels);
    if (BuildQuality::Has(BuildQuality::kRates, rate))
      buildSamplesPerSecond = static_cast<gmxio::GMXSAMPLESPERSEC>(rate);
    if (BuildQuality::Has(BuildQuality::kBits, bits))
      buildBitsPerSample = static_cast<gmxio::GMXSAMPLEBIT>(bits);
    session.SetBuildQuality(buildChannels, buildSamplesPerSecond, buildBitsPerSample);
    MarkFieldsEdited();
  }

  // Position and size in one step: a window manager may drop a position that comes in a step
  // of its own. A position that would leave the window on no screen (a monitor since removed)
  // is not used; the window is then centred.
  mainPlacement.Track(this);
  const bool maximized = settings.maximize && *settings.maximize;
  {
    const bool hasPosition = settings.mainPos.has_value();
    const wxPoint position =
        hasPosition ? wxPoint((*settings.mainPos)[0], (*settings.mainPos)[1]) : wxDefaultPosition;
    const wxRect area = WorkAreaAt(hasPosition ? position : wxPoint(0, 0));
    const wxSize size = settings.mainSize && IsSize(*settings.mainSize)
                            ? LimitedSize(wxSize((*settings.mainSize)[0], (*settings.mainSize)[1]),
                                          MinimumOf(this), area)
                            : GetSize();
    if (hasPosition && IsOnSomeScreen(wxRect(position, size))) {
      mainPlacement.Apply(wxRect(position, size), maximized);
    } else {
      SetSize(size);
      Centre(wxBOTH);
      mainPlacement.Apply(GetRect(), maximized);
    }
  }

  if (randomFrame != nullptr) {
    if (settings.randomCheck)
      for (int i = 0; i < RandomFrame::kOptionCount; ++i)
        randomFrame->options[i]->SetValue((*settings.randomCheck)[i]);
    if (settings.randomPos) {
      const wxPoint position((*settings.randomPos)[0], (*settings.randomPos)[1]);
      if (IsOnSomeScreen(wxRect(position, randomFrame->GetSize()))) randomFrame->Move(position);
    }
    if (settings.random && *settings.random) {
      randomMenuItem->Check(true);
      showRandomWithFrame = true;
    }
  }

  if (historyFrame != nullptr) {
    std::vector<int> widths;
    if (settings.historyColumnsWidth)
      widths.assign(settings.historyColumnsWidth->begin(), settings.historyColumnsWidth->end());
    historyFrame->SetColumns(widths);

    historyPlacement.Track(historyFrame);
    wxRect rect = historyFrame->GetRect();
    if (settings.historyPos)
      rect.SetPosition({(*settings.historyPos)[0], (*settings.historyPos)[1]});
    if (settings.historySize && IsSize(*settings.historySize))
      rect.SetSize(LimitedSize(wxSize((*settings.historySize)[0], (*settings.historySize)[1]),
                               MinimumOf(historyFrame), WorkAreaAt(rect.GetPosition())));
    if (!settings.historyPos || !IsOnSomeScreen(rect))
      rect.SetPosition(historyFrame->GetPosition());
    historyPlacement.Apply(rect);
    if (settings.history && *settings.history) {
      historyMenuItem->Check(true);
      showHistoryWithFrame = true;
    }
  }
}

bool MainFrame::Show(bool show) {
  const bool changed = wxFrame::Show(show);
  if (show && (showRandomWithFrame || showHistoryWithFrame)) {
    // Mapped once the window manager has placed their parent, they are taken over as its
    // transients and stay above it.
    mainPlacement.WhenPlaced([this] {
      if (showRandomWithFrame && randomFrame != nullptr) randomFrame->Show();
      if (showHistoryWithFrame && historyFrame != nullptr) historyFrame->Show();
      showRandomWithFrame = showHistoryWithFrame = false;
    });
  }
  return changed;
}

void MainFrame::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  wxFrame::DoSetSize(x, y, width, height, sizeFlags);
  const bool anyValue = (sizeFlags & wxSIZE_ALLOW_MINUS_ONE) != 0;
  mainPlacement.Chosen(anyValue || x != wxDefaultCoord || y != wxDefaultCoord,
                       anyValue || width != wxDefaultCoord || height != wxDefaultCoord);
}

void MainFrame::DoSetClientSize(int width, int height) {
  wxFrame::DoSetClientSize(width, height);
  mainPlacement.ChosenClient(GetClientSize());
}

SettingsFile MainFrame::CollectSettings() const {
  SettingsFile settings;
  settings.workdir = workFolder.utf8_string();
  settings.buildParameter = {static_cast<int>(session.BuildChannels()),
                             static_cast<int>(session.BuildSamplesPerSecond()),
                             static_cast<int>(session.BuildBitsPerSample())};
  // A maximized window stores its normal placement, which it takes back when restored.
  settings.maximize = IsMaximized() || mainPlacement.MaximizePending();
  const wxRect main = mainPlacement.Get();
  settings.mainPos = {main.x, main.y};
  settings.mainSize = {main.width, main.height};
  if (randomFrame != nullptr) {
    std::array<bool, 5> checks{};
    for (int i = 0; i < RandomFrame::kOptionCount; ++i)
      checks[i] = randomFrame->options[i]->GetValue();
    settings.randomCheck = checks;
    settings.randomPos = {randomFrame->GetPosition().x, randomFrame->GetPosition().y};
  }
  settings.random = randomMenuItem->IsChecked();
  if (historyFrame != nullptr) {
    std::array<int, 3> widths{};
    const std::vector<int> read = historyFrame->GetColumnWidths();
    for (std::size_t i = 0; i < read.size() && i < widths.size(); ++i) widths[i] = read[i];
    settings.historyColumnsWidth = widths;
    const wxRect history = historyPlacement.Get();
    settings.historyPos = {history.x, history.y};
    settings.historySize = {history.width, history.height};
  }
  settings.history = historyMenuItem->IsChecked();
  return settings;
}

void MainFrame::WriteSettingsFile() {
  wxSetWorkingDirectory(startupFolder);
  const wxString path = wxFileName(SettingsFolder(), SettingsFile::kFileName).GetFullPath();
  std::string reason;
  if (!CollectSettings().Write(path.utf8_string(), reason))
    wxLogError("%s: %s", path, wxString::FromUTF8(reason));
}
