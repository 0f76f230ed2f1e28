// What users can type into the printing window: SQL fragments and quotes in
// the RPS number and the ranges, numbers too long for any field, negative
// numbers, an empty period. Each case is refused or answered with a clear
// Portuguese message, prints nothing, changes no file of the company, and
// leaves the window usable: a sound request right after it prints. A
// search that finds nothing closes the window after its message, as every
// empty search does; a new window then prints.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <map>

#include "sessao/dados_empresa.h"
#include "sessao/sessao.h"
#include "dialogs/ebotoes2.h"
#include "printing/SrelnotasServicos.h"
#include "tests/dialogs/scripted_message_boxes.h"
#include "tests/printing/saida_contada.h"
#include "tests/testutil.h"

namespace zv {
namespace {

using test::SaidaContada;

// Every file of a folder with its bytes.
std::map<std::string, std::string> Conteudo(const std::filesystem::path& pasta) {
    std::map<std::string, std::string> m;
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        m[e.path().filename().string()] = test::ReadFile(e.path());
    return m;
}

struct Caso {
    const char* nome;
    bool periodo;               // the period search instead of the number
    const char* numero;         // the RPS number field
    const char* vendedor[2];    // salesperson range (period search, no grouping)
    const char* cliente[2];     // customer range
    bool datas_invertidas;      // the period's end before its start
    const char* tipo;           // "error" or "information"
    const char* texto;          // part of the message
};

const Caso kCasos[] = {
    {"aspas no número", false, "1' OR '1'='1", {}, {}, false, "error", "Nº Lanc"},
    {"instrução no número", false, "1; DELETE FROM SINFSERV", {}, {}, false, "error", "Nº Lanc"},
    {"comentário no número", false, "1 --", {}, {}, false, "error", "Nº Lanc"},
    {"vinte dígitos no número", false, "12345678901234567890", {}, {}, false, "error", "15 dígitos"},
    {"número negativo", false, "-1", {}, {}, false, "error", "Nº Lanc"},
    {"número vazio", false, "   ", {}, {}, false, "error", "está vazio"},
    {"número com vírgula", false, "1,5", {}, {}, false, "error", "Nº Lanc"},
    {"vendedor com aspas", true, "", {"1' OR 1=1 --", "5"}, {}, false, "error", "Vendedor Inicial"},
    {"vendedor de vinte dígitos", true, "", {"1", "99999999999999999999"}, {}, false, "error",
     "15 dígitos"},
    {"cliente com aspas", true, "", {}, {"'; DROP TABLE CLIENTE --", "O'Brien"}, false, "information",
     "Nenhum registro"},
    {"período vazio", true, "", {}, {}, true, "information", "Nenhum registro"},
};

class EntradasHostis : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        RegistraNotasServicos();  // the listing layouts, as at start-up
        dir_.CopyAllFixtures();
        Sessao& s = SessaoPrograma();
        s.pastaEmpresa = dir_.str();
        s.con1.Desconecta();
        s.con1.SetPath(dir_.str());
        s.MODELO = "LASER";
        s.parametros = {};
        ASSERT_TRUE(LeDadosEmpresa(dir_.str(), &s.dadosEmpresa).ok());
        s.dadosEmpresa.cfg_nfesv = "N";
    }
    void TearDown() override { SessaoPrograma().con1.Desconecta(); }

    test::TempDir dir_;
    SaidaContada saida_;
    test::ScriptedMessageBoxes boxes_;
};

TEST_P(EntradasHostis, MessageNothingPrintedNothingWrittenWindowStillWorks) {
    const Caso& c = GetParam();
    const auto antes = Conteudo(dir_.path());
    QPointer<TFrmNotasServicos> j(new TFrmNotasServicos);
    AmbienteImpressao a;
    a.saida = &saida_;
    a.alerta = [](const QString&, const QString&) {};
    j->SetAmbiente(a);
    j->show();

    if (c.periodo) {
        j->cxPageControl1->setCurrentIndex(1);
        j->rbNenhum->click();
        // The whole fixture period, or an end before the start.
        j->cxdtdtDataIni->setDate(QDate(2000, 1, 1));
        j->cxdtdtDataFim->setDate(c.datas_invertidas ? QDate(1999, 12, 31) : QDate(2099, 12, 31));
        j->edtVenINI->setText(QString::fromUtf8(c.vendedor[0] ? c.vendedor[0] : ""));
        j->edtVenFim->setText(QString::fromUtf8(c.vendedor[1] ? c.vendedor[1] : ""));
        j->edtClienteINI->setText(QString::fromUtf8(c.cliente[0] ? c.cliente[0] : ""));
        j->edtClienteFim->setText(QString::fromUtf8(c.cliente[1] ? c.cliente[1] : ""));
    } else {
        j->cxPageControl1->setCurrentIndex(0);
        j->rbNumero->click();
        j->btnNservico->setText(QString::fromUtf8(c.numero));
    }
    j->btnConfirma->click();

    ASSERT_EQ(boxes_.shown.size(), 1u) << c.nome;
    EXPECT_EQ(boxes_.shown[0].kind, c.tipo) << c.nome;
    EXPECT_TRUE(boxes_.shown[0].text.contains(QString::fromUtf8(c.texto)))
        << c.nome << ": " << boxes_.shown[0].text.toStdString();
    EXPECT_EQ(saida_.docs, 0) << c.nome;
    EXPECT_TRUE(Conteudo(dir_.path()) == antes) << c.nome << ": a file of the company changed";
    const bool nada_encontrado = std::string(c.tipo) == "information";
    if (nada_encontrado) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(j.isNull() || !j->isVisible()) << c.nome;
        delete j.data();
        j = new TFrmNotasServicos;
        j->SetAmbiente(a);
        j->show();
    }
    ASSERT_FALSE(j.isNull());
    ASSERT_TRUE(j->isVisible()) << c.nome;

    // Still usable: RPS 1 by number prints and the window closes.
    j->cxPageControl1->setCurrentIndex(0);
    j->rbNumero->click();
    j->btnNservico->setText(" 1");
    j->btnConfirma->click();
    EXPECT_EQ(saida_.docs, 1) << c.nome;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(j.isNull()) << c.nome;
    delete j.data();
}

INSTANTIATE_TEST_SUITE_P(Janela, EntradasHostis, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return "caso" + std::to_string(i.index);
                         });

}  // namespace
}  // namespace zv
