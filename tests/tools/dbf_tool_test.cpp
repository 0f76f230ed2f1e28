#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <vector>

#include "data/table/table.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"

namespace zv {
namespace {

TEST(DbfToolTest, EscapesRoundTrip) {
    const char* cases[] = {"", "a\tb", "linha1\r\nlinha2", "C:\\SIS\\", "\\t literal"};
    for (const char* c : cases) {
        std::string back;
        ASSERT_TRUE(UnescapeTsv(EscapeTsv(c), &back));
        EXPECT_EQ(back, c);
    }
    std::string out;
    EXPECT_FALSE(UnescapeTsv("fim\\", &out));
    EXPECT_FALSE(UnescapeTsv("\\x", &out));
}

TEST(DbfToolTest, ApplyBatchWritesThroughTheTable) {
    test::TempDir dir;
    dir.CopyFixture("SINFSERV.dbf");
    test::WriteFile(dir.path() / "lote.tsv",
                    "append\tsinfserv\t\tNO_REG=16\tCODIGO_NF=000356\tDATA_NF=20260320\t"
                    "VRTOTAL_NF=99.90\tOBS=linha1\\nlinha2 ÇÃO\n"
                    "set\tSINFSERV\t1\tNF_CAN=S\tMOT_CAN=TESTE\n"
                    "delete\tSINFSERV\t2\n");
    std::ostringstream log;
    Status s = ApplyBatch(dir.str(), (dir.path() / "lote.tsv").string(), log);
    ASSERT_TRUE(s.ok()) << s.message();
    std::ostringstream listing;
    ASSERT_TRUE(ListTable((dir.path() / "SINFSERV.dbf").string(), listing).ok());
    std::string text = listing.str();
    EXPECT_NE(text.find("\n16\t0\t16\t\t000356\t\t20260320\t"), std::string::npos);
    EXPECT_NE(text.find("99.90"), std::string::npos);
    EXPECT_NE(text.find("linha1\\nlinha2 ÇÃO"), std::string::npos);
    EXPECT_NE(text.find("\n2\t1\t1\t"), std::string::npos);  // record 2 deleted
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(dir.str(), "SINFSERV", TableOptions(), &t).ok());
    ASSERT_TRUE(t->Go(1).ok());
    std::string v;
    ASSERT_TRUE(t->GetText("NF_CAN", &v).ok());
    EXPECT_EQ(v, "S");
}

// A log device that receives text only when the stream is flushed, and
// keeps, at each flush, what it has received and the table's file as it
// then lies on disk.
class LogEntregue : public std::streambuf {
public:
    explicit LogEntregue(std::filesystem::path tabela) : tabela_(std::move(tabela)) {}

    struct Entrega {
        std::string texto;    // everything delivered so far
        std::string arquivo;  // the table's bytes at that moment
    };
    const std::vector<Entrega>& entregas() const { return entregas_; }

protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) pendente_.push_back(static_cast<char>(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pendente_.append(s, static_cast<size_t>(n));
        return n;
    }
    int sync() override {
        if (pendente_.empty()) return 0;
        entregue_ += pendente_;
        pendente_.clear();
        entregas_.push_back({entregue_, test::ReadFile(tabela_)});
        return 0;
    }

private:
    std::filesystem::path tabela_;
    std::string pendente_, entregue_;
    std::vector<Entrega> entregas_;
};

// Killed after 297 changes, the log must not stop at 280: each change's line
// leaves the program once the change has landed, before the next one starts.
TEST(DbfToolTest, ApplyBatchFlushesEachLineAsItsChangeLands) {
    test::TempDir dir;
    dir.CopyFixture("SINFSERV.dbf");
    const std::filesystem::path dbf = dir.path() / "SINFSERV.dbf";
    test::WriteFile(dir.path() / "lote.tsv",
                    "append\tSINFSERV\t\tNO_REG=16\n"
                    "append\tSINFSERV\t\tNO_REG=17\n"
                    "append\tSINFSERV\t\tNO_REG=18\n"
                    "set\tSINFSERV\t1\tMOT_CAN=TESTE\n"
                    "delete\tSINFSERV\t2\n");
    const std::string antes = test::ReadFile(dbf);
    auto u32 = [](const std::string& b, size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    auto u16 = [](const std::string& b, size_t at) { return size_t(uint8_t(b[at])) | size_t(uint8_t(b[at + 1])) << 8; };
    const uint32_t count = u32(antes, 4);
    const size_t flag2 = u16(antes, 8) + u16(antes, 10);  // deletion flag of record 2

    LogEntregue device(dbf);
    std::ostream log(&device);
    Status s = ApplyBatch(dir.str(), (dir.path() / "lote.tsv").string(), log);
    ASSERT_TRUE(s.ok()) << s.message();

    const auto& e = device.entregas();
    ASSERT_EQ(e.size(), 5u) << "one delivery per change";
    for (size_t k = 0; k < e.size(); ++k) {
        SCOPED_TRACE(k + 1);
        // Exactly the lines of the changes made so far...
        EXPECT_EQ(std::count(e[k].texto.begin(), e[k].texto.end(), '\n'), long(k + 1)) << e[k].texto;
        // ... with their change on disk and the next one not yet begun.
        EXPECT_EQ(u32(e[k].arquivo, 4), count + std::min<uint32_t>(uint32_t(k + 1), 3));
        EXPECT_EQ(e[k].arquivo[flag2], k == 4 ? '*' : ' ');
    }
    EXPECT_NE(e[2].texto.find("incluído SINFSERV registro " + std::to_string(count + 3)), std::string::npos);
    EXPECT_NE(e[3].arquivo, e[2].arquivo) << "the set had landed when its line left";
    EXPECT_NE(e[3].texto.find("alterado SINFSERV registro 1"), std::string::npos);
    EXPECT_NE(e[4].texto.find("excluído SINFSERV registro 2"), std::string::npos);
}

TEST(DbfToolTest, ApplyBatchStopsAtTheFirstBadLine) {
    struct Case {
        const char* line;
        const char* must_contain;
    } cases[] = {
        {"append\tSINFSERV\t\tNO_REG=abc", "não é um número"},
        {"append\tSINFSERV\t\tDATA_NF=31/12/2026", "AAAAMMDD"},
        {"append\tSINFSERV\t\tNOPE=1", "NOPE"},
        {"set\tSINFSERV\t99\tOBS=x", "99"},
        {"set\tSINFSERV\tx1\tOBS=x", "inválido"},
        {"delete\tSINFSERV\t12", "excluído"},  // already deleted
        {"truncate\tSINFSERV\t1", "desconhecida"},
        {"append\tNAOEXISTE\t\tA=1", "NAOEXISTE"},
        {"append\tSINFSERV\t\tOBS", "CAMPO=valor"},
        {"append\tSINFSERV\t\tNO_REG=12345678901", "não cabe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDir dir;
        dir.CopyFixture("SINFSERV.dbf");
        std::string before = test::ReadFile(dir.path() / "SINFSERV.dbf");
        test::WriteFile(dir.path() / "lote.tsv", std::string(c.line) + "\nappend\tSINFSERV\t\tNO_REG=77\n");
        std::ostringstream log;
        Status s = ApplyBatch(dir.str(), (dir.path() / "lote.tsv").string(), log);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find("Linha 1"), std::string::npos) << s.message();
        EXPECT_NE(s.message().find(c.must_contain), std::string::npos) << s.message();
        EXPECT_EQ(test::ReadFile(dir.path() / "SINFSERV.dbf"), before);
    }
}

TEST(DbfToolTest, MoneyInBrazilianForm) {
    struct Case {
        double v;
        const char* want;
    } cases[] = {{0, "0,00"}, {1234.5, "1.234,50"}, {16100, "16.100,00"}, {-0.1, "-0,10"},
                 {1234567.891, "1.234.567,89"}, {999.995, "1.000,00"}};
    for (const Case& c : cases) EXPECT_EQ(FormatMoneyBr(c.v), c.want) << c.v;
}

TEST(DbfToolTest, RpsListingOfTheFixtureCompany) {
    std::ostringstream out;
    ASSERT_TRUE(ListRps(test::FixtureDir().string(), out).ok());
    std::string text = out.str();
    EXPECT_NE(text.find("\n9\t000349\t11/03/2026\t    7\t16.100,00\t\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n4\t000344\t04/03/2026\t 1500\t820,00\tCANCELADO\n"), std::string::npos);
    EXPECT_EQ(text.find("\n12\t"), std::string::npos);  // deleted header
    // 14 live headers, RPS 4 cancelled; totals from the fixture's data table.
    double sum = 1770 + 155 + 3565 + 905 + 430 + 3554 + 8665 + 16100 + 0 + 135 + 4812 + 275 + 932;
    EXPECT_NE(text.find("Total de 13 RPS não canceladas: R$ " + FormatMoneyBr(sum)), std::string::npos)
        << text;
}

}  // namespace
}  // namespace zv
