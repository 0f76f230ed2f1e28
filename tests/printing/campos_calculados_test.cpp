// Calculated columns of the RPS statements: the texts themselves, and the
// values the fixture company's RPS give.
#include <gtest/gtest.h>

#include "data/sql/query.h"
#include "printing/campos_calculados.h"
#include "printing/eEstenso.h"
#include "printing/instrucoes_notas.h"
#include "tests/testutil.h"

namespace zv {
namespace {

TEST(CamposCalculados, Texts) {
    Parcela a{"000002A", Date::FromYmd(2026, 4, 1), 1234.5};
    Parcela b{"000002B", Date::FromYmd(2026, 5, 1), 0.05};
    EXPECT_EQ(TextoFaturas({}), "");
    EXPECT_EQ(TextoFaturas({a, b}), "000002A  - 01/04/2026  - 1.234,50 | 000002B  - 01/05/2026  - 0,05 | ");
    EXPECT_EQ(TextoDuplicata(a), " R$ 1.234,50   01/04/2026");
    EXPECT_EQ(ObsComQuebras("PRIMEIRA|SEGUNDA|"), "PRIMEIRA\r\nSEGUNDA\r\n");
    EXPECT_EQ(ObsComQuebras("SEM QUEBRA"), "SEM QUEBRA");
}

class CamposFixture : public ::testing::Test {
protected:
    std::string pasta = test::FixtureDir().string();

    // Opens a statement for RPS `numero` with the calculated columns filled.
    void Abre(bool laser, const std::string& numero, sql::Query* q) {
        EstadoNotasServicos e;
        e.numero = numero;
        std::string s;
        ASSERT_TRUE((laser ? SqlRelNotaServico(e, {}, "SINF001", &s) : SqlFormContinuo(e, {}, &s)).ok());
        q->SetSql(s);
        laser ? DeclaraCamposRelNotaServico(q) : DeclaraCamposFormContinuo(q);
        Status st = q->Open();
        ASSERT_TRUE(st.ok()) << st.message();
        st = laser ? IBQRelNotaServicoCalcFields(pasta, q->result())
                   : IBQFormContinuoCalcFields(pasta, &extenso, q->result());
        ASSERT_TRUE(st.ok()) << st.message();
    }
    std::string Texto(sql::Query& q, const char* col) {
        std::string s;
        EXPECT_TRUE(q.AsText(col, &s).ok()) << col;
        return s;
    }
    TValorPorExtenso extenso;
};

TEST_F(CamposFixture, FaturasFromReceivablesOnEveryRow) {
    sql::Query q(pasta);
    Abre(true, "2", &q);
    ASSERT_EQ(q.RecordCount(), 2u);
    std::string primeira = Texto(q, "faturas");
    EXPECT_EQ(std::count(primeira.begin(), primeira.end(), '|'), 2) << primeira;
    EXPECT_TRUE(primeira.ends_with(" |")) << primeira;  // trailing blank trimmed on reading
    q.Next();
    EXPECT_EQ(Texto(q, "faturas"), primeira);

    sql::Query sem(pasta);  // RPS 6 has no receivable
    Abre(true, "6", &sem);
    EXPECT_EQ(Texto(sem, "faturas"), "");

    sql::Query sete(pasta);  // RPS 8: seven instalments, cut at 250
    Abre(true, "8", &sete);
    std::string f = Texto(sete, "faturas");
    EXPECT_LE(f.size(), 250u);
    EXPECT_GE(std::count(f.begin(), f.end(), '|'), 5);
}

TEST_F(CamposFixture, DuplicatasExtensoAndObs) {
    sql::Query q(pasta);
    Abre(false, "8", &q);  // seven instalments: five printed
    ASSERT_EQ(q.RecordCount(), 5u);
    for (const char* d : {"DUP1", "DUP2", "DUP3", "DUP4", "DUP5"}) {
        EXPECT_TRUE(Texto(q, d).starts_with(" R$ 1.237,8")) << d << ": " << Texto(q, d);
        EXPECT_NE(Texto(q, d).find("   "), std::string::npos);
    }
    EXPECT_TRUE(Texto(q, "VR_EXTENSO").starts_with("OITO MIL")) << Texto(q, "VR_EXTENSO");

    sql::Query sem(pasta);  // RPS 1: no invoice instalments
    Abre(false, "1", &sem);
    ASSERT_EQ(sem.RecordCount(), 3u);
    EXPECT_EQ(Texto(sem, "DUP1"), "");
    EXPECT_EQ(Texto(sem, "VR_EXTENSO"), "UM MIL E SETECENTOS E SETENTA REAIS");

    sql::Query obs(pasta);  // RPS 5: remarks of two phrases joined by "|"
    Abre(false, "5", &obs);
    ASSERT_GT(obs.RecordCount(), 0u);
    EXPECT_NE(Texto(obs, "OBSadd").find("\r\n"), std::string::npos);
    EXPECT_EQ(Texto(obs, "OBSadd").find('|'), std::string::npos);

    sql::Query zero(pasta);  // RPS 10: every unit value 0
    Abre(true, "10", &zero);
    ASSERT_EQ(zero.RecordCount(), 2u);
    double soma = -1;
    ASSERT_TRUE(somaValores(zero.result(), &soma).ok());
    EXPECT_EQ(soma, 0);
    EXPECT_EQ(zero.result()->position(), 0u);
    sql::Query um(pasta);
    Abre(true, "1", &um);
    ASSERT_TRUE(somaValores(um.result(), &soma).ok());
    EXPECT_GT(soma, 0);
}

}  // namespace
}  // namespace zv
