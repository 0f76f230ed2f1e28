#include "data/table/table.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/dbf/dbf_file.h"
#include "tests/testutil.h"

namespace zv {
namespace {

std::unique_ptr<Table> OpenOrDie(const std::string& folder, const std::string& name,
                                 TableOptions opt = TableOptions()) {
    std::unique_ptr<Table> t;
    Status s = Table::Open(folder, name, opt, &t);
    EXPECT_TRUE(s.ok()) << s.message();
    return t;
}

std::vector<double> Collect(Table* t, const char* field) {
    std::vector<double> out;
    EXPECT_TRUE(t->First().ok());
    while (!t->Eof()) {
        double v;
        EXPECT_TRUE(t->GetNumber(field, &v).ok());
        out.push_back(v);
        EXPECT_TRUE(t->Next().ok());
    }
    return out;
}

TEST(TableTest, NavigationSkipsDeletedRecordsWhichStillCount) {
    auto t = OpenOrDie(test::FixtureDir().string(), "sinfserv.DBF");
    // Physical order 3,1,2,4,5,7,6,8,9,11,10,12,13,15,14; record 12 (NO_REG
    // 12) is deleted.
    std::vector<double> want = {3, 1, 2, 4, 5, 7, 6, 8, 9, 11, 10, 13, 15, 14};
    EXPECT_EQ(Collect(t.get(), "NO_REG"), want);
    uint32_t count;
    ASSERT_TRUE(t->PhysicalRecordCount(&count).ok());
    EXPECT_EQ(count, 15u);

    // Backwards from the end.
    ASSERT_TRUE(t->Last().ok());
    std::vector<double> back;
    while (!t->Bof()) {
        double v;
        ASSERT_TRUE(t->GetNumber("NO_REG", &v).ok());
        back.push_back(v);
        ASSERT_TRUE(t->Prior().ok());
    }
    std::vector<double> rev(want.rbegin(), want.rend());
    EXPECT_EQ(back, rev);

    // A jump to one record reads that record alone; the moves from there
    // still reach its visible neighbours on both sides.
    const std::vector<uint32_t> visible = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15};
    for (size_t i = 0; i < visible.size(); ++i) {
        const uint32_t r = visible[i];
        SCOPED_TRACE("record " + std::to_string(r));
        ASSERT_TRUE(t->Go(r).ok());
        double v;
        ASSERT_TRUE(t->GetNumber("NO_REG", &v).ok());
        EXPECT_EQ(v, want[i]);
        ASSERT_TRUE(t->Next().ok());
        EXPECT_EQ(t->RecNo(), i + 1 < visible.size() ? visible[i + 1] : 0u);
        EXPECT_EQ(t->Eof(), i + 1 == visible.size());
        ASSERT_TRUE(t->Go(r).ok());
        ASSERT_TRUE(t->Prior().ok());
        EXPECT_EQ(t->RecNo(), i > 0 ? visible[i - 1] : 0u);
        if (i > 0) {
            ASSERT_TRUE(t->GetNumber("NO_REG", &v).ok());
            EXPECT_EQ(v, want[i - 1]);
        }
    }
    EXPECT_TRUE(t->Go(12).IsNotFound());
}

TEST(TableTest, FilterExpressionsAsTheProgramWritesThem) {
    struct Case {
        const char* table;
        const char* filter;
        const char* field;
        std::vector<double> want;
    } cases[] = {
        {"SINFSERV", "no_reg=5", "NO_REG", {5}},
        {"SINFSERV", "no_reg=12", "NO_REG", {}},  // deleted records stay invisible
        {"SINFSERV", "nf_can <>  'S' ", "NO_REG", {3, 1, 2, 5, 7, 6, 8, 9, 11, 10, 13, 15, 14}},
        {"SINFSERV", "NF_CAN = 'S'", "NO_REG", {4}},
        {"SIRBMOV", "TIPO_REG= 16 .AND. NO_REG = 8", "NO_REG", {8, 8, 8, 8, 8, 8, 8}},
        {"SISERNSV", "no_reg=4", "NO_REG", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        auto t = OpenOrDie(test::FixtureDir().string(), c.table);
        ASSERT_TRUE(t->SetFilter(c.filter).ok());
        ASSERT_TRUE(t->SetFiltered(true).ok());
        EXPECT_EQ(Collect(t.get(), c.field), c.want);
        ASSERT_TRUE(t->SetFiltered(false).ok());
        EXPECT_FALSE(t->Eof());
    }
    // Counted from the expected listing: live MOVIM rows of type 0098.
    auto m = OpenOrDie(test::FixtureDir().string(), "MOVIM");
    ASSERT_TRUE(m->SetFilter("TIPOMOV='0098' ").ok());
    ASSERT_TRUE(m->SetFiltered(true).ok());
    EXPECT_EQ(Collect(m.get(), "NO_REG").size(), 2020u);
}

TEST(TableTest, BadFilterNamesTheExpressionAndKeepsTheOldOne) {
    auto t = OpenOrDie(test::FixtureDir().string(), "SINFSERV");
    ASSERT_TRUE(t->SetFilter("no_reg=5").ok());
    ASSERT_TRUE(t->SetFiltered(true).ok());
    Status s = t->SetFilter("no_reg=");
    EXPECT_TRUE(s.IsInvalidArgument());
    EXPECT_NE(s.message().find("no_reg="), std::string::npos) << s.message();
    s = t->SetFilter("NO_REG + 1");
    EXPECT_NE(s.message().find("não é uma condição"), std::string::npos) << s.message();
    EXPECT_EQ(t->filter(), "no_reg=5");
    EXPECT_EQ(Collect(t.get(), "NO_REG"), std::vector<double>{5});
}

TEST(TableTest, LocateFindsByValueOrLeavesThePosition) {
    auto t = OpenOrDie(test::FixtureDir().string(), "CLIENTES");
    bool found = false;
    ASSERT_TRUE(t->Locate("codigo_cli", Value::Text("   45"), &found).ok());
    ASSERT_TRUE(found);
    std::string name;
    ASSERT_TRUE(t->GetText("NOME_CLI", &name).ok());
    EXPECT_EQ(name, "JOSÉ APARECIDO DE SOUZA");
    uint32_t at = t->RecNo();
    ASSERT_TRUE(t->Locate("CODIGO_CLI", Value::Text("99999"), &found).ok());
    EXPECT_FALSE(found);
    EXPECT_EQ(t->RecNo(), at);
    // The deleted duplicate "  333" is invisible.
    ASSERT_TRUE(t->Locate("CODIGO_CLI", Value::Text("  333"), &found).ok());
    EXPECT_FALSE(found);

    auto s = OpenOrDie(test::FixtureDir().string(), "SINFSERV");
    ASSERT_TRUE(s->Locate("NO_REG", Value::Number(13), &found).ok());
    ASSERT_TRUE(found);
    Date d;
    ASSERT_TRUE(s->GetDate("DT_SAI", &d).ok());
    EXPECT_TRUE(d.empty());
    ASSERT_TRUE(s->GetText("DATA_NF", &name).ok());
    EXPECT_EQ(name, "17/03/2026");
}

TEST(TableTest, FieldReadsByType) {
    auto t = OpenOrDie(test::FixtureDir().string(), "CLIENTES");
    std::string memo;
    ASSERT_TRUE(t->GetText("OBS_CLI", &memo).ok());
    EXPECT_EQ(memo, "Cliente desde 2019.\r\nEnviar boletos por e-mail ao financeiro.");
    Value v;
    ASSERT_TRUE(t->GetValue("CODIGO_CLI", &v).ok());
    EXPECT_EQ(v.kind(), Value::Kind::kText);
    EXPECT_EQ(v.text(), "  100");  // leading blanks are part of the code
    Status s = t->GetNumber("NAO_EXISTE", nullptr);
    EXPECT_TRUE(s.IsNotFound());

    auto m = OpenOrDie(test::FixtureDir().string(), "MOVIM");
    bool found;
    ASSERT_TRUE(m->Locate("QTDE", Value::Number(-1), &found).ok());
    ASSERT_TRUE(found);
    double q;
    ASSERT_TRUE(m->GetNumber("QTDE", &q).ok());
    EXPECT_EQ(q, -1);
}

class TableWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.CopyFixture("SISERNSV.dbf");
        dir_.CopyFixture("SINFSERV.dbf");
        dir_.CopyFixture("CLIENTES.dbf");
        dir_.CopyFixture("CLIENTES.fpt");
        dir_.CopyFixture("CLIENTES.cdx");
    }
    test::TempDir dir_;
};

TEST_F(TableWriteTest, AppendEditDeleteSurviveAFreshOpen) {
    {
        auto t = OpenOrDie(dir_.str(), "SISERNSV");
        ASSERT_TRUE(t->Append().ok());
        ASSERT_TRUE(t->SetNumber("NO_REG", 99).ok());
        ASSERT_TRUE(t->SetNumber("TIPO_REG", 16).ok());
        ASSERT_TRUE(t->SetText("CODIGO_NFP", "   10").ok());
        ASSERT_TRUE(t->SetText("QTDE", "2,5").ok());  // a text into a number field
        ASSERT_TRUE(t->SetNumber("VALOR", 1234.5678).ok());
        ASSERT_TRUE(t->SetText("COMPL", "RECAPAGEM Nº 7 — AÇÃO").ok());
        ASSERT_TRUE(t->Post().ok());
        EXPECT_EQ(t->RecNo(), 78u);

        ASSERT_TRUE(t->Go(1).ok());
        ASSERT_TRUE(t->Edit().ok());
        ASSERT_TRUE(t->SetNumber("VR_TOTAL", 42.125).ok());
        ASSERT_TRUE(t->Post().ok());

        ASSERT_TRUE(t->Go(2).ok());
        ASSERT_TRUE(t->Delete().ok());
        EXPECT_EQ(t->RecNo(), 3u);  // moved to the next visible record
    }
    auto t = OpenOrDie(dir_.str(), "sisernsv.dbf");
    uint32_t count;
    ASSERT_TRUE(t->PhysicalRecordCount(&count).ok());
    EXPECT_EQ(count, 78u);
    ASSERT_TRUE(t->Go(78).ok());
    std::string text;
    ASSERT_TRUE(t->GetText("COMPL", &text).ok());
    EXPECT_EQ(text, "RECAPAGEM Nº 7 — AÇÃO");
    ASSERT_TRUE(t->GetRaw("QTDE", &text).ok());
    EXPECT_EQ(text, "2.5000");
    ASSERT_TRUE(t->GetRaw("VALOR", &text).ok());
    EXPECT_EQ(text, "1234.5678");
    ASSERT_TRUE(t->GetRaw("VR_TOTAL", &text).ok());
    EXPECT_EQ(text, "");  // fields not written stay blank
    ASSERT_TRUE(t->Go(1).ok());
    ASSERT_TRUE(t->GetRaw("VR_TOTAL", &text).ok());
    EXPECT_EQ(text, "42.1250");
    EXPECT_TRUE(t->Go(2).IsNotFound());  // deleted

    // The file ends with exactly one end-of-file mark after the records.
    std::unique_ptr<DbfFile> raw;
    ASSERT_TRUE(DbfFile::OpenReadOnly((dir_.path() / "SISERNSV.dbf").string(), &raw).ok());
    std::string bytes = test::ReadFile(dir_.path() / "SISERNSV.dbf");
    EXPECT_EQ(bytes.size(), raw->header_length() + 78ull * raw->record_length() + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(TableWriteTest, RefusedValuesWriteNothing) {
    std::string before = test::ReadFile(dir_.path() / "SISERNSV.dbf");
    auto t = OpenOrDie(dir_.str(), "SISERNSV");
    ASSERT_TRUE(t->Go(1).ok());
    ASSERT_TRUE(t->Edit().ok());
    struct Case {
        const char* field;
        const char* text;
        const char* must_contain;
    } cases[] = {
        {"QTDE", "12345678", "não cabe no campo QTDE"},         // N 10,4
        {"QTDE", "abc", "não é um número"},
        {"VL_IRRF", "-123456789", "não cabe"},
        {"COMPL", "日本", "Windows-1252"},
        {"CODIGO_NFP", "123456", "não cabe no campo CODIGO_NFP"},
        {"NAO_HA", "1", "não existe"},
    };
    for (const Case& c : cases) {
        Status s = t->SetText(c.field, c.text);
        EXPECT_FALSE(s.ok()) << c.field << "=" << c.text;
        EXPECT_NE(s.message().find(c.must_contain), std::string::npos) << s.message();
    }
    EXPECT_FALSE(t->SetNumber("QTDE", 1e300).ok());
    EXPECT_FALSE(t->SetNumber("QTDE", std::numeric_limits<double>::quiet_NaN()).ok());
    // Trailing blanks beyond the width are not content.
    EXPECT_TRUE(t->SetText("CODIGO_NFP", "  10     ").ok());
    t->Cancel();
    EXPECT_EQ(test::ReadFile(dir_.path() / "SISERNSV.dbf"), before);
}

TEST_F(TableWriteTest, AppendsByAnotherHandleBecomeVisibleAtTheEnd) {
    auto reader = OpenOrDie(dir_.str(), "SINFSERV");
    auto writer = OpenOrDie(dir_.str(), "SINFSERV");
    ASSERT_TRUE(reader->Last().ok());
    ASSERT_TRUE(writer->Append().ok());
    ASSERT_TRUE(writer->SetNumber("NO_REG", 16).ok());
    ASSERT_TRUE(writer->Post().ok());
    ASSERT_TRUE(reader->Go(15).ok());
    ASSERT_TRUE(reader->Next().ok());
    ASSERT_FALSE(reader->Eof());
    double no_reg;
    ASSERT_TRUE(reader->GetNumber("NO_REG", &no_reg).ok());
    EXPECT_EQ(no_reg, 16);
    uint32_t count;
    ASSERT_TRUE(reader->PhysicalRecordCount(&count).ok());
    EXPECT_EQ(count, 16u);
}

TEST_F(TableWriteTest, ARecordLockedElsewhereGivesLockedAfterABoundedWait) {
    TableOptions opt;
    opt.lock_wait_ms = 50;
    auto a = OpenOrDie(dir_.str(), "SINFSERV", opt);
    auto b = OpenOrDie(dir_.str(), "SINFSERV", opt);
    ASSERT_TRUE(a->Go(3).ok());
    ASSERT_TRUE(a->Edit().ok());
    ASSERT_TRUE(b->Go(3).ok());
    Status s = b->Edit();
    EXPECT_TRUE(s.IsLocked()) << s.message();
    EXPECT_NE(s.message().find("em uso"), std::string::npos);
    EXPECT_TRUE(b->Delete().IsLocked());
    // Another record is free, and the lock goes with Post.
    ASSERT_TRUE(b->Go(4).ok());
    EXPECT_TRUE(b->Edit().ok());
    b->Cancel();
    ASSERT_TRUE(a->Post().ok());
    ASSERT_TRUE(b->Go(3).ok());
    EXPECT_TRUE(b->Edit().ok());
    b->Cancel();
}

TEST_F(TableWriteTest, EditReadsWhatIsOnTheDiskNow) {
    auto a = OpenOrDie(dir_.str(), "SINFSERV");
    auto b = OpenOrDie(dir_.str(), "SINFSERV");
    ASSERT_TRUE(a->Go(1).ok());
    ASSERT_TRUE(b->Go(1).ok());
    ASSERT_TRUE(b->Edit().ok());
    ASSERT_TRUE(b->SetText("OBS", "ALTERADO POR OUTRO").ok());
    ASSERT_TRUE(b->Post().ok());
    // a still shows its old copy until it edits.
    ASSERT_TRUE(a->Edit().ok());
    ASSERT_TRUE(a->SetText("USUARIO", "EU").ok());
    ASSERT_TRUE(a->Post().ok());
    std::string obs, user;
    ASSERT_TRUE(a->GetText("OBS", &obs).ok());
    ASSERT_TRUE(a->GetText("USUARIO", &user).ok());
    EXPECT_EQ(obs, "ALTERADO POR OUTRO");
    EXPECT_EQ(user, "EU");
}

TEST_F(TableWriteTest, FieldWritesOutsideEditAreRefused) {
    auto t = OpenOrDie(dir_.str(), "SINFSERV");
    Status s = t->SetText("OBS", "x");
    EXPECT_TRUE(s.IsInvalidArgument());
    EXPECT_NE(s.message().find("não está em edição"), std::string::npos);
}

}  // namespace
}  // namespace zv
