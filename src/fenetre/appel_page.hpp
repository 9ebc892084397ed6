// One call of the page to the host's commands and its answer, whatever web view carries them
// (WebKitGTK on Linux, WebView2 on Windows).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commun/resultat.hpp"

namespace okavix::fenetre {

/** A command's answer: a text or nothing, or the French error text. */
using ReponsePage = Resultat<std::optional<std::string>>;

/** Runs one call of the page and answers it exactly once, from any thread. */
using TraiterAppel = std::function<void(std::string_view nom, const nlohmann::json& arguments,
                                        std::function<void(ReponsePage)> repondre)>;

/** One call read from a page message; an empty name when the message is malformed (refused as unknown). */
struct AppelPage {
  std::string nom;
  nlohmann::json arguments = nlohmann::json::object();
};

/** Refusal of a call made by a page that is not the application's own. */
inline constexpr std::string_view kRefusAppel = "Appel refusé : cette page n'appartient pas à l'application.";

}  // namespace okavix::fenetre
