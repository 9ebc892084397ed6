/*
 * Finds the IPv4 address through which this machine reaches the local network: for each fixed
 * destination in turn, the probe reports which local address a UDP socket would use, and the first
 * acceptable one is returned in dotted decimal. The probe is a parameter, so choisirAdresseReseau
 * runs with sondeUdp or a test function.
 */
#include "wifi/reseau/adresse_reseau.hpp"

#include <array>
#include <charconv>

#include "platform/sockets.hpp"

namespace okavix::wifi {

namespace {
constexpr std::array<std::string_view, 7> kDestinations{"192.168.1.1:80", "192.168.0.1:80",  "192.168.137.1:80",
                                                        "192.168.43.1:80", "10.0.0.1:80", "172.16.0.1:80",
                                                        "8.8.8.8:80"};
}  // namespace

const std::span<const std::string_view> kDestinationsSonde{kDestinations};

bool adresseLocaleAcceptable(std::uint32_t adresse) {
  if ((adresse >> 24) == 127) return false;
  if (adresse == 0) return false;
  // (169 << 8) | 254 is the top 16 bits shared by every link-local address.
  if ((adresse >> 16) == ((169u << 8) | 254u)) return false;
  return true;
}

std::string enPointe(std::uint32_t adresse) {
  return std::to_string(adresse >> 24) + "." + std::to_string((adresse >> 16) & 0xFF) + "." +
         std::to_string((adresse >> 8) & 0xFF) + "." + std::to_string(adresse & 0xFF);
}

std::string choisirAdresseReseau(const SondeAdresse& sonde) {
  for (const std::string_view destination : kDestinationsSonde) {
    const auto adresse = sonde(destination);
    if (adresse && adresseLocaleAcceptable(*adresse)) return enPointe(*adresse);
  }
  // Loopback is the fallback when no destination yields an acceptable address.
  return "127.0.0.1";
}

std::optional<std::uint32_t> sondeUdp(std::string_view destination) {
  const std::size_t deuxPoints = destination.rfind(':');
  if (deuxPoints == std::string_view::npos) return std::nullopt;
  const std::string hote(destination.substr(0, deuxPoints));
  unsigned port = 0;
  const std::string_view textePort = destination.substr(deuxPoints + 1);
  // A port text that does not parse leaves port at 0.
  std::from_chars(textePort.data(), textePort.data() + textePort.size(), port);

  return plateforme::adresseLocaleVers(hote, static_cast<std::uint16_t>(port));
}

std::string nomMachineSysteme() { return plateforme::nomMachine(); }

}  // namespace okavix::wifi
