// The adjustment window driven by keys and clicks on a copy of the fixture
// company, with the logic's questions answered from a script.
#include "rps/janela/TFrmExcNFS.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "dialogs/ebotoes2.h"
#include "dialogs/grade/TeGrade.h"
#include "dialogs/navegacao_teclado.h"
#include "tests/rps/rps_test_util.h"

namespace zv::test {
namespace {

class JanelaTest : public EmpresaTeste {
protected:
    void SetUp() override {
        EmpresaTeste::SetUp();
        InstalaNavegacaoTeclado(qApp);  // Enter on the rows must still reach the window
        DefineTipoNF("SINF001");
        TFrmExcNFS::RegistraImpressao(
            [this](const std::string& no_reg, bool espelho) { impressos.emplace_back(no_reg, espelho); });
    }
    void TearDown() override { TFrmExcNFS::RegistraImpressao(nullptr); }

    std::unique_ptr<TFrmExcNFS> Abre(const std::string& tiponf = "SINF001") {
        ConfiguracaoAjusteRps c;
        c.pasta = ctx_.pasta;
        c.total_registros_rps = 15;
        c.emite_nfse = true;
        c.tiponf = tiponf;
        c.transmissor = &transmissor_;
        c.ui = &ui_;
        auto j = std::make_unique<TFrmExcNFS>(c);
        j->show();
        j->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(j.get()));
        return j;
    }
    // The list's NO_REG texts in the grid's order.
    static std::vector<std::string> Lancamentos(TFrmExcNFS& j) {
        std::vector<std::string> out;
        auto* m = j.cxGrdMovCliente->agrupado();
        for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->index(r, 0).data().toString().toStdString());
        return out;
    }
    static void VaiPara(TFrmExcNFS& j, const char* no_reg) {
        auto* m = j.cxGrdMovCliente->modelo();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->Valor(r, 0).toString() == no_reg) {
                ASSERT_TRUE(j.cxGrdMovCliente->SetLinhaAtual(r));
                j.cxGrdMovCliente->arvore()->setFocus();
                return;
            }
        FAIL() << "RPS " << no_reg << " fora da lista";
    }
    static void Tecla(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

    std::vector<std::pair<std::string, bool>> impressos;
};

TEST_F(JanelaTest, ListColumnsRangeFieldAndInitialSort) {
    auto j = Abre();
    EXPECT_EQ(j->windowTitle(), "Ajuste de Nota Fiscal de Serviço");
    EXPECT_EQ(j->btnFor->text(), "000001-999999");
    EXPECT_EQ(j->btnConsulta->text(), "&Consultar");
    auto* m = j->cxGrdMovCliente->agrupado();
    const char* titulos[] = {"Lanc.", "NF Serviço", "Série Serviço ", "Cancelada", "Data", "Desconto ($)",
                             "Vr Total ($)", "NFSe", "TipoMov", "Vendedor", "Cliente", "Cond. Pagto", "Serie RPS"};
    const int larguras[] = {127, 74, 101, 74, -1, 88, 90, 57, 275, 65, -1, 86, 78};
    ASSERT_EQ(m->columnCount(), 13);
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titulos[c]);
        if (larguras[c] > 0) {
            EXPECT_EQ(j->cxGrdMovCliente->cabecalho()->sectionSize(c), larguras[c]) << c;
        }
    }
    EXPECT_EQ(j->cxGrdMovCliente->cabecalho()->sortIndicatorSection(), 2);
    EXPECT_EQ(j->cxGrdMovCliente->cabecalho()->sortIndicatorOrder(), Qt::DescendingOrder);
    // 13 RPS; the cancelled one (4) is not listed.
    std::vector<std::string> l = Lancamentos(*j);
    std::sort(l.begin(), l.end(), [](auto& a, auto& b) { return std::stoi(a) < std::stoi(b); });
    EXPECT_EQ(l, (std::vector<std::string>{"1", "2", "3", "5", "6", "7", "8", "9", "10", "11", "13", "14", "15"}));
    // Money in Brazilian form.
    EXPECT_TRUE(m->index(0, 6).data().toString().startsWith("R$ ")) << m->index(0, 6).data().toString().toStdString();
}

TEST_F(JanelaTest, RangeFieldTakesOnlyItsPattern) {
    auto j = Abre();
    j->btnFor->clear();
    j->btnFor->setFocus();
    QTest::keyClicks(j->btnFor, "12a3-4567890x-");
    EXPECT_EQ(j->btnFor->text(), "123-456789");
}

TEST_F(JanelaTest, SearchByRangeAndCancelledOnlyForSinf019) {
    struct Caso {
        const char* tiponf;
        const char* faixa;
        std::vector<std::string> esperado;
    } casos[] = {
        {"SINF001", "000005", {"5"}},
        {"SINF001", "3-5", {"3", "5"}},
        {"SINF019", "3-5", {"3", "4", "5"}},
        {"SINF001", "9-3", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tiponf) + " " + c.faixa);
        DefineTipoNF(c.tiponf);
        auto j = Abre();
        j->btnFor->setText(c.faixa);
        QTest::mouseClick(j->btnConsulta, Qt::LeftButton);
        std::vector<std::string> l = Lancamentos(*j);
        std::sort(l.begin(), l.end());
        EXPECT_EQ(l, c.esperado);
        EXPECT_EQ(TFrmExcNFS::Estado().inicio_faixa.empty(), false);
    }
}

TEST_F(JanelaTest, ActivationPutsTheCursorInTheNfServicoFilterCell) {
    auto j = Abre();
    j->FormActivate();
    QLineEdit* filtro = j->cxGrdMovCliente->cabecalho()->EditorFiltro(1);
    ASSERT_NE(filtro, nullptr);
    EXPECT_TRUE(filtro->hasFocus());
    std::string nf5;
    {
        auto* m = j->cxGrdMovCliente->modelo();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->Valor(r, 0).toString() == "5") nf5 = m->Valor(r, 1).toString().toStdString();
    }
    ASSERT_FALSE(nf5.empty());
    QTest::keyClicks(filtro, QString::fromStdString(nf5));
    EXPECT_EQ(Lancamentos(*j), std::vector<std::string>{"5"});
}

TEST_F(JanelaTest, MirrorCheckBoxOnlyForSinf068AndSinf018AndItReachesThePrint) {
    for (const char* tiponf : {"SINF068", "SINF018", "SINF001", "SINF019"}) {
        SCOPED_TRACE(tiponf);
        impressos.clear();
        auto j = Abre(tiponf);
        const bool visivel = std::string(tiponf) == "SINF068" || std::string(tiponf) == "SINF018";
        EXPECT_EQ(j->cbxEspelhoNfs->isVisible(), visivel);
        j->cbxEspelhoNfs->setChecked(true);
        VaiPara(*j, "5");
        const QRect r = j->cxGrdMovCliente->arvore()->visualRect(j->cxGrdMovCliente->arvore()->currentIndex());
        QTest::mouseDClick(j->cxGrdMovCliente->arvore()->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(impressos.size(), 1u);
        EXPECT_EQ(impressos[0].first, "5");
        EXPECT_EQ(impressos[0].second, visivel);
        EXPECT_FALSE(j->tbctrProduto->isVisible());
    }
}

TEST_F(JanelaTest, EnterDeleteAndDoubleClickOnAnEmptyListDoNothing) {
    auto j = Abre();
    j->btnFor->setText("9-3");
    j->btnConsultaClick();
    ASSERT_TRUE(Lancamentos(*j).empty());
    QWidget* arvore = j->cxGrdMovCliente->arvore();
    arvore->setFocus();
    Tecla(arvore, Qt::Key_Return);
    Tecla(arvore, Qt::Key_Delete);
    QTest::mouseDClick(j->cxGrdMovCliente->arvore()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(j->tbctrProduto->isVisible());
    EXPECT_TRUE(ui_.falas.empty());
    EXPECT_TRUE(impressos.empty());
    EXPECT_TRUE(arvore->hasFocus());  // Enter did not move on either
}

TEST_F(JanelaTest, DeleteOnTheListAsksAndNoKeepsTheRps) {
    auto j = Abre();
    VaiPara(*j, "5");
    ui_.respostas = {false};
    Tecla(j->cxGrdMovCliente->arvore(), Qt::Key_Delete);
    ASSERT_EQ(ui_.falas.size(), 1u);
    EXPECT_EQ(ui_.falas[0].tipo, "pergunta");
    EXPECT_EQ(Conta("SINFSERV", "no_reg=5 .and. nf_can='S'"), 0u);
    EXPECT_TRUE(transmissor_.chamadas.empty());
}

TEST_F(JanelaTest, DeleteOnTheListYesCancelsAndTheListReloads) {
    auto j = Abre();
    VaiPara(*j, "5");
    ui_.respostas = {true};
    Tecla(j->cxGrdMovCliente->arvore(), Qt::Key_Delete);
    EXPECT_EQ(Conta("SINFSERV", "no_reg=5 .and. nf_can='S'"), 1u);
    EXPECT_EQ(transmissor_.chamadas, std::vector<std::string>{"5"});
    const auto l = Lancamentos(*j);
    EXPECT_EQ(std::count(l.begin(), l.end(), "5"), 0);
    EXPECT_EQ(TFrmExcNFS::Estado().cancelamentos, 1);
}

TEST_F(JanelaTest, EnterOpensTheLinesOfTheFocusedRps) {
    auto j = Abre();
    VaiPara(*j, "5");
    Tecla(j->cxGrdMovCliente->arvore(), Qt::Key_Return);
    ASSERT_TRUE(j->tbctrProduto->isVisible());
    EXPECT_TRUE(j->cxGrid1->arvore()->hasFocus());
    EXPECT_FALSE(j->PnlInsertProd->isVisible());
    EXPECT_EQ(static_cast<size_t>(j->cxGrid1->modelo()->rowCount()), Conta("SISERNSV", "no_reg=5"));
    EXPECT_FALSE(j->dbedtNFS->text().isEmpty());
    EXPECT_EQ(j->cxdbdtdtNFS->text().size(), 10);  // dd/MM/yyyy
    EXPECT_EQ(j->cxGrid1->modelo()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Complemeto");
    EXPECT_FALSE(j->cxGrid1->caixa_agrupamento()->isVisible());
}

TEST_F(JanelaTest, InsertALineThroughThePanelAndConfirm) {
    auto j = Abre();
    VaiPara(*j, "5");
    Tecla(j->cxGrdMovCliente->arvore(), Qt::Key_Return);
    const int antes = j->cxGrid1->modelo()->rowCount();
    Tecla(j->cxGrid1->arvore(), Qt::Key_Insert);
    ASSERT_TRUE(j->PnlInsertProd->isVisible());
    ASSERT_TRUE(j->dbedtProd->hasFocus());
    QTest::keyClicks(j->dbedtProd, "12");
    Tecla(j->dbedtProd, Qt::Key_Tab);  // leaving the product pads the code
    EXPECT_EQ(j->dbedtProd->text(), "   12");
    QTest::keyClicks(j->dbedtComplemento, "RECAPAGEM TESTE");
    j->edtQtde->setFocus();
    j->edtQtde->setText("3");
    j->CxDBEdtValorUnit->setFocus();
    j->CxDBEdtValorUnit->setText("10");
    j->edtDesconto->setFocus();
    j->edtDesconto->setText("5");
    j->btnGravaProd->setFocus();  // leaving the discount computes the total
    EXPECT_EQ(j->CxDBEdtVrTotal->text(), "R$ 25,00");
    QTest::mouseClick(j->btnGravaProd, Qt::LeftButton);
    EXPECT_FALSE(j->PnlInsertProd->isVisible());
    EXPECT_EQ(j->cxGrid1->modelo()->rowCount(), antes + 1);
    EXPECT_TRUE(TFrmExcNFS::Estado().alterado);

    QTest::mouseClick(j->btnConfirma, Qt::LeftButton);
    EXPECT_FALSE(j->tbctrProduto->isVisible());
    EXPECT_FALSE(TFrmExcNFS::Estado().alterado);
    EXPECT_EQ(Conta("SISERNSV", "no_reg=5 .and. codigo_nfp='   12'"), 1u);
}

// The line-edit panel lies over the lines grid: it is opaque, so no row
// shows through beside its labels.
TEST_F(JanelaTest, LineEditPanelHidesTheGridBehindIt) {
    auto j = Abre();
    VaiPara(*j, "5");
    Tecla(j->cxGrdMovCliente->arvore(), Qt::Key_Return);
    Tecla(j->cxGrid1->arvore(), Qt::Key_Insert);
    ASSERT_TRUE(j->PnlInsertProd->isVisible());
    QApplication::processEvents();
    const QImage janela = j->grab().toImage();
    const QColor fundo = j->PnlInsertProd->palette().color(QPalette::Window);
    // A strip inside the blue border, left of the labels, from top to bottom.
    for (int y = 6; y < j->PnlInsertProd->height() - 6; y += 4) {
        const QPoint local(7, y);
        ASSERT_EQ(j->PnlInsertProd->childAt(local), nullptr) << y;
        const QPoint p = j->PnlInsertProd->mapTo(j.get(), local);
        EXPECT_EQ(janela.pixelColor(p).name(), fundo.name()) << "y " << y;
    }
}

TEST_F(JanelaTest, PanelRefusalsKeepThePanelOpenWithTheFocusOnTheField) {
    auto j = Abre();
    VaiPara(*j, "5");
    Tecla(j->cxGrdMovCliente->arvore(), Qt::Key_Return);
    Tecla(j->cxGrid1->arvore(), Qt::Key_Insert);
    j->dbedtProd->setText("12");
    j->edtQtde->setText("0");
    j->CxDBEdtValorUnit->setText("10");
    QTest::mouseClick(j->btnGravaProd, Qt::LeftButton);
    EXPECT_TRUE(j->PnlInsertProd->isVisible());
    EXPECT_TRUE(j->edtQtde->hasFocus());
    ASSERT_FALSE(ui_.falas.empty());
    EXPECT_EQ(ui_.falas.back().texto, " Quantidade Inválida");

    // Cancel: the panel closes, the focus goes to btnSair; any key on the
    // list would also have closed it.
    QTest::mouseClick(j->btnCancelaProd, Qt::LeftButton);
    EXPECT_FALSE(j->PnlInsertProd->isVisible());
    EXPECT_TRUE(j->btnSair->hasFocus());
    QTest::mouseClick(j->btnSair, Qt::LeftButton);
    EXPECT_FALSE(j->tbctrProduto->isVisible());
}

TEST_F(JanelaTest, AuthorisedRpsRefusesInsertWithTheTwoBlankText) {
    auto j = Abre();
    VaiPara(*j, "6");  // NFES "P"
    Tecla(j->cxGrdMovCliente->arvore(), Qt::Key_Return);
    Tecla(j->cxGrid1->arvore(), Qt::Key_Insert);
    EXPECT_FALSE(j->PnlInsertProd->isVisible());
    ASSERT_EQ(ui_.falas.size(), 1u);
    EXPECT_EQ(ui_.falas[0].texto, "RPS  autorizada, não é possivel alterar seus dados.");
}

TEST_F(JanelaTest, LeaveAfterAnsweredDeleteAsksToSave) {
    auto j = Abre();
    VaiPara(*j, "5");
    Tecla(j->cxGrdMovCliente->arvore(), Qt::Key_Return);
    ASSERT_GT(j->cxGrid1->modelo()->rowCount(), 0);
    ui_.respostas = {false, false};
    Tecla(j->cxGrid1->arvore(), Qt::Key_Delete);
    QTest::mouseClick(j->btnSair, Qt::LeftButton);
    ASSERT_EQ(ui_.falas.size(), 2u);
    EXPECT_EQ(ui_.falas[1].texto, "Deseja gravar o registro ?");
    EXPECT_FALSE(j->tbctrProduto->isVisible());
    EXPECT_TRUE(j->cxGrdMovCliente->arvore()->hasFocus());
}

TEST(LeNumeroDigitado, BrazilianForms) {
    EXPECT_EQ(LeNumeroDigitado("1.234,50"), 1234.5);
    EXPECT_EQ(LeNumeroDigitado("R$ 10,00"), 10);
    EXPECT_EQ(LeNumeroDigitado("-R$ 5,00"), -5);
    EXPECT_EQ(LeNumeroDigitado(""), 0);
    EXPECT_EQ(LeNumeroDigitado("abc"), 0);
}

}  // namespace
}  // namespace zv::test
