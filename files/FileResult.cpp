#include "files/FileResult.h"

#include <cerrno>

namespace gmxio {

namespace {

enum DocumentFailure { kNotBuilt = 1, kTooLarge = 2 };

// The reasons a file operation fails that do not come from the system.
class DocumentCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "gralmix"; }
  std::string message(int code) const override {
    switch (code) {
      case kNotBuilt:
        return "the sound could not be built";
      case kTooLarge:
        return "the file is too large";
      default:
        return "unknown failure";
    }
  }
};

const std::error_category& Category() {
  static const DocumentCategory category;
  return category;
}

}  // namespace

FileResult FileResult::FromErrno() {
  return FromErrno(errno);
}

FileResult FileResult::FromErrno(int number) {
  // A failure without a number still has to fail.
  return FileResult(std::error_code(number != 0 ? number : EIO, std::system_category()));
}

FileResult FileResult::NotBuilt() {
  return FileResult(std::error_code(kNotBuilt, Category()));
}

FileResult FileResult::TooLarge() {
  return FileResult(std::error_code(kTooLarge, Category()));
}

}  // namespace gmxio
