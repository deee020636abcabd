/*
 * Gives the engine's ResultCode values a std::error_category, so a code converts to a
 * std::error_code that carries a readable message. make_error_code pairs each code with the one
 * category object that EngineCategory returns.
 */
#include "EngineError.h"

#include <string>

namespace noise {

namespace {

class EngineErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "noise engine"; }

  std::string message(int code) const override {
    switch (code) {
      case ResultOk:
        return "success";
      case ResultDataEnded:
        return "the design ends inside a value";
      case ResultVersionTooNew:
        return "version newer than supported";
      case ResultOutOfRange:
        return "a count or type out of range";
      case ResultBadMagic:
        return "not a design";
      case ResultBadLayerCount:
        return "too many layers";
      case ResultOutOfMemory:
        return "out of memory";
      case ResultUnsupportedBits:
        return "unsupported bits per sample";
      case ResultNotReady:
        return "the synthesizer is not available";
      case ResultUnsupportedFormat:
        return "unsupported quality";
      default:
        // Any int without its own case still gets a message that names its number, e.g. 42 gives
        // "engine error 42".
        return "engine error " + std::to_string(code);
    }
  }
};

}  // namespace

const std::error_category& EngineCategory() {
  // A function-local static is built once on first use, and its construction is thread-safe. Every
  // call returns the same object, which matters because error_code compares categories by address.
  static const EngineErrorCategory category;
  return category;
}

std::error_code make_error_code(ResultCode code) {
  return {static_cast<int>(code), EngineCategory()};
}

}  // namespace noise
