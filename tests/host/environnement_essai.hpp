// Environment and process helpers shared by the host tests on Linux and Windows.
#pragma once

#include <stdlib.h>

#include <string>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace okavix::essai {

#ifdef _WIN32
/** The variable that names the user's folder: USERPROFILE on Windows, HOME elsewhere. */
inline constexpr const char* kVariableUtilisateur = "USERPROFILE";

inline std::wstring versUtf16(const std::string& texte) {
  std::wstring r(texte.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), r.data(),
                                    static_cast<int>(r.size()));
  r.resize(static_cast<std::size_t>(n));
  return r;
}

/** Sets an environment variable to a UTF-8 value, in the C runtime and in the process environment. */
inline void definirVariable(const char* nom, const std::string& valeur) {
  _wputenv_s(versUtf16(nom).c_str(), versUtf16(valeur).c_str());
}

inline int identifiantProcessus() { return _getpid(); }
#else
inline constexpr const char* kVariableUtilisateur = "HOME";

inline void definirVariable(const char* nom, const std::string& valeur) { ::setenv(nom, valeur.c_str(), 1); }

inline int identifiantProcessus() { return static_cast<int>(::getpid()); }
#endif

}  // namespace okavix::essai
