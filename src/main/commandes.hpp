// The native command bridge: argument checking and dispatch of named commands.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "commun/resultat.hpp"

namespace okavix {

struct WifiRuntime;

enum class TypeArgument { Texte, Booleen, Entier16 };

/** Where a command body runs: on the caller's (window) thread, or as a task on a worker thread. */
enum class Fil { Principal, Tache };

struct DefinitionArgument {
  std::string_view nom;
  TypeArgument type;
};

/** One argument after checking: text, boolean or unsigned 16-bit number. */
using ValeurArgument = std::variant<std::string, bool, std::uint16_t>;

class Arguments {
 public:
  void definir(std::string_view nom, ValeurArgument valeur);
  const std::string& texte(std::string_view nom) const;
  bool booleen(std::string_view nom) const;
  std::uint16_t entier16(std::string_view nom) const;

 private:
  std::map<std::string, ValeurArgument, std::less<>> valeurs_;
};

/** A command's answer: a text or nothing on success, or a French error text. */
using Reponse = Resultat<std::optional<std::string>>;

/** What every command may use besides its arguments; the page can neither supply nor replace it. */
struct ContexteCommande {
  WifiRuntime& wifi;
  /** Prints a PDF (title, file bytes): "envoyee" or "annulee"; absent where there is no window. */
  std::function<Resultat<std::string>(std::string_view, std::string_view)> imprimerPdf = {};
};

struct Commande {
  std::string_view nom;
  std::vector<DefinitionArgument> arguments;
  Fil fil;
  std::function<Reponse(const Arguments&, ContexteCommande&)> executer;
};

/** The complete list of commands (one table, in table_commandes.cpp). */
const std::vector<Commande>& tableDesCommandes();

using Repondre = std::function<void(Reponse)>;

/**
 * Checks the name and the arguments, then runs the command. Main-thread commands answer
 * before this returns; task commands answer later, from their worker thread.
 * Returns false when the call was rejected before any command code ran.
 */
bool appelerCommande(std::string_view nom, const nlohmann::json& arguments, ContexteCommande& contexte,
                     const Repondre& repondre);

/** The same over another table (tests). */
bool appelerCommande(const std::vector<Commande>& table, std::string_view nom, const nlohmann::json& arguments,
                     ContexteCommande& contexte, const Repondre& repondre);

/**
 * The table as data, for the front end's typed calls: one object per command,
 * {"nom", "arguments": [{"nom", "type": "texte"|"booleen"|"entier16"}], "fil": "principal"|"tache"}.
 */
nlohmann::ordered_json decrireTable(const std::vector<Commande>& table);

/** Checks the arguments of one command; the French rejection text on failure. */
Resultat<Arguments> lireArguments(const Commande& commande, const nlohmann::json& arguments);

}  // namespace okavix
