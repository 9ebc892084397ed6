/*
 * Checks and dispatches calls from the front end to named commands. A call is looked up by name in
 * a table, and each declared argument is converted from JSON to its declared type and stored in an
 * Arguments map. The body then runs either inline or on a detached thread, and either way the
 * answer goes through the Repondre callback once. decrireTable exports the same table as JSON so
 * the front end can type its calls.
 */
#include "main/commandes.hpp"

#include <exception>
#include <stdexcept>
#include <thread>

namespace okavix {

void Arguments::definir(std::string_view nom, ValeurArgument valeur) {
  valeurs_.insert_or_assign(std::string(nom), std::move(valeur));
}

const std::string& Arguments::texte(std::string_view nom) const {
  // Only names that lireArguments filled for this command are meant to be read here. The stored
  // type must match the one requested, or std::get throws.
  return std::get<std::string>(valeurs_.find(nom)->second);
}

bool Arguments::booleen(std::string_view nom) const { return std::get<bool>(valeurs_.find(nom)->second); }

std::uint16_t Arguments::entier16(std::string_view nom) const {
  return std::get<std::uint16_t>(valeurs_.find(nom)->second);
}

namespace {

const char* nomDuType(TypeArgument type) {
  switch (type) {
    case TypeArgument::Texte: return "un texte";
    case TypeArgument::Booleen: return "un booléen";
    case TypeArgument::Entier16: return "un entier de 0 à 65535";
  }
  return "";
}

std::optional<ValeurArgument> convertir(const nlohmann::json& valeur, TypeArgument type) {
  switch (type) {
    case TypeArgument::Texte:
      if (valeur.is_string()) return valeur.get<std::string>();
      return std::nullopt;
    case TypeArgument::Booleen:
      if (valeur.is_boolean()) return valeur.get<bool>();
      return std::nullopt;
    case TypeArgument::Entier16:
      // JSON numbers arrive as unsigned, signed or floating. Each form is accepted only within
      // 0–65535, so 70000 and -1 are rejected.
      if (valeur.is_number_unsigned() && valeur.get<std::uint64_t>() <= 65535) {
        return static_cast<std::uint16_t>(valeur.get<std::uint64_t>());
      }
      if (valeur.is_number_integer() && valeur.get<std::int64_t>() >= 0 && valeur.get<std::int64_t>() <= 65535) {
        return static_cast<std::uint16_t>(valeur.get<std::int64_t>());
      }
      if (valeur.is_number_float()) {
        const double d = valeur.get<double>();
        // A float counts only when it is whole: 80.0 gives 80, while 80.5 fails the round trip
        // through uint32 and is rejected.
        if (d >= 0 && d <= 65535 && d == static_cast<double>(static_cast<std::uint32_t>(d))) {
          return static_cast<std::uint16_t>(d);
        }
      }
      return std::nullopt;
  }
  return std::nullopt;
}

const char* nomTechniqueDuType(TypeArgument type) {
  switch (type) {
    case TypeArgument::Texte: return "texte";
    case TypeArgument::Booleen: return "booleen";
    case TypeArgument::Entier16: return "entier16";
  }
  return "";
}

const Commande* trouver(const std::vector<Commande>& table, std::string_view nom) {
  for (const auto& commande : table) {
    if (commande.nom == nom) return &commande;
  }
  return nullptr;
}

}  // namespace

nlohmann::ordered_json decrireTable(const std::vector<Commande>& table) {
  auto description = nlohmann::ordered_json::array();
  for (const auto& commande : table) {
    auto arguments = nlohmann::ordered_json::array();
    for (const auto& definition : commande.arguments) {
      arguments.push_back({{"nom", definition.nom}, {"type", nomTechniqueDuType(definition.type)}});
    }
    description.push_back({{"nom", commande.nom},
                           {"arguments", std::move(arguments)},
                           {"fil", commande.fil == Fil::Tache ? "tache" : "principal"}});
  }
  return description;
}

Resultat<Arguments> lireArguments(const Commande& commande, const nlohmann::json& arguments) {
  Arguments lus;
  for (const auto& definition : commande.arguments) {
    const std::string cle(definition.nom);
    // Every declared argument is required and extra keys are ignored. A non-object rejects any
    // command that declares at least one argument.
    if (!arguments.is_object() || !arguments.contains(cle)) {
      return erreur("Argument manquant « " + cle + " » pour la commande « " + std::string(commande.nom) + " ».");
    }
    auto valeur = convertir(arguments.at(cle), definition.type);
    if (!valeur) {
      return erreur("Argument « " + cle + " » invalide pour la commande « " + std::string(commande.nom) + " » : " +
                    nomDuType(definition.type) + " est attendu.");
    }
    lus.definir(definition.nom, std::move(*valeur));
  }
  return lus;
}

bool appelerCommande(std::string_view nom, const nlohmann::json& arguments, ContexteCommande& contexte,
                     const Repondre& repondre) {
  return appelerCommande(tableDesCommandes(), nom, arguments, contexte, repondre);
}

bool appelerCommande(const std::vector<Commande>& table, std::string_view nom, const nlohmann::json& arguments,
                     ContexteCommande& contexte, const Repondre& repondre) {
  const Commande* commande = trouver(table, nom);
  if (commande == nullptr) {
    repondre(erreur("Commande inconnue « " + std::string(nom) + " »."));
    return false;
  }
  auto lus = lireArguments(*commande, arguments);
  if (!lus) {
    repondre(erreur(lus.erreur()));
    return false;
  }
  // A body that throws instead of answering still gets its call answered.
  const std::string prefixe = commande->fil == Fil::Tache ? "Tâche interrompue : " : "Erreur interne : ";
  // The arguments, command pointer, callback and prefix are captured by value, so a detached
  // thread keeps them after this call returns. The context is taken by reference, so it and the
  // table must outlive any task.
  auto executer = [commande, args = std::move(lus).valeur(), &contexte, repondre, prefixe]() {
    Reponse reponse = erreur(prefixe + "erreur inconnue");
    try {
      reponse = commande->executer(args, contexte);
    } catch (const std::exception& e) {
      reponse = erreur(prefixe + e.what());
    } catch (...) {
    }
    repondre(std::move(reponse));
  };
  if (commande->fil == Fil::Tache) {
    // Detached, so the caller gets true at once and the answer arrives later from the worker
    // thread.
    std::thread(std::move(executer)).detach();
  } else {
    executer();
  }
  return true;
}

}  // namespace okavix
