// The records' data key wrapped by the operating system for the signed-in system user, so that the
// program opens its data at start without asking anything. Here: a wrapping key of this
// installation kept in the user's keyring (Secret Service); on Windows: DPAPI.
// cle_systeme_linux.cpp and cle_systeme_windows.cpp give the system's own protector.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace okavix::plateforme {

/** Length in bytes of the data key (AES-256). */
inline constexpr std::size_t kTailleCleDonnees = 32;

/** Why a key could not be wrapped or unwrapped; the front end branches on it. */
enum class RaisonEchecCle {
  /** No system key store answers (no session bus, no keyring, locked): ask the owner's password. */
  Indisponible,
  /** The store answers but this blob is not ours: another user, another computer, damaged. */
  Refuse,
};

struct EchecCle {
  RaisonEchecCle raison;
  std::string message;  // French, for the user; never holds a key or a blob
};

/** Bytes on success (a blob, or a key), or why not. */
using ResultatCle = std::variant<std::string, EchecCle>;

class ProtecteurCle {
 public:
  virtual ~ProtecteurCle() = default;
  /** Wraps a data key of kTailleCleDonnees bytes into an opaque blob. */
  virtual ResultatCle proteger(std::string_view cle) = 0;
  /** Gives back the data key a blob of proteger holds. */
  virtual ResultatCle deproteger(std::string_view blob) = 0;
};

/** This system's protector for the current user; lives as long as the process. */
ProtecteurCle& protecteurCleSysteme();

}  // namespace okavix::plateforme
