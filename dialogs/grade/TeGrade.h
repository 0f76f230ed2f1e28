// TeGrade: the suite's data grid (a thin view over modelo_grade.h).
//
//   [ group-by box: drag a column header here, or "Agrupar por esta coluna" ]
//   | header (click sorts; the arrow at a caption's right lists its values) |
//   | filter row: one field per column, filters as the user types           |
//   | rows, odd and even colours, group rows expanded                        |
//   | footer                                                                 |
//
// The grid never edits. Keys reach the owner through SetTratadorTecla
// before the grid's own (Enter included, which the program's keyboard
// conventions would otherwise turn into a move to the next control);
// a double-click on a data row emits duploClique().
#pragma once

#include <QFrame>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <vector>

#include "dialogs/grade/modelo_grade.h"

class QLineEdit;
class QMenu;
class QHBoxLayout;
class QLabel;

namespace zv {

class TeGrade;

class CabecalhoGrade : public QHeaderView {
    Q_OBJECT

public:
    explicit CabecalhoGrade(QWidget* parent = nullptr);

    void SetLinhaFiltroVisivel(bool visivel);
    bool LinhaFiltroVisivel() const { return filtro_visivel_; }
    // The filter-row field of logical column `coluna` (null when none).
    QLineEdit* EditorFiltro(int coluna) const;
    void SetTextoAviso(const QString& texto);
    // Rebuilds the fields after a change of columns.
    void CriaEditores();
    void PosicionaEditores();
    // Where the drop-down arrow of `coluna` is, in header coordinates.
    QRect AreaSeta(int coluna) const;
    int AlturaTitulos() const;

    QSize sizeHint() const override;

    // Whether `coluna` has a drop-down value chosen (its arrow stays shown;
    // the others show only under the mouse).
    std::function<bool(int)> com_valor;

signals:
    void textoFiltroEditado(int coluna, const QString& texto);
    void pediuValores(int coluna, const QPoint& global);
    void arrastouParaAgrupar(int coluna);
    void desceuDoFiltro();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filtro_visivel_ = true;
    QString aviso_;
    std::vector<QLineEdit*> editores_;
    int pressionada_ = -1;
    QPoint ponto_pressao_;
    int sob_mouse_ = -1;
};

class ArvoreGrade : public QTreeView {
    Q_OBJECT

public:
    explicit ArvoreGrade(QWidget* parent = nullptr);
    void SetCorSeparador(const QColor& cor) { separador_ = cor; viewport()->update(); }
    // Row colours (the empty area below the rows keeps the base colour).
    void SetCoresLinhas(const QColor& impares, const QColor& pares) {
        impares_ = impares;
        pares_ = pares;
        viewport()->update();
    }
    std::function<bool(QKeyEvent*)> tratador;

signals:
    void duploClique();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor separador_, impares_, pares_;
};

class CaixaAgrupamento : public QFrame {
    Q_OBJECT

public:
    explicit CaixaAgrupamento(QWidget* parent = nullptr);
    void Mostra(const QStringList& titulos, const QList<int>& colunas);

signals:
    void soltou(int coluna);
    void removeu(int coluna);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QHBoxLayout* layout_;
    QLabel* aviso_;
    std::vector<QWidget*> fichas_;
};

class RodapeGrade : public QWidget {
    Q_OBJECT

public:
    RodapeGrade(TeGrade* grade, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TeGrade* grade_;
};

class TeGrade : public QWidget {
    Q_OBJECT

public:
    // The MIME type of a column dragged from the header.
    static constexpr const char* kMimeColuna = "application/x-zv-coluna-grade";

    explicit TeGrade(QWidget* parent = nullptr);
    ~TeGrade() override;

    void SetColunas(std::vector<ColunaGrade> colunas);
    // Every row at once, columns in SetColunas order (ModeloTabelaGrade::SetLinhas).
    void SetLinhas(std::vector<QVariant> valores);

    ModeloTabelaGrade* modelo() const { return modelo_; }
    FiltroGrade* filtro() const { return filtro_; }
    ModeloAgrupado* agrupado() const { return agrupado_; }
    ArvoreGrade* arvore() const { return arvore_; }
    CabecalhoGrade* cabecalho() const { return cabecalho_; }
    CaixaAgrupamento* caixa_agrupamento() const { return caixa_; }
    RodapeGrade* rodape() const { return rodape_; }

    void SetLinhaFiltroVisivel(bool visivel);
    void SetCaixaAgrupamentoVisivel(bool visivel);
    void SetRodapeVisivel(bool visivel);
    // Odd rows (the first, third...) and even rows.
    void SetCoresLinhas(const QColor& impares, const QColor& pares);
    void SetCorSeparador(const QColor& cor);
    void SetTextoRodape(int coluna, const QString& texto);
    QString TextoRodape(int coluna) const;

    void Ordena(int coluna, Qt::SortOrder ordem);
    void AgrupaPor(int coluna);
    void Desagrupa(int coluna);

    // The header's menu of `coluna` (sort, group), and the drop-down list
    // of its values; the caller owns the menu.
    QMenu* CriaMenuCabecalho(int coluna);
    QMenu* CriaMenuValores(int coluna);

    // Focus: the filter-row field of `coluna`; the first data row.
    void FocaFiltro(int coluna);
    void FocaPrimeiraLinha();
    // The ModeloTabelaGrade row of the focused data row; -1 on a group row
    // or when there is none.
    int LinhaAtual() const;
    // Makes the data row of ModeloTabelaGrade row `linha` the focused row.
    bool SetLinhaAtual(int linha);
    // Data rows the filters let through.
    int QuantidadeVisivel() const { return filtro_->rowCount(); }

    // Keys on the rows, before the grid's own handling; true: handled.
    void SetTratadorTecla(std::function<bool(QKeyEvent*)> tratador);

signals:
    void duploClique();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AposReconstruir();
    void AtualizaCaixa();

    ModeloTabelaGrade* modelo_;
    FiltroGrade* filtro_;
    ModeloAgrupado* agrupado_;
    CaixaAgrupamento* caixa_;
    ArvoreGrade* arvore_;
    CabecalhoGrade* cabecalho_;
    RodapeGrade* rodape_;
    std::map<int, QString> rodape_textos_;
    bool filtro_app_ = false;
    // The focused row (ModeloTabelaGrade row), kept across filter, sort and
    // group changes.
    int linha_memorizada_ = -1;
};

}  // namespace zv
