// Entity tags for conditional reads: a collaborator who already holds the current registers is
// answered "304 Not Modified" instead of receiving them again every few seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace okavix::wifi {

inline constexpr std::uint64_t kGraineEmpreinte = 0xcbf29ce484222325ULL;

/**
 * FNV-1a (64 bits) of `octets`, continued from `graine`: a digest to tell two answers apart, not a
 * protection against anyone (the tag only goes to the session that receives the answer itself).
 */
std::uint64_t empreinteRapide(std::string_view octets, std::uint64_t graine = kGraineEmpreinte);

/**
 * A weak entity tag made of a digest in 16 hexadecimal digits, W/"...": two answers with the same
 * tag mean the same, byte for byte or not.
 */
std::string etiquetteFaible(std::uint64_t empreinte);

/**
 * Does this If-None-Match value name `etiquette`? "*" names any; otherwise the value is a list of
 * entity tags separated by commas, each compared weakly (a W/ prefix on either side is ignored). A
 * value that cannot be read names nothing, so the full answer is sent.
 */
bool etiquetteDemandee(std::string_view siAucuneCorrespondance, std::string_view etiquette);

}  // namespace okavix::wifi
