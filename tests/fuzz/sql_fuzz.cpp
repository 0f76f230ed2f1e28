// Fuzz target: the SQL layer's lexer and parser on any statement text, and
// the literal helpers that put typed values into statements.
//
// Properties checked besides "no crash": the lexer ends its tokens with one
// end token; a text put through SqlText() comes back from the parser as one
// string literal holding exactly that text (a value can never leave its
// quotes); a number accepted by SqlNumber() parses as a number.
#include <cstdint>
#include <string>
#include <vector>

#include "data/sql/lexer/lexer.h"
#include "data/sql/parser/parser.h"
#include "data/sql/sql_error.h"
#include "data/sql/sql_literal.h"
#include "tests/fuzz/fuzz_util.h"

namespace {

// The single select item of "SELECT <literal> FROM T", or null when the
// statement is refused.
const zv::sql::ParsedExpr* OnlyItem(const zv::sql::SelectStatement& st) {
    if (st.items.size() != 1 || st.items[0].star || !st.joins.empty() || st.where) return nullptr;
    return st.items[0].expr.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zv::sql;
    const std::string_view text = zv::fuzz::AsView(data, size);
    try {
        std::vector<Token> tokens = Tokenize(text);
        zv::fuzz::Check(!tokens.empty() && tokens.back().kind == TokenKind::kEnd,
                        "tokens sem o token de fim");
        for (size_t i = 0; i + 1 < tokens.size(); ++i)
            zv::fuzz::Check(tokens[i].kind != TokenKind::kEnd, "token de fim antes do último");
    } catch (const SqlError&) {
    }
    try {
        (void)ParseSelect(text);
    } catch (const SqlError&) {
    }

    // The literal helpers. A text the lexer refuses (it is not UTF-8) may
    // be refused here too, but never read as something else.
    try {
        SelectStatement st = ParseSelect("SELECT " + SqlText(text) + " FROM T");
        const ParsedExpr* e = OnlyItem(st);
        zv::fuzz::Check(e != nullptr && e->kind == ParsedExpr::Kind::kString && e->text == text,
                        "SqlText não voltou como o mesmo literal");
    } catch (const SqlError&) {
    }
    std::string number;
    if (SqlNumber(text, &number).ok()) {
        try {
            SelectStatement st = ParseSelect("SELECT " + number + " FROM T");
            const ParsedExpr* e = OnlyItem(st);
            if (e != nullptr && e->kind == ParsedExpr::Kind::kUnary) e = e->args[0].get();
            zv::fuzz::Check(e != nullptr && e->kind == ParsedExpr::Kind::kNumber,
                            "número aceito por SqlNumber não é um número na instrução");
        } catch (const SqlError&) {
            zv::fuzz::Check(false, "número aceito por SqlNumber recusado pelo analisador");
        }
    }
    return 0;
}
