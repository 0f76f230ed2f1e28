#include "dialogs/divide_parcelas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHeaderView>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <vector>

#include "dialogs/ebotoes2.h"
#include "dialogs/utiDivParcelasGeral.h"
#include "tests/dialogs/scripted_message_boxes.h"

namespace zv {
namespace {

const Date kEmissao = Date::FromYmd(2026, 3, 2);

Date Dia(int y, int m, int d) { return Date::FromYmd(y, m, d); }

std::vector<double> Valores(const DivisorParcelas& d) {
    std::vector<double> v;
    for (const Parcela& p : d.parcelas()) v.push_back(p.valor);
    return v;
}

void EsperaValores(const std::vector<double>& obtidos, const std::vector<double>& esperados) {
    ASSERT_EQ(obtidos.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i)
        EXPECT_NEAR(obtidos[i], esperados[i], 1e-9) << "parcela " << i + 1;
}

DivisorParcelas Dividido(double total, int n) {
    DivisorParcelas d;
    d.set_total(total);
    d.set_emissao(kEmissao);
    d.set_numero_parcelas(n);
    d.Divide();
    return d;
}

// ---- Division -------------------------------------------------------------

struct CasoDivisao {
    double total;
    int n;
    std::vector<double> valores;
};

class DivisaoTest : public testing::TestWithParam<CasoDivisao> {};

TEST_P(DivisaoTest, FirstInstalmentTakesTheRoundingDifference) {
    const CasoDivisao& c = GetParam();
    DivisorParcelas d = Dividido(c.total, c.n);
    EsperaValores(Valores(d), c.valores);
    for (int k = 1; k <= c.n; ++k) {
        const Parcela& p = d.parcelas()[k - 1];
        EXPECT_EQ(p.posicao, k);
        EXPECT_EQ(p.vecto.julian(), kEmissao.julian() + 30 * k) << "parcela " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DivisaoTest,
    testing::Values(CasoDivisao{100, 3, {33.34, 33.33, 33.33}},
                    CasoDivisao{100, 6, {16.65, 16.67, 16.67, 16.67, 16.67, 16.67}},
                    CasoDivisao{90, 3, {30, 30, 30}},
                    CasoDivisao{100, 1, {100}},
                    CasoDivisao{10, 12, {0.87, 0.83, 0.83, 0.83, 0.83, 0.83, 0.83, 0.83, 0.83,
                                         0.83, 0.83, 0.83}},
                    CasoDivisao{0, 4, {0, 0, 0, 0}}));

TEST(DivisorParcelasTest, DueDatesAreThirtyDaysApartFromTheIssueDate) {
    DivisorParcelas d = Dividido(100, 3);
    EXPECT_EQ(d.parcelas()[0].vecto, Dia(2026, 4, 1));
    EXPECT_EQ(d.parcelas()[1].vecto, Dia(2026, 5, 1));
    EXPECT_EQ(d.parcelas()[2].vecto, Dia(2026, 5, 31));
}

TEST(DivisorParcelasTest, AdjustedFirstAmountIsNotRoundedAgain) {
    DivisorParcelas d = Dividido(100, 6);
    EXPECT_EQ(d.parcelas()[0].valor, 16.67 + (100 - 16.67 * 6));
    EXPECT_EQ(d.parcelas()[1].valor, 16.67);
}

TEST(DivisorParcelasTest, CountIsClampedToOneToTwelve) {
    DivisorParcelas d;
    d.set_numero_parcelas(0);
    EXPECT_EQ(d.numero_parcelas(), 1);
    d.set_numero_parcelas(13);
    EXPECT_EQ(d.numero_parcelas(), 12);
}

TEST(DivisorParcelasTest, NoIssueDateLeavesDueDatesEmpty) {
    DivisorParcelas d;
    d.set_total(50);
    d.set_numero_parcelas(2);
    d.Divide();
    for (const Parcela& p : d.parcelas()) EXPECT_TRUE(p.vecto.empty());
}

struct CasoRedivisao {
    int antes;
    int depois;
    std::vector<double> valores;
};

class RedivisaoTest : public testing::TestWithParam<CasoRedivisao> {};

TEST_P(RedivisaoTest, ResizesFromTheEndAndRecomputesEverything) {
    const CasoRedivisao& c = GetParam();
    DivisorParcelas d = Dividido(100, c.antes);
    d.AlteraParcela(0, Dia(2026, 12, 25), 1.23);  // discarded by the new division
    d.set_numero_parcelas(c.depois);
    d.Divide();
    ASSERT_EQ(static_cast<int>(d.parcelas().size()), c.depois);
    for (int k = 1; k <= c.depois; ++k) {
        EXPECT_EQ(d.parcelas()[k - 1].posicao, k);
        EXPECT_EQ(d.parcelas()[k - 1].vecto.julian(), kEmissao.julian() + 30 * k);
    }
    EsperaValores(Valores(d), c.valores);
}

INSTANTIATE_TEST_SUITE_P(Casos, RedivisaoTest,
                         testing::Values(CasoRedivisao{5, 2, {50, 50}},
                                         CasoRedivisao{2, 5, {20, 20, 20, 20, 20}},
                                         CasoRedivisao{3, 3, {33.34, 33.33, 33.33}}));

// ---- Due-date check -------------------------------------------------------

struct CasoVencimento {
    Date digitado;
    bool aceito;
    Date resultado;
};

class VencimentoTest : public testing::TestWithParam<CasoVencimento> {};

TEST_P(VencimentoTest, EarlierThanIssueDateIsCorrectedWithAWarning) {
    const CasoVencimento& c = GetParam();
    test::ScriptedMessageBoxes boxes;
    DivisorParcelas d = Dividido(100, 3);
    Date vecto = c.digitado;
    EXPECT_EQ(d.ConfereVencimento(&vecto), c.aceito);
    EXPECT_EQ(vecto, c.resultado);
    if (c.aceito) {
        EXPECT_TRUE(boxes.shown.empty());
    } else {
        ASSERT_EQ(boxes.Kinds(), QStringList{"warning"});
        EXPECT_EQ(boxes.shown[0].text,
                  QStringLiteral("O vencimento deve ser maior ou igual a data do Documento!"));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, VencimentoTest,
                         testing::Values(CasoVencimento{Dia(2026, 3, 1), false, kEmissao},
                                         CasoVencimento{Date(), false, kEmissao},
                                         CasoVencimento{kEmissao, true, kEmissao},
                                         CasoVencimento{Dia(2026, 3, 3), true, Dia(2026, 3, 3)}));

TEST(DivisorParcelasTest, EditStoresAnEarlyDateAsTheIssueDate) {
    DivisorParcelas d = Dividido(100, 3);
    EXPECT_TRUE(d.AlteraParcela(1, Dia(2026, 2, 1), 30));
    EXPECT_EQ(d.parcelas()[1].vecto, kEmissao);
    EXPECT_EQ(d.parcelas()[1].valor, 30);
    EXPECT_FALSE(d.AlteraParcela(3, kEmissao, 1));
    EXPECT_FALSE(d.AlteraParcela(-1, kEmissao, 1));
}

// ---- Confirm --------------------------------------------------------------

struct CasoConfirma {
    double total;
    int n;
    int editada;  // 0-based row changed before confirming; -1 for none
    double novo_valor;
    std::vector<double> devolvidos;
    bool mensagem;
};

class ConfirmaTest : public testing::TestWithParam<CasoConfirma> {};

TEST_P(ConfirmaTest, ShortSumGoesToTheFirstInstalment) {
    const CasoConfirma& c = GetParam();
    test::ScriptedMessageBoxes boxes;
    DivisorParcelas d = Dividido(c.total, c.n);
    if (c.editada >= 0) {
        const Date vecto = d.parcelas()[c.editada].vecto;
        ASSERT_TRUE(d.AlteraParcela(c.editada, vecto, c.novo_valor));
    }
    DivisorParcelas::Vencimentos vencimentos;
    DivisorParcelas::Valores valores;
    vencimentos.fill(Dia(2000, 1, 1));
    valores.fill(-1);
    d.Confirma(&vencimentos, &valores);

    for (int k = 0; k < DivisorParcelas::kMaxParcelas; ++k) {
        if (k < c.n) {
            EXPECT_NEAR(valores[k], c.devolvidos[k], 1e-9) << "parcela " << k + 1;
            EXPECT_EQ(vencimentos[k].julian(), kEmissao.julian() + 30 * (k + 1));
            EXPECT_EQ(valores[k], d.parcelas()[k].valor);  // the list shows what was handed back
        } else {
            EXPECT_EQ(valores[k], 0.0) << "entry " << k + 1;
            EXPECT_TRUE(vencimentos[k].empty()) << "entry " << k + 1;
        }
    }
    if (c.mensagem) {
        ASSERT_EQ(boxes.Kinds(), QStringList{"information"});
        EXPECT_EQ(boxes.shown[0].text,
                  QStringLiteral("O total das parcelas não estava fechando com o total das "
                                 "mercadorias, a diferença foi adicionada na 1º parcela"));
        EXPECT_EQ(boxes.shown[0].title, TituloDivideParcelas());
    } else {
        EXPECT_TRUE(boxes.shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConfirmaTest,
    testing::Values(
        CasoConfirma{100, 3, -1, 0, {33.34, 33.33, 33.33}, false},
        CasoConfirma{100, 3, 1, 30.00, {36.67, 30.00, 33.33}, true},
        CasoConfirma{100, 3, 1, 40.00, {33.34, 40.00, 33.33}, false},
        CasoConfirma{100, 6, -1, 0, {16.65, 16.67, 16.67, 16.67, 16.67, 16.67}, false},
        CasoConfirma{90, 3, 2, 0, {60, 30, 0}, true},
        // Double noise leaves these sums a hair under the total: no message.
        CasoConfirma{0.15, 3, -1, 0, {0.05, 0.05, 0.05}, false},
        CasoConfirma{0.22, 9, -1, 0, {0.06, 0.02, 0.02, 0.02, 0.02, 0.02, 0.02, 0.02, 0.02},
                     false}));

TEST(DivisorParcelasTest, ConfirmDividesFirstWhenTheListDoesNotMatchTheCount) {
    test::ScriptedMessageBoxes boxes;
    DivisorParcelas d;
    d.set_total(100);
    d.set_emissao(kEmissao);
    d.set_numero_parcelas(3);
    DivisorParcelas::Vencimentos vencimentos;
    DivisorParcelas::Valores valores;
    d.Confirma(&vencimentos, &valores);  // nothing divided yet
    EXPECT_NEAR(valores[0], 33.34, 1e-9);
    EXPECT_EQ(valores[2], 33.33);
    EXPECT_EQ(valores[3], 0.0);
    EXPECT_TRUE(boxes.shown.empty());

    d.set_numero_parcelas(5);  // count raised, list still of 3
    d.Confirma(&vencimentos, &valores);
    EXPECT_EQ(d.parcelas().size(), 5u);
    EXPECT_EQ(valores[4], 20.0);
}

// ---- Window ---------------------------------------------------------------

TEST(TfrmUtiDivideParcelasTest, CreationLeavesConfirmaFalseAndTheListEmpty) {
    TfrmUtiDivideParcelas w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dividir Parcelas"));
    EXPECT_FALSE(w.confirma);
    EXPECT_TRUE(w.divisor().parcelas().empty());
    EXPECT_EQ(w.gridParcelas->rowCount(), 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.tabDadParcela->isVisibleTo(&w));
    EXPECT_EQ(w.spinNroParcelas->value(), 1);
    // The arrows stay within 1 to 12 (a typed count outside is refused on exit).
    w.spinNroParcelas->stepDown();
    EXPECT_EQ(w.spinNroParcelas->value(), 1);
    w.spinNroParcelas->setValue(12);
    w.spinNroParcelas->stepUp();
    EXPECT_EQ(w.spinNroParcelas->value(), 12);
    w.spinNroParcelas->setValue(1);
    EXPECT_TRUE(w.edtVrTotal->isReadOnly());
    EXPECT_TRUE(w.edtDTemiss->isReadOnly());
    EXPECT_EQ(w.eBitBtn23->KindPersonalizado(), eConfirmar);
    EXPECT_EQ(w.eBitBtn24->Caption(), QStringLiteral("Canc&elar"));
    EXPECT_EQ(w.eBitBtn21->Caption(), QStringLiteral("C&onfirma"));
    EXPECT_EQ(w.eBitBtn22->Caption(), QStringLiteral("C&ancelar"));
}

TEST(TfrmUtiDivideParcelasTest, CancelAfterCreationLeavesConfirmaFalse) {
    TfrmUtiDivideParcelas w;
    w.show();
    w.eBitBtn24->click();
    EXPECT_FALSE(w.confirma);
    EXPECT_FALSE(w.isVisible());
    for (int k = 0; k < 12; ++k) EXPECT_EQ(w.VetValor[k], 0.0);
}

void Prepara(TfrmUtiDivideParcelas* w, double total, int n) {
    w->edtVrTotal->setValue(total);
    w->edtDTemiss->setDate(QDate(2026, 3, 2));
    w->spinNroParcelas->setValue(n);
    w->spinNroParcelasExit();
}

TEST(TfrmUtiDivideParcelasTest, GridShowsTheInstalmentsInBrazilianForm) {
    TfrmUtiDivideParcelas w;
    Prepara(&w, 1234.5, 3);
    ASSERT_EQ(w.gridParcelas->rowCount(), 3);
    EXPECT_EQ(w.gridParcelas->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(w.gridParcelas->item(0, 1)->text(), QStringLiteral("01/04/2026"));
    EXPECT_EQ(w.gridParcelas->item(0, 2)->text(), QStringLiteral("R$ 411,50"));
    EXPECT_EQ(w.gridParcelas->currentRow(), 0);
    EXPECT_EQ(w.gridParcelas->horizontalHeaderItem(2)->text(), QStringLiteral("VALOR"));
}

TEST(TfrmUtiDivideParcelasTest, EnterOpensTheInstalmentAndItsConfirmMovesOn) {
    test::ScriptedMessageBoxes boxes;
    TfrmUtiDivideParcelas w;
    w.show();
    QApplication::setActiveWindow(&w);
    Prepara(&w, 100, 3);
    w.gridParcelas->setCurrentCell(1, 0);
    w.gridParcelas->setFocus();
    QTest::keyClick(w.gridParcelas, Qt::Key_Return);
    ASSERT_TRUE(w.tabDadParcela->isVisible());
    EXPECT_EQ(w.edtVecto->date(), QDate(2026, 5, 1));
    EXPECT_DOUBLE_EQ(w.edtValorParc->value(), 33.33);
    w.edtValorParc->setValue(30.00);
    w.eBitBtn21->click();
    EXPECT_FALSE(w.tabDadParcela->isVisible());
    EXPECT_EQ(w.gridParcelas->currentRow(), 2);
    EXPECT_EQ(w.gridParcelas->item(1, 2)->text(), QStringLiteral("R$ 30,00"));

    w.eBitBtn23->click();
    EXPECT_TRUE(w.confirma);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(boxes.Kinds(), QStringList{"information"});
    EXPECT_NEAR(w.VetValor[0], 36.67, 1e-9);
    EXPECT_EQ(w.VetValor[1], 30.00);
    EXPECT_EQ(w.VetValor[2], 33.33);
    EXPECT_EQ(w.VetValor[3], 0.0);
    EXPECT_EQ(w.VetVencimento[2], Dia(2026, 5, 31));
}

TEST(TfrmUtiDivideParcelasTest, PanelCancelDiscardsTheChange) {
    test::ScriptedMessageBoxes boxes;
    TfrmUtiDivideParcelas w;
    w.show();
    Prepara(&w, 100, 3);
    w.gridParcelas->setCurrentCell(1, 0);
    w.editaParcela();
    w.edtValorParc->setValue(1.00);
    w.edtVecto->setDate(QDate(2026, 3, 1));
    w.edtVectoExit();
    EXPECT_EQ(w.edtVecto->date(), QDate(2026, 3, 2));
    EXPECT_EQ(boxes.Kinds(), QStringList{"warning"});
    w.eBitBtn22->click();
    EXPECT_FALSE(w.tabDadParcela->isVisible());
    EXPECT_EQ(w.divisor().parcelas()[1].valor, 33.33);
    EXPECT_EQ(w.divisor().parcelas()[1].vecto, Dia(2026, 5, 1));
    EXPECT_EQ(w.gridParcelas->currentRow(), 1);
}

TEST(TfrmUtiDivideParcelasTest, PanelConfirmChecksTheDueDateOnce) {
    test::ScriptedMessageBoxes boxes;
    TfrmUtiDivideParcelas w;
    w.show();
    QApplication::setActiveWindow(&w);
    Prepara(&w, 100, 3);
    w.gridParcelas->setCurrentCell(2, 0);
    w.editaParcela();
    w.edtVecto->setDate(QDate(2026, 1, 10));
    w.eBitBtn21->click();
    EXPECT_EQ(boxes.Kinds(), QStringList{"warning"});
    EXPECT_EQ(w.divisor().parcelas()[2].vecto, kEmissao);
    EXPECT_EQ(w.gridParcelas->item(2, 1)->text(), QStringLiteral("02/03/2026"));
    EXPECT_EQ(w.gridParcelas->currentRow(), 2);  // the last row stays current
}

TEST(TfrmUtiDivideParcelasTest, LeavingTheCountDividesAndAShownAgainInstanceKeepsItsState) {
    test::ScriptedMessageBoxes boxes;
    TfrmUtiDivideParcelas w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.edtVrTotal->setValue(100);
    w.edtDTemiss->setDate(QDate(2026, 3, 2));
    w.spinNroParcelas->setFocus();
    w.spinNroParcelas->setValue(5);
    w.gridParcelas->setFocus();  // the count's exit
    ASSERT_EQ(w.gridParcelas->rowCount(), 5);
    EXPECT_EQ(w.gridParcelas->item(4, 0)->text(), QStringLiteral("5"));
    EXPECT_EQ(w.gridParcelas->item(4, 2)->text(), QStringLiteral("R$ 20,00"));
    w.eBitBtn23->click();
    EXPECT_TRUE(w.confirma);
    EXPECT_TRUE(boxes.shown.empty());

    w.show();  // shown again: previous instalments and confirma remain
    EXPECT_TRUE(w.confirma);
    EXPECT_EQ(w.gridParcelas->rowCount(), 5);
    w.eBitBtn24->click();
    EXPECT_TRUE(w.confirma);
    EXPECT_EQ(w.VetValor[4], 20.0);
}

// Every instalment's number, date and value shows whole, inside the grid,
// without a horizontal scroll bar, up to the largest total the editor takes.
TEST(TfrmUtiDivideParcelasTest, EveryValueFitsItsColumnWithoutScrolling) {
    const struct {
        double total;
        int n;
    } casos[] = {{100, 3}, {100, 6}, {1234567.89, 12}, {999999999999.99, 1}};
    TfrmUtiDivideParcelas w;
    w.show();
    QTableWidget* g = w.gridParcelas;
    const int margens = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        Prepara(&w, c.total, c.n);
        QApplication::processEvents();
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        // The total and the issue date above the grid show whole too (frame
        // and text margins take 8 pixels).
        for (QAbstractSpinBox* e : {static_cast<QAbstractSpinBox*>(w.edtVrTotal),
                                    static_cast<QAbstractSpinBox*>(w.edtDTemiss)}) {
            EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 8) << e->text().toStdString();
        }
        for (int col = 0; col < 3; ++col) {
            const QString titulo = g->horizontalHeaderItem(col)->text();
            EXPECT_GE(g->columnWidth(col), g->horizontalHeader()->fontMetrics().horizontalAdvance(titulo) + margens)
                << titulo.toStdString();
            for (int r = 0; r < g->rowCount(); ++r) {
                const QRect cel = g->visualRect(g->model()->index(r, col));
                const QString texto = g->item(r, col)->text();
                EXPECT_GE(cel.left(), 0);
                EXPECT_LT(cel.right(), g->viewport()->width()) << texto.toStdString();
                EXPECT_GE(cel.width(), g->fontMetrics().horizontalAdvance(texto) + margens) << texto.toStdString();
            }
        }
    }
}

// A count outside 1 to 12 or a negative amount typed by the operator is
// refused with the reason; nothing is changed silently.
TEST(TfrmUtiDivideParcelasTest, NegativeOrOutOfRangeInputIsRefusedWithItsReason) {
    test::ScriptedMessageBoxes boxes;
    TfrmUtiDivideParcelas w;
    w.show();
    QApplication::setActiveWindow(&w);
    Prepara(&w, 100, 3);
    for (const char* digitado : {"-5", "20", "0"}) {
        SCOPED_TRACE(digitado);
        boxes.shown.clear();
        w.spinNroParcelas->setFocus();
        w.spinNroParcelas->selectAll();
        QTest::keyClicks(w.spinNroParcelas, digitado);
        w.gridParcelas->setFocus();  // the count's exit
        ASSERT_EQ(boxes.Kinds(), QStringList{"warning"});
        EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("de 1 a 12"))) << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromUtf8(digitado)));
        EXPECT_EQ(w.spinNroParcelas->value(), 3);  // back to the instalments shown
        EXPECT_EQ(w.gridParcelas->rowCount(), 3);
    }

    boxes.shown.clear();
    w.gridParcelas->setCurrentCell(1, 0);
    w.editaParcela();
    w.edtValorParc->setFocus();
    w.edtValorParc->selectAll();
    QTest::keyClicks(w.edtValorParc, "-5,00");
    w.eBitBtn21->click();
    ASSERT_EQ(boxes.Kinds(), QStringList{"warning"});
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("negativo"))) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(w.tabDadParcela->isVisible());  // corrected in the panel
    EXPECT_EQ(w.divisor().parcelas()[1].valor, 33.33);
    EXPECT_EQ(w.gridParcelas->item(1, 2)->text(), QStringLiteral("R$ 33,33"));
}

}  // namespace
}  // namespace zv
