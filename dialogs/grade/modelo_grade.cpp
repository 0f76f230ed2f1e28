/*
 * Holds the grid's rows and the views built over them. ModeloTabelaGrade keeps every cell in one
 * row-major QVariant vector, giving formatted text for display and the raw value under
 * kPapelValor. FiltroGrade keeps source rows whose cells contain each column's typed text and
 * equal its chosen value, and sorts by raw value through ComparaValores. ModeloAgrupado, on any
 * change of its source, stable-sorts source row numbers by the group columns and cuts that order
 * into runs of equal values, one tree level per group column.
 */
#include "dialogs/grade/modelo_grade.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <algorithm>
#include <set>

#include "dialogs/grade/formato_grade.h"

namespace zv {

namespace {

// Numbers of any width count alike, for right alignment and for comparing across types (an Int 3
// against a Double 2.5).
bool Numerico(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

// An empty string counts as empty like a null, so blank cells sort together, before everything
// else.
bool Vazio(const QVariant& v) {
    return !v.isValid() || v.isNull() ||
           (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

}  // namespace

// --- ModeloTabelaGrade ------------------------------------------------------

void ModeloTabelaGrade::SetColunas(std::vector<ColunaGrade> colunas) {
    beginResetModel();
    colunas_ = std::move(colunas);
    // Values are dropped with the columns because their layout depends on the column count.
    valores_.clear();
    endResetModel();
}

// The first field matching regardless of case, or -1.
int ModeloTabelaGrade::ColunaDoCampo(const QString& campo) const {
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].campo.compare(campo, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void ModeloTabelaGrade::SetLinhas(std::vector<QVariant> valores) {
    beginResetModel();
    valores_ = std::move(valores);
    // An incomplete last row is cut: with 3 columns, 10 values keep 9 (3 rows). With no columns
    // nothing is cut, and rowCount() reports 0.
    if (!colunas_.empty()) valores_.resize(valores_.size() - valores_.size() % colunas_.size());
    endResetModel();
}

const QVariant& ModeloTabelaGrade::Valor(int linha, int coluna) const {
    // Row-major: row 2, column 1 of a 3-column table is element 7; callers must pass a row and
    // column in range.
    return valores_[static_cast<size_t>(linha) * colunas_.size() + static_cast<size_t>(coluna)];
}

QString ModeloTabelaGrade::Texto(int linha, int coluna) const {
    const QVariant& v = Valor(linha, coluna);
    // A text shows as it is: its own string, shared, with no conversion
    // (the filter row asks for every row's text on each keystroke).
    if (v.metaType().id() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
    // Other types go through the column's own format.
    return FormataValor(v, colunas_[static_cast<size_t>(coluna)].formato);
}

int ModeloTabelaGrade::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || colunas_.empty()) return 0;
    return static_cast<int>(valores_.size() / colunas_.size());
}

int ModeloTabelaGrade::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colunas_.size());
}

QVariant ModeloTabelaGrade::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return Texto(index.row(), index.column());
        case kPapelValor:
            return Valor(index.row(), index.column());
        case Qt::TextAlignmentRole:
            // Numbers align right; everything else, empty cells included, aligns left.
            return QVariant::fromValue(Numerico(Valor(index.row(), index.column()))
                                           ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant ModeloTabelaGrade::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(colunas_.size()))
        return {};
    const ColunaGrade& c = colunas_[static_cast<size_t>(section)];
    // An empty title falls back to the field name.
    if (role == Qt::DisplayRole) return c.titulo.isEmpty() ? c.campo : c.titulo;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.alinhamento_cabecalho);
    return {};
}

Qt::ItemFlags ModeloTabelaGrade::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// --- Comparison ---------------------------------------------------------------

int ComparaValores(const QVariant& a, const QVariant& b) {
    const bool va = Vazio(a), vb = Vazio(b);
    // Empty values sort before any other and tie with each other.
    if (va || vb) return va == vb ? 0 : (va ? -1 : 1);
    if (Numerico(a) && Numerico(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QDate && b.metaType().id() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Mixed types fall back to case-insensitive text: a number 10 against a text "9" compares "10"
    // with "9" and comes first.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// --- FiltroGrade --------------------------------------------------------------

FiltroGrade::FiltroGrade(QObject* parent) : QSortFilterProxyModel(parent) {
    // Sorting reads the raw value, so dates and numbers sort by what they are rather than by their
    // formatted text.
    setSortRole(kPapelValor);
    setDynamicSortFilter(true);
}

void FiltroGrade::Reaplica() {
    // One layout change for the whole pass (invalidateFilter() would signal
    // every removed and inserted range).
    invalidate();
    emit filtroAlterado();
}

void FiltroGrade::SetTextoFiltro(int coluna, const QString& texto) {
    if (texto.isEmpty()) {
        // Nothing changed means no pass over the rows.
        if (textos_.erase(coluna) == 0) return;
    } else {
        auto it = textos_.find(coluna);
        if (it != textos_.end() && it->second == texto) return;
        textos_[coluna] = texto;
    }
    Reaplica();
}

QString FiltroGrade::TextoFiltro(int coluna) const {
    auto it = textos_.find(coluna);
    return it == textos_.end() ? QString() : it->second;
}

void FiltroGrade::SetValorFiltro(int coluna, std::optional<QString> valor) {
    if (!valor) {
        if (valores_.erase(coluna) == 0) return;
    } else {
        // Unlike the text filter, setting the same value again still runs a pass.
        valores_[coluna] = *valor;
    }
    Reaplica();
}

std::optional<QString> FiltroGrade::ValorFiltro(int coluna) const {
    auto it = valores_.find(coluna);
    if (it == valores_.end()) return std::nullopt;
    return it->second;
}

void FiltroGrade::LimpaFiltros() {
    if (!Filtrando()) return;
    textos_.clear();
    valores_.clear();
    Reaplica();
}

// A row passes when each text filter appears in its cell, regardless of case, and each chosen
// value equals the cell's display text exactly; exceto_coluna skips one column's filters (-1 skips
// none), so that column's drop-down lists what the other filters allow.
bool FiltroGrade::Aceita(int source_row, int exceto_coluna) const {
    QAbstractItemModel* m = sourceModel();
    // The grid's own table model gives its texts without an index and a
    // QVariant per cell.
    const auto* tabela = qobject_cast<const ModeloTabelaGrade*>(m);
    // Any other source model is read by its display text, one index per cell.
    auto texto_celula = [&](int coluna) {
        return tabela != nullptr ? tabela->Texto(source_row, coluna)
                                 : m->index(source_row, coluna).data(Qt::DisplayRole).toString();
    };
    for (const auto& [coluna, texto] : textos_) {
        if (coluna == exceto_coluna) continue;
        if (!texto_celula(coluna).contains(texto, Qt::CaseInsensitive)) return false;
    }
    for (const auto& [coluna, valor] : valores_) {
        if (coluna == exceto_coluna) continue;
        if (texto_celula(coluna) != valor) return false;
    }
    return true;
}

bool FiltroGrade::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    if (source_parent.isValid()) return false;
    return Aceita(source_row, -1);
}

bool FiltroGrade::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return ComparaValores(left.data(kPapelValor), right.data(kPapelValor)) < 0;
}

void FiltroGrade::sort(int column, Qt::SortOrder order) {
    QSortFilterProxyModel::sort(column, order);
}

QStringList FiltroGrade::ValoresPresentes(int coluna) const {
    QAbstractItemModel* m = sourceModel();
    if (m == nullptr) return {};
    std::vector<std::pair<QVariant, QString>> vistos;
    std::set<QString> textos;
    const int n = m->rowCount();
    for (int r = 0; r < n; ++r) {
        if (!Aceita(r, coluna)) continue;
        const QModelIndex i = m->index(r, coluna);
        QString texto = i.data(Qt::DisplayRole).toString();
        // Display text decides duplicates: 2.499 and 2.501 in a ",0.00" column both show "2,50"
        // and give one entry, carrying the first row's raw value.
        if (!textos.insert(texto).second) continue;
        vistos.emplace_back(i.data(kPapelValor), std::move(texto));
    }
    // Listing by raw value orders numbers and dates by value; the stable sort keeps ties, such as
    // texts differing only in case, in row order.
    std::stable_sort(vistos.begin(), vistos.end(),
                     [](const auto& a, const auto& b) { return ComparaValores(a.first, b.first) < 0; });
    QStringList saida;
    saida.reserve(static_cast<qsizetype>(vistos.size()));
    for (auto& v : vistos) saida << v.second;
    return saida;
}

// --- ModeloAgrupado ---------------------------------------------------------------

ModeloAgrupado::ModeloAgrupado(QObject* parent) : QAbstractItemModel(parent) {}

void ModeloAgrupado::SetOrigem(QAbstractItemModel* origem) {
    // Every connection to the old source is cut, so it stops driving rebuilds.
    if (origem_ != nullptr) disconnect(origem_, nullptr, this, nullptr);
    origem_ = origem;
    if (origem_ != nullptr) {
        // Any change of rows, layout or data in the source rebuilds the whole tree; header changes
        // are only passed on.
        auto reconstroi = [this] { Reconstroi(); };
        connect(origem_, &QAbstractItemModel::modelReset, this, reconstroi);
        connect(origem_, &QAbstractItemModel::layoutChanged, this, reconstroi);
        connect(origem_, &QAbstractItemModel::rowsInserted, this, reconstroi);
        connect(origem_, &QAbstractItemModel::rowsRemoved, this, reconstroi);
        connect(origem_, &QAbstractItemModel::rowsMoved, this, reconstroi);
        connect(origem_, &QAbstractItemModel::dataChanged, this, reconstroi);
        connect(origem_, &QAbstractItemModel::headerDataChanged, this, &ModeloAgrupado::headerDataChanged);
    }
    Reconstroi();
}

void ModeloAgrupado::SetColunasGrupo(QList<int> colunas) {
    grupo_ = std::move(colunas);
    Reconstroi();
}

void ModeloAgrupado::AgrupaPor(int coluna) {
    // A column already grouped is ignored; a new one becomes the innermost level.
    if (grupo_.contains(coluna)) return;
    grupo_.append(coluna);
    Reconstroi();
}

void ModeloAgrupado::Desagrupa(int coluna) {
    if (grupo_.removeAll(coluna) > 0) Reconstroi();
}

// Everything is rebuilt inside one model reset, so every earlier index is invalid afterwards; with
// no group column or no rows the tree stays empty and rows come straight from the source.
void ModeloAgrupado::Reconstroi() {
    beginResetModel();
    ordem_.clear();
    nos_.clear();
    topo_.clear();
    const int n = origem_ != nullptr ? origem_->rowCount() : 0;
    if (!grupo_.isEmpty() && n > 0) {
        // Each row's group values, read once.
        const size_t niveis = static_cast<size_t>(grupo_.size());
        // Keys are row-major by level: with 2 levels, row 3's second key sits at 3 * 2 + 1 = 7.
        std::vector<QVariant> chaves(static_cast<size_t>(n) * niveis);
        for (int r = 0; r < n; ++r)
            for (size_t k = 0; k < niveis; ++k)
                chaves[static_cast<size_t>(r) * niveis + k] =
                    origem_->index(r, grupo_[static_cast<qsizetype>(k)]).data(kPapelValor);
        ordem_.resize(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) ordem_[static_cast<size_t>(r)] = r;
        // Stable sorting of row numbers that start in source order keeps the source's own order,
        // such as a sort made there, inside each group.
        std::stable_sort(ordem_.begin(), ordem_.end(), [&](int a, int b) {
            for (size_t k = 0; k < niveis; ++k) {
                const int c = ComparaValores(chaves[static_cast<size_t>(a) * niveis + k],
                                             chaves[static_cast<size_t>(b) * niveis + k]);
                if (c != 0) return c < 0;
            }
            return false;
        });
        Monta(-1, 0, 0, n, &topo_);
    }
    endResetModel();
    // Emitted after the reset ends, once the new tree can be read.
    emit reconstruido();
}

// Cuts positions [inicio, fim) of ordem_ into runs of equal values in this level's column, one
// node each, recursing into each run for the next level; sorted values A, A, B give nodes [0, 2)
// and [2, 3).
void ModeloAgrupado::Monta(int pai, int nivel, int inicio, int fim, std::vector<int>* saida) {
    const int coluna = grupo_[nivel];
    const bool interno = nivel < grupo_.size() - 1;
    int i = inicio;
    while (i < fim) {
        const QModelIndex primeiro = origem_->index(ordem_[static_cast<size_t>(i)], coluna);
        const QVariant valor = primeiro.data(kPapelValor);
        int j = i + 1;
        while (j < fim &&
               ComparaValores(origem_->index(ordem_[static_cast<size_t>(j)], coluna).data(kPapelValor), valor) == 0)
            ++j;
        No no;
        no.pai = pai;
        no.linha = static_cast<int>(saida->size());
        no.nivel = nivel;
        no.valor = valor;
        // Group rows read as the column title, " : ", and the first row's display text.
        no.texto = origem_->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString() + " : " +
                   primeiro.data(Qt::DisplayRole).toString();
        no.inicio = i;
        no.fim = j;
        const int id = static_cast<int>(nos_.size());
        // nos_ may grow during the recursion below, so the node is stored first and its children
        // written back by id, not through a reference.
        nos_.push_back(std::move(no));
        saida->push_back(id);
        if (interno) {
            std::vector<int> filhos;
            Monta(id, nivel + 1, i, j, &filhos);
            nos_[static_cast<size_t>(id)].filhos = std::move(filhos);
        }
        i = j;
    }
}

// Internal ids: 0 for rows of an ungrouped view; kBitGrupo plus the node id for a group row; node
// id + 1 for a data row under a leaf node, so node 0's rows stay apart from the ungrouped 0.
QModelIndex ModeloAgrupado::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount()) return {};
    if (!parent.isValid()) {
        if (grupo_.isEmpty()) {
            if (row >= rowCount()) return {};
            return createIndex(row, column, quintptr(0));
        }
        if (row >= static_cast<int>(topo_.size())) return {};
        return createIndex(row, column, kBitGrupo | quintptr(topo_[static_cast<size_t>(row)]));
    }
    if (!EhGrupo(parent)) return {};
    const int g = static_cast<int>(parent.internalId() & ~kBitGrupo);
    const No& no = nos_[static_cast<size_t>(g)];
    if (Interno(g)) {
        if (row >= static_cast<int>(no.filhos.size())) return {};
        return createIndex(row, column, kBitGrupo | quintptr(no.filhos[static_cast<size_t>(row)]));
    }
    if (row >= no.fim - no.inicio) return {};
    return createIndex(row, column, quintptr(g + 1));
}

QModelIndex ModeloAgrupado::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const quintptr id = child.internalId();
    int g;
    if (id & kBitGrupo) {
        // A group's parent is its node's pai, -1 at the top level.
        g = nos_[static_cast<size_t>(id & ~kBitGrupo)].pai;
    } else {
        if (id == 0) return {};
        // A data row's parent is the node whose id is one less than its own.
        g = static_cast<int>(id) - 1;
    }
    if (g < 0) return {};
    return createIndex(nos_[static_cast<size_t>(g)].linha, 0, kBitGrupo | quintptr(g));
}

int ModeloAgrupado::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        if (!grupo_.isEmpty()) return static_cast<int>(topo_.size());
        return origem_ != nullptr ? origem_->rowCount() : 0;
    }
    // Only a group row in column 0 has children: nodes Interno() marks report their child groups,
    // the others their run of rows.
    if (parent.column() != 0 || !EhGrupo(parent)) return 0;
    const int g = static_cast<int>(parent.internalId() & ~kBitGrupo);
    const No& no = nos_[static_cast<size_t>(g)];
    return Interno(g) ? static_cast<int>(no.filhos.size()) : no.fim - no.inicio;
}

int ModeloAgrupado::columnCount(const QModelIndex&) const {
    return origem_ != nullptr ? origem_->columnCount() : 0;
}

bool ModeloAgrupado::EhGrupo(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && (index.internalId() & kBitGrupo) != 0;
}

int ModeloAgrupado::LinhaOrigem(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || EhGrupo(index)) return -1;
    const quintptr id = index.internalId();
    if (id == 0) return index.row();
    const No& no = nos_[static_cast<size_t>(id - 1)];
    // Under a leaf node the row is an offset into its run: inicio 5, row 2 reads ordem_[7].
    return ordem_[static_cast<size_t>(no.inicio + index.row())];
}

QModelIndex ModeloAgrupado::IndiceDaLinhaOrigem(int linha) const {
    if (origem_ == nullptr || linha < 0 || linha >= origem_->rowCount()) return {};
    if (grupo_.isEmpty()) return index(linha, 0);
    // A linear search through every leaf node's run; the index is in column 0, empty when the row
    // lies in no run.
    for (size_t g = 0; g < nos_.size(); ++g) {
        const No& no = nos_[g];
        if (Interno(static_cast<int>(g))) continue;
        for (int i = no.inicio; i < no.fim; ++i)
            if (ordem_[static_cast<size_t>(i)] == linha)
                return createIndex(i - no.inicio, 0, quintptr(g + 1));
    }
    return {};
}

int ModeloAgrupado::QuantidadeNoGrupo(const QModelIndex& index) const {
    if (!EhGrupo(index)) return 0;
    const No& no = nos_[static_cast<size_t>(index.internalId() & ~kBitGrupo)];
    // A run spans all its subgroups' rows, so this counts data rows at any depth.
    return no.fim - no.inicio;
}

QVariant ModeloAgrupado::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (EhGrupo(index)) {
        const No& no = nos_[static_cast<size_t>(index.internalId() & ~kBitGrupo)];
        switch (role) {
            case Qt::DisplayRole:
                return no.texto;
            case kPapelValor:
                return no.valor;
            // kPapelGrupo lets a caller tell group rows from data rows, which also draw bold.
            case kPapelGrupo:
                return true;
            case Qt::FontRole: {
                QFont f;
                f.setBold(true);
                return f;
            }
            default:
                return {};
        }
    }
    const int linha = LinhaOrigem(index);
    if (linha < 0 || origem_ == nullptr) return {};
    // Data rows forward every role to their source row.
    return origem_->index(linha, index.column()).data(role);
}

QVariant ModeloAgrupado::headerData(int section, Qt::Orientation orientation, int role) const {
    return origem_ != nullptr ? origem_->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags ModeloAgrupado::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Data rows never have children: the view need not ask.
    return EhGrupo(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                          : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ModeloAgrupado::sort(int column, Qt::SortOrder order) {
    // Sorting happens in the source; its layout change then rebuilds the tree through the
    // connections made in SetOrigem.
    if (origem_ != nullptr) origem_->sort(column, order);
}

}  // namespace zv
