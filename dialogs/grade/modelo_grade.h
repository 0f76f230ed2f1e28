// The grid's models, free of painting:
//
//   ModeloTabelaGrade  the rows (values of any kind) and the columns
//                      (field, caption, width, display format, alignments);
//                      read only.
//   FiltroGrade        the filter row (text typed per column, found anywhere
//                      in the shown text, case ignored), the drop-down value
//                      filters (the shown text equals the value) and the
//                      sort (on the values, not the shown text).
//   ModeloAgrupado     the rows under group rows, one level per grouped
//                      column, groups in ascending order of their value and
//                      the rows of a group in the filter's order.
//
// The grid stacks them: table -> filter -> grouped -> view. A change of
// filter or sort reaches the grouped model as one layout change, so that a
// keystroke in the filter row costs one pass over the rows.
#pragma once

#include <QAbstractItemModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

namespace zv {

// The role that carries a cell's value (the display role carries its text).
inline constexpr int kPapelValor = Qt::UserRole + 1;
// Group rows answer this role with true.
inline constexpr int kPapelGrupo = Qt::UserRole + 2;

struct ColunaGrade {
    QString campo;      // field name
    QString titulo;     // caption; empty: the field name shows
    int largura = -1;   // pixels; -1: the grid's default
    QString formato;    // number display format (formato_grade.h)
    Qt::Alignment alinhamento_cabecalho = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment alinhamento_rodape = Qt::AlignLeft | Qt::AlignVCenter;
    // Cells: numbers to the right, the rest to the left.
};

class ModeloTabelaGrade : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetColunas(std::vector<ColunaGrade> colunas);
    const std::vector<ColunaGrade>& colunas() const { return colunas_; }
    // Column of field `campo` (any case), -1 when there is none.
    int ColunaDoCampo(const QString& campo) const;

    // Replaces every row: `valores` holds the rows one after the other,
    // columnCount() values each.
    void SetLinhas(std::vector<QVariant> valores);
    const QVariant& Valor(int linha, int coluna) const;
    QString Texto(int linha, int coluna) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<ColunaGrade> colunas_;
    std::vector<QVariant> valores_;
};

// Orders two cell values: blanks first, numbers and dates by value, text
// without regard to case. <0, 0, >0.
int ComparaValores(const QVariant& a, const QVariant& b);

class FiltroGrade : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FiltroGrade(QObject* parent = nullptr);

    // The filter row's text of `coluna` (a proxy column); empty clears it.
    void SetTextoFiltro(int coluna, const QString& texto);
    QString TextoFiltro(int coluna) const;
    // The drop-down filter: rows whose shown text is `valor`; nullopt clears.
    void SetValorFiltro(int coluna, std::optional<QString> valor);
    std::optional<QString> ValorFiltro(int coluna) const;
    void LimpaFiltros();
    bool Filtrando() const { return !textos_.empty() || !valores_.empty(); }

    // The distinct shown texts of `coluna` among the rows the other
    // columns' filters let through, in the column's value order (for the
    // drop-down).
    QStringList ValoresPresentes(int coluna) const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void filtroAlterado();

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool Aceita(int source_row, int exceto_coluna) const;
    void Reaplica();

    std::map<int, QString> textos_;
    std::map<int, QString> valores_;
};

class ModeloAgrupado : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit ModeloAgrupado(QObject* parent = nullptr);

    void SetOrigem(QAbstractItemModel* origem);
    QAbstractItemModel* origem() const { return origem_; }

    // Grouped columns, outermost first.
    void SetColunasGrupo(QList<int> colunas);
    const QList<int>& colunas_grupo() const { return grupo_; }
    void AgrupaPor(int coluna);   // adds it as the innermost level
    void Desagrupa(int coluna);

    // The source row of a data row, -1 for a group row or an invalid index.
    int LinhaOrigem(const QModelIndex& index) const;
    // The index of source row `linha` (-1 when filtered out).
    QModelIndex IndiceDaLinhaOrigem(int linha) const;
    bool EhGrupo(const QModelIndex& index) const;
    // Data rows under a group row (all levels below).
    int QuantidadeNoGrupo(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    // After every rebuild (the view expands the groups then).
    void reconstruido();

private:
    struct No {
        int pai = -1;        // group node, -1 at the top
        int linha = 0;       // row under its parent
        int nivel = 0;
        QVariant valor;
        QString texto;
        std::vector<int> filhos;  // subgroups (levels above the innermost)
        int inicio = 0, fim = 0;  // data rows in ordem_ (all levels below)
    };
    static constexpr quintptr kBitGrupo = quintptr(1) << (sizeof(quintptr) * 8 - 1);

    void Reconstroi();
    void Monta(int pai, int nivel, int inicio, int fim, std::vector<int>* saida);
    bool Interno(int no) const { return nos_[no].nivel < static_cast<int>(grupo_.size()) - 1; }

    QAbstractItemModel* origem_ = nullptr;
    QList<int> grupo_;
    std::vector<int> ordem_;   // source rows, grouped
    std::vector<No> nos_;
    std::vector<int> topo_;    // top groups
};

}  // namespace zv
