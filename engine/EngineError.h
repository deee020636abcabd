#pragma once

#include <system_error>

#include "NoiseDesign.h"

namespace noise {

// The engine's result codes as std::error_code values, with a message for each.
const std::error_category& EngineCategory();
std::error_code make_error_code(ResultCode code);

}  // namespace noise

namespace std {
template <>
struct is_error_code_enum<noise::ResultCode> : true_type {};
}  // namespace std
