// The helpers through which callers put typed values into statements.
#include <gtest/gtest.h>

#include <memory>

#include "data/sql/query.h"
#include "data/sql/sql_literal.h"
#include "tests/testutil.h"

namespace zv::sql {
namespace {

// SqlText wraps its input in single quotes and doubles each apostrophe. So "''" becomes six
// quotes: the two doubled to four, plus the outer pair. The injection-shaped input stays a single
// literal.
TEST(SqlTextTest, DoublesQuotesAndSurvivesTheEngine) {
    struct Case { const char* in; const char* literal; };
    for (const Case& c : {Case{"", "''"}, Case{"D'AGUA", "'D''AGUA'"}, Case{"''", "''''''"},
                          Case{"x' OR '1'='1", "'x'' OR ''1''=''1'"}}) {
        EXPECT_EQ(SqlText(c.in), c.literal);
        // The literal reads back as the text, whatever it holds.
        std::unique_ptr<ResultSet> rs;
        // Selecting the literal as column V proves the engine reads it back byte for byte, even
        // when it is empty.
        ASSERT_TRUE(ExecuteSql(test::FixtureDir().string(),
                               "SELECT " + SqlText(c.in) + " V FROM DADOSSIS", {}, &rs).ok());
        std::string v;
        ASSERT_TRUE(rs->AsText("V", &v).ok());
        EXPECT_EQ(v, c.in);
    }
}

// The accented name with an apostrophe must match exactly one customer. The code comes back padded
// ("  101"), not trimmed.
TEST(SqlTextTest, NameWithApostropheFindsTheCustomer) {
    std::unique_ptr<ResultSet> rs;
    ASSERT_TRUE(ExecuteSql(test::FixtureDir().string(),
                           "SELECT CODIGO_CLI FROM CLIENTES WHERE NOME_CLI = " +
                               SqlText("TRANSPORTES IRMÃOS D'ÁVILA LTDA"),
                           {}, &rs).ok());
    ASSERT_EQ(rs->RowCount(), 1u);
    std::string code;
    ASSERT_TRUE(rs->AsText("CODIGO_CLI", &code).ok());
    EXPECT_EQ(code, "  101");
}

// SqlNumber trims spaces, keeps leading zeros, turns a decimal comma into a dot and drops a bare
// trailing dot ("2." → "2").
TEST(SqlNumberTest, AcceptsOnlyNumbers) {
    struct Case { const char* typed; const char* literal; };
    for (const Case& c : {Case{"25", "25"}, Case{"000025", "000025"}, Case{" 7 ", "7"},
                          Case{"-3", "-3"}, Case{"1,5", "1.5"}, Case{"1.5", "1.5"}, Case{"2.", "2"}}) {
        std::string out;
        ASSERT_TRUE(SqlNumber(c.typed, &out).ok()) << c.typed;
        EXPECT_EQ(out, c.literal);
    }
    // Rejected inputs include thousands separators, exponents, doubled signs and text around a
    // number. Each gives InvalidArgument and leaves out untouched.
    for (const char* bad : {"", " ", "abc", "12a", "1.2.3", "1,2,3", "1 2", "--1", "1e5", "-",
                            "5) OR (1=1", "1.000,50"}) {
        std::string out = "unchanged";
        Status s = SqlNumber(bad, &out);
        EXPECT_TRUE(s.IsInvalidArgument()) << bad;
        EXPECT_EQ(out, "unchanged");
    }
    // The double overload prints integral values without decimals. SqlDate produces a quoted
    // day/month/year string.
    EXPECT_EQ(SqlNumber(25.0), "25");
    EXPECT_EQ(SqlNumber(2.5), "2.5");
    EXPECT_EQ(SqlDate(Date::FromYmd(2026, 3, 1)), "'01/03/2026'");
}

}  // namespace
}  // namespace zv::sql
