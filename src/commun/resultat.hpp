// One outcome type for the whole host: a value, or the French error text shown to the user.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace okavix {

/** The French error text of a failed operation. */
struct Erreur {
  std::string message;
};

inline Erreur erreur(std::string message) { return Erreur{std::move(message)}; }

/** Marker for operations that give nothing on success. */
struct Rien {};

/**
 * A value of type T, or an Erreur. Built implicitly from either, so a function returns
 * `valeur` or `erreur("…")` without naming the type.
 */
template <typename T>
class [[nodiscard]] Resultat {
 public:
  Resultat(T valeur) : contenu_(std::in_place_index<0>, std::move(valeur)) {}  // NOLINT(google-explicit-constructor)
  Resultat(Erreur e) : contenu_(std::in_place_index<1>, std::move(e)) {}       // NOLINT(google-explicit-constructor)

  bool ok() const { return contenu_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& valeur() const& { return std::get<0>(contenu_); }
  T& valeur() & { return std::get<0>(contenu_); }
  T&& valeur() && { return std::get<0>(std::move(contenu_)); }

  /** The error text; only meaningful when !ok(). */
  const std::string& erreur() const { return std::get<1>(contenu_).message; }

 private:
  std::variant<T, Erreur> contenu_;
};

/** Success with nothing to return, or an error. */
using Statut = Resultat<Rien>;
inline Statut succes() { return Rien{}; }

}  // namespace okavix
