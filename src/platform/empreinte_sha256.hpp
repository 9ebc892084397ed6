// SHA-256 of a byte string, through libcrypto.
#pragma once

#include <string>
#include <string_view>

namespace okavix::plateforme {

/** 64 lower-case hexadecimal characters. */
std::string empreinteSha256(std::string_view octets);

}  // namespace okavix::plateforme
