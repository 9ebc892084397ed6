// Text rules shared by the request reader and the API: decoding, trimming, case folding, comparison.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace okavix::wifi {

/** Space, tab, line feed, carriage return, form feed, vertical tab. */
bool estBlancAscii(char c);

/** `texte` holds exactly `longueur` lower-case hexadecimal digits. */
bool estHexMinuscule(std::string_view texte, std::size_t longueur);

/** Bytes read as UTF-8; every invalid sequence becomes U+FFFD. */
std::string utf8Valide(std::string_view octets);

/** "+" → space, "%" + two hex digits → that byte, any other "%" kept; then read as UTF-8 (invalid replaced). */
std::string decoderComposant(std::string_view brut);

/** Leading and trailing white space removed (ASCII white space and the Unicode spaces of JSON texts). */
std::string rogner(std::string_view texte);

/** Full Unicode lower-casing of a UTF-8 text. */
std::string minusculesUnicode(std::string_view texte);

/** ASCII letters only (header names). */
std::string minusculesAscii(std::string_view texte);

/** The first `nombre` characters (code points) of a UTF-8 text. */
std::string premiersCaracteres(std::string_view texte, std::size_t nombre);

/**
 * Equality of two secrets without an early exit: false when either is empty or their lengths differ,
 * otherwise every byte is compared so the time does not reveal where they differ.
 */
bool egauxTempsConstant(std::string_view a, std::string_view b);

}  // namespace okavix::wifi
