// Every table written by the independent xBase engine reads exactly as its
// expected listing says: values, deleted flags and memo texts.
#include <gtest/gtest.h>

#include <sstream>

#include "data/dbf/dbf_file.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"

namespace zv {
namespace {

class FixtureTableTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureTableTest, ListingMatchesExpectedTsv) {
    const std::string table = GetParam();
    std::ostringstream out;
    Status s = ListTable((test::FixtureDir() / (table + ".dbf")).string(), out);
    ASSERT_TRUE(s.ok()) << s.message();
    std::string want = test::ReadFile(test::ExpectDir() / (table + ".tsv"));
    ASSERT_FALSE(want.empty());
    // Compare line by line so a failure names the record.
    std::istringstream got_lines(out.str()), want_lines(want);
    std::string g, w;
    int line = 0;
    while (std::getline(want_lines, w)) {
        ++line;
        ASSERT_TRUE(std::getline(got_lines, g)) << table << ": missing line " << line;
        EXPECT_EQ(g, w) << table << " line " << line;
    }
    EXPECT_FALSE(std::getline(got_lines, g)) << table << ": extra line " << g;
}

INSTANTIATE_TEST_SUITE_P(Firma1, FixtureTableTest,
                         ::testing::Values("CLIENTES", "COBRANCA", "DADOSSIS", "ITEM", "MOVIM",
                                           "SIESTCPG", "SIESTTRA", "SIFATURA", "SIGRUPO",
                                           "SINFSERV", "SIRBMOV", "SISERNSV", "TIPOMOV",
                                           "VENDEDOR"));

TEST(FixtureFormatTest, HeaderFactsAsWritten) {
    std::unique_ptr<DbfFile> t;
    ASSERT_TRUE(DbfFile::OpenReadOnly((test::FixtureDir() / "SISERNSV.dbf").string(), &t).ok());
    int compl_idx = t->FieldIndex("compl");
    ASSERT_GE(compl_idx, 0);
    // A character field wider than 255 keeps its high byte in "decimals".
    EXPECT_EQ(t->fields()[compl_idx].length, 300u);
    EXPECT_EQ(t->fields()[compl_idx].type, 'C');
    EXPECT_EQ(t->record_count(), 77u);

    ASSERT_TRUE(DbfFile::OpenReadOnly((test::FixtureDir() / "CLIENTES.dbf").string(), &t).ok());
    EXPECT_EQ(t->version(), 0xF5);
    EXPECT_TRUE(t->has_structural_cdx());
}

}  // namespace
}  // namespace zv
