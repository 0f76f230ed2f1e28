// What a writer that died between its record and its count leaves: a file
// longer than the header's count. The count is trusted, the extra bytes are
// never shown, and the next append lands right after the counted records
// and leaves the file exactly as long as its count says. Engines that count
// records by the file's size see the extra record, so the verifier reports
// it and "reindexar" cuts it. A file shorter than its count is refused (see
// tests/data/dbf/dbf_damage_test.cpp).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/dbf/dbf_format.h"
#include "data/util/bytes.h"
#include "data/table/catalog.h"
#include "data/table/table.h"
#include "tests/reliability/processo.h"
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

// The header's count, and the count an engine that counts by the file's
// size works out: (size - header length) / record length.
struct Contagens {
    uint32_t cabecalho = 0;
    uint64_t pelo_tamanho = 0;
};

Contagens ContaRegistros(const std::string& bytes) {
    Contagens c;
    if (bytes.size() < 12) return c;
    c.cabecalho = GetU32(bytes.data() + 4);
    const uint32_t cabecalho = GetU16(bytes.data() + 8), tamanho = GetU16(bytes.data() + 10);
    c.pelo_tamanho = (bytes.size() - cabecalho) / tamanho;
    return c;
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

TEST(FileEndTest, RecordsPastTheCountAreReportedByTheVerifierAndCutByTheRepair) {
    const std::string fixture = ReadFile(FixtureDir() / "SINFSERV.dbf");
    const uint32_t cabecalho = GetU16(fixture.data() + 8), tamanho = GetU16(fixture.data() + 10);
    const size_t fim = cabecalho + static_cast<size_t>(15) * tamanho;
    ASSERT_EQ(fixture.size(), fim + 1);
    const std::string registro = fixture.substr(cabecalho, tamanho);
    const std::string marca(1, kDbfEndOfFile);
    struct Caso {
        const char* nome;
        std::string cauda;   // what follows the 15 counted records
        const char* relato;  // what the verifier says lies there; null: sound
    } casos[] = {
        {"the end-of-file mark alone", marca, nullptr},
        {"no end-of-file mark", "", nullptr},
        {"one byte that is no mark", "x", "parte de um registro (1 de "},
        {"part of a record", registro.substr(0, 100), "parte de um registro (100 de "},
        {"a whole uncounted record and its mark", registro + marca,
         "1 registro inteiro e a marca de fim de arquivo"},
        {"a whole uncounted record without a mark", registro, "1 registro inteiro ("},
        {"two and a half uncounted records", registro + registro + registro.substr(0, tamanho / 2),
         "2 registros inteiros e parte de um registro"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TempDir dir;
        dir.CopyFixture("SINFSERV.dbf");
        dir.CopyFixture("SICODNSV.cdx");
        WriteFile(dir.path() / "SINFSERV.dbf", fixture.substr(0, fim) + c.cauda);

        std::ostringstream relatorio;
        Status s = VerifyIndexes(dir.str(), "SINFSERV", relatorio);
        std::ostringstream reparo;
        ASSERT_TRUE(ReindexCommand(dir.str(), "SINFSERV", reparo).ok()) << reparo.str();
        const std::string depois = ReadFile(dir.path() / "SINFSERV.dbf");
        if (c.relato == nullptr) {
            EXPECT_TRUE(s.ok()) << relatorio.str();
            EXPECT_EQ(reparo.str().find("removidos"), std::string::npos) << reparo.str();
            EXPECT_TRUE(depois == fixture.substr(0, fim) + c.cauda) << "a sound file was changed";
            continue;
        }
        EXPECT_FALSE(s.ok()) << relatorio.str();
        EXPECT_NE(relatorio.str().find("SINFSERV.dbf: o cabeçalho indica 15 registros, mas depois deles há " +
                                       std::string(c.relato)),
                  std::string::npos)
            << relatorio.str();
        EXPECT_NE(reparo.str().find(std::to_string(c.cauda.size()) + " bytes após os 15 registros contados removidos"),
                  std::string::npos)
            << reparo.str();
        // Dropped, not adopted: the file is the fixture again, so every
        // engine counts the same 15 records and every key is there.
        EXPECT_TRUE(depois == fixture) << "the file is not the fixture again";
        const Contagens n = ContaRegistros(depois);
        EXPECT_EQ(n.pelo_tamanho, n.cabecalho);
        std::ostringstream de_novo;
        s = VerifyIndexes(dir.str(), "SINFSERV", de_novo);
        EXPECT_TRUE(s.ok()) << de_novo.str();
    }
}

#ifdef ZV_ESTRESSE_PARADA
// A real writer, killed while its append of one MOVIM record (all five
// index files open) stands between writing the record and raising the
// count: the worker's header write waits until the kill (see
// tools/estresse/parada_escrita.cpp).
TEST(FileEndTest, WriterKilledBetweenRecordAndCountLeavesARecordTheVerifierReportsAndTheRepairDrops) {
    TempDir dir;
    dir.CopyAllFixtures();
    const std::string original = ReadFile(FixtureDir() / "MOVIM.dbf");
    {
        Processo p({"incluir", dir.str(), "1", "Q"}, {}, ZV_ESTRESSE_PARADA);
        ASSERT_TRUE(p.iniciado());
        std::string linha;
        ASSERT_TRUE(p.LeLinha(&linha));
        ASSERT_EQ(linha, "parado");
        ASSERT_TRUE(p.Mata());
    }
    const std::string morto = ReadFile(dir.path() / "MOVIM.dbf");
    Contagens n = ContaRegistros(morto);
    EXPECT_EQ(n.cabecalho, 5892u);
    EXPECT_EQ(n.pelo_tamanho, 5893u);  // what an engine counting by size sees

    std::ostringstream relatorio;
    Status s = VerifyIndexes(dir.str(), "", relatorio);
    EXPECT_FALSE(s.ok()) << relatorio.str();
    EXPECT_NE(relatorio.str().find("MOVIM.dbf: ERRO: "), std::string::npos) << relatorio.str();
    EXPECT_NE(relatorio.str().find("o cabeçalho indica 5892 registros, mas depois deles há 1 registro inteiro e "
                                   "a marca de fim de arquivo"),
              std::string::npos)
        << relatorio.str();

    std::ostringstream reparo;
    s = ReindexCommand(dir.str(), "MOVIM", reparo);
    ASSERT_TRUE(s.ok()) << s.message();
    const std::string reparado = ReadFile(dir.path() / "MOVIM.dbf");
    n = ContaRegistros(reparado);
    EXPECT_EQ(n.cabecalho, 5892u);
    EXPECT_EQ(n.pelo_tamanho, 5892u);
    EXPECT_TRUE(reparado == original) << "MOVIM.dbf is not the fixture again";
    std::ostringstream de_novo;
    s = VerifyIndexes(dir.str(), "", de_novo);
    EXPECT_TRUE(s.ok()) << de_novo.str();

    // The next append takes the freed slot and every tag finds it.
    TableOptions o;
    o.index_files = IndexFilesFor("MOVIM");
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(dir.str(), "MOVIM", o, &t).ok());
    ASSERT_TRUE(t->Append().ok());
    ASSERT_TRUE(t->SetText("CODIGO_MOV", "99999").ok());
    s = t->Post();
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(t->RecNo(), 5893u);
    EXPECT_TRUE(ConfereBuscas(t.get()).ok());
    t.reset();
    std::ostringstream fim;
    s = VerifyIndexes(dir.str(), "MOVIM", fim);
    EXPECT_TRUE(s.ok()) << fim.str();
}
#endif

}  // namespace
}  // namespace zv::test
