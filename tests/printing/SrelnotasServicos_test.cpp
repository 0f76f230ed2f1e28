// The printing window: captions, start values, visibility rules, the print
// action's outcome on the window, the lookups, and the command-line print.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "sessao/dados_empresa.h"
#include "sessao/sessao.h"
#include "dialogs/ebotoes2.h"
#include "printing/SrelnotasServicos.h"
#include "printing/saida_documentos.h"
#include "tests/dialogs/scripted_message_boxes.h"
#include "tests/printing/saida_contada.h"
#include "tests/testutil.h"

namespace zv {
namespace {

using test::SaidaContada;

class JanelaNotas : public ::testing::Test {
protected:
    void SetUp() override {
        Sessao& s = SessaoPrograma();
        pasta = test::FixtureDir().string();
        s.pastaEmpresa = pasta;
        s.con1.Desconecta();
        s.con1.SetPath(pasta);
        s.MODELO = "LASER";
        s.parametros = {};
        ASSERT_TRUE(LeDadosEmpresa(pasta, &s.dadosEmpresa).ok());
        s.dadosEmpresa.cfg_nfesv = "N";
    }
    // A window on the fixture company whose documents are counted.
    TFrmNotasServicos* Nova() {
        auto* j = new TFrmNotasServicos;
        AmbienteImpressao a;
        a.saida = &saida;
        a.alerta = [](const QString&, const QString&) {};
        j->SetAmbiente(a);
        return j;
    }
    static bool Visivel(TFrmNotasServicos* j, QWidget* w) { return w->isVisibleTo(j); }
    std::string pasta;
    SaidaContada saida;
    test::ScriptedMessageBoxes boxes;
};

TEST_F(JanelaNotas, CaptionsAndStartValues) {
    std::unique_ptr<TFrmNotasServicos> j(Nova());
    j->show();
    EXPECT_EQ(j->windowTitle(), "Notas de Serviços");
    EXPECT_EQ(j->width(), 440);
    EXPECT_EQ(j->height(), 287);
    EXPECT_EQ(j->cxPageControl1->tabText(0), "Analítico");
    EXPECT_EQ(j->cxPageControl1->tabText(1), "Sintético");
    EXPECT_EQ(j->cxPageControl1->currentIndex(), 0);
    EXPECT_EQ(j->cxrdgrpPesquisa->title(), "  Pesquisar Por  ");
    EXPECT_EQ(j->rbNumero->text(), "Nº da Nota Serviço");
    EXPECT_EQ(j->cxlbl1->text(), "Nº Lanc :");
    EXPECT_EQ(j->cxrdgrpAgruporPor->title(), "Agrupar Por ");
    EXPECT_EQ(j->btnConfirma->Caption(), "&Visualizar");
    EXPECT_EQ(j->btnConfirma->Hint(), "Visualiza o relatório.");
    EXPECT_TRUE(j->btnConfirma->isDefault());
    EXPECT_EQ(j->btnSair->KindPersonalizado(), eFechar);
    EXPECT_TRUE(j->btnSair->Cancel());
    EXPECT_EQ(j->Pesquisa(), 0);
    EXPECT_EQ(j->Agrupamento(), 0);
    EXPECT_EQ(j->cxdtdtDataFim->date(), QDate::currentDate());
    EXPECT_EQ(j->cxdtdtDataIni->date(), QDate::currentDate().addDays(-30));
    EXPECT_TRUE(Visivel(j.get(), j->btnNservico));
    EXPECT_FALSE(Visivel(j.get(), j->cxdtdtDataIni));
    EXPECT_FALSE(Visivel(j.get(), j->cxlbl3));
    EXPECT_FALSE(j->cbxEspelhoNota->isChecked());
    EXPECT_EQ(frmNotasServicos.data(), j.get());
    // ZV_CAPTURA=folder keeps pictures of the window's two tabs.
    const QString captura = qEnvironmentVariable("ZV_CAPTURA");
    if (!captura.isEmpty()) {
        j->btnNservico->setText("341");
        j->grab().save(captura + "/notas-servicos-analitico.png");
        j->cxPageControl1->setCurrentIndex(1);
        j->rbNenhum->click();
        j->grab().save(captura + "/notas-servicos-sintetico.png");
    }
}

TEST_F(JanelaNotas, MirrorBoxOnlyForSinf068And018) {
    for (auto [tipo, visivel] : {std::pair{"SINF068", true}, {"SINF018", true}, {"SINF019", false}, {"SINF001", false}}) {
        SessaoPrograma().dadosEmpresa.TIPONF = tipo;
        std::unique_ptr<TFrmNotasServicos> j(Nova());
        EXPECT_EQ(Visivel(j.get(), j->cbxEspelhoNota), visivel) << tipo;
    }
}

TEST_F(JanelaNotas, SearchAndTabsShowNumberOrPeriod) {
    std::unique_ptr<TFrmNotasServicos> j(Nova());
    j->show();
    j->rbPeriodo->click();
    EXPECT_TRUE(Visivel(j.get(), j->cxdtdtDataIni));
    EXPECT_TRUE(Visivel(j.get(), j->cxlbl2));
    EXPECT_FALSE(Visivel(j.get(), j->btnNservico));
    j->rbNumero->click();
    EXPECT_FALSE(Visivel(j.get(), j->cxdtdtDataFim));
    EXPECT_TRUE(Visivel(j.get(), j->cxlbl1));
    j->cxPageControl1->setCurrentIndex(1);
    EXPECT_TRUE(Visivel(j.get(), j->cxdtdtDataFim));
    EXPECT_FALSE(Visivel(j.get(), j->btnNservico));
    j->cxPageControl1->setCurrentIndex(0);
    EXPECT_FALSE(Visivel(j.get(), j->cxdtdtDataFim));
}

TEST_F(JanelaNotas, GroupingShowsTheRangesAndMovesTheCustomerRow) {
    std::unique_ptr<TFrmNotasServicos> j(Nova());
    j->show();
    j->cxPageControl1->setCurrentIndex(1);
    struct {
        QRadioButton* rb;
        bool vendedor, cliente;
        int y_cliente;
    } casos[] = {{j->rbCliente, false, true, 103}, {j->rbNenhum, true, true, 142}, {j->rbVendedor, true, false, 103}};
    for (auto& c : casos) {
        c.rb->click();
        EXPECT_EQ(Visivel(j.get(), j->edtVenINI), c.vendedor) << c.rb->text().toStdString();
        EXPECT_EQ(Visivel(j.get(), j->cxLabel2), c.vendedor);
        EXPECT_EQ(Visivel(j.get(), j->edtClienteFim), c.cliente);
        EXPECT_EQ(Visivel(j.get(), j->cxLabel3), c.cliente);
        EXPECT_EQ(j->edtClienteINI->y(), c.y_cliente);
    }
}

TEST_F(JanelaNotas, LookupReplacesTheFieldText) {
    std::vector<bool> perguntas;
    TFrmNotasServicos::RegistraPesquisa([&](bool vendedor) {
        perguntas.push_back(vendedor);
        return vendedor ? QStringLiteral("00002") : QString();
    });
    std::unique_ptr<TFrmNotasServicos> j(Nova());
    j->edtVenFim->actions().first()->trigger();
    j->edtClienteINI->setText("45");
    j->edtClienteINI->actions().first()->trigger();
    TFrmNotasServicos::RegistraPesquisa(nullptr);
    EXPECT_EQ(perguntas, (std::vector<bool>{true, false}));
    EXPECT_EQ(j->edtVenFim->text(), "00002");
    EXPECT_EQ(j->edtClienteINI->text(), "");  // left without choosing
}

TEST_F(JanelaNotas, FailedLookupKeepsTheFieldText) {
    TFrmNotasServicos::RegistraPesquisa([](bool) { return std::optional<QString>(); });
    std::unique_ptr<TFrmNotasServicos> j(Nova());
    j->edtClienteFim->setText("  100");
    j->edtClienteFim->actions().first()->trigger();
    TFrmNotasServicos::RegistraPesquisa(nullptr);
    EXPECT_EQ(j->edtClienteFim->text(), "  100");
}

TEST_F(JanelaNotas, ConfirmShowsRefusalAndStaysOrPrintsAndCloses) {
    QPointer<TFrmNotasServicos> j(Nova());
    j->show();
    j->btnNservico->setText("1 or 1=1");
    j->btnConfirma->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    EXPECT_TRUE(boxes.shown[0].text.contains("Nº Lanc"));
    EXPECT_EQ(saida.docs, 0);
    EXPECT_TRUE(j->isVisible());

    j->btnNservico->setText(" 1");
    j->btnConfirma->click();
    EXPECT_EQ(saida.docs, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(j.isNull());
}

TEST_F(JanelaNotas, CommandLinePrintWritesThePdfInHeadlessMode) {
    QTemporaryDir dir;
    ASSERT_TRUE(AtivaSaidaSemJanela(dir.path()).ok());
    SessaoPrograma().parametros = {"\\SIS\\FIRMA1\\", "9", "", "", "", ""};
    Status s = ImprimeLinhaComando(SessaoPrograma());
    SessaoPrograma().parametros = {"\\SIS\\FIRMA1\\", "nove", "", "", "", ""};
    Status ruim = ImprimeLinhaComando(SessaoPrograma());
    DesativaSaidaSemJanela();
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf"}), QStringList{"001-Notas de Serviços.pdf"});
    EXPECT_FALSE(ruim.ok());
    EXPECT_NE(ruim.message().find("Nº Lanc"), std::string::npos);
}

TEST(ListaProcessosSistema, FindsThisProgramByNameInAnyCase) {
    ListaProcessosSistema lista;
    QString eu = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(lista.EmExecucao(eu.toUpper().toStdString()));
    EXPECT_FALSE(lista.EmExecucao("DEZIRi-que-nao-existe.exe"));
}

}  // namespace
}  // namespace zv
