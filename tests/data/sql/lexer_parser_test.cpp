// Lexer and parser: what the statements of the program rely on, and that
// no text, however broken, crashes or hangs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/sql/lexer/lexer.h"
#include "data/sql/parser/parser.h"
#include "data/sql/query.h"
#include "data/sql/sql_error.h"
#include "tests/data/sql/case_file.h"
#include "tests/testutil.h"

namespace zv::sql {
namespace {

// Expects 12 tokens: the block comment yields none, the doubled quote inside the string becomes
// one apostrophe, and the end marker is the twelfth. The field text keeps the original case while
// upper holds it upper-cased. A dot between names is a token of its own, but a dot before a digit
// starts a number (.5). Nº stays one word token.
TEST(LexerTest, TokensPositionsAndComments) {
    auto t = Tokenize("select a.B /* x */,'it''s' <> 1.5 != .5 Nº");
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[0].upper, "SELECT");
    EXPECT_EQ(t[1].text, "a");
    EXPECT_EQ(t[2].upper, ".");
    EXPECT_EQ(t[3].upper, "B");
    EXPECT_EQ(t[4].upper, ",");
    EXPECT_EQ(t[4].position, 19u);
    EXPECT_EQ(t[5].kind, TokenKind::kString);
    EXPECT_EQ(t[5].text, "it's");
    EXPECT_EQ(t[6].upper, "<>");
    EXPECT_EQ(t[7].text, "1.5");
    EXPECT_EQ(t[8].upper, "<>");  // != reads as <>
    EXPECT_EQ(t[9].text, ".5");
    EXPECT_EQ(t[10].text, "Nº");
    EXPECT_EQ(t[11].kind, TokenKind::kEnd);
}

// Covers three alias forms: glued straight to a closing parenthesis, after AS, and a bare name.
// The join table may have no alias (T3). The ON expression's root is AND, so AND binds looser than
// =.
TEST(ParserTest, AliasesJoinsAndOrder) {
    SelectStatement st = ParseSelect(
        "SELECT (NSV.VRDESCONTO + NSV.VRDES_PRO)DESCONTO, x.y AS z, q r, * FROM T1 a "
        "INNER JOIN T2 b ON b.k = a.k AND b.j = 1 LEFT OUTER JOIN T3 ON c = d "
        "LEFT JOIN T4 e ON e.k = a.k WHERE 1=1 ORDER BY z DESC, a.k");
    ASSERT_EQ(st.items.size(), 4u);
    EXPECT_EQ(st.items[0].alias, "DESCONTO");
    EXPECT_EQ(st.items[1].alias, "z");
    EXPECT_EQ(st.items[2].alias, "r");
    EXPECT_TRUE(st.items[3].star);
    EXPECT_EQ(st.from.alias, "a");
    ASSERT_EQ(st.joins.size(), 3u);
    EXPECT_FALSE(st.joins[0].left);
    EXPECT_TRUE(st.joins[1].left);
    EXPECT_EQ(st.joins[1].table.alias, "");
    EXPECT_EQ(st.joins[0].on->op, "AND");
    ASSERT_EQ(st.order_by.size(), 2u);
    EXPECT_TRUE(st.order_by[0].descending);
}

// Returns the SqlError message, or an empty string when the statement parses. Any other exception
// type escapes and fails the calling test.
std::string ErrorOf(const std::string& sql) {
    try {
        ParseSelect(sql);
    } catch (const SqlError& e) {
        return e.status.message();
    }
    return "";
}

// Each message carries the 1-based position of the offending token. For example, in "SELECT a FROM
// t WHERE a BETWEEN 1 2" the missing AND makes '2', at index 34, position 35. In the string case
// the token is shown with its quotes. In "t;;" one trailing semicolon is accepted (index 15) and
// the second, at position 17, is reported.
TEST(ParserTest, ErrorsNamePositionAndToken) {
    struct Case { const char* sql; const char* message; };
    for (const Case& c : {
             Case{"SELECT * FROMM SINFSERV", "Erro de sintaxe na posição 10: 'FROMM' inesperado"},
             Case{"SELECT a FROM t WHERE a BETWEEN 1 2", "posição 35: '2' inesperado"},
             Case{"SELECT a FROM t WHERE a IN 1", "posição 28: '1' inesperado"},
             Case{"SELECT a, FROM t", "posição 11: 'FROM' inesperado"},
             Case{"SELECT a FROM t INNER t2 ON 1=1", "posição 23: 't2' inesperado"},
             Case{"SELECT a FROM t ORDER a", "posição 23: 'a' inesperado"},
             Case{"SELECT CAST(a AS SQL_BLOB) FROM t", "posição 18: 'SQL_BLOB' inesperado"},
             Case{"SELECT a FROM t WHERE a = 'x' 'y'", "posição 31: ''y'' inesperado"},
             Case{"SELECT a FROM t;;", "posição 17: ';' inesperado"},
         }) {
        // Matching is by substring, so only the first case pins the full prefix. A statement that
        // parses yields "", which never contains the message, so it fails here.
        EXPECT_EQ(ErrorOf(c.sql).find(c.message) != std::string::npos, true)
            << c.sql << " -> " << ErrorOf(c.sql);
    }
}

// Both 100000 nested parentheses and 50000 chained NOTs must end in the too-deep error rather than
// overflowing the stack.
TEST(ParserTest, DeepNestingIsAnErrorNotACrash) {
    std::string sql = "SELECT " + std::string(100000, '(') + "1" + std::string(100000, ')') + " FROM t";
    EXPECT_NE(ErrorOf(sql).find("aninhada demais"), std::string::npos);
    std::string nots = "SELECT a FROM t WHERE ";
    for (int i = 0; i < 50000; ++i) nots += "NOT ";
    nots += "1=1";
    EXPECT_NE(ErrorOf(nots).find("aninhada demais"), std::string::npos);
}

// Every prefix and every single-byte damage of the acceptance statements
// either runs or fails with a message; none crashes or hangs.
TEST(ParserTest, BrokenStatementsNeverCrash) {
    // ZV_SQL_CASES_DIR must be defined for the build. Reading zero cases fails the test instead of
    // passing vacuously.
    auto cases = test::ReadSqlCases(std::string(ZV_SQL_CASES_DIR) + "/acceptance.test");
    ASSERT_FALSE(cases.empty());
    const std::string folder = test::FixtureDir().string();
    // The embedded '\0' is appended as a char, so it stays inside the std::string and reaches the
    // lexer mid-text.
    const char junk[] = {'(', ')', '\'', ',', '*', '/', 'X', '\0', '.', ' '};
    size_t failures = 0, runs = 0;
    // Only every 7th case and every 3rd byte are tried, which bounds the run time of the
    // ExecuteSql calls.
    for (size_t k = 0; k < cases.size(); k += 7) {
        const std::string& sql = cases[k].sql;
        // The byte at cut is replaced by junk[cut % 10] and the rest is kept. For example, cut 3
        // puts ',' in place of the fourth character.
        for (size_t cut = 0; cut < sql.size(); cut += 3) {
            std::string broken = sql.substr(0, cut);
            broken += junk[cut % sizeof junk];
            broken += sql.substr(cut + 1);
            std::unique_ptr<ResultSet> rs;
            Status s = ExecuteSql(folder, broken, {}, &rs);
            ++runs;
            if (!s.ok()) {
                ++failures;
                EXPECT_FALSE(s.message().empty());
            }
            // Truncated text, including the empty prefix at cut 0, must either run or name a
            // position in its error.
            Status p = ExecuteSql(folder, sql.substr(0, cut), {}, &rs);
            if (!p.ok()) {
                EXPECT_NE(p.message().find("posição"), std::string::npos) << p.message();
            }
        }
    }
    // More than half the damaged statements must fail, which shows the damage actually reaches the
    // parser instead of being skipped.
    EXPECT_GT(failures, runs / 2);
}

}  // namespace
}  // namespace zv::sql
