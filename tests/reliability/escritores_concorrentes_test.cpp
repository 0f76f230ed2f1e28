// Several processes writing one company folder at once: appends to MOVIM
// with its five index files, and a record or header held by another
// process.
//
// ZAVEROVOD_ESTRESSE_REGISTROS sets the appends per process (default 5000).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "data/table/catalog.h"
#include "data/table/table.h"
#include "tests/reliability/processo.h"
#include "tests/reliability/verificacao.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"
#include "tools/estresse/movimento_estresse.h"

namespace zv::test {
namespace {

constexpr uint32_t kMovimNoFixture = 5892;
// Waits that a loaded machine cannot exceed: these tests are about what is
// written, not about giving up.
const char* const kEsperaLonga = "ZAVEROVOD_ESPERA_TRAVA=60000";

std::unique_ptr<Table> AbreMovim(const std::string& pasta) {
    TableOptions o;
    o.index_files = IndexFilesFor("MOVIM");
    std::unique_ptr<Table> t;
    Status s = Table::Open(pasta, "MOVIM", o, &t);
    EXPECT_TRUE(s.ok()) << s.message();
    return t;
}

TEST(ConcurrentWritersTest, FourProcessesAppendingToMovimKeepEveryRecordAndKey) {
    const int por_processo = NumeroDoAmbiente("ZAVEROVOD_ESTRESSE_REGISTROS", 5000);
    TempDir dir;
    dir.CopyAllFixtures();
    std::vector<std::unique_ptr<Processo>> trabalhadores;
    for (char marca : {'A', 'B', 'C', 'D'})
        trabalhadores.push_back(std::make_unique<Processo>(
            std::vector<std::string>{"incluir", dir.str(), std::to_string(por_processo), std::string(1, marca), "300"},
            std::vector<std::string>{kEsperaLonga}));

    // Meanwhile another process seeks the fixture's records in every tag.
    Processo busca({"buscar", dir.str(), std::to_string(kMovimNoFixture)}, {kEsperaLonga});

    // recno -> (mark, serial) as each worker reported it.
    std::map<uint32_t, std::pair<char, uint32_t>> gravados;
    for (size_t w = 0; w < trabalhadores.size(); ++w) {
        const char marca = static_cast<char>('A' + w);
        ASSERT_TRUE(trabalhadores[w]->iniciado());
        int relatados = 0;
        for (const std::string& linha : trabalhadores[w]->LeTudo()) {
            std::istringstream in(linha);
            std::string ok, op;
            uint32_t recno = 0, serial = 0;
            in >> ok >> op >> recno >> serial;
            ASSERT_EQ(ok + op, "okinc") << linha;
            ASSERT_TRUE(gravados.emplace(recno, std::make_pair(marca, serial)).second)
                << "registro " << recno << " relatado duas vezes";
            ++relatados;
        }
        EXPECT_EQ(trabalhadores[w]->Espera(), 0) << "trabalhador " << marca;
        EXPECT_EQ(relatados, por_processo) << "trabalhador " << marca;
    }

    busca.FechaEntrada();
    const auto& achados = busca.LeTudo();
    EXPECT_EQ(busca.Espera(), 0);
    ASSERT_EQ(achados.size(), 1u);
    EXPECT_EQ(achados[0].rfind("ok buscas ", 0), 0u) << achados[0];
    std::cout << achados[0] << std::endl;

    // How often consecutive records come from different processes: the
    // appends really interleaved (shown, not required).
    int trocas = 0;
    char anterior = 0;
    for (const auto& [recno, quem] : gravados) {
        trocas += anterior != 0 && quem.first != anterior;
        anterior = quem.first;
    }
    std::cout << 4 * por_processo << " inclusões, " << trocas << " trocas de processo" << std::endl;

    auto t = AbreMovim(dir.str());
    ASSERT_TRUE(t);
    uint32_t total = 0;
    ASSERT_TRUE(t->PhysicalRecordCount(&total).ok());
    EXPECT_EQ(total, kMovimNoFixture + 4u * static_cast<uint32_t>(por_processo));
    uint64_t sobra = 0;
    ASSERT_TRUE(BytesAposRegistros(t.get(), &sobra).ok());
    EXPECT_EQ(sobra, 1u);  // only the end-of-file mark
    for (const auto& [recno, quem] : gravados) {
        ASSERT_GT(recno, kMovimNoFixture);
        ASSERT_TRUE(t->Go(recno).ok()) << recno;
        bool igual = false;
        std::string diferenca;
        ASSERT_TRUE(estresse::ConfereMovimento(t.get(), quem.first, quem.second, 0, &igual, &diferenca).ok());
        ASSERT_TRUE(igual) << "registro " << recno << ": " << diferenca;
    }
    Status s = t->indexes()->Verify(t->dbf());
    EXPECT_TRUE(s.ok()) << s.message();
    s = ConfereBuscas(t.get());
    EXPECT_TRUE(s.ok()) << s.message();
}

// Every file of a folder, by name.
std::map<std::string, std::string> Arquivos(const TempDir& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        out[e.path().filename().string()] = ReadFile(e.path());
    return out;
}

// Starts a worker that holds record `recno` of `tabela` (0: its header)
// and waits until it says so.
std::unique_ptr<Processo> Trava(const TempDir& dir, const std::string& tabela, uint32_t recno) {
    auto p = std::make_unique<Processo>(
        std::vector<std::string>{"travar", dir.str(), tabela, std::to_string(recno)});
    std::string linha;
    EXPECT_TRUE(p->LeLinha(&linha) && linha == "travado");
    return p;
}

uint32_t RegistroDaRps(const std::string& pasta, double no_reg) {
    std::unique_ptr<Table> t;
    EXPECT_TRUE(Table::Open(pasta, "SINFSERV", TableOptions(), &t).ok());
    bool achou = false;
    EXPECT_TRUE(t->Locate("NO_REG", Value::Number(no_reg), &achou).ok());
    EXPECT_TRUE(achou);
    return t->RecNo();
}

// A change to a record or a table that another process holds waits the
// configured time, then fails with a Portuguese message, and not a byte of
// the folder changes; once the other process lets go the same change
// goes through.
TEST(ConcurrentWritersTest, HeldRecordHeaderOrIndexIsWaitedForThenReportedWithNothingWritten) {
    TempDir dir;
    dir.CopyAllFixtures();
    struct Caso {
        const char* nome;
        const char* tabela;
        uint32_t alvo;       // the record the change starts from
        const char* preso;   // what the other process holds: "" the record,
                             // "0" the header (appends), or an index file
        const char* mensagem;
        std::function<Status(Table*)> muda;
    };
    const Caso casos[] = {
        {"edit", "MOVIM", 100, "", "está em uso por outro usuário",
         [](Table* t) {
             Status s = t->Edit();
             if (s.ok()) s = t->SetText("CODITM_MOV", "   77");
             return s.ok() ? t->Post() : s;
         }},
        {"delete", "MOVIM", 101, "", "está em uso por outro usuário", [](Table* t) { return t->Delete(); }},
        {"append", "MOVIM", 102, "0", "está sendo alterada por outro usuário",
         [](Table* t) {
             Status s = t->Append();
             if (s.ok()) s = estresse::PreencheMovimento(t, 'Z', 1, 0);
             return s.ok() ? t->Post() : s;
         }},
        {"append, index file held", "MOVIM", 102, "SIDATMOV.cdx", "está sendo alterado por outro usuário",
         [](Table* t) {
             Status s = t->Append();
             if (s.ok()) s = estresse::PreencheMovimento(t, 'Z', 2, 0);
             return s.ok() ? t->Post() : s;
         }},
        {"edit, index file held", "MOVIM", 103, "CODMOV.cdx", "está sendo alterado por outro usuário",
         [](Table* t) {
             Status s = t->Edit();
             if (s.ok()) s = t->SetText("CODIGO_MOV", "ZZ9999");
             return s.ok() ? t->Post() : s;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const uint32_t alvo = c.alvo;
        TableOptions o;
        o.index_files = IndexFilesFor(c.tabela);
        o.lock_wait_ms = 200;
        std::unique_ptr<Table> t;
        ASSERT_TRUE(Table::Open(dir.str(), c.tabela, o, &t).ok());
        ASSERT_TRUE(t->Go(alvo).ok());
        const auto antes = Arquivos(dir);
        const std::string preso = c.preso;
        auto outro = preso.empty() ? Trava(dir, c.tabela, alvo)
                     : preso == "0" ? Trava(dir, c.tabela, 0)
                                    : Trava(dir, preso, 0);
        Status s = c.muda(t.get());
        ASSERT_TRUE(s.IsLocked()) << s.message();
        EXPECT_NE(s.message().find(c.mensagem), std::string::npos) << s.message();
        EXPECT_TRUE(Arquivos(dir) == antes);
        // The pending change is kept: posting again after the other
        // process let go writes it.
        outro->FechaEntrada();
        EXPECT_EQ(outro->Espera(), 0);
        s = t->state() == Table::State::kBrowse ? c.muda(t.get()) : t->Post();
        EXPECT_TRUE(s.ok()) << s.message();
        EXPECT_FALSE(Arquivos(dir) == antes);
    }
    std::ostringstream relatorio;
    Status s = VerifyIndexes(dir.str(), "MOVIM", relatorio);
    EXPECT_TRUE(s.ok()) << relatorio.str();
}

// The same for the RPS operations: an RPS whose SINFSERV record another
// program holds is neither cancelled nor adjusted in part.
TEST(ConcurrentWritersTest, RpsHeldByAnotherProgramIsNeitherCancelledNorAdjustedInPart) {
    for (const char* operacao : {"cancelar", "ajustar"}) {
        SCOPED_TRACE(operacao);
        TempDir dir;
        dir.CopyAllFixtures();
        const auto antes = Arquivos(dir);
        auto outro = Trava(dir, "SINFSERV", RegistroDaRps(dir.str(), 1));
        Processo p({operacao, dir.str(), "1"}, {"ZAVEROVOD_ESPERA_TRAVA=200"});
        const auto& linhas = p.LeTudo();
        EXPECT_EQ(p.Espera(), 1);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0].rfind("falhou 1: ", 0), 0u) << linhas[0];
        EXPECT_NE(linhas[0].find("está em uso por outro usuário"), std::string::npos) << linhas[0];
        EXPECT_TRUE(Arquivos(dir) == antes);
        outro->FechaEntrada();
        outro->Espera();
    }
}

// Live movements of RPS `no_reg`: record number and CODITM_MOV, QTDE.
std::vector<std::vector<std::string>> MovimentosDaRps(const std::string& pasta, int no_reg) {
    std::vector<std::vector<std::string>> out;
    auto t = AbreMovim(pasta);
    if (!t) return out;
    EXPECT_TRUE(t->SetFilter("NO_REG=" + std::to_string(no_reg) + " .AND. TIPO_REG=16").ok());
    EXPECT_TRUE(t->SetFiltered(true).ok());
    while (!t->Eof()) {
        std::string item, qtde;
        EXPECT_TRUE(t->GetText("CODITM_MOV", &item).ok());
        EXPECT_TRUE(t->GetText("QTDE", &qtde).ok());
        out.push_back({std::to_string(t->RecNo()), item, qtde});
        EXPECT_TRUE(t->Next().ok());
    }
    return out;
}

// A confirm whose movement rewrite cannot append (another program holds
// MOVIM's header) leaves the RPS's old movements in place, so the next
// confirm rewrites them; marking them deleted first left the RPS with
// none, and an RPS without movements never gets new ones.
TEST(ConcurrentWritersTest, MovementRewriteThatCannotAppendKeepsTheOldMovements) {
    TempDir dir;
    dir.CopyAllFixtures();
    const auto antes = MovimentosDaRps(dir.str(), 1);
    ASSERT_EQ(antes.size(), 3u);
    {
        auto outro = Trava(dir, "MOVIM", 0);
        Processo p({"ajustar", dir.str(), "1"}, {"ZAVEROVOD_ESPERA_TRAVA=200"});
        const auto& linhas = p.LeTudo();
        EXPECT_EQ(p.Espera(), 1);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_NE(linhas[0].find("está sendo alterada por outro usuário"), std::string::npos) << linhas[0];
        EXPECT_EQ(MovimentosDaRps(dir.str(), 1), antes);
        outro->FechaEntrada();
        outro->Espera();
    }
    Processo p({"ajustar", dir.str(), "1"});
    const auto& linhas = p.LeTudo();
    EXPECT_EQ(p.Espera(), 0);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0], "ajustada 1 3");
    const auto depois = MovimentosDaRps(dir.str(), 1);
    ASSERT_EQ(depois.size(), 3u);
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_GT(std::stoul(depois[j][0]), kMovimNoFixture);
        EXPECT_EQ(depois[j][1], antes[j][1]);
        EXPECT_EQ(depois[j][2], std::to_string(j + 2) + ".0000");
    }
}

}  // namespace
}  // namespace zv::test
#endif
