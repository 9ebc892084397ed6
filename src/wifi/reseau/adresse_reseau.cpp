#include "wifi/reseau/adresse_reseau.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <charconv>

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
  return "127.0.0.1";
}

std::optional<std::uint32_t> sondeUdp(std::string_view destination) {
  const std::size_t deuxPoints = destination.rfind(':');
  if (deuxPoints == std::string_view::npos) return std::nullopt;
  const std::string hote(destination.substr(0, deuxPoints));
  unsigned port = 0;
  const std::string_view textePort = destination.substr(deuxPoints + 1);
  std::from_chars(textePort.data(), textePort.data() + textePort.size(), port);

  sockaddr_in distante{};
  distante.sin_family = AF_INET;
  distante.sin_port = htons(static_cast<std::uint16_t>(port));
  if (inet_pton(AF_INET, hote.c_str(), &distante.sin_addr) != 1) return std::nullopt;

  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in locale{};
  locale.sin_family = AF_INET;
  locale.sin_addr.s_addr = htonl(INADDR_ANY);
  std::optional<std::uint32_t> resultat;
  socklen_t longueur = sizeof locale;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&locale), sizeof locale) == 0 &&
      ::connect(fd, reinterpret_cast<sockaddr*>(&distante), sizeof distante) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&locale), &longueur) == 0 && locale.sin_family == AF_INET) {
    resultat = ntohl(locale.sin_addr.s_addr);
  }
  ::close(fd);
  return resultat;
}

std::string nomMachineSysteme() {
  char nom[256] = {};
  if (::gethostname(nom, sizeof nom - 1) != 0) return {};
  return nom;
}

}  // namespace okavix::wifi
