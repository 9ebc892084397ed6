// The collaboration API: the seven endpoints and the owner's pull and revoke. Every function runs
// under the state lock held by its caller and only computes the answer; no socket is touched here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "wifi/etat/etat_collaboration.hpp"
#include "wifi/http/reponse_http.hpp"

namespace okavix::wifi {

inline constexpr std::size_t kProfondeurCorpsMax = 64;  // nesting of a request body; records are flat

// Keys of the address limit: sign-ins and salt look-ups share one, joins have theirs.
inline constexpr std::string_view kPrefixeConnexion = "connexion:";
inline constexpr std::string_view kPrefixeRejoindre = "rejoindre:";
inline const std::string kCleBureau = "rejoindre";  // wrong codes from every address
// `motif_annulation` of the invitations cancelled after too many wrong codes.
inline constexpr std::string_view kMotifCodesErrones = "codes_errones";

struct ContexteApi {
  EtatCollaboration& etat;
  std::uint64_t maintenantMs;
  std::function<void()> sauvegarder;  // writes the state file; failures are the saver's business
  std::string adressePair = {};       // the peer's address: failed sign-ins and joins count per address
  // The owner's window has handed the state key over: a change accepted now is kept sealed in the
  // state file. Until then a change would live in memory only, and the phone keeps it instead.
  bool cleEtatConnue = true;
};

// A colleague's change refused while the state key is not known: a 503, which the phone takes for
// "try again later" and keeps the change for its next pass.
inline constexpr int kCodeCleEtatAttendue = 503;
inline constexpr std::string_view kMessageCleEtatAttendue =
    "Le poste principal n'est pas encore ouvert : la modification reste sur cet appareil et sera renvoyée.";

/**
 * The "429" a sign-in or join from this peer would get now whatever its body says, if any: checked
 * before the body is parsed, so that a peer made to wait costs no parsing.
 */
std::optional<ReponseHttp> refusAvantAnalyse(ContexteApi& c, bool connexion);

ReponseHttp apiInfo(ContexteApi& c);
ReponseHttp apiSalt(ContexteApi& c, std::string_view chaineRequete);
ReponseHttp apiRejoindre(ContexteApi& c, const Json& corps);
ReponseHttp apiLogin(ContexteApi& c, const Json& corps);
ReponseHttp apiLogout(ContexteApi& c, const std::string& jeton);
/**
 * The registers for a signed-in session, with an entity tag drawn from everything the whole answer
 * holds but the revision. `siAucuneCorrespondance` is the request's If-None-Match: when it names the
 * current tag, "304 Not Modified" without a body, and only once the session has passed its check.
 * When the query names the revision the phone holds and its history (`depuis`, `lignee`) and the
 * state can tell what changed since, only that ({nature: "difference"}, see differencesDepuis, with
 * `compte` when the accounts changed); otherwise the whole registers ({nature: "complet"}).
 */
ReponseHttp apiSnapshot(ContexteApi& c, const std::string& jeton, std::string_view siAucuneCorrespondance = {},
                        std::string_view chaineRequete = {});
/**
 * A colleague's change. While the state key is not known (ContexteApi::cleEtatConnue) a new one is
 * refused with kCodeCleEtatAttendue; a repeat of a change already held is answered as delivered.
 */
ReponseHttp apiMutate(ContexteApi& c, const std::string& jeton, const Json& corps);

/**
 * The owner's pull: every pending change, with changed accounts and invitations, and `lot`, the number
 * to confirm once they are stored. Nothing is taken out of the state: see confirmerMutations.
 */
Json tirerMutations(EtatCollaboration& etat, std::uint64_t maintenantMs);

/**
 * The owner stored the batch `lot` of a pull: its changes (numbers up to `lot`) and the account and
 * invitation updates it offered leave the state. True when something left.
 */
bool confirmerMutations(EtatCollaboration& etat, std::uint64_t lot);

/** The value of the first query piece whose key is exactly `cle`, decoded (empty when absent). */
std::string valeurRequete(std::string_view chaineRequete, std::string_view cle);

/**
 * A request body as the handlers see it: any body that is not a JSON object, or that is nested more
 * than kProfondeurCorpsMax levels deep, is an empty object.
 */
Json corpsJson(std::string_view corps);

/**
 * What parsing a request body may take in memory (borneAnalyseJson), 0 for a body that corpsJson
 * does not parse at all: reserved from the server's budget before the body is parsed.
 */
std::size_t borneCorpsJson(std::string_view corps);

/** Does this JSON text open more than `profondeurMax` objects or arrays inside one another? Linear. */
bool imbricationDepasse(std::string_view json, std::size_t profondeurMax);

}  // namespace okavix::wifi
