// What a writer that died between its record and its count leaves: a file
// longer than the header's count. The count is trusted, the extra bytes are
// never shown, and the next append lands right after the counted records
// and leaves the file exactly as long as its count says. A file shorter
// than its count is refused (see tests/data/dbf/dbf_damage_test.cpp).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/dbf/dbf_format.h"
#include "data/table/catalog.h"
#include "data/table/table.h"
#include "tests/reliability/verificacao.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"

namespace zv::test {
namespace {

// NO_REG of every visible record, in physical order.
std::vector<std::string> Numeros(Table* t) {
    std::vector<std::string> out;
    EXPECT_TRUE(t->First().ok());
    while (!t->Eof()) {
        std::string v;
        EXPECT_TRUE(t->GetText("NO_REG", &v).ok());
        out.push_back(v);
        EXPECT_TRUE(t->Next().ok());
    }
    return out;
}

TEST(FileEndTest, BytesPastTheCountAreIgnoredAndCutByTheNextAppend) {
    const std::string fixture = ReadFile(FixtureDir() / "SINFSERV.dbf");
    std::vector<std::string> esperados;
    uint32_t cabecalho = 0, tamanho = 0;
    {
        TempDir dir;
        dir.CopyFixture("SINFSERV.dbf");
        std::unique_ptr<Table> t;
        ASSERT_TRUE(Table::Open(dir.str(), "SINFSERV", TableOptions(), &t).ok());
        esperados = Numeros(t.get());
        cabecalho = t->dbf()->header_length();
        tamanho = t->dbf()->record_length();
    }
    const size_t fim = cabecalho + static_cast<size_t>(15) * tamanho;
    ASSERT_EQ(fixture.size(), fim + 1);
    const std::string registro = fixture.substr(cabecalho, tamanho);
    struct Caso {
        const char* nome;
        std::string cauda;  // what follows the 15 counted records
    } casos[] = {
        {"no end-of-file mark", ""},
        {"part of a record", registro.substr(0, 100)},
        {"a whole uncounted record and its mark", registro + std::string(1, kDbfEndOfFile)},
        {"two and a half uncounted records", registro + registro + registro.substr(0, tamanho / 2)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TempDir dir;
        dir.CopyFixture("SINFSERV.dbf");
        dir.CopyFixture("SICODNSV.cdx");
        WriteFile(dir.path() / "SINFSERV.dbf", fixture.substr(0, fim) + c.cauda);

        TableOptions o;
        o.index_files = IndexFilesFor("SINFSERV");
        std::unique_ptr<Table> t;
        Status s = Table::Open(dir.str(), "SINFSERV", o, &t);
        ASSERT_TRUE(s.ok()) << s.message();
        uint32_t total = 0;
        ASSERT_TRUE(t->PhysicalRecordCount(&total).ok());
        EXPECT_EQ(total, 15u);
        EXPECT_EQ(Numeros(t.get()), esperados);

        ASSERT_TRUE(t->Append().ok());
        ASSERT_TRUE(t->SetText("NO_REG", "99").ok());
        s = t->Post();
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(t->RecNo(), 16u);
        const std::string depois = ReadFile(dir.path() / "SINFSERV.dbf");
        ASSERT_EQ(depois.size(), fim + tamanho + 1);
        EXPECT_EQ(depois.back(), kDbfEndOfFile);
        EXPECT_EQ(depois[4], 16);  // the count, low byte
        EXPECT_EQ(depois.compare(cabecalho, fim - cabecalho, fixture, cabecalho, fim - cabecalho), 0);
        std::vector<std::string> com_novo = esperados;
        com_novo.push_back("99");
        EXPECT_EQ(Numeros(t.get()), com_novo);
        t.reset();
        std::ostringstream relatorio;
        s = VerifyIndexes(dir.str(), "SINFSERV", relatorio);
        EXPECT_TRUE(s.ok()) << relatorio.str();
    }
}

}  // namespace
}  // namespace zv::test
