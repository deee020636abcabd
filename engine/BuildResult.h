#pragma once

#include <system_error>

#include "EngineError.h"
#include "NoiseDesign.h"

namespace noise {

// What a build came to: true on success, otherwise the engine's reason.
class BuildResult {
 public:
  BuildResult(ResultCode code = ResultOk) : code_(code) {}

  bool ok() const { return code_ == ResultOk; }
  explicit operator bool() const { return ok(); }
  ResultCode code() const { return code_; }
  // Empty on success; otherwise the reason in the engine's category.
  std::error_code error() const { return ok() ? std::error_code() : make_error_code(code_); }

 private:
  ResultCode code_;
};

}  // namespace noise
