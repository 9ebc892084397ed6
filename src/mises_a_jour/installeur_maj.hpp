// Rules of a downloaded installer: its file name, the expected digest, the size, header and
// digest checks, and the French texts of the update commands. No I/O here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"
#include "platform/plateforme.hpp"

namespace okavix::mises_a_jour {

inline constexpr std::string_view kRefusManifeste = "Destination manifeste non autorisée (UNI-33).";
inline constexpr std::string_view kRefusTelechargement = "Destination de téléchargement non autorisée (UNI-33).";
inline constexpr std::string_view kEmpreinteAttendueInvalide = "Empreinte SHA-256 attendue invalide.";
inline constexpr std::string_view kTelechargementEnCours =
    "Un téléchargement de mise à jour est déjà en cours. Patientez jusqu'à sa fin avant d'en lancer un autre.";
inline constexpr std::string_view kDossierInaccessible = "Dossier updates inaccessible : ";
inline constexpr std::string_view kTelechargementImpossible = "Téléchargement impossible : ";
inline constexpr std::string_view kTelechargementInterrompu = "Téléchargement interrompu. Appuyez sur Réessayer.";
inline constexpr std::string_view kLectureImpossible = "Lecture du fichier impossible : ";
inline constexpr std::string_view kInstalleurInvalide =
    "Installeur invalide supprimé automatiquement. Vos données sont intactes.";
inline constexpr std::string_view kEmpreinteRefusee =
    "Contrôle SHA-256 refusé : fichier supprimé automatiquement. Vos données sont intactes.";
inline constexpr std::string_view kOuvertureImpossible = "Ouverture de l'installeur impossible : ";

/** An installer shorter than this is refused whatever its header. */
inline constexpr std::size_t kTailleMinimale = 1024;

/** The expected digest trimmed and with ASCII letters in lower case (only its length is checked). */
std::string normaliserEmpreinte(std::string_view sha256Attendu);

/**
 * The installer's file name: `nomFichier` sanitised as every exported file name (default
 * "okavix-update-setup"), with the installer kind's extension appended when it does not already
 * end with it (compared without case, the given case kept).
 */
std::string nomInstalleur(std::string_view nomFichier, const plateforme::TypeInstalleur& type);

/** Size, then header, then digest (already computed, lower-case hexadecimal); the French refusal. */
Statut controlerInstalleur(std::string_view contenu, std::string_view empreinteCalculee,
                           std::string_view empreinteAttendue, const plateforme::TypeInstalleur& type);

/** The success message: the checked installer started, the user's data kept. */
std::string messageInstalleurLance(const plateforme::TypeInstalleur& type);

}  // namespace okavix::mises_a_jour
