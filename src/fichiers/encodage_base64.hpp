// Standard base64 with padding, the form binary content takes in JSON (its reading is decoderBase64Strict).
#pragma once

#include <string>
#include <string_view>

namespace okavix::fichiers {

std::string encoderBase64(std::string_view octets);

}  // namespace okavix::fichiers
