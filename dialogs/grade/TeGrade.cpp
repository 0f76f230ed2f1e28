#include "dialogs/grade/TeGrade.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QtGlobal>
#include <QVBoxLayout>

namespace zv {

namespace {

constexpr int kLarguraSeta = 14;
constexpr int kMaxValoresMenu = 1000;

const QString kAvisoFiltro = QStringLiteral("Clique aqui para definir um filtro");
const QString kAvisoAgrupar =
    QStringLiteral("Arraste o cabeçalho de uma coluna aqui para agrupar por essa coluna");

}  // namespace

// --- CabecalhoGrade -------------------------------------------------------------

CabecalhoGrade::CabecalhoGrade(QWidget* parent) : QHeaderView(Qt::Horizontal, parent), aviso_(kAvisoFiltro) {
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setHighlightSections(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMouseTracking(true);
    connect(this, &QHeaderView::sectionResized, this, [this] { PosicionaEditores(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { PosicionaEditores(); });
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { CriaEditores(); });
}

int CabecalhoGrade::AlturaTitulos() const { return QHeaderView::sizeHint().height(); }

QSize CabecalhoGrade::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    if (filtro_visivel_) s.setHeight(s.height() + fontMetrics().height() + 8);
    return s;
}

void CabecalhoGrade::SetLinhaFiltroVisivel(bool visivel) {
    filtro_visivel_ = visivel;
    for (QLineEdit* e : editores_) e->setVisible(visivel);
    updateGeometry();
    if (auto* v = qobject_cast<QAbstractItemView*>(parentWidget())) QMetaObject::invokeMethod(v, "updateGeometries");
    PosicionaEditores();
}

void CabecalhoGrade::SetTextoAviso(const QString& texto) {
    aviso_ = texto;
    for (QLineEdit* e : editores_) e->setPlaceholderText(texto);
}

QLineEdit* CabecalhoGrade::EditorFiltro(int coluna) const {
    if (coluna < 0 || coluna >= static_cast<int>(editores_.size())) return nullptr;
    return editores_[static_cast<size_t>(coluna)];
}

void CabecalhoGrade::CriaEditores() {
    for (QLineEdit* e : editores_) e->deleteLater();
    editores_.clear();
    for (int c = 0; c < count(); ++c) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("filtro%1").arg(c));
        e->setPlaceholderText(aviso_);
        e->setFrame(false);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, c](const QString& t) { emit textoFiltroEditado(c, t); });
        editores_.push_back(e);
    }
    PosicionaEditores();
}

void CabecalhoGrade::PosicionaEditores() {
    const int topo = AlturaTitulos();
    const int altura = height() - topo;
    for (int c = 0; c < static_cast<int>(editores_.size()); ++c) {
        QLineEdit* e = editores_[static_cast<size_t>(c)];
        if (!filtro_visivel_ || isSectionHidden(c) || altura <= 0) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(c) + 1, topo + 1, sectionSize(c) - 2, altura - 2);
        e->show();
    }
}

void CabecalhoGrade::updateGeometries() {
    QHeaderView::updateGeometries();
    PosicionaEditores();
}

QRect CabecalhoGrade::AreaSeta(int coluna) const {
    const int x = sectionViewportPosition(coluna) + sectionSize(coluna) - kLarguraSeta;
    return QRect(x, 0, kLarguraSeta, AlturaTitulos());
}

void CabecalhoGrade::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QRect titulos = rect;
    titulos.setHeight(AlturaTitulos());
    painter->save();
    QHeaderView::paintSection(painter, titulos, logicalIndex);
    painter->restore();
    if (filtro_visivel_) painter->fillRect(rect.adjusted(0, AlturaTitulos(), 0, 0), palette().color(QPalette::Base));
    const bool valor = com_valor && com_valor(logicalIndex);
    if (logicalIndex != sob_mouse_ && !valor) return;
    // The drop-down arrow of the column's values.
    const QRect seta(titulos.right() - kLarguraSeta + 3, titulos.center().y() - 2, 7, 4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(valor ? palette().color(QPalette::Highlight) : palette().color(QPalette::ButtonText));
    const QPointF pontos[3] = {QPointF(seta.left(), seta.top()), QPointF(seta.right() + 1, seta.top()),
                               QPointF(seta.center().x() + 0.5, seta.bottom() + 1)};
    painter->drawPolygon(pontos, 3);
    painter->restore();
}

void CabecalhoGrade::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (p.y() >= AlturaTitulos()) return;  // the filter row's own fields take their clicks
    const int coluna = logicalIndexAt(p);
    if (e->button() == Qt::LeftButton && coluna >= 0 && AreaSeta(coluna).contains(p)) {
        emit pediuValores(coluna, mapToGlobal(QPoint(AreaSeta(coluna).left(), AlturaTitulos())));
        return;
    }
    if (e->button() == Qt::LeftButton) {
        pressionada_ = coluna;
        ponto_pressao_ = p;
    }
    QHeaderView::mousePressEvent(e);
}

void CabecalhoGrade::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const int sob = p.y() >= 0 && p.y() < AlturaTitulos() ? logicalIndexAt(p) : -1;
    if (sob != sob_mouse_) {
        sob_mouse_ = sob;
        viewport()->update();
    }
    if (pressionada_ >= 0 && (e->buttons() & Qt::LeftButton) && p.y() < 0 &&
        (p - ponto_pressao_).manhattanLength() >= QApplication::startDragDistance()) {
        const int coluna = pressionada_;
        pressionada_ = -1;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setData(TeGrade::kMimeColuna, QByteArray::number(coluna));
        drag->setMimeData(mime);
        QPixmap imagem(sectionSize(coluna), AlturaTitulos());
        imagem.fill(palette().color(QPalette::Button));
        QPainter pintor(&imagem);
        pintor.drawText(imagem.rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        model()->headerData(coluna, Qt::Horizontal).toString());
        pintor.end();
        drag->setPixmap(imagem);
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(e);
}

void CabecalhoGrade::leaveEvent(QEvent* e) {
    sob_mouse_ = -1;
    viewport()->update();
    QHeaderView::leaveEvent(e);
}

void CabecalhoGrade::mouseReleaseEvent(QMouseEvent* e) {
    pressionada_ = -1;
    QHeaderView::mouseReleaseEvent(e);
}

bool CabecalhoGrade::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Down || k == Qt::Key_Return || k == Qt::Key_Enter) {
            emit desceuDoFiltro();
            return true;
        }
    }
    return QHeaderView::eventFilter(watched, event);
}

// --- ArvoreGrade ------------------------------------------------------------------

ArvoreGrade::ArvoreGrade(QWidget* parent) : QTreeView(parent) {
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIndentation(12);
    setExpandsOnDoubleClick(false);
}

void ArvoreGrade::keyPressEvent(QKeyEvent* e) {
    if (tratador && tratador(e)) return;
    QTreeView::keyPressEvent(e);
}

void ArvoreGrade::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && !i.data(kPapelGrupo).toBool()) {
        setCurrentIndex(i);
        emit duploClique();
        return;
    }
    QTreeView::mouseDoubleClickEvent(e);
}

void ArvoreGrade::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.data(kPapelGrupo).toBool()) {
        // A group row: its text across the whole row (spanning by the view
        // would cost a lookup per row on every layout).
        const bool atual = currentIndex().isValid() && currentIndex().internalId() == index.internalId() &&
                           currentIndex().row() == index.row() && currentIndex().parent() == index.parent();
        painter->fillRect(option.rect, atual ? palette().color(QPalette::Highlight) : palette().color(QPalette::Button));
        QFont f = font();
        f.setBold(true);
        painter->save();
        painter->setFont(f);
        painter->setPen(atual ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::ButtonText));
        const int recuo = 4 + indentation() * (index.parent().isValid() ? 1 : 0);
        painter->drawText(option.rect.adjusted(recuo - horizontalOffset(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    if (impares_.isValid() && pares_.isValid()) {
        // The row's place on the screen tells odd from even (all rows are
        // as high as the first).
        const int altura = qMax(1, rowHeight(index));
        const int visual = (option.rect.top() + verticalScrollBar()->value()) / altura;
        painter->fillRect(option.rect, visual % 2 == 0 ? impares_ : pares_);
    }
    QTreeView::drawRow(painter, option, index);
    if (separador_.isValid()) {
        painter->save();
        painter->setPen(separador_);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
}

// --- CaixaAgrupamento ------------------------------------------------------------

CaixaAgrupamento::CaixaAgrupamento(QWidget* parent) : QFrame(parent) {
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Mid));
    setPalette(p);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 4, 6, 4);
    aviso_ = new QLabel(kAvisoAgrupar, this);
    layout_->addWidget(aviso_);
    layout_->addStretch();
}

void CaixaAgrupamento::Mostra(const QStringList& titulos, const QList<int>& colunas) {
    for (QWidget* w : fichas_) w->deleteLater();
    fichas_.clear();
    aviso_->setVisible(colunas.isEmpty());
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        auto* b = new QPushButton(titulos[i] + QStringLiteral("  ×"), this);
        b->setToolTip(QStringLiteral("Clique para desfazer o agrupamento por esta coluna"));
        b->setFocusPolicy(Qt::NoFocus);
        const int coluna = colunas[i];
        connect(b, &QPushButton::clicked, this, [this, coluna] { emit removeu(coluna); });
        layout_->insertWidget(static_cast<int>(i) + 1, b);
        fichas_.push_back(b);
    }
}

void CaixaAgrupamento::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(TeGrade::kMimeColuna)) e->acceptProposedAction();
}

void CaixaAgrupamento::dropEvent(QDropEvent* e) {
    bool ok = false;
    const int coluna = e->mimeData()->data(TeGrade::kMimeColuna).toInt(&ok);
    if (!ok) return;
    e->acceptProposedAction();
    emit soltou(coluna);
}

// --- RodapeGrade -------------------------------------------------------------------

RodapeGrade::RodapeGrade(TeGrade* grade, QWidget* parent) : QWidget(parent), grade_(grade) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize RodapeGrade::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

void RodapeGrade::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    CabecalhoGrade* h = grade_->cabecalho();
    const int x0 = grade_->arvore()->viewport()->geometry().left() + grade_->arvore()->frameWidth() * 0;
    const auto& colunas = grade_->modelo()->colunas();
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const QRect celula(x0 + h->sectionViewportPosition(c), 1, h->sectionSize(c), height() - 1);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(celula.topRight(), celula.bottomRight());
        const QString texto = grade_->TextoRodape(c);
        if (texto.isEmpty() || c >= static_cast<int>(colunas.size())) continue;
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(celula.adjusted(3, 0, -3, 0), static_cast<int>(colunas[static_cast<size_t>(c)].alinhamento_rodape),
                   texto);
    }
}

// --- TeGrade ---------------------------------------------------------------------------

TeGrade::TeGrade(QWidget* parent) : QWidget(parent) {
    modelo_ = new ModeloTabelaGrade(this);
    filtro_ = new FiltroGrade(this);
    filtro_->setSourceModel(modelo_);
    agrupado_ = new ModeloAgrupado(this);
    agrupado_->SetOrigem(filtro_);

    caixa_ = new CaixaAgrupamento(this);
    arvore_ = new ArvoreGrade(this);
    cabecalho_ = new CabecalhoGrade(arvore_);
    arvore_->setHeader(cabecalho_);
    arvore_->setModel(agrupado_);
    arvore_->setSortingEnabled(true);
    cabecalho_->setSortIndicator(-1, Qt::AscendingOrder);
    rodape_ = new RodapeGrade(this, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(caixa_);
    layout->addWidget(arvore_, 1);
    layout->addWidget(rodape_);
    setFocusProxy(arvore_);

    connect(cabecalho_, &CabecalhoGrade::textoFiltroEditado, filtro_, &FiltroGrade::SetTextoFiltro);
    cabecalho_->com_valor = [this](int coluna) { return filtro_->ValorFiltro(coluna).has_value(); };
    connect(filtro_, &FiltroGrade::filtroAlterado, cabecalho_->viewport(), [this] { cabecalho_->viewport()->update(); });
    connect(cabecalho_, &CabecalhoGrade::desceuDoFiltro, this, [this] {
        arvore_->setFocus();
        if (!arvore_->currentIndex().isValid()) FocaPrimeiraLinha();
    });
    connect(cabecalho_, &CabecalhoGrade::pediuValores, this, [this](int coluna, const QPoint& onde) {
        QMenu* menu = CriaMenuValores(coluna);
        menu->exec(onde);
        delete menu;
    });
    connect(cabecalho_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const int coluna = cabecalho_->logicalIndexAt(p);
        if (coluna < 0) return;
        QMenu* menu = CriaMenuCabecalho(coluna);
        menu->exec(cabecalho_->mapToGlobal(p));
        delete menu;
    });
    connect(caixa_, &CaixaAgrupamento::soltou, this, &TeGrade::AgrupaPor);
    connect(caixa_, &CaixaAgrupamento::removeu, this, &TeGrade::Desagrupa);
    connect(agrupado_, &ModeloAgrupado::reconstruido, this, &TeGrade::AposReconstruir);
    connect(arvore_, &ArvoreGrade::duploClique, this, &TeGrade::duploClique);
    connect(arvore_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid()) linha_memorizada_ = LinhaAtual();
    });
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { linha_memorizada_ = -1; });
    // The footer alone, not `this`: the header still emits these while the
    // grid's own destructor has finished and its children are torn down.
    auto atualiza_rodape = [rodape = rodape_] { rodape->update(); };
    connect(cabecalho_, &QHeaderView::sectionResized, rodape_, atualiza_rodape);
    connect(cabecalho_, &QHeaderView::geometriesChanged, rodape_, atualiza_rodape);
    connect(arvore_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        cabecalho_->PosicionaEditores();
        rodape_->update();
    });
    AtualizaCaixa();
}

TeGrade::~TeGrade() {
    if (filtro_app_) qApp->removeEventFilter(this);
}

void TeGrade::SetColunas(std::vector<ColunaGrade> colunas) {
    agrupado_->SetColunasGrupo({});
    filtro_->LimpaFiltros();
    modelo_->SetColunas(std::move(colunas));
    cabecalho_->CriaEditores();
    const auto& c = modelo_->colunas();
    for (size_t i = 0; i < c.size(); ++i) {
        cabecalho_->showSection(static_cast<int>(i));
        if (c[i].largura > 0) cabecalho_->resizeSection(static_cast<int>(i), c[i].largura);
    }
    AtualizaCaixa();
}

void TeGrade::SetLinhas(std::vector<QVariant> valores) { modelo_->SetLinhas(std::move(valores)); }

void TeGrade::SetLinhaFiltroVisivel(bool visivel) { cabecalho_->SetLinhaFiltroVisivel(visivel); }
void TeGrade::SetCaixaAgrupamentoVisivel(bool visivel) { caixa_->setVisible(visivel); }
void TeGrade::SetRodapeVisivel(bool visivel) { rodape_->setVisible(visivel); }

void TeGrade::SetCoresLinhas(const QColor& impares, const QColor& pares) { arvore_->SetCoresLinhas(impares, pares); }

void TeGrade::SetCorSeparador(const QColor& cor) { arvore_->SetCorSeparador(cor); }

void TeGrade::SetTextoRodape(int coluna, const QString& texto) {
    rodape_textos_[coluna] = texto;
    rodape_->update();
}

QString TeGrade::TextoRodape(int coluna) const {
    auto it = rodape_textos_.find(coluna);
    return it == rodape_textos_.end() ? QString() : it->second;
}

void TeGrade::Ordena(int coluna, Qt::SortOrder ordem) {
    cabecalho_->setSortIndicator(coluna, ordem);
    arvore_->sortByColumn(coluna, ordem);
}

void TeGrade::AgrupaPor(int coluna) {
    if (coluna < 0 || coluna >= modelo_->columnCount() || agrupado_->colunas_grupo().contains(coluna)) return;
    cabecalho_->hideSection(coluna);
    agrupado_->AgrupaPor(coluna);
    cabecalho_->PosicionaEditores();
    AtualizaCaixa();
}

void TeGrade::Desagrupa(int coluna) {
    if (!agrupado_->colunas_grupo().contains(coluna)) return;
    cabecalho_->showSection(coluna);
    agrupado_->Desagrupa(coluna);
    cabecalho_->PosicionaEditores();
    AtualizaCaixa();
}

void TeGrade::AtualizaCaixa() {
    QStringList titulos;
    for (int c : agrupado_->colunas_grupo()) titulos << modelo_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    caixa_->Mostra(titulos, agrupado_->colunas_grupo());
}

QMenu* TeGrade::CriaMenuCabecalho(int coluna) {
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Ordenar crescente"), this, [this, coluna] { Ordena(coluna, Qt::AscendingOrder); });
    menu->addAction(QStringLiteral("Ordenar decrescente"), this,
                    [this, coluna] { Ordena(coluna, Qt::DescendingOrder); });
    menu->addSeparator();
    if (agrupado_->colunas_grupo().contains(coluna))
        menu->addAction(QStringLiteral("Desagrupar esta coluna"), this, [this, coluna] { Desagrupa(coluna); });
    else
        menu->addAction(QStringLiteral("Agrupar por esta coluna"), this, [this, coluna] { AgrupaPor(coluna); });
    if (!caixa_->isVisible())
        menu->addAction(QStringLiteral("Mostrar a caixa de agrupamento"), this,
                        [this] { SetCaixaAgrupamentoVisivel(true); });
    return menu;
}

QMenu* TeGrade::CriaMenuValores(int coluna) {
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("(Todos)"), this, [this, coluna] { filtro_->SetValorFiltro(coluna, std::nullopt); });
    const QStringList valores = filtro_->ValoresPresentes(coluna);
    const std::optional<QString> atual = filtro_->ValorFiltro(coluna);
    int n = 0;
    for (const QString& v : valores) {
        if (++n > kMaxValoresMenu) break;
        QAction* a = menu->addAction(v.isEmpty() ? QStringLiteral("(Vazios)") : v, this,
                                     [this, coluna, v] { filtro_->SetValorFiltro(coluna, v); });
        a->setCheckable(true);
        a->setChecked(atual && *atual == v);
    }
    return menu;
}

void TeGrade::FocaFiltro(int coluna) {
    if (QLineEdit* e = cabecalho_->EditorFiltro(coluna); e != nullptr && cabecalho_->LinhaFiltroVisivel()) e->setFocus();
}

void TeGrade::FocaPrimeiraLinha() {
    QModelIndex i = agrupado_->index(0, 0);
    while (i.isValid() && agrupado_->EhGrupo(i)) i = agrupado_->index(0, 0, i);
    if (i.isValid()) arvore_->setCurrentIndex(i);
}

int TeGrade::LinhaAtual() const {
    const int linha = agrupado_->LinhaOrigem(arvore_->currentIndex());
    if (linha < 0) return -1;
    return filtro_->mapToSource(filtro_->index(linha, 0)).row();
}

bool TeGrade::SetLinhaAtual(int linha) {
    const QModelIndex no_filtro = filtro_->mapFromSource(modelo_->index(linha, 0));
    if (!no_filtro.isValid()) return false;
    const QModelIndex i = agrupado_->IndiceDaLinhaOrigem(no_filtro.row());
    if (!i.isValid()) return false;
    arvore_->setCurrentIndex(i);
    return true;
}

void TeGrade::SetTratadorTecla(std::function<bool(QKeyEvent*)> tratador) {
    arvore_->tratador = std::move(tratador);
    if (!filtro_app_) {
        // Installed after the program's keyboard conventions, so it sees
        // Enter on the rows before they turn it into a move of the focus.
        qApp->installEventFilter(this);
        filtro_app_ = true;
    }
}

bool TeGrade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == arvore_ && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && arvore_->tratador &&
            arvore_->tratador(e))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TeGrade::AposReconstruir() {
    if (!agrupado_->colunas_grupo().isEmpty()) arvore_->expandAll();
    // The focused row stays focused while the filters let it through;
    // otherwise the first row takes the focus.
    if (linha_memorizada_ >= 0 && !SetLinhaAtual(linha_memorizada_)) FocaPrimeiraLinha();
    rodape_->update();
}

}  // namespace zv
