/*
 * Seals the pending changes into a JSON block {v, nonce, donnees} with AES-GCM under a state key,
 * and opens such blocks again. At load, ouvrirMutationsConservees tries one key on the sealed
 * block read from the state file and on every block no earlier key opened. What opens is replayed
 * through reprendreMutations, and the rest is kept for a later key.
 */
#include "wifi/etat/mutations_chiffrees.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "fichiers/encodage_base64.hpp"
#include "fichiers/nom_fichier.hpp"
#include "platform/plateforme.hpp"
#include "wifi/etat/etat_collaboration.hpp"

namespace okavix::wifi {

namespace {

// Bound into the seal: the key sealing anything else never opens this member, nor the reverse.
constexpr std::string_view kDonneesAssociees = "okavix/wifi_state/mutations_chiffrees/v1";

/** The member's base64 text, decoded; nothing when it is not a string of that alphabet within the bound. */
std::optional<std::string> octetsDuMembre(const Json& bloc, const char* cle, std::size_t octetsMax) {
  if (!bloc.contains(cle) || !bloc[cle].is_string()) return std::nullopt;
  const auto& texte = bloc[cle].get_ref<const std::string&>();
  // The length is checked before decoding, so an oversized member costs no decoding work.
  if (texte.size() > octetsMax) return std::nullopt;
  auto octets = fichiers::decoderBase64Strict(texte);
  // Only the form this program writes: anything after the padding, or a padding out of place, is not it.
  if (!octets || fichiers::encoderBase64(octets.valeur()) != texte) return std::nullopt;
  return std::move(octets).valeur();
}

}  // namespace

std::optional<Json> scellerMutations(const std::vector<MutationEnAttente>& mutations, const CleEtat& cle) {
  plateforme::NonceGcm nonce{};
  // A fresh random nonce is drawn for each seal, and without the random source nothing is sealed.
  if (!plateforme::octetsAleatoires(nonce.data(), nonce.size())) return std::nullopt;
  Json liste = Json::array();
  for (const MutationEnAttente& mutation : mutations) liste.push_back(versJson(mutation));
  const auto scelle = plateforme::chiffrerAesGcm(cle, nonce, jsonCompact(liste), kDonneesAssociees);
  if (!scelle) return std::nullopt;
  std::string donnees = fichiers::encoderBase64(*scelle);
  if (donnees.size() > kOctetsBlocChiffreMax) return std::nullopt;  // could not be opened again
  return Json{{"v", kVersionMutationsChiffrees},
              {"nonce", fichiers::encoderBase64(std::string_view(reinterpret_cast<const char*>(nonce.data()), nonce.size()))},
              {"donnees", std::move(donnees)}};
}

std::optional<std::vector<MutationEnAttente>> ouvrirMutations(const Json& bloc, const CleEtat& cle, std::size_t octetsMax) {
  // A block that is not an object, or has another version, is refused before any decoding.
  if (!bloc.is_object() || champEntier(bloc, "v") != kVersionMutationsChiffrees) return std::nullopt;
  const auto nonceLu = octetsDuMembre(bloc, "nonce", octetsMax);
  const auto donnees = octetsDuMembre(bloc, "donnees", octetsMax);
  if (!nonceLu || nonceLu->size() != plateforme::kOctetsNonceGcm || !donnees) return std::nullopt;
  plateforme::NonceGcm nonce{};
  std::copy(nonceLu->begin(), nonceLu->end(), nonce.begin());
  const auto clair = plateforme::dechiffrerAesGcm(cle, nonce, *donnees, kDonneesAssociees);
  if (!clair) return std::nullopt;
  const Json liste = Json::parse(*clair, nullptr, false);
  if (!liste.is_array()) return std::nullopt;
  std::vector<MutationEnAttente> mutations;
  for (const Json& entree : liste) {
    // An entry that does not read as a change is skipped while the others are still returned, and
    // an empty list is a success.
    if (auto mutation = mutationDepuisJson(entree)) mutations.push_back(std::move(*mutation));
  }
  return mutations;
}

std::size_t ouvrirMutationsConservees(EtatCollaboration& etat, const CleEtat& cle) {
  std::vector<Json> blocs;
  if (etat.mutationsScelleesLues) blocs.push_back(std::move(*etat.mutationsScelleesLues));
  // Both held places are emptied before trying. A block that opens is no longer kept, and one that
  // does not, the sealed block read included, ends up in mutationsIllisibles.
  etat.mutationsScelleesLues.reset();
  for (Json& bloc : etat.mutationsIllisibles) blocs.push_back(std::move(bloc));
  etat.mutationsIllisibles = Json::array();
  std::vector<MutationEnAttente> reprises;
  for (Json& bloc : blocs) {
    auto ouvertes = ouvrirMutations(bloc, cle);
    if (!ouvertes) {
      etat.mutationsIllisibles.push_back(std::move(bloc));  // never dropped: another key may open it
      continue;
    }
    for (MutationEnAttente& mutation : *ouvertes) reprises.push_back(std::move(mutation));
  }
  reprendreMutations(etat, std::move(reprises));
  // The number of blocks still unopened, 0 when this key opened them all.
  return etat.mutationsIllisibles.size();
}

}  // namespace okavix::wifi
