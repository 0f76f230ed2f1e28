// Two instances of the program on one company folder: one cancels RPS
// while the other confirms adjustments of other RPS; and an RPS whose
// record another program holds. Both run through zaverovod-estresse, which
// drives the RPS logic classes without windows.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>

#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "data/table/catalog.h"
#include "data/table/index_build.h"
#include "data/table/table.h"
#include "tests/reliability/processo.h"
#include "tests/reliability/verificacao.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"
#include "tools/demo/demo_company.h"

namespace zv::test {
namespace {

std::unique_ptr<Table> Abre(const std::string& pasta, const std::string& tabela) {
    TableOptions o;
    o.index_files = IndexFilesFor(tabela);
    std::unique_ptr<Table> t;
    Status s = Table::Open(pasta, tabela, o, &t);
    EXPECT_TRUE(s.ok()) << s.message();
    return t;
}

// One live record: its number and raw bytes, and fields read as text.
struct Reg {
    uint32_t recno = 0;
    std::string bytes;
    std::map<std::string, std::string> campos;
};

// Live records of `tabela` grouped by the record number in `campo_rps`
// (NO_REG; for COBRANCA the first six characters of NUM_DUP).
std::map<long, std::vector<Reg>> PorRps(const std::string& pasta, const std::string& tabela,
                                        const std::vector<std::string>& campos) {
    std::map<long, std::vector<Reg>> out;
    auto t = Abre(pasta, tabela);
    if (!t) return out;
    const bool cobranca = tabela == "COBRANCA";
    EXPECT_TRUE(t->First().ok());
    while (!t->Eof()) {
        Reg r;
        r.recno = t->RecNo();
        r.bytes.resize(t->dbf()->record_length());
        EXPECT_TRUE(t->dbf()->ReadRecord(r.recno, r.bytes.data()).ok());
        for (const std::string& c : campos) EXPECT_TRUE(t->GetText(c, &r.campos[c]).ok()) << c;
        long dono = -1;
        if (cobranca) {
            std::string num_dup;
            EXPECT_TRUE(t->GetText("NUM_DUP", &num_dup).ok());
            if (num_dup.size() >= 6 && num_dup.find_first_not_of("0123456789") >= 6)
                dono = std::stol(num_dup.substr(0, 6));
        } else {
            double no_reg = 0;
            EXPECT_TRUE(t->GetNumber("NO_REG", &no_reg).ok());
            dono = static_cast<long>(no_reg);
        }
        out[dono].push_back(std::move(r));
        EXPECT_TRUE(t->Next().ok());
    }
    return out;
}

double Num(const Reg& r, const std::string& campo) { return std::stod(r.campos.at(campo)); }

std::vector<Reg> DoTipo16(const std::vector<Reg>& regs) {
    std::vector<Reg> out;
    for (const Reg& r : regs)
        if (r.campos.at("TIPO_REG") == "16") out.push_back(r);
    return out;
}

// Waits that a loaded machine cannot exceed: these tests are about what is
// written, not about giving up.
const char* const kEsperaLonga = "ZAVEROVOD_ESPERA_TRAVA=60000";

class TwoInstancesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DemoOptions o;
        o.folder = dir_.str() + "/EMPRESA";
        o.rps = 240;
        o.seed = 11;
        o.after_table = [](const TableSchema& schema, const std::string& path) {
            return BuildStandardIndexes(path, schema.name);
        };
        DemoReport report;
        Status s = GenerateDemoCompany(o, &report);
        ASSERT_TRUE(s.ok()) << s.message();
        pasta_ = o.folder;
    }
    TempDir dir_;
    std::string pasta_;
};

const std::vector<std::string> kCamposNota = {"NO_REG", "CODIGO_NF", "NF_CAN", "NFES", "CODCLI_NF",
                                              "NATOPER_NF", "CODVEND", "VR_DESC", "VRTOTAL_NF"};
const std::vector<std::string> kCamposLinha = {"NO_REG", "CODIGO_NFP", "COMPL", "QTDE", "VALOR",
                                               "VRDESCONTO", "VR_TOTAL"};
const std::vector<std::string> kCamposMov = {"NO_REG", "TIPO_REG", "TIPOMOV", "NF", "CODITM_MOV", "CODFOR",
                                             "QTDE", "CUSTUNIT", "VENDEDOR"};

TEST_F(TwoInstancesTest, CancellingAndAdjustingOtherRpsAtOnceLeaveEachRpsAsItsOperationWrote) {
    auto notas = PorRps(pasta_, "SINFSERV", kCamposNota);
    auto linhas = PorRps(pasta_, "SISERNSV", kCamposLinha);
    auto movs = PorRps(pasta_, "MOVIM", kCamposMov);
    auto receber = PorRps(pasta_, "SIRBMOV", {"NO_REG", "TIPO_REG"});
    auto cobrancas = PorRps(pasta_, "COBRANCA", {"NUM_DUP"});

    // Open RPS whose lines the panel accepts (no item and complement twice).
    std::vector<long> cancelar, ajustar, intocadas;
    for (const auto& [no_reg, regs] : notas) {
        const Reg& n = regs.front();
        if (regs.size() != 1 || n.campos.at("NF_CAN") == "S" || n.campos.at("NFES") == "H" ||
            n.campos.at("NFES") == "P" || linhas[no_reg].empty())
            continue;
        std::set<std::string> vistas;
        bool repetida = false;
        for (const Reg& l : linhas[no_reg])
            repetida |= !vistas.insert(l.campos.at("CODIGO_NFP") + "|" + l.campos.at("COMPL")).second;
        if (repetida) continue;
        switch ((cancelar.size() + ajustar.size() + intocadas.size()) % 3) {
            case 0: cancelar.push_back(no_reg); break;
            case 1: ajustar.push_back(no_reg); break;
            default: intocadas.push_back(no_reg); break;
        }
    }
    ASSERT_GE(cancelar.size(), 30u);
    ASSERT_GE(ajustar.size(), 30u);
    std::cout << cancelar.size() << " RPS a cancelar, " << ajustar.size() << " a ajustar, "
              << intocadas.size() << " intocadas" << std::endl;

    std::vector<std::string> args_c = {"cancelar", pasta_}, args_a = {"ajustar", pasta_};
    for (long n : cancelar) args_c.push_back(std::to_string(n));
    for (long n : ajustar) args_a.push_back(std::to_string(n));
    Processo cancela(args_c, {kEsperaLonga}), ajusta(args_a, {kEsperaLonga});
    ASSERT_TRUE(cancela.iniciado() && ajusta.iniciado());
    for (const std::string& l : cancela.LeTudo()) EXPECT_EQ(l.rfind("cancelada ", 0), 0u) << l;
    for (const std::string& l : ajusta.LeTudo()) EXPECT_EQ(l.rfind("ajustada ", 0), 0u) << l;
    EXPECT_EQ(cancela.Espera(), 0);
    EXPECT_EQ(ajusta.Espera(), 0);
    EXPECT_EQ(cancela.linhas().size(), cancelar.size());
    EXPECT_EQ(ajusta.linhas().size(), ajustar.size());

    std::ostringstream relatorio;
    Status s = VerifyIndexes(pasta_, "", relatorio);
    EXPECT_TRUE(s.ok()) << relatorio.str();

    auto notas2 = PorRps(pasta_, "SINFSERV", kCamposNota);
    auto linhas2 = PorRps(pasta_, "SISERNSV", kCamposLinha);
    auto movs2 = PorRps(pasta_, "MOVIM", kCamposMov);
    auto receber2 = PorRps(pasta_, "SIRBMOV", {"NO_REG", "TIPO_REG"});
    auto cobrancas2 = PorRps(pasta_, "COBRANCA", {"NUM_DUP"});

    for (long n : cancelar) {
        SCOPED_TRACE("RPS cancelada " + std::to_string(n));
        ASSERT_EQ(notas2[n].size(), 1u);
        EXPECT_EQ(notas2[n][0].campos.at("NF_CAN"), "S");
        EXPECT_TRUE(linhas2[n].empty());
        EXPECT_TRUE(DoTipo16(movs2[n]).empty());
        EXPECT_TRUE(DoTipo16(receber2[n]).empty());
        EXPECT_TRUE(cobrancas2[n].empty());
        // Records of other kinds that carry the number stay as they were.
        EXPECT_EQ(movs2[n].size(), movs[n].size() - DoTipo16(movs[n]).size());
    }
    for (long n : ajustar) {
        SCOPED_TRACE("RPS ajustada " + std::to_string(n));
        ASSERT_EQ(notas2[n].size(), 1u);
        const Reg& nota = notas2[n][0];
        EXPECT_NE(nota.campos.at("NF_CAN"), "S");
        const std::vector<Reg>& ls = linhas2[n];
        ASSERT_EQ(ls.size(), linhas[n].size());
        double soma = 0;
        for (size_t j = 0; j < ls.size(); ++j) {
            EXPECT_EQ(ls[j].recno, linhas[n][j].recno);
            EXPECT_EQ(ls[j].campos.at("CODIGO_NFP"), linhas[n][j].campos.at("CODIGO_NFP"));
            EXPECT_DOUBLE_EQ(Num(ls[j], "QTDE"), j + 2.0);
            EXPECT_DOUBLE_EQ(Num(ls[j], "VALOR"), n + j + 0.5);
            EXPECT_DOUBLE_EQ(Num(ls[j], "VRDESCONTO"), 0);
            EXPECT_DOUBLE_EQ(Num(ls[j], "VR_TOTAL"), (j + 2.0) * (n + j + 0.5));
            soma += Num(ls[j], "VR_TOTAL");
        }
        const double desconto = nota.campos.at("VR_DESC").empty() ? 0 : Num(nota, "VR_DESC");
        EXPECT_NEAR(Num(nota, "VRTOTAL_NF"), soma - desconto, 0.0051);
        // One movement per line, from the RPS and the line.
        std::vector<Reg> ms = DoTipo16(movs2[n]);
        ASSERT_EQ(ms.size(), ls.size());
        for (size_t j = 0; j < ms.size(); ++j) {
            EXPECT_EQ(ms[j].campos.at("CODITM_MOV"), ls[j].campos.at("CODIGO_NFP"));
            EXPECT_DOUBLE_EQ(Num(ms[j], "QTDE"), j + 2.0);
            EXPECT_DOUBLE_EQ(Num(ms[j], "CUSTUNIT"), n + j + 0.5);
            EXPECT_EQ(ms[j].campos.at("NF"), nota.campos.at("CODIGO_NF"));
            EXPECT_EQ(ms[j].campos.at("CODFOR"), nota.campos.at("CODCLI_NF"));
            EXPECT_EQ(ms[j].campos.at("TIPOMOV"), nota.campos.at("NATOPER_NF"));
            EXPECT_EQ(ms[j].campos.at("VENDEDOR"), nota.campos.at("CODVEND"));
        }
        EXPECT_EQ(receber2[n].size(), receber[n].size());
        EXPECT_EQ(cobrancas2[n].size(), cobrancas[n].size());
    }
    // Every other RPS: not one byte of its records changed.
    std::set<long> mexidas(cancelar.begin(), cancelar.end());
    mexidas.insert(ajustar.begin(), ajustar.end());
    auto iguais = [](const std::vector<Reg>& a, const std::vector<Reg>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].recno != b[i].recno || a[i].bytes != b[i].bytes) return false;
        return true;
    };
    for (const auto& [n, regs] : notas) {
        if (mexidas.count(n)) continue;
        SCOPED_TRACE("RPS intocada " + std::to_string(n));
        EXPECT_TRUE(iguais(regs, notas2[n]));
        EXPECT_TRUE(iguais(linhas[n], linhas2[n]));
        EXPECT_TRUE(iguais(movs[n], movs2[n]));
        EXPECT_TRUE(iguais(receber[n], receber2[n]));
        EXPECT_TRUE(iguais(cobrancas[n], cobrancas2[n]));
    }
}

// Both instances on the same RPS: for each one, either the cancellation
// or the confirm goes first, and the other finds what the first left.
// Whatever the order, a cancelled RPS keeps no line, movement, receivable
// or collection record, and an RPS still open has one movement per line.
TEST_F(TwoInstancesTest, CancellingAndAdjustingTheSameRpsLeaveEachConsistent) {
    auto notas = PorRps(pasta_, "SINFSERV", kCamposNota);
    auto linhas = PorRps(pasta_, "SISERNSV", kCamposLinha);
    std::vector<std::string> alvo;
    for (const auto& [no_reg, regs] : notas) {
        const Reg& n = regs.front();
        if (regs.size() != 1 || n.campos.at("NF_CAN") == "S" || n.campos.at("NFES") == "H" ||
            n.campos.at("NFES") == "P" || linhas[no_reg].empty())
            continue;
        std::set<std::string> vistas;
        bool repetida = false;
        for (const Reg& l : linhas[no_reg])
            repetida |= !vistas.insert(l.campos.at("CODIGO_NFP") + "|" + l.campos.at("COMPL")).second;
        if (!repetida) alvo.push_back(std::to_string(no_reg));
    }
    ASSERT_GE(alvo.size(), 60u);
    std::vector<std::string> args_c = {"cancelar", pasta_}, args_a = {"ajustar", pasta_};
    // Opposite orders, so that the two meet on the RPS in the middle.
    args_c.insert(args_c.end(), alvo.rbegin(), alvo.rend());
    args_a.insert(args_a.end(), alvo.begin(), alvo.end());
    Processo ajusta(args_a, {kEsperaLonga}), cancela(args_c, {kEsperaLonga});
    ASSERT_TRUE(cancela.iniciado() && ajusta.iniciado());
    int canceladas = 0, ajustadas = 0;
    for (const std::string& l : cancela.LeTudo()) canceladas += l.rfind("cancelada ", 0) == 0;
    for (const std::string& l : ajusta.LeTudo()) ajustadas += l.rfind("ajustada ", 0) == 0;
    cancela.Espera();
    ajusta.Espera();
    std::cout << canceladas << " canceladas, " << ajustadas << " ajustadas de " << alvo.size() << std::endl;

    std::ostringstream relatorio;
    Status s = VerifyIndexes(pasta_, "", relatorio);
    EXPECT_TRUE(s.ok()) << relatorio.str();
    auto notas2 = PorRps(pasta_, "SINFSERV", kCamposNota);
    auto linhas2 = PorRps(pasta_, "SISERNSV", kCamposLinha);
    auto movs2 = PorRps(pasta_, "MOVIM", kCamposMov);
    auto receber2 = PorRps(pasta_, "SIRBMOV", {"NO_REG", "TIPO_REG"});
    auto cobrancas2 = PorRps(pasta_, "COBRANCA", {"NUM_DUP"});
    for (const std::string& texto : alvo) {
        const long n = std::stol(texto);
        SCOPED_TRACE("RPS " + texto);
        ASSERT_EQ(notas2[n].size(), 1u);
        if (notas2[n][0].campos.at("NF_CAN") == "S") {
            EXPECT_TRUE(linhas2[n].empty());
            EXPECT_TRUE(DoTipo16(movs2[n]).empty());
            EXPECT_TRUE(DoTipo16(receber2[n]).empty());
            EXPECT_TRUE(cobrancas2[n].empty());
        } else {
            EXPECT_EQ(DoTipo16(movs2[n]).size(), linhas2[n].size());
        }
    }
}

// Cancellations and confirms killed (SIGKILL) at random moments, round
// after round on the same company: afterwards every table's indexes verify
// or "reindexar" repairs them, and every RPS whose operation was reported
// done holds what it wrote. An RPS whose operation was cut stays as far as
// it got, as after any error of the operation.
// ZAVEROVOD_QUEDAS_RPS sets the number of rounds (default 8).
TEST_F(TwoInstancesTest, KilledCancellationsAndConfirmsLeaveTablesThatVerifyOrAreRepaired) {
    const int rodadas = NumeroDoAmbiente("ZAVEROVOD_QUEDAS_RPS", 8);
    auto notas = PorRps(pasta_, "SINFSERV", kCamposNota);
    auto linhas = PorRps(pasta_, "SISERNSV", kCamposLinha);
    std::vector<long> alvo;
    for (const auto& [no_reg, regs] : notas) {
        const Reg& n = regs.front();
        if (regs.size() != 1 || n.campos.at("NF_CAN") == "S" || n.campos.at("NFES") == "H" ||
            n.campos.at("NFES") == "P" || linhas[no_reg].empty())
            continue;
        std::set<std::string> vistas;
        bool repetida = false;
        for (const Reg& l : linhas[no_reg])
            repetida |= !vistas.insert(l.campos.at("CODIGO_NFP") + "|" + l.campos.at("COMPL")).second;
        if (!repetida) alvo.push_back(no_reg);
    }
    const size_t por_rodada = 12;
    ASSERT_GE(alvo.size(), por_rodada);
    std::mt19937 sorte(static_cast<unsigned>(NumeroDoAmbiente("ZAVEROVOD_QUEDAS_SEMENTE", 5)));
    int reparos = 0, feitas = 0;
    size_t proxima = 0;
    // A cancellation cut short may have removed an RPS's movements and
    // kept its lines; a later confirm then writes none (an RPS without
    // movements gets none), so only the lines are checked for those.
    std::set<long> passaram_por_cancelamento;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        SCOPED_TRACE("rodada " + std::to_string(rodada));
        const bool cancela = rodada % 2 == 0;
        std::vector<std::string> args = {cancela ? "cancelar" : "ajustar", pasta_};
        for (size_t k = 0; k < por_rodada; ++k) {
            const long n = alvo[proxima++ % alvo.size()];
            args.push_back(std::to_string(n));
            if (cancela) passaram_por_cancelamento.insert(n);
        }
        Processo p(args);
        ASSERT_TRUE(p.iniciado());
        if (sorte() % 4 != 0) {
            std::string primeira;
            p.LeLinha(&primeira);
        }
        usleep(sorte() % 20000);
        p.Mata();
        std::vector<long> prontas;
        for (const std::string& l : p.LeTudo()) {
            std::istringstream in(l);
            std::string o;
            long n = 0;
            in >> o >> n;
            // Besides "cancelada"/"ajustada", "falhou" for an RPS that an
            // earlier round cancelled, or whose lines it left half written.
            if (o == (cancela ? "cancelada" : "ajustada")) prontas.push_back(n);
        }
        feitas += static_cast<int>(prontas.size());

        std::ostringstream relatorio;
        if (!VerifyIndexes(pasta_, "", relatorio).ok()) {
            ++reparos;
            std::istringstream in(relatorio.str());
            std::string linha;
            while (std::getline(in, linha)) {
                size_t erro = linha.find(": ERRO: ");
                if (erro == std::string::npos) continue;
                std::ostringstream feito;
                Status s = ReindexCommand(pasta_, linha.substr(0, erro), feito);
                ASSERT_TRUE(s.ok()) << s.message();
            }
            std::ostringstream depois;
            ASSERT_TRUE(VerifyIndexes(pasta_, "", depois).ok()) << depois.str();
        }
        auto notas2 = PorRps(pasta_, "SINFSERV", kCamposNota);
        auto linhas2 = PorRps(pasta_, "SISERNSV", kCamposLinha);
        auto movs2 = PorRps(pasta_, "MOVIM", kCamposMov);
        for (long n : prontas) {
            SCOPED_TRACE("RPS " + std::to_string(n));
            ASSERT_EQ(notas2[n].size(), 1u);
            if (cancela) {
                EXPECT_EQ(notas2[n][0].campos.at("NF_CAN"), "S");
                EXPECT_TRUE(linhas2[n].empty());
                EXPECT_TRUE(DoTipo16(movs2[n]).empty());
                continue;
            }
            const std::vector<Reg>& ls = linhas2[n];
            for (size_t j = 0; j < ls.size(); ++j) {
                EXPECT_DOUBLE_EQ(Num(ls[j], "QTDE"), j + 2.0);
                EXPECT_DOUBLE_EQ(Num(ls[j], "VALOR"), n + j + 0.5);
            }
            if (passaram_por_cancelamento.count(n)) continue;
            std::vector<Reg> ms = DoTipo16(movs2[n]);
            ASSERT_EQ(ms.size(), ls.size());
            for (size_t j = 0; j < ls.size(); ++j) {
                EXPECT_EQ(ms[j].campos.at("CODITM_MOV"), ls[j].campos.at("CODIGO_NFP"));
                EXPECT_DOUBLE_EQ(Num(ms[j], "QTDE"), j + 2.0);
            }
        }
    }
    std::cout << rodadas << " quedas; " << feitas << " operações concluídas antes delas; " << reparos
              << " vezes reindexar reparou os índices" << std::endl;
}

}  // namespace
}  // namespace zv::test
#endif
