// Standard base64 with padding, as binary content crosses the command bridge.
#pragma once

#include <string>
#include <string_view>

namespace okavix {

inline std::string encoderBase64(std::string_view octets) {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string texte;
  // (n + 2) / 3 * 4 is the exact output length: 4 bytes make 2 groups, which is 8 characters.
  texte.reserve((octets.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < octets.size(); i += 3) {
    const std::size_t reste = octets.size() - i;
    // Up to three bytes are packed into a 24-bit group; missing bytes stay zero.
    unsigned groupe = static_cast<unsigned char>(octets[i]) << 16;
    if (reste > 1) groupe |= static_cast<unsigned char>(octets[i + 1]) << 8;
    if (reste > 2) groupe |= static_cast<unsigned char>(octets[i + 2]);
    texte.push_back(kAlphabet[(groupe >> 18) & 63]);
    texte.push_back(kAlphabet[(groupe >> 12) & 63]);
    // A short last group pads with '='. For "M" (0x4D) the group is 0x4D0000, the indices are 19
    // and 16, and the output is "TQ==".
    texte.push_back(reste > 1 ? kAlphabet[(groupe >> 6) & 63] : '=');
    texte.push_back(reste > 2 ? kAlphabet[groupe & 63] : '=');
  }
  return texte;
}

}  // namespace okavix
