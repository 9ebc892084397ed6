// The one object shared by the host's collaboration commands and server.
#pragma once

#include <atomic>
#include <mutex>

namespace okavix {

/** Running flag of the collaboration server and its lock-guarded state. */
struct WifiRuntime {
  std::atomic<bool> enCours{false};
  std::mutex verrou;
};

}  // namespace okavix
