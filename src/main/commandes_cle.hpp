// The commands that wrap and unwrap the records' data key with the operating system's protector.
//   proteger_cle {cleBase64}    -> {"ok":true,"blobBase64"} | {"ok":false,"raison","message"}
//   deproteger_cle {blobBase64} -> {"ok":true,"cleBase64"}  | {"ok":false,"raison","message"}
// "raison" is "indisponible" (no system key store: ask the owner's password) or "refuse" (the store
// answers but the blob is not ours). A key that is not 32 bytes is a rejection of the call.
// Nothing here logs a key or a blob.
#pragma once

#include <string_view>

#include "main/commandes.hpp"
#include "platform/cle_systeme.hpp"

namespace okavix::cle {

Reponse protegerCle(plateforme::ProtecteurCle& protecteur, std::string_view cleBase64);
Reponse deprotegerCle(plateforme::ProtecteurCle& protecteur, std::string_view blobBase64);

}  // namespace okavix::cle
