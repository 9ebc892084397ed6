// What the Windows shell is asked to open, in the form its execute call receives it. The call
// itself can be replaced, so tests see the request without starting a real program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace okavix::plateforme {

/** One request to the shell's execute call (ShellExecuteW), in UTF-16. */
struct DemandeShell {
  std::wstring verbe;                       // "open"
  std::wstring cible;                       // the file or address, one argument
  std::optional<std::wstring> parametres;   // a command line for the target: never given
};

/** The execute call: its result as ShellExecuteW's (above 32: success, else an error code). */
using ExecutionShell = std::function<std::intptr_t(const DemandeShell&)>;

/** Replaces the execute call (an empty function: the system's own again); returns the previous one. */
ExecutionShell remplacerExecutionShell(ExecutionShell remplacante);

}  // namespace okavix::plateforme
