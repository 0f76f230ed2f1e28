/*
 * Tests the chain of three models behind the grid. ModeloTabelaGrade holds the columns and the
 * flat rows. FiltroGrade uses it as its source and applies text filters, value filters and
 * sorting. ModeloAgrupado reads the filter and builds group rows over it. Fixture wires them in
 * that order. Sorting is requested through agrupado.sort but is read back from the filter's row
 * order. Amostra gives five rows, one of them blank, so the tests can cover null values, ties and
 * mixed case.
 */
#include "dialogs/grade/modelo_grade.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSignalSpy>

namespace zv {
namespace {

// Columns here get no width, only field name, title and an optional format.
ColunaGrade Col(const char* campo, const char* titulo, const char* formato = "") {
    ColunaGrade c;
    c.campo = campo;
    c.titulo = titulo;
    c.formato = formato;
    return c;
}

// Columns: number (text), value, date, name.
struct Fixture {
    ModeloTabelaGrade tabela;
    FiltroGrade filtro;
    ModeloAgrupado agrupado;

    Fixture() {
        tabela.SetColunas({Col("NO_REG", "Lanc."), Col("VALOR", "Valor", "R$ ,0.00"), Col("DATA", "Data"),
                           Col("NOME", "Nome")});
        filtro.setSourceModel(&tabela);
        agrupado.SetOrigem(&filtro);
    }
    // Flattens the rows in order into the single list that SetLinhas expects.
    void Linhas(std::vector<std::vector<QVariant>> linhas) {
        std::vector<QVariant> v;
        for (auto& l : linhas) v.insert(v.end(), l.begin(), l.end());
        tabela.SetLinhas(std::move(v));
    }
    // The NO_REG texts of the filter's rows, in its order.
    std::vector<std::string> Ordem() const {
        std::vector<std::string> s;
        for (int r = 0; r < filtro.rowCount(); ++r) s.push_back(filtro.index(r, 0).data().toString().toStdString());
        return s;
    }
};

// Row "4" has a null value, a null date and an empty name, so blanks are tested in sorting,
// filtering and grouping. Rows 1 and 3 share a date, which gives a sort tie and a group with two
// rows.
std::vector<std::vector<QVariant>> Amostra() {
    return {
        {"1", 10.0, QDate(2024, 1, 5), "Borracharia Sul"},
        {"2", 9.5, QDate(2023, 12, 1), "borracharia norte"},
        {"3", 100.0, QDate(2024, 1, 5), "Auto Peças"},
        {"4", QVariant(), QVariant(), ""},
        {"5", 1234.5, QDate(2022, 6, 30), "Recapadora Sul"},
    };
}

TEST(ModeloTabelaGrade, ShowsFormattedTextKeepsValueAndNeverEdits) {
    Fixture f;
    f.Linhas(Amostra());
    ASSERT_EQ(f.tabela.rowCount(), 5);
    EXPECT_EQ(f.tabela.index(4, 1).data().toString(), "R$ 1.234,50");
    // The display role gives the formatted text, and kPapelValor gives the raw double.
    EXPECT_EQ(f.tabela.index(4, 1).data(kPapelValor).toDouble(), 1234.5);
    EXPECT_EQ(f.tabela.index(0, 2).data().toString(), "05/01/2024");
    EXPECT_EQ(f.tabela.index(3, 1).data().toString(), "");
    EXPECT_FALSE(f.tabela.flags(f.tabela.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(f.tabela.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Valor");
    // The field name is matched without regard to case ("valor" finds "VALOR"). An unknown field
    // gives -1.
    EXPECT_EQ(f.tabela.ColunaDoCampo("valor"), 1);
    EXPECT_EQ(f.tabela.ColunaDoCampo("nada"), -1);
}

TEST(ModeloTabelaGrade, CaptionlessColumnShowsFieldName) {
    ModeloTabelaGrade t;
    t.SetColunas({Col("TipoMov", "")});
    EXPECT_EQ(t.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "TipoMov");
}

struct CasoFiltro {
    int coluna;
    const char* texto;
    std::vector<std::string> esperado;
};

TEST(FiltroGrade, FilterRowFindsTheTextAnywhereWithoutRegardToCase) {
    // Text filters match the displayed text: "1.234" finds "R$ 1.234,50", and "/01/2024" finds the
    // dd/MM/yyyy dates. "9" finds nothing in column 0, whose texts are "1" to "5". An empty text
    // filters nothing.
    const CasoFiltro casos[] = {
        {3, "BORRACHARIA", {"1", "2"}},
        {3, "sul", {"1", "5"}},
        {3, "ç", {"3"}},
        {1, "1.234", {"5"}},      // the shown text, thousands point included
        {1, "R$ 10,00", {"1"}},
        {2, "/01/2024", {"1", "3"}},
        {0, "9", {}},
        {3, "", {"1", "2", "3", "4", "5"}},
    };
    for (const auto& c : casos) {
        Fixture f;
        f.Linhas(Amostra());
        f.filtro.SetTextoFiltro(c.coluna, c.texto);
        EXPECT_EQ(f.Ordem(), c.esperado) << c.coluna << " " << c.texto;
    }
}

TEST(FiltroGrade, FiltersOfSeveralColumnsMustAllMatchAndClear) {
    Fixture f;
    f.Linhas(Amostra());
    f.filtro.SetTextoFiltro(3, "sul");
    // "sul" keeps rows 1 and 5. The date filter "2024" drops row 5, which is dated 2022.
    f.filtro.SetTextoFiltro(2, "2024");
    EXPECT_EQ(f.Ordem(), (std::vector<std::string>{"1"}));
    f.filtro.SetTextoFiltro(2, "");
    EXPECT_EQ(f.Ordem(), (std::vector<std::string>{"1", "5"}));
    f.filtro.LimpaFiltros();
    EXPECT_EQ(f.filtro.rowCount(), 5);
    EXPECT_FALSE(f.filtro.Filtrando());
}

TEST(FiltroGrade, DropDownValueMatchesTheWholeShownText) {
    Fixture f;
    f.Linhas(Amostra());
    // A value filter needs the whole displayed text to match, unlike a text filter. std::nullopt
    // removes it.
    f.filtro.SetValorFiltro(2, QString("05/01/2024"));
    EXPECT_EQ(f.Ordem(), (std::vector<std::string>{"1", "3"}));
    f.filtro.SetValorFiltro(3, QString("Borracharia"));  // part of a name is not the name
    EXPECT_TRUE(f.Ordem().empty());
    f.filtro.SetValorFiltro(3, std::nullopt);
    f.filtro.SetValorFiltro(2, std::nullopt);
    EXPECT_EQ(f.filtro.rowCount(), 5);
}

TEST(FiltroGrade, ValuesPresentAreDistinctInValueOrderUnderTheOtherColumnsFilters) {
    Fixture f;
    f.Linhas(Amostra());
    // Values are listed distinct and in date order, not text order, with the blank first. Under
    // the "sul" filter only rows 1 and 5 remain. The column's own value filter does not narrow its
    // list, but column 1's list does respect it, leaving only row 5's value.
    EXPECT_EQ(f.filtro.ValoresPresentes(2),
              (QStringList{"", "30/06/2022", "01/12/2023", "05/01/2024"}));
    f.filtro.SetTextoFiltro(3, "sul");
    f.filtro.SetValorFiltro(2, QString("30/06/2022"));
    // Its own value does not narrow its list; the name filter does.
    EXPECT_EQ(f.filtro.ValoresPresentes(2), (QStringList{"30/06/2022", "05/01/2024"}));
    EXPECT_EQ(f.filtro.ValoresPresentes(1), (QStringList{"R$ 1.234,50"}));
}

TEST(FiltroGrade, OneLayoutChangePerKeystrokeAndNoRowSignals) {
    Fixture f;
    std::vector<std::vector<QVariant>> linhas;
    // With 2000 rows alternating "b" and "a", filtering by "a" keeps 1000.
    for (int i = 0; i < 2000; ++i) linhas.push_back({QString::number(i), double(i), QVariant(), i % 2 ? "a" : "b"});
    f.Linhas(linhas);
    QSignalSpy layout(&f.filtro, &QAbstractItemModel::layoutChanged);
    QSignalSpy removidas(&f.filtro, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reconstruido(&f.agrupado, &ModeloAgrupado::reconstruido);
    f.filtro.SetTextoFiltro(3, "a");
    // A change of filter is reported as a single layout change, never as row removals, and the
    // grouped model rebuilds once. Setting the same text again emits nothing.
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(removidas.count(), 0);
    EXPECT_EQ(reconstruido.count(), 1);
    EXPECT_EQ(f.filtro.rowCount(), 1000);
    f.filtro.SetTextoFiltro(3, "a");  // the same text: nothing to do
    EXPECT_EQ(layout.count(), 1);
}

struct CasoOrdem {
    int coluna;
    Qt::SortOrder ordem;
    std::vector<std::string> esperado;
};

TEST(FiltroGrade, SortsOnValuesNotOnShownText) {
    // The value column sorts 9,5 < 10 < 100 < 1.234,5 with the blank first, and the descending
    // sort reverses this. Rows 1 and 3 share a date and stay in source order. In the name column,
    // "borracharia norte" sorts before "Borracharia Sul" because case is ignored.
    const CasoOrdem casos[] = {
        {1, Qt::AscendingOrder, {"4", "2", "1", "3", "5"}},   // blank first; 9,5 < 10 < 100 < 1.234,5
        {1, Qt::DescendingOrder, {"5", "3", "1", "2", "4"}},
        {2, Qt::AscendingOrder, {"4", "5", "2", "1", "3"}},   // dates, not dd/MM text
        {3, Qt::AscendingOrder, {"4", "3", "2", "1", "5"}},   // case ignored
    };
    for (const auto& c : casos) {
        Fixture f;
        f.Linhas(Amostra());
        f.agrupado.sort(c.coluna, c.ordem);
        EXPECT_EQ(f.Ordem(), c.esperado) << c.coluna;
    }
}

TEST(ComparaValores, MixedKinds) {
    // A null value sorts before a number. An empty string equals a null value. A double and a
    // qlonglong compare as numbers. Strings compare without regard to case.
    EXPECT_LT(ComparaValores(QVariant(), QVariant(1.0)), 0);
    EXPECT_EQ(ComparaValores(QVariant(QString()), QVariant()), 0);
    EXPECT_LT(ComparaValores(QVariant(9.0), QVariant(qlonglong(10))), 0);
    EXPECT_EQ(ComparaValores(QVariant(QString("abc")), QVariant(QString("ABC"))), 0);
}

// Without groups the model is flat: no parent, no children, and LinhaOrigem equal to the filter
// row.
TEST(ModeloAgrupado, FlatWithoutGroups) {
    Fixture f;
    f.Linhas(Amostra());
    EXPECT_EQ(f.agrupado.rowCount(), 5);
    const QModelIndex i = f.agrupado.index(2, 3);
    EXPECT_EQ(i.data().toString(), "Auto Peças");
    EXPECT_FALSE(f.agrupado.parent(i).isValid());
    EXPECT_EQ(f.agrupado.LinhaOrigem(i), 2);
    EXPECT_EQ(f.agrupado.rowCount(i), 0);
}

TEST(ModeloAgrupado, GroupsInValueOrderRowsInSortOrder) {
    Fixture f;
    f.Linhas(Amostra());
    f.agrupado.sort(1, Qt::DescendingOrder);
    // Groups follow the date order: blank, 2022, 2023 and 2024. Inside the 2024 group the
    // descending value sort still puts row 3 (100) before row 1 (10). A group row has a
    // LinhaOrigem of -1, and IndiceDaLinhaOrigem maps a filter row back to its column-0 index.
    f.agrupado.AgrupaPor(2);
    ASSERT_EQ(f.agrupado.rowCount(), 4);  // blank, 2022, 2023, 2024
    const QModelIndex g2024 = f.agrupado.index(3, 0);
    EXPECT_TRUE(f.agrupado.EhGrupo(g2024));
    EXPECT_EQ(g2024.data().toString(), "Data : 05/01/2024");
    EXPECT_TRUE(g2024.data(kPapelGrupo).toBool());
    ASSERT_EQ(f.agrupado.rowCount(g2024), 2);
    EXPECT_EQ(f.agrupado.QuantidadeNoGrupo(g2024), 2);
    // Within the group the sort still holds: 100 before 10.
    const QModelIndex a = f.agrupado.index(0, 0, g2024), b = f.agrupado.index(1, 0, g2024);
    EXPECT_EQ(a.data().toString(), "3");
    EXPECT_EQ(b.data().toString(), "1");
    EXPECT_EQ(f.agrupado.parent(b), g2024);
    EXPECT_EQ(f.agrupado.LinhaOrigem(g2024), -1);
    EXPECT_EQ(f.filtro.index(f.agrupado.LinhaOrigem(b), 0).data().toString(), "1");
    EXPECT_EQ(f.agrupado.IndiceDaLinhaOrigem(f.agrupado.LinhaOrigem(b)), b.siblingAtColumn(0));
}

TEST(ModeloAgrupado, DataRowsNeverHaveChildrenSoTheViewNeedNotAsk) {
    // Without the flag a view expanding 100,000 grouped rows looks each one
    // up in its persistent-index tables and takes seconds.
    Fixture f;
    f.Linhas(Amostra());
    f.agrupado.AgrupaPor(2);
    const QModelIndex grupo = f.agrupado.index(0, 0);
    // Group rows may have children, while data rows are flagged as never having any and are not
    // editable.
    EXPECT_FALSE(f.agrupado.flags(grupo) & Qt::ItemNeverHasChildren);
    EXPECT_TRUE(f.agrupado.flags(f.agrupado.index(0, 0, grupo)) & Qt::ItemNeverHasChildren);
    EXPECT_FALSE(f.agrupado.flags(f.agrupado.index(0, 0, grupo)) & Qt::ItemIsEditable);
}

TEST(ModeloAgrupado, NestedGroupsAndUngroup) {
    Fixture f;
    f.Linhas(Amostra());
    f.agrupado.AgrupaPor(2);
    // Nesting by name under the date groups gives 2024 two subgroups, "Auto Peças" and
    // "Borracharia Sul", sorted by name.
    f.agrupado.AgrupaPor(3);
    const QModelIndex g2024 = f.agrupado.index(3, 0);
    ASSERT_EQ(f.agrupado.rowCount(g2024), 2);  // "Auto Peças", "Borracharia Sul"
    const QModelIndex sul = f.agrupado.index(1, 0, g2024);
    EXPECT_TRUE(f.agrupado.EhGrupo(sul));
    EXPECT_EQ(sul.data().toString(), "Nome : Borracharia Sul");
    EXPECT_EQ(f.agrupado.parent(sul), g2024);
    ASSERT_EQ(f.agrupado.rowCount(sul), 1);
    const QModelIndex linha = f.agrupado.index(0, 0, sul);
    EXPECT_EQ(linha.data().toString(), "1");
    EXPECT_EQ(f.agrupado.parent(linha), sul);
    EXPECT_EQ(f.agrupado.QuantidadeNoGrupo(g2024), 2);

    // Removing the outer grouping leaves the name grouping, which has five groups because all five
    // names differ, the blank included. Removing that grouping makes the model flat again.
    f.agrupado.Desagrupa(2);
    EXPECT_EQ(f.agrupado.colunas_grupo(), QList<int>{3});
    EXPECT_EQ(f.agrupado.rowCount(), 5);  // five distinct names, blank included
    f.agrupado.Desagrupa(3);
    EXPECT_EQ(f.agrupado.rowCount(), 5);
    EXPECT_FALSE(f.agrupado.EhGrupo(f.agrupado.index(0, 0)));
}

TEST(ModeloAgrupado, FollowsTheFilter) {
    Fixture f;
    f.Linhas(Amostra());
    f.agrupado.AgrupaPor(2);
    // "sul" leaves row 5 (2022) and row 1 (2024), so there are two groups, with 2022 first.
    f.filtro.SetTextoFiltro(3, "sul");
    ASSERT_EQ(f.agrupado.rowCount(), 2);
    EXPECT_EQ(f.agrupado.index(0, 0).data().toString(), "Data : 30/06/2022");
    f.filtro.SetTextoFiltro(3, "nenhum");
    EXPECT_EQ(f.agrupado.rowCount(), 0);
}

// Every tenth row (i % 10 == 3) is named "Cliente Três", which gives 10000 rows. The filter "TRÊS"
// finds them with case ignored, the accented letter included. i % 7 spreads the dates over seven
// days, which gives seven groups.
TEST(ModeloAgrupado, HundredThousandRowsFilteredSortedGrouped) {
    Fixture f;
    std::vector<QVariant> v;
    const int n = 100000;
    v.reserve(n * 4);
    for (int i = 0; i < n; ++i) {
        v.emplace_back(QString::number(i + 1));
        v.emplace_back(double(i % 1000) / 4);
        v.emplace_back(QDate(2024, 1, 1).addDays(i % 7));
        v.emplace_back(i % 10 == 3 ? QString("Cliente Três") : QString("Cliente %1").arg(i % 10));
    }
    f.tabela.SetLinhas(std::move(v));
    f.agrupado.sort(1, Qt::DescendingOrder);
    f.filtro.SetTextoFiltro(3, "TRÊS");
    EXPECT_EQ(f.filtro.rowCount(), n / 10);
    f.agrupado.AgrupaPor(2);
    EXPECT_EQ(f.agrupado.rowCount(), 7);
    int total = 0;
    for (int g = 0; g < 7; ++g) total += f.agrupado.rowCount(f.agrupado.index(g, 0));
    EXPECT_EQ(total, n / 10);
    // Under the descending value sort, the first filtered row holds the largest matching value:
    // the greatest i % 1000 with i % 10 == 3 is 993, and 993 / 4 = 248.25.
    EXPECT_EQ(f.filtro.index(0, 1).data(kPapelValor).toDouble(), 248.25);  // 993 / 4, the largest with i % 10 == 3
}

}  // namespace
}  // namespace zv
