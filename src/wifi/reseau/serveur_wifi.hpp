// The collaboration server's sockets: the listener, the accept thread and one thread per connection.
#pragma once

#include <cstdint>

#include "commun/resultat.hpp"

namespace okavix {
struct WifiRuntime;
}

namespace okavix::wifi {

/**
 * Binds the listener (port p to p+9, then a port chosen by the system), stores ip and port and starts
 * the accept thread. The running flag must be false. Success, or the French error text.
 */
Statut ouvrirServeur(WifiRuntime& runtime, std::uint16_t port);

/** Asks the accept thread to stop; returns at once (the thread notices within one wait). */
void demanderArret(WifiRuntime& runtime);

}  // namespace okavix::wifi
