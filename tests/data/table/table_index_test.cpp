// The table component keeps the CDX files of the independent xBase engine
// current: keys computed by our expressions match theirs byte for byte,
// and appends, key edits, FOR clauses and deletes leave every tag exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

#include "data/cdx/cdx_cursor.h"
#include "data/table/catalog.h"
#include "data/table/index_key.h"
#include "data/table/table.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"
#include "tools/dbf/sql_command.h"

namespace zv {
namespace {

std::unique_ptr<Table> OpenWithIndexes(const std::string& folder, const std::string& table) {
    TableOptions opt;
    opt.index_files = IndexFilesFor(table);
    std::unique_ptr<Table> t;
    Status s = Table::Open(folder, table, opt, &t);
    EXPECT_TRUE(s.ok()) << s.message();
    return t;
}

// Every live record is found in every tag by its own key.
void ExpectEveryRecordFound(Table* t) {
    TableIndexes* ix = t->indexes();
    ASSERT_NE(ix, nullptr);
    ASSERT_TRUE(t->First().ok());
    std::string key;
    while (!t->Eof()) {
        std::vector<char> rec(t->dbf()->record_length());
        ASSERT_TRUE(t->dbf()->ReadRecord(t->RecNo(), rec.data()).ok());
        for (auto& tag : ix->tags()) {
            if (!ix->KeyOf(tag, RecordView{rec.data(), t->RecNo()}, &key)) continue;
            CdxCursor c(tag.tag.get());
            Status s = c.SeekEntry(key, t->RecNo());
            ASSERT_TRUE(s.ok()) << tag.info.name << " record " << t->RecNo() << ": " << s.message();
        }
        ASSERT_TRUE(t->Next().ok());
    }
}

TEST(TableIndexTest, OurKeysMatchTheFixtureIndexesExactly) {
    for (const char* table : {"SINFSERV", "SISERNSV", "MOVIM", "SIRBMOV", "ITEM", "CLIENTES",
                              "COBRANCA", "SIFATURA"}) {
        SCOPED_TRACE(table);
        auto t = OpenWithIndexes(test::FixtureDir().string(), table);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->indexes(), nullptr);
        Status s = t->indexes()->Verify(t->dbf());
        EXPECT_TRUE(s.ok()) << s.message();
    }
}

TEST(TableIndexTest, NumberKeysSortLikeNumbers) {
    EXPECT_EQ(EncodeNumberKey(1), std::string("\xBF\xF0\0\0\0\0\0\0", 8));
    EXPECT_EQ(EncodeNumberKey(2461102).substr(0, 3), std::string("\xC1\x42\xC6", 3));
    double values[] = {-1e9, -2.5, -1, 0, 0.5, 1, 2, 3.75, 1e9};
    for (size_t i = 1; i < std::size(values); ++i)
        EXPECT_LT(EncodeNumberKey(values[i - 1]), EncodeNumberKey(values[i])) << values[i];
    EXPECT_EQ(EncodeNumberKey(-0.0), EncodeNumberKey(0.0));
}

class TableIndexWriteTest : public ::testing::Test {
protected:
    void SetUp() override { dir_.CopyAllFixtures(); }
    void ExpectVerified(Table* t) {
        Status s = t->indexes()->Verify(t->dbf());
        EXPECT_TRUE(s.ok()) << s.message();
    }
    test::TempDir dir_;
};

TEST_F(TableIndexWriteTest, AnAppendedMovementIsFoundByAllFiveIndexes) {
    auto t = OpenWithIndexes(dir_.str(), "MOVIM");
    ASSERT_TRUE(t->Append().ok());
    ASSERT_TRUE(t->SetText("CODIGO_MOV", "  5893").ok());
    ASSERT_TRUE(t->SetNumber("NO_REG", 16).ok());
    ASSERT_TRUE(t->SetText("NF", "000356").ok());
    ASSERT_TRUE(t->SetText("CODITM_MOV", "   10").ok());
    ASSERT_TRUE(t->SetDate("DATMOV", Date::FromYmd(2026, 3, 20)).ok());
    ASSERT_TRUE(t->SetText("CODFOR", "  100").ok());
    ASSERT_TRUE(t->SetText("TIPOMOV", "0101").ok());
    ASSERT_TRUE(t->SetNumber("TIPO_REG", 16).ok());
    ASSERT_TRUE(t->Post().ok());
    uint32_t recno = t->RecNo();
    EXPECT_EQ(recno, 5893u);
    struct Case {
        const char* tag;
        std::string key;
    } cases[] = {
        {"SIMOVITM", "   10202603200101"},
        {"SIMOVCLI", "  100202603200101   10"},
        {"SINFMOV", "0003560101  100      "},
        {"SIDATMOV", "20260320   100101"},
        {"CODMOV", "  5893"},
    };
    for (const Case& c : cases) {
        bool matched = false;
        for (auto& tag : t->indexes()->tags()) {
            if (tag.info.name != c.tag) continue;
            CdxCursor cur(tag.tag.get());
            bool found = false;
            ASSERT_TRUE(cur.Seek(c.key, &found).ok());
            ASSERT_TRUE(found) << c.tag;
            EXPECT_EQ(cur.recno(), recno) << c.tag;
            matched = true;
        }
        EXPECT_TRUE(matched) << c.tag;
    }
    // A fresh open (as another program would) sees the same.
    auto again = OpenWithIndexes(dir_.str(), "MOVIM");
    ExpectVerified(again.get());
}

// Nine-digit record numbers are stored and keyed as written: the numeric
// tag SICODNSV (NO_REG) finds each under its own number, not one higher.
TEST_F(TableIndexWriteTest, NineDigitNumbersAreStoredAndKeyedAsWritten) {
    auto t = OpenWithIndexes(dir_.str(), "SINFSERV");
    const struct {
        uint32_t recno;
        double no_reg;
        const char* texto;
    } casos[] = {{1, 500000000, "500000000"}, {2, 999999999, "999999999"}, {3, 500000001, "500000001"}};
    for (const auto& c : casos) {
        ASSERT_TRUE(t->Go(c.recno).ok());
        ASSERT_TRUE(t->Edit().ok());
        ASSERT_TRUE(t->SetNumber("NO_REG", c.no_reg).ok());
        ASSERT_TRUE(t->Post().ok());
    }
    auto again = OpenWithIndexes(dir_.str(), "SINFSERV");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_TRUE(again->Go(c.recno).ok());
        std::string texto;
        ASSERT_TRUE(again->GetText("NO_REG", &texto).ok());
        EXPECT_EQ(texto, c.texto);
        for (auto& tag : again->indexes()->tags()) {
            if (tag.info.name != "SICODNSV") continue;
            CdxCursor cur(tag.tag.get());
            bool found = false;
            ASSERT_TRUE(cur.Seek(EncodeNumberKey(c.no_reg), &found).ok());
            ASSERT_TRUE(found);
            EXPECT_EQ(cur.recno(), c.recno);
        }
    }
    ExpectVerified(again.get());
}

// Large amounts, quantities and unit costs are stored as written (not one
// unit higher in their last decimal), and the table component, SQL result
// text and the tool's listing read the same text back.
TEST_F(TableIndexWriteTest, LargeValuesAreStoredAndReadBackAsWritten) {
    const struct {
        const char* tabela;
        uint32_t recno;
        const char* campo;
        double valor;
        const char* texto;  // as read back; for a refusal, its message
        bool recusado;
    } casos[] = {
        {"SINFSERV", 1, "VRTOTAL_NF", 5000000, "5000000.00", false},
        {"SINFSERV", 1, "VRTOTAL_NF", 99999999.99, "99999999.99", false},
        {"SINFSERV", 1, "VRTOTAL_NF", 2.675, "2.68", false},
        {"SINFSERV", 1, "VRTOTAL_NF", 123456789.10, "O valor 123456789.10 não cabe no campo VRTOTAL_NF (11,2)", true},
        {"MOVIM", 5891, "CUSTUNIT", 437942.1076, "437942.1076", false},
        {"MOVIM", 5891, "QTDE", 561282.7790, "561282.7790", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        auto t = OpenWithIndexes(dir_.str(), c.tabela);
        ASSERT_TRUE(t->Go(c.recno).ok());
        std::string antes;
        ASSERT_TRUE(t->GetText(c.campo, &antes).ok());
        ASSERT_TRUE(t->Edit().ok());
        Status s = t->SetNumber(c.campo, c.valor);
        if (c.recusado) {
            EXPECT_EQ(s.message(), c.texto);
            t->Cancel();
        } else {
            ASSERT_TRUE(s.ok()) << s.message();
            ASSERT_TRUE(t->Post().ok());
        }
        const std::string esperado = c.recusado ? antes : c.texto;
        auto again = OpenWithIndexes(dir_.str(), c.tabela);
        ASSERT_TRUE(again->Go(c.recno).ok());
        std::string lido;
        ASSERT_TRUE(again->GetText(c.campo, &lido).ok());
        EXPECT_EQ(lido, esperado);
        std::ostringstream listagem;
        ASSERT_TRUE(ListTable((dir_.path() / (std::string(c.tabela) + ".dbf")).string(), listagem).ok());
        EXPECT_NE(listagem.str().find("\n" + std::to_string(c.recno) + "\t"), std::string::npos);
        const std::string linha = listagem.str().substr(listagem.str().find("\n" + std::to_string(c.recno) + "\t"));
        EXPECT_NE(linha.substr(0, linha.find('\n', 1)).find("\t" + esperado + "\t"), std::string::npos);
        if (std::string(c.tabela) == "SINFSERV") {
            std::ostringstream sql;
            ASSERT_TRUE(RunSqlCommand(dir_.str(), "SELECT VRTOTAL_NF FROM SINFSERV WHERE NO_REG=3", sql).ok());
            EXPECT_EQ(sql.str(), "VRTOTAL_NF\n" + esperado + "\n");
        }
        ExpectVerified(again.get());
    }
}

TEST_F(TableIndexWriteTest, KeyEditsMoveKeysAndForClausesDecideMembership) {
    auto t = OpenWithIndexes(dir_.str(), "CLIENTES");
    bool found;
    ASSERT_TRUE(t->Locate("CODIGO_CLI", Value::Text("   45"), &found).ok());
    ASSERT_TRUE(found);
    ASSERT_TRUE(t->Edit().ok());
    ASSERT_TRUE(t->SetText("NOME_CLI", "Zé Novo Nome").ok());
    ASSERT_TRUE(t->SetText("STATUS_CLI", "I").ok());  // leaves tag ATIVOS
    ASSERT_TRUE(t->Post().ok());
    ExpectVerified(t.get());
    uint64_t active = 0;
    for (auto& tag : t->indexes()->tags()) {
        if (tag.info.name == "ATIVOS") {
            ASSERT_TRUE(tag.tag->Count(&active).ok());
        }
    }
    EXPECT_EQ(active, 10u);  // 11 in the fixture, one fewer now

    ASSERT_TRUE(t->Edit().ok());
    ASSERT_TRUE(t->SetText("STATUS_CLI", "A").ok());
    ASSERT_TRUE(t->Post().ok());
    ExpectVerified(t.get());
    // Deleting keeps the keys, as xBase engines do.
    ASSERT_TRUE(t->Delete().ok());
    ExpectVerified(t.get());
}

TEST_F(TableIndexWriteTest, AnIndexWeCannotMaintainStopsTheOpen) {
    std::unique_ptr<CdxFile> f;
    ASSERT_TRUE(CdxFile::Create((dir_.path() / "ESTRANHO.cdx").string(), &f).ok());
    CdxNewTag spec;
    spec.name = "ESTRANHO";
    spec.key_expr = "SOUNDEX(NOME_CLI)";
    spec.key_length = 4;
    ASSERT_TRUE(f->AddTag(spec, {}).ok());
    f.reset();
    TableOptions opt;
    opt.index_files = {"estranho"};
    std::unique_ptr<Table> t;
    Status s = Table::Open(dir_.str(), "CLIENTES", opt, &t);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.message().find("estranho.cdx"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("SOUNDEX(NOME_CLI)"), std::string::npos) << s.message();
}

TEST_F(TableIndexWriteTest, RandomAppendsEditsAndDeletesKeepEveryTagExact) {
    auto t = OpenWithIndexes(dir_.str(), "MOVIM");
    std::mt19937 rng(20261212);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* types[] = {"0098", "0101", "5933", "0001", "0500"};
    auto fill = [&]() {
        char item[8], cust[8];
        std::snprintf(item, sizeof item, "%5d", 1 + pick(3000));
        std::snprintf(cust, sizeof cust, "%5d", 1 + pick(500));
        ASSERT_TRUE(t->SetText("CODITM_MOV", item).ok());
        ASSERT_TRUE(t->SetText("CODFOR", cust).ok());
        ASSERT_TRUE(t->SetDate("DATMOV", Date::FromYmd(2026, 1 + pick(12), 1 + pick(28))).ok());
        ASSERT_TRUE(t->SetText("TIPOMOV", types[pick(5)]).ok());
        ASSERT_TRUE(t->SetText("NF", std::to_string(100000 + pick(900000))).ok());
    };
    uint32_t count = 5892;
    for (int op = 1; op <= 3000; ++op) {
        int what = pick(10);
        if (what < 5) {
            ASSERT_TRUE(t->Append().ok());
            fill();
            ++count;
            char code[8];
            std::snprintf(code, sizeof code, "%6u", count);
            ASSERT_TRUE(t->SetText("CODIGO_MOV", code).ok());
            Status s = t->Post();
            ASSERT_TRUE(s.ok()) << s.message();
        } else {
            Status s = t->Go(1 + static_cast<uint32_t>(pick(static_cast<int>(count))));
            if (!s.ok()) continue;  // a deleted record
            if (what < 9) {
                ASSERT_TRUE(t->Edit().ok());
                fill();
                s = t->Post();
                ASSERT_TRUE(s.ok()) << s.message();
            } else {
                ASSERT_TRUE(t->Delete().ok());
            }
        }
        if (op % 500 == 0) {
            SCOPED_TRACE(op);
            ExpectVerified(t.get());
        }
    }
    ExpectEveryRecordFound(t.get());
    for (auto& tag : t->indexes()->tags()) {
        CdxTreeStats stats;
        ASSERT_TRUE(tag.tag->Verify(&stats).ok());
        EXPECT_GE(stats.levels, 3u) << tag.info.name;
    }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Records a filter shows, forward (First/Next) then backward (Last/Prior).
std::vector<uint32_t> Shown(Table* t, const std::string& filter) {
    std::vector<uint32_t> out;
    EXPECT_TRUE(t->SetFilter(filter).ok()) << filter;
    EXPECT_TRUE(t->SetFiltered(true).ok());
    // Moves that fail end the walk; the lists then differ.
    for (Status s = t->First(); s.ok() && !t->Eof(); s = t->Next()) out.push_back(t->RecNo());
    out.push_back(0);
    for (Status s = t->Last(); s.ok() && !t->Bof(); s = t->Prior()) out.push_back(t->RecNo());
    EXPECT_TRUE(t->SetFiltered(false).ok());
    return out;
}

std::unique_ptr<Table> OpenPlain(const std::string& folder, const std::string& table) {
    std::unique_ptr<Table> t;
    Status s = Table::Open(folder, table, TableOptions(), &t);
    EXPECT_TRUE(s.ok()) << s.message();
    return t;
}

// Filters and Locate on a field an index keys (SISERNSV.NO_REG, tag
// SICDSNSV) read the records through the index; they must show exactly
// what a scan of the file shows, deleted records, later appends and
// changed keys included.
TEST_F(TableIndexWriteTest, IndexedEqualityFiltersAndLocateShowWhatAScanShows) {
    auto indexed = OpenWithIndexes(dir_.str(), "SISERNSV");
    auto scan = OpenPlain(dir_.str(), "SISERNSV");
    ASSERT_EQ(scan->indexes(), nullptr);
    const char* filters[] = {
        "NO_REG=1", "no_reg = 9", "NO_REG==15 .AND. QTDE>1", "NO_REG=15 .and. .not. QTDE>1",
        "NO_REG=1 .OR. NO_REG=2", "NO_REG=999", "NO_REG=1.0", "NO_REG=1.5", "NO_REG=0",
        "NO_REG=1+1", "QTDE>0 .AND. NO_REG=2", "NO_REG=3 .AND. (QTDE>0 .OR. QTDE<=0)",
    };
    auto compare_all = [&](const char* stage) {
        for (const char* f : filters) {
            SCOPED_TRACE(std::string(stage) + ": " + f);
            EXPECT_EQ(Shown(indexed.get(), f), Shown(scan.get(), f));
        }
        for (double n : {1.0, 2.0, 9.0, 15.0, 999.0, 0.0, 1.5}) {
            SCOPED_TRACE(std::string(stage) + ": Locate " + std::to_string(n));
            bool a = false, b = false;
            ASSERT_TRUE(indexed->First().ok());
            ASSERT_TRUE(scan->First().ok());
            ASSERT_TRUE(indexed->Locate("NO_REG", Value::Number(n), &a).ok());
            ASSERT_TRUE(scan->Locate("no_reg", Value::Number(n), &b).ok());
            EXPECT_EQ(a, b);
            EXPECT_EQ(indexed->RecNo(), scan->RecNo());
            ASSERT_TRUE(indexed->Locate("NO_REG", Value::Text(std::to_string(static_cast<int>(n))), &a).ok());
            ASSERT_TRUE(scan->Locate("NO_REG", Value::Text(std::to_string(static_cast<int>(n))), &b).ok());
            EXPECT_EQ(a, b);
            EXPECT_EQ(indexed->RecNo(), scan->RecNo());
        }
    };
    compare_all("as copied");
    ASSERT_FALSE(Shown(indexed.get(), "NO_REG=1").size() <= 1) << "the fixture has lines of RPS 1";

    // Through a third handle, as another program: delete the first line of
    // RPS 1, move a line of RPS 9 to RPS 1, append two lines of RPS 1.
    auto other = OpenWithIndexes(dir_.str(), "SISERNSV");
    ASSERT_TRUE(other->SetFilter("NO_REG=1").ok());
    ASSERT_TRUE(other->SetFiltered(true).ok());
    ASSERT_FALSE(other->Eof());
    ASSERT_TRUE(other->Delete().ok());
    ASSERT_TRUE(other->SetFilter("NO_REG=9").ok());
    ASSERT_FALSE(other->Eof());
    ASSERT_TRUE(other->Edit().ok());
    ASSERT_TRUE(other->SetNumber("NO_REG", 1).ok());
    ASSERT_TRUE(other->Post().ok());
    ASSERT_TRUE(other->SetFiltered(false).ok());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(other->Append().ok());
        ASSERT_TRUE(other->SetNumber("NO_REG", 1).ok());
        ASSERT_TRUE(other->SetNumber("QTDE", 2 + i).ok());
        ASSERT_TRUE(other->Post().ok());
    }
    compare_all("after changes by another handle");
    ExpectVerified(indexed.get());

    // A record appended while a filtered walk is under way is reached at
    // the end, as a scan reaches it.
    for (Table* t : {indexed.get(), scan.get()}) {
        ASSERT_TRUE(t->SetFilter("NO_REG=1").ok());
        ASSERT_TRUE(t->SetFiltered(true).ok());
    }
    ASSERT_TRUE(other->Append().ok());
    ASSERT_TRUE(other->SetNumber("NO_REG", 1).ok());
    ASSERT_TRUE(other->Post().ok());
    const uint32_t appended = other->RecNo();
    for (Table* t : {indexed.get(), scan.get()}) {
        uint32_t last = 0;
        for (Status s; s.ok() && !t->Eof(); s = t->Next()) last = t->RecNo();
        EXPECT_EQ(last, appended);
    }
}

// The raw-byte check of a leading FIELD=number must agree with the filter
// itself on every way a number field may be written (other programs write
// leading zeros, left-aligned digits, decimals, signs, or garbage, which
// counts as 0). "N=FIELD" is the same condition without the check.
TEST(TableFilterNumberTest, LeadingNumberCheckAgreesWithTheFilterOnOddFieldTexts) {
    test::TempDir dir;
    const std::string path = (dir.path() / "ODD.dbf").string();
    std::unique_ptr<DbfFile> dbf;
    ASSERT_TRUE(DbfFile::Create(path, 0x03, {{"NO_REG", 'N', 10, 0}, {"V", 'F', 8, 2}, {"T", 'C', 4, 0}},
                                false, &dbf)
                    .ok());
    const char* texts[] = {
        "        25", "0000000025", "25        ", "  25      ", "     25.00", "    +25   ", "       -25",
        "          ", "abc       ", "2 5       ", "       125", "        2 ", "25.0000001", "1e1       ",
        "999999999999999", "        0 ", "      -0  ", "00000000.0", "  2.5E1   ", "         1",
    };
    std::vector<char> rec(dbf->record_length());
    uint32_t n = 0;
    for (const char* t : texts) {
        dbf->BlankRecord(rec.data());
        std::memcpy(rec.data() + dbf->fields()[0].offset, t, std::min<size_t>(10, std::strlen(t)));
        std::memcpy(rec.data() + dbf->fields()[1].offset, t + 2, 8);
        uint32_t first = 0;
        ASSERT_TRUE(dbf->LockHeader(1000).ok());
        ASSERT_TRUE(dbf->AppendRecordsLocked(rec.data(), 1, &first).ok());
        dbf->UnlockHeader();
        ++n;
    }
    dbf.reset();
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(dir.str(), "ODD", TableOptions(), &t).ok());
    for (const char* number : {"25", "0", "125", "2", "1", "10", "25.00", "2.5"}) {
        for (const char* field : {"NO_REG", "V"}) {
            const std::string checked = std::string(field) + "=" + number,
                              plain = std::string(number) + "=" + field;
            SCOPED_TRACE(checked);
            EXPECT_EQ(Shown(t.get(), checked), Shown(t.get(), plain));
            EXPECT_EQ(Shown(t.get(), checked + " .AND. T=''"), Shown(t.get(), plain + " .AND. T=''"));
        }
    }
    EXPECT_EQ(Shown(t.get(), "NO_REG=25").size(), 2 * 6u + 1) << "six ways of writing 25";
}

}  // namespace
}  // namespace zv
