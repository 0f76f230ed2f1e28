// The lookups of the printing window's range fields, wired as the program
// wires them: the field's button opens a new search dialog over the
// company's CLIENTES or VENDEDOR, and its text becomes the chosen code.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "sessao/sessao.h"
#include "data/sql/query.h"
#include "dialogs/ebotoes2.h"
#include "dialogs/grade/TeGrade.h"
#include "dialogs/pesquisa/utiPesquisaGeral.h"
#include "printing/SrelnotasServicos.h"
#include "tests/dialogs/scripted_message_boxes.h"
#include "tests/testutil.h"

namespace zv {
namespace {

class FaixasDaImpressao : public ::testing::Test {
protected:
    void SetUp() override {
        SessaoPrograma().pastaEmpresa = test::FixtureDir().string();
        TFrmNotasServicos::RegistraPesquisa([](bool vendedor) {
            sql::Query consulta(SessaoPrograma().pastaEmpresa);
            return vendedor ? PesquisaVendedor(false, &consulta)
                            : PesquisaCliente(false, &consulta);
        });
        janela_ = std::make_unique<TFrmNotasServicos>();
    }
    void TearDown() override { TFrmNotasServicos::RegistraPesquisa(nullptr); }

    // Presses the lookup button of `campo`, doing `passo` in the dialog.
    static void Busca(QLineEdit* campo, std::function<void(TfrmPesquisaGeral*)> passo) {
        QTimer::singleShot(0, [passo] {
            TfrmPesquisaGeral* d = frmPesquisaGeral;
            ASSERT_NE(d, nullptr);
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            passo(d);
            if (frmPesquisaGeral != nullptr && frmPesquisaGeral->isVisible())
                frmPesquisaGeral->reject();
        });
        campo->actions().first()->trigger();
    }

    std::unique_ptr<TFrmNotasServicos> janela_;
    test::ScriptedMessageBoxes caixas_;
};

TEST_F(FaixasDaImpressao, CustomerChosenThenEscapeEmptiesTheField) {
    Busca(janela_->edtClienteINI, [](TfrmPesquisaGeral* d) {
        EXPECT_EQ(d->windowTitle(), "Pesquisa de Clientes");
        QWidget* filtro = QApplication::focusWidget();
        QTest::keyClicks(filtro, "pedra branca");
        QTest::keyClick(filtro, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(janela_->edtClienteINI->text(), "  512");

    janela_->edtClienteFim->setText("  999");
    Busca(janela_->edtClienteFim,
          [](TfrmPesquisaGeral*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(janela_->edtClienteFim->text(), "");
    EXPECT_TRUE(caixas_.shown.empty());
}

TEST_F(FaixasDaImpressao, SalespersonFieldsUseTheSalespersonPreset) {
    for (QLineEdit* campo : {janela_->edtVenINI, janela_->edtVenFim}) {
        Busca(campo, [](TfrmPesquisaGeral* d) {
            EXPECT_EQ(d->windowTitle(), "Pesquisa de Vendedores");
            d->btn1->click();  // the first row is focused at show
        });
        EXPECT_EQ(campo->text(), "00001");
    }
}

TEST_F(FaixasDaImpressao, FailedLookupShowsTheErrorAndKeepsTheField) {
    test::TempDir vazia;
    SessaoPrograma().pastaEmpresa = vazia.str();
    janela_->edtVenINI->setText("00003");
    janela_->edtVenINI->actions().first()->trigger();  // fails before any dialog shows
    EXPECT_EQ(janela_->edtVenINI->text(), "00003");
    EXPECT_EQ(caixas_.Kinds(), QStringList{"error"});
}

}  // namespace
}  // namespace zv
