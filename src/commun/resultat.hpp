// One outcome type for the whole host: a value, or the French error text shown to the user.
#pragma once

#include <concepts>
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

template <typename T>
class Resultat;

namespace detail {
template <typename U>
inline constexpr bool kEstResultat = false;
template <typename U>
inline constexpr bool kEstResultat<Resultat<U>> = true;
}  // namespace detail

/**
 * A value of type T, or an Erreur. Built implicitly from either (or from anything T is built
 * from), so a function returns `valeur` or `erreur("…")` without naming the type.
 */
template <typename T>
class [[nodiscard]] Resultat {
 public:
  Resultat(T valeur) : contenu_(std::in_place_index<0>, std::move(valeur)) {}  // NOLINT(google-explicit-constructor)
  Resultat(Erreur e) : contenu_(std::in_place_index<1>, std::move(e)) {}       // NOLINT(google-explicit-constructor)

  /** From anything a T is built from: `Resultat<std::optional<std::string>> r = texte;`. */
  template <typename U>
    requires(!std::same_as<std::remove_cvref_t<U>, T> && !std::same_as<std::remove_cvref_t<U>, Erreur> &&
             !detail::kEstResultat<std::remove_cvref_t<U>> && std::constructible_from<T, U &&>)
  Resultat(U&& valeur)  // NOLINT(google-explicit-constructor)
      : contenu_(std::in_place_index<0>, std::forward<U>(valeur)) {}

  /** From the outcome of another type whose value converts: the error passes unchanged. */
  template <typename U>
    requires(!std::same_as<U, T> && std::constructible_from<T, U &&>)
  Resultat(Resultat<U> autre)  // NOLINT(google-explicit-constructor)
      : contenu_(autre.ok() ? decltype(contenu_)(std::in_place_index<0>, std::move(autre).valeur())
                            : decltype(contenu_)(std::in_place_index<1>, Erreur{autre.erreur()})) {}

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
