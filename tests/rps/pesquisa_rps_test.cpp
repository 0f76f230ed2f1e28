// The RPS list: the range the operator types, the statement, and the rows
// found on the fixture company.
#include <algorithm>

#include "data/sql/sql_literal.h"
#include "tests/rps/rps_test_util.h"

namespace zv::test {
namespace {

TEST(LeFaixaRps, AcceptsOneOrTwoNumbersOfUpToSixDigits) {
    struct Caso {
        const char* texto;
        const char* inicio;
        const char* fim;
    } casos[] = {
        {"25", "25", "25"},
        {"000025", "25", "25"},            // leading zeros dropped without a dash
        {"000001-999999", "000001", "999999"},  // kept as typed with one
        {" 3-8 ", "3", "8"},
        {"9-3", "9", "3"},                 // finds nothing, without a message
    };
    for (const Caso& c : casos) {
        std::string a, b;
        Status s = LeFaixaRps(c.texto, &a, &b);
        ASSERT_TRUE(s.ok()) << c.texto << ": " << s.message();
        EXPECT_EQ(a, c.inicio) << c.texto;
        EXPECT_EQ(b, c.fim) << c.texto;
    }
}

TEST(LeFaixaRps, RefusesAnythingElseWithAClearMessage) {
    for (const char* texto : {"", "   ", "abc", "12a", "1234567", "1-2-3", "-5", "5-", "1 OR 1=1", "2.5", "1;--"}) {
        std::string a = "x", b = "x";
        Status s = LeFaixaRps(texto, &a, &b);
        EXPECT_TRUE(s.IsInvalidArgument()) << texto;
        EXPECT_NE(s.message().find("000001-999999"), std::string::npos) << s.message();
        EXPECT_EQ(a, "x");
    }
}

TEST(SqlListaRps, CancelledLeftOutUnlessSinf019) {
    std::string a = "000001", b = "999999";
    const std::string outro = SqlListaRps("SINF001", &a, &b);
    const std::string sinf019 = SqlListaRps("SINF019", &a, &b);
    EXPECT_NE(outro.find(" SER.NF_CAN <> 'S' AND "), std::string::npos);
    EXPECT_EQ(sinf019.find("NF_CAN <>"), std::string::npos);
    for (const std::string& sql : {outro, sinf019})
        EXPECT_NE(sql.find("CAST(no_reg as sql_integer )BETWEEN 000001 and 999999"), std::string::npos) << sql;
    EXPECT_EQ(SqlListaRps("SINF001", nullptr, nullptr).find("WHERE"), std::string::npos);
    EXPECT_EQ(FiltroListaRps("SINF001"), "nf_can <>  'S' ");
    EXPECT_EQ(FiltroListaRps("SINF019"), "");
}

TEST(MostraEspelho, OnlyForSinf068AndSinf018) {
    for (const char* sim : {"SINF068", "SINF018"}) EXPECT_TRUE(MostraEspelho(sim)) << sim;
    for (const char* nao : {"SINF019", "SINF001", "sinf068", ""}) EXPECT_FALSE(MostraEspelho(nao)) << nao;
}

class PesquisaTest : public EmpresaTeste {
protected:
    std::vector<std::string> Lancamentos(PesquisaRps& p) {
        std::vector<std::string> out;
        sql::MemCopy* l = p.lista();
        for (l->First(); !l->Eof(); l->Next()) {
            LinhaListaRps linha;
            EXPECT_TRUE(LeLinhaListaRps(*l, &linha).ok());
            out.push_back(linha.no_reg);
        }
        std::sort(out.begin(), out.end(), [](const std::string& x, const std::string& y) {
            return std::stoi(x) < std::stoi(y);
        });
        return out;
    }
    using Lista = std::vector<std::string>;
};

TEST_F(PesquisaTest, RangesPerTipoNF) {
    struct Caso {
        const char* tiponf;
        const char* faixa;  // nullptr: the list at window creation
        Lista esperado;
    } casos[] = {
        {"SINF001", nullptr, {"1", "2", "3", "5", "6", "7", "8", "9", "10", "11", "13", "14", "15"}},
        {"SINF019", nullptr, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "13", "14", "15"}},
        {"SINF001", "000001-999999", {"1", "2", "3", "5", "6", "7", "8", "9", "10", "11", "13", "14", "15"}},
        {"SINF001", "3-8", {"3", "5", "6", "7", "8"}},
        {"SINF019", "3-8", {"3", "4", "5", "6", "7", "8"}},
        {"SINF001", "000005", {"5"}},
        {"SINF001", "4", {}},   // cancelled
        {"SINF019", "4", {"4"}},
        {"SINF019", "12", {}},  // header deleted
        {"SINF001", "25", {}},
        {"SINF001", "9-3", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tiponf) + " " + (c.faixa ? c.faixa : "(criação)"));
        DefineTipoNF(c.tiponf);
        PesquisaRps p(ctx_);
        Status s = p.FormCreate();
        ASSERT_TRUE(s.ok()) << s.message();
        if (c.faixa) {
            s = p.btnConsultaClick(c.faixa);
            ASSERT_TRUE(s.ok()) << s.message() << "\n" << p.sql();
        }
        EXPECT_EQ(Lancamentos(p), c.esperado) << p.sql();
    }
}

TEST_F(PesquisaTest, ListRowCarriesWhatTheEditorAndCancellationRead) {
    DefineTipoNF("SINF019");
    PesquisaRps p(ctx_);
    ASSERT_TRUE(p.FormCreate().ok());
    ASSERT_TRUE(p.btnConsultaClick("4-6").ok());
    std::map<std::string, LinhaListaRps> linhas;
    for (p.lista()->First(); !p.lista()->Eof(); p.lista()->Next()) {
        LinhaListaRps l;
        ASSERT_TRUE(LeLinhaListaRps(*p.lista(), &l).ok());
        linhas[l.no_reg] = l;
    }
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas["4"].nf_can, "S");
    EXPECT_EQ(linhas["4"].codigo_nf, "000344");
    EXPECT_EQ(linhas["5"].nf_can, "");
    EXPECT_EQ(linhas["6"].nfes, "P");
    std::string cliente;
    for (p.lista()->First(); !p.lista()->Eof(); p.lista()->Next()) {
        std::string no_reg;
        ASSERT_TRUE(p.lista()->GetText("NO_REG", &no_reg).ok());
        if (no_reg == "5") {
            ASSERT_TRUE(p.lista()->GetText("CLIENTE", &cliente).ok());
        }
    }
    EXPECT_EQ(cliente.substr(0, 6), "  150-");
}

TEST_F(PesquisaTest, SearchKeepsTheRangeAndABadRangeKeepsTheList) {
    PesquisaRps p(ctx_);
    estado_.cancelamentos = 3;
    estado_.alterado = true;
    ASSERT_TRUE(p.FormCreate().ok());
    EXPECT_EQ(estado_.cancelamentos, 0);  // a new window starts afresh
    EXPECT_FALSE(estado_.alterado);
    ASSERT_TRUE(p.btnConsultaClick("000003-000008").ok());
    EXPECT_EQ(estado_.inicio_faixa, "000003");
    EXPECT_EQ(estado_.fim_faixa, "000008");
    const Lista antes = Lancamentos(p);

    EXPECT_TRUE(p.btnConsultaClick("3-x").IsInvalidArgument());
    EXPECT_EQ(Lancamentos(p), antes);
    EXPECT_EQ(estado_.inicio_faixa, "000003");

    // Reloading runs the last statement again and sees a cancellation.
    ui_.respostas = {true};
    ASSERT_EQ(cancelamento_->CancelaDaLista("5", "", [&] { return p.Recarrega(); }),
              CancelamentoRps::Resultado::kCancelada);
    EXPECT_EQ(Lancamentos(p), (Lista{"3", "6", "7", "8"}));
    VerificaIndices({"SINFSERV", "SISERNSV", "MOVIM", "SIRBMOV", "COBRANCA"});
}

}  // namespace
}  // namespace zv::test
