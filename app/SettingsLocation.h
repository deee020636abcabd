#pragma once
// Where the window program keeps "settings.ini" and looks for the language marker
// "japanese.ico". Started from a terminal, that is the folder it was started in. Started from
// the desktop (the desktop entry passes --desktop), it starts in the home folder, whose top
// level is no place for either file: it uses kestrune/ under the XDG configuration folder
// ($XDG_CONFIG_HOME, or ~/.config when that is unset, empty or not an absolute path), made when
// missing. Every reader of these files asks Folder(); nothing else decides it.

#include <string>

class SettingsLocation {
 public:
  // The first argument of the window program that chooses the configuration folder.
  static constexpr const char* kDesktopOption = "--desktop";
  // The folder's name under the XDG configuration folder.
  static constexpr const char* kFolderName = "kestrune";

  // The settings folder, without a trailing slash. In the desktop mode it is created (0700,
  // with any missing parent) when missing; a failure to create it shows later, when its files
  // are read or written. In the start-folder mode, and in the desktop mode when neither
  // variable gives an absolute path, it is the current folder at the call.
  static std::string Folder();

  // Chooses the mode for the rest of the run (the start folder until then).
  static void UseConfigurationFolder(bool use);
  static bool UsesConfigurationFolder();

  // The desktop mode's folder for these environment values (null: unset); empty when neither
  // gives an absolute path.
  static std::string ConfigurationFolder(const char* xdgConfigHome, const char* home);
};
