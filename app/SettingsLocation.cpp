/*
 * Works out where the settings live. A file-local flag set by UseConfigurationFolder chooses
 * between the XDG-based folder, made on every Folder call, and the current folder;
 * ConfigurationFolder only builds the path from the values it is given.
 */
#include "app/SettingsLocation.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

bool useConfigurationFolder = false;

bool IsAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// mkdir -p with mode 0700 for the folders it makes.
void MakeFolders(const std::string& path) {
  std::string::size_type slash = 0;
  do {
    // Searching from slash + 1 skips the leading '/', so "/a/b" makes "/a", then "/a/b"; the first
    // failure other than EEXIST stops it.
    slash = path.find('/', slash + 1);
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
  } while (slash != std::string::npos);
}

}  // namespace

std::string SettingsLocation::ConfigurationFolder(const char* xdgConfigHome, const char* home) {
  std::string base;
  if (IsAbsolute(xdgConfigHome))
    base = WithoutTrailingSlashes(xdgConfigHome);
  else if (IsAbsolute(home))
    base = WithoutTrailingSlashes(home) + (std::string(home) == "/" ? ".config" : "/.config");
  else
    return {};
  // XDG_CONFIG_HOME "///" trims to "/", and clearing it gives "/kestrune" instead of "//kestrune".
  if (base == "/") base.clear();
  return base + "/" + kFolderName;
}

std::string SettingsLocation::Folder() {
  if (useConfigurationFolder) {
    const std::string folder =
        ConfigurationFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!folder.empty()) {
      MakeFolders(folder);
      return folder;
    }
  }
  std::error_code error;
  // If the current folder cannot be read, the path is empty and so is the result.
  return std::filesystem::current_path(error).string();
}

void SettingsLocation::UseConfigurationFolder(bool use) {
  useConfigurationFolder = use;
}

bool SettingsLocation::UsesConfigurationFolder() {
  return useConfigurationFolder;
}
