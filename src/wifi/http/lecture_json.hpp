// Tolerant field reads: a missing field or one of another JSON type counts as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace okavix::wifi {

using Json = nlohmann::json;

/** The text of `cle`, or the empty text. */
std::string champTexte(const Json& objet, std::string_view cle);

/** True only when `cle` holds the boolean true. */
bool champVrai(const Json& objet, std::string_view cle);

/** A non-negative integer held by `cle`, or nothing. */
std::optional<std::uint64_t> champEntier(const Json& objet, std::string_view cle);

/** Compact serialisation; bytes that are not UTF-8 are replaced rather than failing. */
std::string jsonCompact(const Json& valeur);

}  // namespace okavix::wifi
