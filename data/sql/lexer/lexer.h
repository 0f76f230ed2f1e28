// Lexer: statement text (UTF-8) -> tokens. Blanks, line breaks and /* */
// comments separate tokens and are otherwise ignored. Throws SqlError with
// the position for a text literal or comment without its end and for a
// character that starts no token.
#pragma once

#include <string_view>
#include <vector>

#include "data/sql/lexer/token.h"

namespace zv::sql {

// The tokens of `text`, ending with one kEnd token.
std::vector<Token> Tokenize(std::string_view text);

}  // namespace zv::sql
