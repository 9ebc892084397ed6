// Which Host header names this machine. A web page a user visits can point a name of its own at this
// machine's address (DNS rebinding) and then drive the API from the user's browser; its requests still
// carry that foreign name, so only names that can only mean this machine are served.
#pragma once

#include <string_view>

namespace okavix::wifi {

/**
 * An IP address literal (IPv4 dotted or IPv6 in brackets), "localhost" or a name under ".localhost",
 * or the machine's own host name (or its first label) alone or followed by ".local". Letters in any
 * case; a port and one final dot are allowed. An empty `nomMachine` matches no name.
 */
bool hoteAutorise(std::string_view hote, std::string_view nomMachine);

}  // namespace okavix::wifi
