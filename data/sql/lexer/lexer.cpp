#include "data/sql/lexer/lexer.h"

#include "data/sql/sql_error.h"

namespace zv::sql {

std::string Token::Display() const {
    switch (kind) {
        case TokenKind::kString: {
            std::string s = "'";
            for (char c : text) {
                s += c;
                // Each apostrophe in the content is doubled again so the message shows the literal
                // as typed: the content it's is displayed as 'it''s'.
                if (c == '\'') s += '\'';
            }
            return s + "'";
        }
        case TokenKind::kEnd: return "";
        default: return text;
    }
}

namespace {

bool IsIdentStart(unsigned char c) {
    // Every byte of 0x80 or above counts as a name character, so names may hold any non-ASCII
    // UTF-8 character. The upper-casing below keeps those bytes unchanged.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool IsIdentPart(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Character positions (1-based) of byte offsets, counted forward once:
// UTF-8 continuation bytes do not count, so "Nº" is two characters.
class Positions {
public:
    explicit Positions(std::string_view text) : text_(text) {}
    // Only moves forward from the last offset asked; an earlier offset returns the position
    // already reached. For "Nº x", offset 3 (the blank) gives position 3, because the two bytes of
    // º count once.
    size_t At(size_t off) {
        for (; off_ < off && off_ < text_.size(); ++off_)
            if ((static_cast<unsigned char>(text_[off_]) & 0xC0) != 0x80) ++pos_;
        return pos_;
    }
private:
    std::string_view text_;
    size_t off_ = 0;
    size_t pos_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> out;
    Positions positions(text);
    auto CharPosition = [&](std::string_view, size_t off) { return positions.At(off); };
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        // Blanks and comments.
        while (i < n) {
            char c = text[i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                ++i;
            } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
                // An unclosed comment is reported at the position of its opening '/'.
                size_t end = text.find("*/", i + 2);
                if (end == std::string_view::npos)
                    ThrowSql(Status::InvalidArgument("Erro de sintaxe na posição " +
                                                     std::to_string(CharPosition(text, i)) +
                                                     ": comentário sem '*/'"));
                i = end + 2;
            } else {
                break;
            }
        }
        Token t;
        // Taken after the blanks are skipped, so for kEnd the position is one past the last
        // character.
        t.position = CharPosition(text, i);
        if (i >= n) {
            t.kind = TokenKind::kEnd;
            out.push_back(std::move(t));
            return out;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsIdentStart(c)) {
            size_t start = i;
            while (i < n && IsIdentPart(static_cast<unsigned char>(text[i]))) ++i;
            t.kind = TokenKind::kIdentifier;
            t.text = std::string(text.substr(start, i - start));
            for (char ch : t.text)
                t.upper += (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
        } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(text[i + 1]))) {
            size_t start = i;
            while (i < n && IsDigit(text[i])) ++i;
            if (i < n && text[i] == '.') {
                ++i;
                while (i < n && IsDigit(text[i])) ++i;
            }
            if (i < n && IsIdentStart(static_cast<unsigned char>(text[i]))) {
                // "12abc": not a number, not a name.
                size_t end = i;
                while (end < n && IsIdentPart(static_cast<unsigned char>(text[end]))) ++end;
                ThrowSyntax(t.position, text.substr(start, end - start));
            }
            t.kind = TokenKind::kNumber;
            t.text = std::string(text.substr(start, i - start));
        } else if (c == '\'') {
            ++i;
            std::string content;
            bool closed = false;
            while (i < n) {
                if (text[i] == '\'') {
                    // Two apostrophes in a row stand for one inside the text, so 'it''s' yields
                    // it's.
                    if (i + 1 < n && text[i + 1] == '\'') {
                        content += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                content += text[i++];
            }
            // The error gives the opening apostrophe's position, not the end of the text.
            if (!closed)
                ThrowSql(Status::InvalidArgument("Erro de sintaxe na posição " +
                                                 std::to_string(t.position) +
                                                 ": texto sem o apóstrofo final"));
            t.kind = TokenKind::kString;
            t.text = std::move(content);
        } else {
            t.kind = TokenKind::kSymbol;
            std::string_view two = text.substr(i, 2);
            // Two-character operators are tried before single ones, so "<=" is not split into "<"
            // and "=". At the last byte, substr gives one character, which matches none of them.
            if (two == "<>" || two == "!=" || two == "<=" || two == ">=") {
                t.text = std::string(two);
                i += 2;
            } else if (std::string_view(",().*+-/=<>;").find(char(c)) != std::string_view::npos) {
                t.text = std::string(1, char(c));
                ++i;
            } else {
                // One whole UTF-8 character for the message.
                size_t len = 1;
                while (i + len < n && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
                ThrowSyntax(t.position, text.substr(i, len));
            }
            // upper holds "<>" for "!=" so the parser only has to match one spelling. text keeps
            // "!=" so Display shows what was written.
            t.upper = t.text == "!=" ? "<>" : t.text;
        }
        out.push_back(std::move(t));
    }
}

}  // namespace zv::sql
