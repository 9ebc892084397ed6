/*
 * Encodes bytes as padded standard base64, the inverse of decoderBase64Strict. Each full group of
 * three bytes becomes four characters. A last group of one or two bytes becomes two or three
 * characters plus "=" padding.
 */
#include "fichiers/encodage_base64.hpp"

#include <cstdint>

namespace okavix::fichiers {

std::string encoderBase64(std::string_view octets) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string texte;
  texte.reserve((octets.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto octet = [&](std::size_t j) { return static_cast<std::uint32_t>(static_cast<unsigned char>(octets[j])); };
  for (; i + 3 <= octets.size(); i += 3) {
    const std::uint32_t groupe = octet(i) << 16 | octet(i + 1) << 8 | octet(i + 2);
    for (int decalage = 18; decalage >= 0; decalage -= 6) texte += kAlphabet[(groupe >> decalage) & 0x3F];
  }
  const std::size_t reste = octets.size() - i;
  if (reste == 0) return texte;
  // With one byte left, for example 0xFF, the group is 0xFF0000, which gives indices 63 and 48,
  // that is "/w", followed by "==".
  const std::uint32_t groupe = octet(i) << 16 | (reste == 2 ? octet(i + 1) << 8 : 0);
  texte += kAlphabet[(groupe >> 18) & 0x3F];
  texte += kAlphabet[(groupe >> 12) & 0x3F];
  texte += reste == 2 ? kAlphabet[(groupe >> 6) & 0x3F] : '=';
  texte += '=';
  return texte;
}

}  // namespace okavix::fichiers
