// Here the data key is wrapped under a wrapping key that the user's keyring keeps (Secret Service).
#include "platform/cle_systeme.hpp"
#include "platform/trousseau_secret.hpp"

namespace okavix::plateforme {

ProtecteurCle& protecteurCleSysteme() {
  static TrousseauSecret trousseau;
  static ProtecteurParTrousseau protecteur(trousseau);
  return protecteur;
}

}  // namespace okavix::plateforme
