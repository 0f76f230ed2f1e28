/*
 * Splits an expression's source into Tokens in one left-to-right pass, ending with a kEnd token
 * placed one past the last character. Identifiers are upper-cased, string tokens keep only the
 * body between their delimiters, and dotted words such as .AND. become their own token kinds with
 * no text. The first character that can start no token stops the scan with InvalidArgument, which
 * names its 1-based position.
 */
#include "data/expr/expr_lexer.h"

#include <cctype>

namespace zv {

namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Upper-cases with std::toupper, so how bytes outside ASCII are treated depends on the current C
// locale.
std::string Upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace

Status TokenizeExpression(std::string_view src, std::vector<Token>* out) {
    out->clear();
    size_t i = 0;
    // Positions are stored 1-based, and these are the positions that the lexer's and the parser's
    // error messages quote.
    auto push = [&](TokKind k, size_t start, std::string text = std::string()) {
        Token t;
        t.kind = k;
        t.pos = start + 1;
        t.text = std::move(text);
        out->push_back(std::move(t));
    };
    while (i < src.size()) {
        char c = src[i];
        size_t start = i;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // Strings may be delimited by single quotes, double quotes or square brackets. There is no
        // escape, so the body ends at the first closing character and cannot contain that
        // character.
        if (c == '\'' || c == '"' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t end = src.find(close, i + 1);
            if (end == std::string_view::npos)
                return Status::InvalidArgument("texto sem aspas de fechamento na posição " +
                                               std::to_string(start + 1));
            push(TokKind::kString, start, std::string(src.substr(i + 1, end - i - 1)));
            i = end + 1;
            continue;
        }
        // A number may start with a digit or with a point followed by a digit, as in .5.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < src.size() && std::isdigit(static_cast<unsigned char>(src[i + 1])))) {
            size_t j = i;
            bool point = false;
            // A number takes at most one point, and a point followed by a letter ends the number,
            // so 1.AND.x lexes as 1, .AND., x. A number such as "5." followed by a space keeps its
            // trailing point, which the parser drops.
            while (j < src.size() && (std::isdigit(static_cast<unsigned char>(src[j])) ||
                                      (src[j] == '.' && !point &&
                                       !(j + 1 < src.size() &&
                                         std::isalpha(static_cast<unsigned char>(src[j + 1])))))) {
                if (src[j] == '.') point = true;
                ++j;
            }
            push(TokKind::kNumber, start, std::string(src.substr(i, j - i)));
            i = j;
            continue;
        }
        if (IsIdentStart(c)) {
            size_t j = i;
            while (j < src.size() && IsIdentChar(src[j])) ++j;
            push(TokKind::kIdent, start, Upper(src.substr(i, j - i)));
            i = j;
            continue;
        }
        // A point that does not start a number must open a dotted word. An unknown word such as
        // .X., or a point with no closing point, is an error.
        if (c == '.') {
            size_t end = src.find('.', i + 1);
            if (end != std::string_view::npos) {
                std::string word = Upper(src.substr(i + 1, end - i - 1));
                TokKind k = TokKind::kEnd;
                if (word == "AND") k = TokKind::kAnd;
                else if (word == "OR") k = TokKind::kOr;
                else if (word == "NOT") k = TokKind::kNot;
                else if (word == "T" || word == "Y") k = TokKind::kTrue;
                else if (word == "F" || word == "N") k = TokKind::kFalse;
                if (k != TokKind::kEnd) {
                    push(k, start);
                    i = end + 1;
                    continue;
                }
            }
            return Status::InvalidArgument("'.' inesperado na posição " + std::to_string(start + 1));
        }
        auto two = [&](char a, char b) { return c == a && i + 1 < src.size() && src[i + 1] == b; };
        TokKind k;
        size_t len = 1;
        // Two-character operators are tried before one-character ones, so <= is not read as <
        // followed by =.
        if (two('-', '>')) { k = TokKind::kArrow; len = 2; }
        else if (two('=', '=')) { k = TokKind::kEqEq; len = 2; }
        else if (two('<', '>')) { k = TokKind::kNe; len = 2; }
        else if (two('!', '=')) { k = TokKind::kNe; len = 2; }
        else if (two('<', '=')) { k = TokKind::kLe; len = 2; }
        else if (two('>', '=')) { k = TokKind::kGe; len = 2; }
        else if (two('*', '*')) { k = TokKind::kPower; len = 2; }
        else {
            switch (c) {
                case '(': k = TokKind::kLParen; break;
                case ')': k = TokKind::kRParen; break;
                case ',': k = TokKind::kComma; break;
                case '+': k = TokKind::kPlus; break;
                case '-': k = TokKind::kMinus; break;
                case '*': k = TokKind::kStar; break;
                case '/': k = TokKind::kSlash; break;
                case '%': k = TokKind::kPercent; break;
                case '^': k = TokKind::kPower; break;
                case '=': k = TokKind::kEq; break;
                case '#': k = TokKind::kNe; break;
                case '<': k = TokKind::kLt; break;
                case '>': k = TokKind::kGt; break;
                case '$': k = TokKind::kDollar; break;
                case '!': k = TokKind::kNot; break;
                default:
                    return Status::InvalidArgument("caractere '" + std::string(1, c) +
                                                   "' inesperado na posição " +
                                                   std::to_string(start + 1));
            }
        }
        push(k, start, std::string(src.substr(i, len)));
        i += len;
    }
    // The final kEnd lets the parser peek at the next token without checking bounds.
    push(TokKind::kEnd, src.size());
    return Status::OK();
}

}  // namespace zv
