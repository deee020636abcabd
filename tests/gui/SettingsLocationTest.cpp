// Where the window program keeps settings.ini and looks for the language marker, and what its
// command line asks for.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/KSTRApp.h"
#include "app/SettingsLocation.h"
#include "tests/gui/GuiTestSupport.h"
#include "ui/TextTables.h"

namespace {

// Sets (or unsets, with null) an environment variable for the scope.
class ScopedVariable {
 public:
  // Any current value is saved before the change, so the destructor can restore it. A null value
  // unsets the variable. name_ keeps only the pointer, so the name must outlive the object, as the
  // string literals used here do.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Restores the saved value, or unsets the variable if it was unset at construction, so no test
  // leaves its environment to the next.
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Switches the configuration-folder mode on for the scope and back off after it, so the next test
// starts outside that mode, as the ASSERT in the second test requires.
class ScopedDesktopMode {
 public:
  ScopedDesktopMode() { SettingsLocation::UseConfigurationFolder(true); }
  ~ScopedDesktopMode() { SettingsLocation::UseConfigurationFolder(false); }
};

// Returns the permission bits, including setuid, setgid and sticky, or 0 when stat fails, so a
// missing folder never equals 0700.
unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// An absolute XDG_CONFIG_HOME wins, with trailing slashes dropped: "/srv/cfg//" gives
// "/srv/cfg/kestrune". Otherwise HOME plus "/.config" is used. When neither is absolute the result
// is "".
TEST(SettingsLocation, ConfigurationFolderComesFromXdgConfigHomeElseHome) {
  const struct {
    const char* xdgConfigHome;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/srv/cfg", "/home/ann", "/srv/cfg/kestrune"},
      {"/srv/cfg//", "/home/ann", "/srv/cfg/kestrune"},
      {nullptr, "/home/ann", "/home/ann/.config/kestrune"},
      {"", "/home/ann/", "/home/ann/.config/kestrune"},
      {"cfg", "/home/ann", "/home/ann/.config/kestrune"},  // not absolute: ignored
      {"/", "/home/ann", "/kestrune"},
      {nullptr, "/", "/.config/kestrune"},
      {nullptr, nullptr, ""},
      {"cfg", "ann", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xdgConfigHome ? c.xdgConfigHome : "(unset)") + " " +
                 (c.home ? c.home : "(unset)"));
    EXPECT_EQ(SettingsLocation::ConfigurationFolder(c.xdgConfigHome, c.home), c.expected);
  }
}

// From a terminal the settings folder is the current folder, so japanese.ico there selects
// Japanese, and the configuration folder is not created.
TEST(SettingsLocation, StartFolderFromATerminalConfigurationFolderFromTheDesktop) {
  guitest::ScopedTempCurrentFolder folder;
  const std::string start = std::filesystem::current_path().string();
  const std::string config = start + "/made/later";
  ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
  std::ofstream("japanese.ico").close();

  ASSERT_FALSE(SettingsLocation::UsesConfigurationFolder());
  EXPECT_EQ(SettingsLocation::Folder(), start);
  EXPECT_EQ(KSTRApp::ChooseLanguage(), texts::kJapanese);
  EXPECT_FALSE(std::filesystem::exists(config)) << "nothing is made from a terminal";

  // The first Folder() call in this mode creates "made", "made/later" and "kestrune", each with
  // mode 0700.
  ScopedDesktopMode desktop;
  EXPECT_EQ(SettingsLocation::Folder(), config + "/kestrune");
  // Made with every missing parent, private to the user.
  EXPECT_EQ(ModeOf(start + "/made"), 0700u);
  EXPECT_EQ(ModeOf(config), 0700u);
  EXPECT_EQ(ModeOf(config + "/kestrune"), 0700u);
  // The marker in the start folder no longer counts; the one beside the settings does.
  EXPECT_EQ(KSTRApp::ChooseLanguage(), texts::kEnglish);
  std::ofstream(config + "/kestrune/japanese.ico").close();
  EXPECT_EQ(KSTRApp::ChooseLanguage(), texts::kJapanese);
  // An existing folder keeps its mode.
  ::chmod((config + "/kestrune").c_str(), 0755);
  EXPECT_EQ(SettingsLocation::Folder(), config + "/kestrune");
  EXPECT_EQ(ModeOf(config + "/kestrune"), 0755u);
}

// With both variables unset, ConfigurationFolder gives "", so Folder() falls back to the current
// folder.
TEST(SettingsLocation, DesktopModeWithoutAnyUsableVariableKeepsTheStartFolder) {
  guitest::ScopedTempCurrentFolder folder;
  ScopedVariable xdg("XDG_CONFIG_HOME", nullptr);
  ScopedVariable home("HOME", nullptr);
  ScopedDesktopMode desktop;
  EXPECT_EQ(SettingsLocation::Folder(), std::filesystem::current_path().string());
}

// Only a first argument of exactly "--desktop" sets desktop mode. Every later argument is a file,
// even one starting with "-" or a second "--desktop". A relative path is joined to the current
// folder without expanding "~", and an empty argument is dropped.
TEST(WindowProgramArguments, AnOptionalDesktopFirstThenOnlyFiles) {
  guitest::ScopedTempCurrentFolder folder;
  const wxString here = wxString(std::filesystem::current_path().string()) + "/";
  const struct {
    std::vector<const char*> args;
    bool desktop;
    std::vector<wxString> files;
  } cases[] = {
      {{}, false, {}},
      {{"--desktop"}, true, {}},
      {{"--desktop", "a.gralmix", "/srv/b.gralmix"}, true, {here + "a.gralmix", "/srv/b.gralmix"}},
      {{"a.gralmix", "--desktop"}, false, {here + "a.gralmix", here + "--desktop"}},
      {{"--help", "-", "--display=:1", "~/c.gralmix", ""},
       false,
       {here + "--help", here + "-", here + "--display=:1", here + "~/c.gralmix"}},
      {{"--desktop", "--desktop"}, true, {here + "--desktop"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    wxVector<wxString> args;
    for (const char* arg : c.args) args.push_back(arg);
    const KSTRApp::Arguments read = KSTRApp::ReadArguments(args);
    EXPECT_EQ(read.desktop, c.desktop);
    EXPECT_EQ(std::vector<wxString>(read.files.begin(), read.files.end()), c.files);
  }
}

}  // namespace
