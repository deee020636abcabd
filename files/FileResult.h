#pragma once

#include <string>
#include <system_error>

namespace gmxio {

// The outcome of a file operation: success, or the reason it failed. The reason is a
// std::error_code; for failures of the system (no space left, permission denied, a read-only file
// system, ...) it is in std::system_category and message() is the system's own text.
// A few failures that are not the system's have their own codes (see the factory functions).
//
// Converts to true on success, so `if (!sound.Save(name))` reads as before:
//   if (gmxio::FileResult r = sound.Save(name); !r) Show("Failed to write the file. " +
//   r.message());
class FileResult {
 public:
  FileResult() = default;  // success
  explicit FileResult(std::error_code error) : error_(error) {}

  // The failure errno describes (errno itself when no number is given).
  static FileResult FromErrno();
  static FileResult FromErrno(int number);
  // Not the system's: there was no built sound to write ("the sound could not be built").
  static FileResult NotBuilt();
  // Not the system's: the file holds more than the reader takes ("the file is too large").
  static FileResult TooLarge();

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const std::error_code& error() const { return error_; }
  // The reason in words, e.g. "No space left on device"; empty on success.
  std::string message() const { return error_ ? error_.message() : std::string(); }

 private:
  std::error_code error_;
};

}  // namespace gmxio
