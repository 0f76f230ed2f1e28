// Token: one lexical unit of a statement, with its 1-based character
// position in the statement text (for error messages).
#pragma once

#include <string>

namespace zv::sql {

enum class TokenKind {
    kIdentifier,  // names and key words; `upper` holds the upper-case form
    kNumber,      // 123, 1.5, .5 (digits as written in `text`)
    kString,      // 'text' with '' for a quote; `text` holds the content (UTF-8)
    kSymbol,      // , ( ) . * + - / = <> != < > <= >= ;
    kEnd,
};

struct Token {
    TokenKind kind = TokenKind::kEnd;
    std::string text;   // as written (for strings: the content, quotes undone)
    std::string upper;  // identifiers: upper-case; symbols: the symbol
    size_t position = 0;  // 1-based character position
    // The token as the user wrote it, for "'X' inesperado" messages.
    std::string Display() const;
    bool Is(const char* keyword_or_symbol) const {
        return (kind == TokenKind::kIdentifier || kind == TokenKind::kSymbol) &&
               upper == keyword_or_symbol;
    }
};

}  // namespace zv::sql
