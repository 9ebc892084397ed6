/*
 * Reads fields from JSON values without throwing. champ finds a key only inside an object, and
 * each reader turns a missing key or a value of another type into its empty answer.
 */
#include "wifi/http/lecture_json.hpp"

namespace okavix::wifi {

namespace {
const Json* champ(const Json& objet, std::string_view cle) {
  if (!objet.is_object()) return nullptr;
  const auto it = objet.find(cle);
  return it == objet.end() ? nullptr : &*it;
}
}  // namespace

std::string champTexte(const Json& objet, std::string_view cle) {
  const Json* v = champ(objet, cle);
  return v != nullptr && v->is_string() ? v->get<std::string>() : std::string();
}

bool champVrai(const Json& objet, std::string_view cle) {
  const Json* v = champ(objet, cle);
  return v != nullptr && v->is_boolean() && v->get<bool>();
}

std::optional<std::uint64_t> champEntier(const Json& objet, std::string_view cle) {
  const Json* v = champ(objet, cle);
  if (v == nullptr) return std::nullopt;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  // A signed value is accepted only when it is not negative: -1 gives nothing. A float such as 3.0
  // also gives nothing.
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v->get<std::int64_t>());
  return std::nullopt;
}

std::string jsonCompact(const Json& valeur) {
  // An indent of -1 writes everything on one line.
  return valeur.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace okavix::wifi
