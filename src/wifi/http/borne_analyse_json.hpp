// How much memory parsing a JSON text may take, known before parsing it: the server reserves that
// much of its memory budget first, so bodies parsed together never hold more than the budget.
#pragma once

#include <cstddef>
#include <string_view>

namespace okavix::wifi {

/**
 * An upper bound, in bytes, of what the JSON library allocates while it parses `texte` into a tree
 * and keeps at the end: every object, array and string with the heap's own cost of each block, the
 * arrays' spare room and their last reallocation, the parser's buffers. One pass over the bytes;
 * any text, valid JSON or not (a parse that stops early takes less). A text nested more than 1024
 * levels deep is not followed: its bound is the largest size (callers refuse such texts first).
 */
std::size_t borneAnalyseJson(std::string_view texte);

}  // namespace okavix::wifi
