// TableWriter: the bytes of numbers, dates and texts it formats itself, and
// the generator faults it must report instead of writing.
#include "tools/demo/table_writer.h"

#include <memory>

#include "tests/tools/demo/demo_test_util.h"

namespace zv::test {
namespace {

const TableSchema kSample{
    "AMOSTRA",
    {
        {"VALOR", 'N', 10, 2},
        {"QTDE", 'N', 12, 4},
        {"NUM", 'N', 5, 0},
        {"DATA", 'D', 8, 0},
        {"NOME", 'C', 6, 0},
    },
};

// The record bytes after the deletion flag, for one row filled by `fill`.
std::string OneRow(const std::function<void(TableWriter&)>& fill, Status* finish) {
    TempDir dir;
    std::unique_ptr<TableWriter> w;
    Status s = TableWriter::Create(dir.str(), kSample, Date::FromYmd(2026, 3, 31), &w);
    EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_TRUE(w->Add().ok());
    fill(*w);
    *finish = w->Finish();
    const std::string bytes = ReadFile(dir.path() / "AMOSTRA.dbf");
    const size_t header = 32 + 32 * kSample.fields.size() + 2;
    return bytes.size() > header ? bytes.substr(header, 1 + 10 + 12 + 5 + 8 + 6) : std::string();
}

TEST(TableWriterTest, FormatsNumbersAtTheFieldDecimals) {
    struct Case {
        int field;
        int64_t value;
        int decimals;
        const char* text;  // the field's bytes
    };
    const Case cases[] = {
        {0, 177000, 2, "   1770.00"}, {0, 0, 2, "      0.00"},     {0, 5, 2, "      0.05"},
        {0, -150, 2, "     -1.50"},   {0, 12345, 3, "     12.35"},  // halves away from zero
        {0, -12345, 3, "    -12.35"}, {0, 7, 0, "      7.00"},     {1, 15, 1, "      1.5000"},
        {1, -3, 0, "     -3.0000"},   {2, 16, 0, "   16"},         {2, 99999, 0, "99999"},
    };
    const int offset[] = {1, 11, 23};
    const int width[] = {10, 12, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Status finish;
        std::string rec =
            OneRow([&](TableWriter& w) { w.Number(c.field, c.value, c.decimals); }, &finish);
        ASSERT_TRUE(finish.ok()) << finish.message();
        EXPECT_EQ(rec.substr(offset[c.field], width[c.field]), c.text);
    }
}

TEST(TableWriterTest, ReportsANumberThatDoesNotFitInsteadOfWritingIt) {
    for (int64_t value : {int64_t{100000}, int64_t{-10000}}) {
        Status finish;
        OneRow([&](TableWriter& w) { w.Number(2, value, 0); }, &finish);
        EXPECT_TRUE(finish.IsInvalidArgument()) << value;
        EXPECT_NE(finish.message().find("NUM"), std::string::npos) << finish.message();
    }
}

TEST(TableWriterTest, DatesTextsAndDeletionFlag) {
    Status finish;
    std::string rec = OneRow(
        [](TableWriter& w) {
            w.Day(3, Date::FromYmd(2016, 2, 29));
            w.Text(4, "ABCDEFGH");  // cut to the width
            w.MarkDeleted();
        },
        &finish);
    ASSERT_TRUE(finish.ok());
    EXPECT_EQ(rec[0], '*');
    EXPECT_EQ(rec.substr(28, 8), "20160229");
    EXPECT_EQ(rec.substr(36, 6), "ABCDEF");
    // Fields never set stay blank, the empty date included.
    rec = OneRow([](TableWriter& w) { w.Day(3, Date()); }, &finish);
    EXPECT_EQ(rec, std::string(rec.size(), ' '));
}

TEST(TableWriterTest, BatchesKeepRecordOrderAndCountAcrossFlushes) {
    TempDir dir;
    std::unique_ptr<TableWriter> w;
    ASSERT_TRUE(TableWriter::Create(dir.str(), kSample, Date::FromYmd(2026, 3, 31), &w).ok());
    const int n = TableWriter::kBatchRecords * 2 + 3;
    for (int i = 1; i <= n; ++i) {
        ASSERT_TRUE(w->Add().ok());
        w->Number(2, i, 0);
        // The first record of a batch has no neighbour left in memory.
        if (i == TableWriter::kBatchRecords + 1) {
            EXPECT_FALSE(w->SwapWithPrevious());
        }
    }
    ASSERT_TRUE(w->SwapWithPrevious());  // the last two change places
    EXPECT_EQ(w->count(), static_cast<uint64_t>(n));
    ASSERT_TRUE(w->Finish().ok());
    EXPECT_FALSE(w->Add().ok());

    Listing l = ListDemoTable(dir.str(), "AMOSTRA");
    ASSERT_EQ(l.rows.size(), static_cast<size_t>(n));
    for (int i = 1; i <= n - 2; ++i) ASSERT_EQ(l.rows[i - 1][l.Col("NUM")], std::to_string(i));
    EXPECT_EQ(l.rows[n - 2][l.Col("NUM")], std::to_string(n));
    EXPECT_EQ(l.rows[n - 1][l.Col("NUM")], std::to_string(n - 1));
}

TEST(TableWriterTest, NeverReplacesAnExistingFile) {
    TempDir dir;
    WriteFile(dir.path() / "AMOSTRA.dbf", "dados");
    std::unique_ptr<TableWriter> w;
    EXPECT_FALSE(TableWriter::Create(dir.str(), kSample, Date::FromYmd(2026, 3, 31), &w).ok());
    EXPECT_EQ(ReadFile(dir.path() / "AMOSTRA.dbf"), "dados");
}

}  // namespace
}  // namespace zv::test
