// A writer killed (SIGKILL) at a random moment of its appends, edits and
// key moves, round after round on the same MOVIM. After each kill: the
// table opens; every change whose post had returned is there, intact; the
// fixture's own records are untouched; the header's count covers whole
// records and at most one uncounted record follows, which the verifier
// reports; the verifier passes, or reports the damage and "reindexar"
// repairs it (dropping an uncounted record).
//
// ZAVEROVOD_QUEDAS sets the number of kills (default 25; the full run is
// 100), ZAVEROVOD_QUEDAS_SEMENTE the random seed (printed at the start),
// ZAVEROVOD_QUEDAS_REPARO how many kills go by between index checks and
// repairs (default 1: after every kill).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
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

// What a record written by the worker must hold.
struct Esperado {
    char marca = 'A';
    uint32_t serial = 0;
    uint32_t versao = 0;
    bool excluido = false;
};

// The change the worker announced and had not finished when it died.
struct EmCurso {
    std::string op;  // "inc", "alt", "exc"
    uint32_t recno = 0;
    uint32_t serial = 0;
    uint32_t versao = 0;
};

// Applies the worker's report to `esperados`; returns the change in
// progress at the kill, if any.
std::optional<EmCurso> LeRelatorio(const std::vector<std::string>& linhas, char marca,
                                   std::map<uint32_t, Esperado>* esperados) {
    std::optional<EmCurso> pendente;
    for (const std::string& linha : linhas) {
        std::istringstream in(linha);
        std::string fase;
        EmCurso c;
        in >> fase >> c.op;
        if (c.op == "inc" && fase == "vai")
            in >> c.serial >> c.versao;
        else
            in >> c.recno >> c.serial >> c.versao;
        if (fase == "vai") {
            pendente = c;
            continue;
        }
        pendente.reset();
        if (c.op == "inc") (*esperados)[c.recno] = Esperado{marca, c.serial, 0, false};
        if (c.op == "alt") (*esperados)[c.recno].versao = c.versao;
        if (c.op == "exc") (*esperados)[c.recno].excluido = true;
    }
    return pendente;
}

bool Confere(Table* t, const Esperado& e, uint32_t versao, std::string* diferenca) {
    bool igual = false;
    Status s = estresse::ConfereMovimento(t, e.marca, e.serial, versao, &igual, diferenca);
    if (!s.ok()) *diferenca = s.message();
    return s.ok() && igual;
}

// Compares every tag of MOVIM with the records: Corruption when a key is
// missing, extra or stale for any record other than `em_curso` (0: none).
// Tags whose tree itself does not verify are counted in *arvores.
Status DiferencasSoNoRegistro(const std::string& pasta, uint32_t em_curso, int* arvores) {
    *arvores = 0;
    TableOptions o;
    o.index_files = IndexFilesFor("MOVIM");
    std::unique_ptr<Table> t;
    Status s = Table::Open(pasta, "MOVIM", o, &t);
    if (!s.ok()) {
        // An index file whose header was cut: the whole file is rebuilt.
        ++*arvores;
        return Status::OK();
    }
    for (TableIndexes::Tag& tag : t->indexes()->tags()) {
        if (!tag.tag->Verify().ok()) {
            ++*arvores;
            continue;
        }
        std::vector<CdxEntry> tem, pede;
        ZV_RETURN_IF_ERROR(tag.tag->Entries(&tem));
        ZV_RETURN_IF_ERROR(t->indexes()->ExpectedEntries(tag, t->dbf(), &pede));
        std::vector<CdxEntry> sobra;
        std::set_symmetric_difference(tem.begin(), tem.end(), pede.begin(), pede.end(), std::back_inserter(sobra),
                                      [](const CdxEntry& a, const CdxEntry& b) {
                                          return a.key != b.key ? a.key < b.key : a.recno < b.recno;
                                      });
        for (const CdxEntry& e : sobra)
            if (e.recno != em_curso)
                return Status::Corruption("Tag " + tag.info.name + ": chave do registro " + std::to_string(e.recno) +
                                          ", cuja gravação tinha terminado, difere da tabela");
    }
    return Status::OK();
}

TEST(WriterKilledMidWriteTest, EveryReturnedPostSurvivesAndIndexesVerifyOrAreRepaired) {
    const int quedas = NumeroDoAmbiente("ZAVEROVOD_QUEDAS", 25);
    const unsigned semente =
        static_cast<unsigned>(NumeroDoAmbiente("ZAVEROVOD_QUEDAS_SEMENTE", static_cast<int>(std::random_device()() % 100000 + 1)));
    // With more than 1, the indexes are checked and repaired only every
    // that many kills, and writers meanwhile work on whatever damage the
    // last kill left.
    const int reparo_a_cada = NumeroDoAmbiente("ZAVEROVOD_QUEDAS_REPARO", 1);
    std::cout << "quedas: " << quedas << ", semente: " << semente << ", reparo a cada " << reparo_a_cada
              << std::endl;
    std::mt19937 sorte(semente);

    TempDir dir;
    dir.CopyAllFixtures();
    const std::string original = ReadFile(FixtureDir() / "MOVIM.dbf");
    std::map<uint32_t, Esperado> esperados;
    int reparos = 0, sobras = 0, pendentes = 0, arvores_danificadas = 0, recusas = 0;

    for (int rodada = 0; rodada < quedas; ++rodada) {
        SCOPED_TRACE("rodada " + std::to_string(rodada) + ", semente " + std::to_string(semente));
        const char marca = static_cast<char>('A' + rodada % 26);
        Processo p({"misto", dir.str(), "0", std::string(1, marca), std::to_string(sorte())});
        ASSERT_TRUE(p.iniciado());
        // Mostly kill once writing is under way; sometimes while it opens.
        if (sorte() % 4 != 0) {
            std::string primeira;
            p.LeLinha(&primeira);  // false when it ended: Mata() below tells
        }
        usleep(sorte() % 30000);
        if (!p.Mata()) {
            // It ended by itself: only a clean refusal of a damaged index
            // that was left unrepaired on purpose is acceptable.
            ASSERT_TRUE(reparo_a_cada > 1 && p.Espera() == 1) << "saída " << p.Espera();
            ++recusas;
        }
        const std::optional<EmCurso> pendente = LeRelatorio(p.LeTudo(), marca, &esperados);
        if (pendente) ++pendentes;

        std::unique_ptr<Table> t;
        Status s = Table::Open(dir.str(), "MOVIM", TableOptions(), &t);
        ASSERT_TRUE(s.ok()) << s.message();
        uint64_t sobra = 0;
        s = BytesAposRegistros(t.get(), &sobra);
        ASSERT_TRUE(s.ok()) << s.message();
        // The end-of-file mark, or a whole record written and never
        // counted, then its mark.
        ASSERT_TRUE(sobra == 1 || sobra == t->dbf()->record_length() + 1u) << sobra;
        if (sobra > 1) ++sobras;

        // The fixture's records, byte for byte.
        const uint32_t cabecalho = t->dbf()->header_length(), tamanho = t->dbf()->record_length();
        const std::string agora = ReadFile(dir.path() / "MOVIM.dbf");
        ASSERT_EQ(agora.compare(cabecalho, static_cast<size_t>(kMovimNoFixture) * tamanho, original, cabecalho,
                                static_cast<size_t>(kMovimNoFixture) * tamanho),
                  0);

        uint32_t total = 0;
        ASSERT_TRUE(t->PhysicalRecordCount(&total).ok());
        for (uint32_t r = kMovimNoFixture + 1; r <= total; ++r) {
            auto it = esperados.find(r);
            // A record nobody reported: only the append in progress.
            if (it == esperados.end()) {
                ASSERT_TRUE(pendente && pendente->op == "inc" && r == total) << "registro " << r;
                it = esperados.emplace(r, Esperado{marca, pendente->serial, 0, false}).first;
            }
            Esperado& e = it->second;
            std::string diferenca;
            std::vector<char> bytes(tamanho);
            ASSERT_TRUE(t->dbf()->ReadRecord(r, bytes.data()).ok());
            const bool apagado = bytes[0] == '*';
            const bool em_curso = pendente && pendente->recno == r;
            if (em_curso && pendente->op == "exc") {
                e.excluido = apagado;
            } else {
                ASSERT_EQ(apagado, e.excluido) << "registro " << r;
            }
            if (apagado) continue;
            ASSERT_TRUE(t->Go(r).ok()) << r;
            if (em_curso && pendente->op == "alt") {
                if (Confere(t.get(), e, pendente->versao, &diferenca))
                    e.versao = pendente->versao;
                else
                    ASSERT_TRUE(Confere(t.get(), e, e.versao, &diferenca)) << "registro " << r << ": " << diferenca;
            } else {
                ASSERT_TRUE(Confere(t.get(), e, e.versao, &diferenca)) << "registro " << r << ": " << diferenca;
            }
        }
        t.reset();

        // Left damaged on purpose: the next writer works on it.
        if ((rodada + 1) % reparo_a_cada != 0 && rodada + 1 < quedas) continue;
        // Keys that differ from the table may only be those of the change
        // in progress; a tree cut in the middle of a page split shows as
        // a tree the verifier refuses.
        const uint32_t em_curso = !pendente ? 0 : pendente->op == "inc" ? total : pendente->recno;
        int arvores = 0;
        s = DiferencasSoNoRegistro(dir.str(), em_curso, &arvores);
        if (reparo_a_cada == 1) {
            ASSERT_TRUE(s.ok()) << s.message();
        }
        arvores_danificadas += arvores;

        std::ostringstream relatorio;
        s = VerifyIndexes(dir.str(), "MOVIM", relatorio);
        // A record left past the count by this round's kill is damage for
        // engines that count by the file's size.
        if (sobra > 1) {
            ASSERT_FALSE(s.ok()) << relatorio.str();
        }
        if (!s.ok()) {
            ++reparos;
            std::cout << "rodada " << rodada << ": " << relatorio.str();
            std::ostringstream feito;
            s = ReindexCommand(dir.str(), "MOVIM", feito);
            ASSERT_TRUE(s.ok()) << s.message();
            std::ostringstream depois;
            s = VerifyIndexes(dir.str(), "MOVIM", depois);
            ASSERT_TRUE(s.ok()) << depois.str();
        }
    }
    std::cout << quedas << " quedas; " << pendentes << " no meio de uma alteração; " << sobras
              << " com registro não contado no fim; " << reparos << " índices reparados com reindexar ("
              << arvores_danificadas << " tags com a árvore cortada); " << recusas
              << " trabalhadores recusaram um índice danificado" << std::endl;
}

}  // namespace
}  // namespace zv::test
#endif
