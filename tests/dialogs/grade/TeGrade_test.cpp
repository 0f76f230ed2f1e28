/*
 * Tests the grid widget TeGrade through its visible behaviour: typing in the filter row, value
 * drop-down menus, sorting and grouping, keys passed to an owner handler, double click, no
 * editing, alternating row colours and the hiding of footer and filter row. The fixture builds a
 * 600×300 grid with four columns and three rows, shows it and waits until it is exposed, so checks
 * that depend on geometry and painting are meaningful. The tests reach inside through accessors
 * such as cabecalho, agrupado, arvore, filtro and modelo.
 */
#include "dialogs/grade/TeGrade.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace zv {
namespace {

// Builds a column description. A largura of -1 and an empty formato are the values used when a
// column gives no width or format.
ColunaGrade Col(const char* campo, const char* titulo, int largura = -1, const char* formato = "") {
    ColunaGrade c;
    c.campo = campo;
    c.titulo = titulo;
    c.largura = largura;
    c.formato = formato;
    return c;
}

class TeGradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        grade.resize(600, 300);
        // SetLinhas takes one flat list read row by row, four values per row to match the four
        // columns. The value column is formatted as "R$ ,0.00".
        grade.SetColunas({Col("NO_REG", "Lanc.", 80), Col("NF", "NF Serviço", 74), Col("VALOR", "Vr Total ($)", 90, "R$ ,0.00"),
                          Col("SERIE", "Série")});
        grade.SetLinhas({"1", "000010", 10.0, "A",   //
                         "2", "000020", 2.5, "B",    //
                         "3", "000120", 1000.0, "A"});
        grade.show();
        // Without an exposed window, visualRect, the focus checks and grab would not reflect a
        // laid-out, painted grid.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
    }
    // Returns the first action whose text matches, or nullptr. Callers dereference the result
    // directly, so a renamed menu entry crashes the test.
    QAction* Acao(QMenu* menu, const QString& texto) {
        for (QAction* a : menu->actions())
            if (a->text() == texto) return a;
        return nullptr;
    }
    TeGrade grade;
};

TEST_F(TeGradeTest, ColumnsTakeWidthsAndCaptions) {
    EXPECT_EQ(grade.cabecalho()->sectionSize(1), 74);
    EXPECT_EQ(grade.agrupado()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Vr Total ($)");
    // 1000.0 in the "R$ ,0.00" column is shown with a thousands point and a decimal comma.
    EXPECT_EQ(grade.agrupado()->index(2, 2).data().toString(), "R$ 1.000,00");
}

TEST_F(TeGradeTest, TypingInTheFilterRowFiltersAsTheUserTypes) {
    grade.FocaFiltro(1);
    QLineEdit* e = grade.cabecalho()->EditorFiltro(1);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->hasFocus());
    EXPECT_FALSE(e->placeholderText().isEmpty());
    // NF values are 000010, 000020 and 000120. "2" matches two of them and "20" still matches two.
    // After two backspaces, "12" matches only 000120, which is model row 2.
    QTest::keyClicks(e, "2");
    EXPECT_EQ(grade.QuantidadeVisivel(), 2);
    QTest::keyClicks(e, "0");
    EXPECT_EQ(grade.QuantidadeVisivel(), 2);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, "12");
    EXPECT_EQ(grade.QuantidadeVisivel(), 1);
    // Down leaves the filter row for the rows.
    QTest::keyClick(e, Qt::Key_Down);
    EXPECT_TRUE(grade.arvore()->hasFocus());
    EXPECT_EQ(grade.LinhaAtual(), 2);
}

TEST_F(TeGradeTest, TheFocusedRowSurvivesFilterSortAndGroupChanges) {
    ASSERT_TRUE(grade.SetLinhaAtual(1));
    // Row 1 is the only "B" row, so filtering by "b" keeps it current. Filtering by "a" removes
    // it, and the current row falls back to the first visible row, row 0.
    grade.filtro()->SetTextoFiltro(3, "b");
    EXPECT_EQ(grade.LinhaAtual(), 1);
    grade.filtro()->SetTextoFiltro(3, "a");  // row 1 filtered out: the first row
    EXPECT_EQ(grade.LinhaAtual(), 0);
    ASSERT_TRUE(grade.SetLinhaAtual(2));
    grade.filtro()->SetTextoFiltro(3, "");
    EXPECT_EQ(grade.LinhaAtual(), 2);
    // Sorting, grouping and ungrouping must each keep row 2 as the current row.
    grade.Ordena(2, Qt::AscendingOrder);
    EXPECT_EQ(grade.LinhaAtual(), 2);
    grade.AgrupaPor(3);
    EXPECT_EQ(grade.LinhaAtual(), 2);
    grade.Desagrupa(3);
    EXPECT_EQ(grade.LinhaAtual(), 2);
}

TEST_F(TeGradeTest, ValueDropDownListsTheValuesAndFilters) {
    std::unique_ptr<QMenu> menu(grade.CriaMenuValores(3));
    QStringList textos;
    for (QAction* a : menu->actions()) textos << a->text();
    EXPECT_EQ(textos, (QStringList{"(Todos)", "A", "B"}));
    Acao(menu.get(), "B")->trigger();
    EXPECT_EQ(grade.QuantidadeVisivel(), 1);
    std::unique_ptr<QMenu> de_novo(grade.CriaMenuValores(3));
    EXPECT_TRUE(Acao(de_novo.get(), "B")->isChecked());
    Acao(de_novo.get(), "(Todos)")->trigger();
    EXPECT_EQ(grade.QuantidadeVisivel(), 3);
}

TEST_F(TeGradeTest, HeaderClickSortsAndTheMenuGroups) {
    // Sorting the value column in descending order puts 1000.0, which is model row 2, first.
    grade.Ordena(2, Qt::DescendingOrder);
    grade.FocaPrimeiraLinha();
    EXPECT_EQ(grade.LinhaAtual(), 2);  // 1.000,00 first

    std::unique_ptr<QMenu> menu(grade.CriaMenuCabecalho(3));
    Acao(menu.get(), "Agrupar por esta coluna")->trigger();
    // The grouped column's header section is hidden. Series A and B give two group rows, labelled
    // with the column title, " : " and the value.
    EXPECT_TRUE(grade.cabecalho()->isSectionHidden(3));
    ASSERT_EQ(grade.agrupado()->rowCount(), 2);
    const QModelIndex grupo = grade.agrupado()->index(0, 0);
    EXPECT_EQ(grupo.data().toString(), "Série : A");
    EXPECT_TRUE(grade.arvore()->isExpanded(grupo));

    // The group row is no data row; the first data row is under it.
    grade.arvore()->setCurrentIndex(grupo);
    // A group row has no data row behind it, so LinhaAtual returns -1. FocaPrimeiraLinha then
    // moves to row 2, the first row of group A under the descending sort.
    EXPECT_EQ(grade.LinhaAtual(), -1);
    grade.FocaPrimeiraLinha();
    EXPECT_EQ(grade.LinhaAtual(), 2);
    EXPECT_TRUE(grade.SetLinhaAtual(1));
    EXPECT_EQ(grade.LinhaAtual(), 1);

    // The chip in the group-by box takes the grouping away.
    auto fichas = grade.caixa_agrupamento()->findChildren<QPushButton*>();
    ASSERT_EQ(fichas.size(), 1);
    QTest::mouseClick(fichas[0], Qt::LeftButton);
    EXPECT_TRUE(grade.agrupado()->colunas_grupo().isEmpty());
    EXPECT_FALSE(grade.cabecalho()->isSectionHidden(3));
}

TEST_F(TeGradeTest, KeysReachTheOwnerFirstAndDoubleClickSignals) {
    std::vector<int> teclas;
    // The handler returns true for Return and Delete to consume them. For Down it returns false,
    // so the grid handles the key itself. All three keys still reach the handler first.
    grade.SetTratadorTecla([&](QKeyEvent* e) {
        teclas.push_back(e->key());
        return e->key() == Qt::Key_Return || e->key() == Qt::Key_Delete;
    });
    grade.arvore()->setFocus();
    grade.FocaPrimeiraLinha();
    QTest::keyClick(grade.arvore(), Qt::Key_Return);
    QTest::keyClick(grade.arvore(), Qt::Key_Delete);
    QTest::keyClick(grade.arvore(), Qt::Key_Down);  // not handled: the grid moves down
    EXPECT_EQ(teclas, (std::vector<int>{Qt::Key_Return, Qt::Key_Delete, Qt::Key_Down}));
    EXPECT_EQ(grade.LinhaAtual(), 1);

    QSignalSpy duplo(&grade, &TeGrade::duploClique);
    const QRect r = grade.arvore()->visualRect(grade.agrupado()->index(2, 0));
    // Double-clicking the centre of row 2 emits duploClique once and also makes row 2 the current
    // row.
    QTest::mouseDClick(grade.arvore()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(duplo.count(), 1);
    EXPECT_EQ(grade.LinhaAtual(), 2);
}

TEST_F(TeGradeTest, NeverEdits) {
    grade.arvore()->setFocus();
    grade.FocaPrimeiraLinha();
    // Neither F2 nor typing opens an editor. The check is that the viewport has no child widget
    // and that the model's text is unchanged.
    QTest::keyClick(grade.arvore(), Qt::Key_F2);
    QTest::keyClicks(grade.arvore(), "x");
    EXPECT_TRUE(grade.arvore()->viewport()->findChildren<QWidget*>().isEmpty());  // no cell editor
    EXPECT_EQ(grade.modelo()->Texto(0, 0), "1");
}

TEST_F(TeGradeTest, OddAndEvenRowsTakeTheirColoursAndTheEmptyAreaDoesNot) {
    const QColor impares(166, 202, 240), pares(192, 220, 192);
    grade.SetCoresLinhas(impares, pares);
    // Clearing the selection and the current index keeps highlight colours out of the sampled
    // pixels.
    grade.arvore()->clearSelection();
    grade.arvore()->setCurrentIndex(QModelIndex());
    const QImage imagem = grade.arvore()->viewport()->grab().toImage();
    auto cor = [&](int linha) {
        const QRect r = grade.arvore()->visualRect(grade.agrupado()->index(linha, 0));
        return QColor(imagem.pixel(r.right() - 2, r.center().y()));
    };
    EXPECT_EQ(cor(0), impares);  // the first row is odd
    EXPECT_EQ(cor(1), pares);
    EXPECT_EQ(cor(2), impares);
    const QRect ultima = grade.arvore()->visualRect(grade.agrupado()->index(2, 0));
    // A point 20 pixels below the last row lies outside every row, so it must not take the odd-row
    // colour.
    EXPECT_NE(QColor(imagem.pixel(5, ultima.bottom() + 20)), impares);
}

TEST_F(TeGradeTest, FooterAndFilterRowCanBeHidden) {
    grade.SetTextoRodape(2, "total");
    EXPECT_EQ(grade.TextoRodape(2), "total");
    EXPECT_TRUE(grade.rodape()->isVisible());
    grade.SetRodapeVisivel(false);
    EXPECT_FALSE(grade.rodape()->isVisible());
    grade.SetLinhaFiltroVisivel(false);
    EXPECT_FALSE(grade.cabecalho()->EditorFiltro(1)->isVisible());
    // With the filter row hidden, the header's height hint shrinks to the height of the titles
    // alone.
    EXPECT_EQ(grade.cabecalho()->sizeHint().height(), grade.cabecalho()->AlturaTitulos());
}

}  // namespace
}  // namespace zv
