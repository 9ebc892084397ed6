// The address under which this machine is reachable on the local network.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace okavix::wifi {

/** Destinations tried in order; a UDP connect to them sends nothing, it only picks the interface. */
extern const std::span<const std::string_view> kDestinationsSonde;

/** IPv4 (host byte order) usable as the local-network address: not 127.x, not 0.0.0.0, not 169.254.x. */
bool adresseLocaleAcceptable(std::uint32_t adresse);

/** Local IPv4 address (host order) of a UDP socket connected to "a.b.c.d:port", or nothing. */
using SondeAdresse = std::function<std::optional<std::uint32_t>(std::string_view destination)>;

/** The first acceptable address the probe gives, in dotted decimal; "127.0.0.1" when none. */
std::string choisirAdresseReseau(const SondeAdresse& sonde);

/** The probe through the system's UDP sockets. */
std::optional<std::uint32_t> sondeUdp(std::string_view destination);

std::string enPointe(std::uint32_t adresse);

/** This machine's host name as the system gives it ("" when it cannot). */
std::string nomMachineSysteme();

}  // namespace okavix::wifi
