#include "dialogs/pesquisa/utiPesquisaGeral.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dialogs/caixa_mensagem.h"
#include "dialogs/ebotoes2.h"
#include "dialogs/grade/TeGrade.h"
#include "dialogs/grade/formato_grade.h"

namespace zv {

QPointer<TfrmPesquisaGeral> frmPesquisaGeral;
QPointer<TfrmPesquisaGeral> frmPesquisaGeralInicial;

// The grid-mode model: cells read from the result list when the view draws
// them; nothing is copied.
class ModeloResultadoPesquisa : public QAbstractTableModel {
public:
    ModeloResultadoPesquisa(const PesquisaGeral* pesquisa, QObject* pai)
        : QAbstractTableModel(pai), pesquisa_(pesquisa) {}

    void Recarrega() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& pai) const override {
        return pai.isValid() ? 0 : static_cast<int>(pesquisa_->QuantidadeLinhas());
    }
    int columnCount(const QModelIndex& pai) const override {
        return pai.isValid() ? 0 : static_cast<int>(pesquisa_->Colunas().size());
    }
    QVariant data(const QModelIndex& i, int papel) const override {
        if (!i.isValid()) return {};
        const auto linha = static_cast<size_t>(i.row());
        const auto coluna = static_cast<size_t>(i.column());
        if (papel == Qt::DisplayRole)
            return FormataValor(pesquisa_->Valor(linha, coluna), pesquisa_->FormatoColuna(coluna));
        if (papel == Qt::TextAlignmentRole) {
            const QVariant v = pesquisa_->Valor(linha, coluna);
            const bool numero = v.metaType().id() == QMetaType::Double;
            return QVariant::fromValue(numero ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                              : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        }
        return {};
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 ||
            secao >= static_cast<int>(pesquisa_->Colunas().size()))
            return {};
        return pesquisa_->Colunas()[static_cast<size_t>(secao)].titulo;
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    const PesquisaGeral* pesquisa_;
};

namespace {

const QColor kCorLinhasImpares(192, 220, 192);  // money green

// The filter box: one line cut with "…" at the width the window gives it.
// A plain label asks for its whole text's width, so a long filter typed in
// a cell would widen the dialog past the screen.
class CaixaFiltro : public QLabel {
public:
    explicit CaixaFiltro(QWidget* pai) : QLabel(pai) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void SetTextoCompleto(const QString& texto) {
        completo_ = texto;
        Corta();
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        Corta();
    }

private:
    void Corta() { setText(fontMetrics().elidedText(completo_, Qt::ElideRight, contentsRect().width())); }

    QString completo_;
};

TeBitBtn2* Botao(QWidget* pai, TKindPersonalizado tipo) {
    auto* b = new TeBitBtn2(pai);
    b->setFixedSize(90, 42);
    b->setKindPersonalizado(tipo);
    return b;
}

}  // namespace

TfrmPesquisaGeral::TfrmPesquisaGeral(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmPesquisaGeral"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(726, 497);

    chkRecursoAvancado =
        new QCheckBox(QStringLiteral("Desabilitar Recursos Avançados do \"Grid\""), this);
    chkRecursoAvancado->setFocusPolicy(Qt::ClickFocus);

    paginas = new QStackedWidget(this);
    gridPesquisa = new TeGrade(paginas);
    gridPesquisa->setObjectName(QStringLiteral("gridPesquisa"));
    gridPesquisa->SetCaixaAgrupamentoVisivel(false);
    gridPesquisa->SetRodapeVisivel(false);
    gridPesquisa->SetLinhaFiltroVisivel(true);
    gridPesquisa->cabecalho()->SetTextoAviso(QStringLiteral("Click aqui para definir um Filtro"));
    gridPesquisa->SetCoresLinhas(kCorLinhasImpares, palette().color(QPalette::Base));
    modelo_leve_ = new ModeloResultadoPesquisa(this, this);
    gradeLeve = new ArvoreGrade(paginas);
    gradeLeve->setObjectName(QStringLiteral("gradeModoGrade"));
    gradeLeve->setModel(modelo_leve_);
    gradeLeve->SetCoresLinhas(kCorLinhasImpares, palette().color(QPalette::Base));
    paginas->addWidget(gridPesquisa);
    paginas->addWidget(gradeLeve);

    caixaFiltro = new CaixaFiltro(this);
    caixaFiltro->setFrameShape(QFrame::StyledPanel);
    caixaFiltro->setMinimumHeight(fontMetrics().height() + 6);

    cxTabControl1 = new QFrame(this);
    cxTabControl1->setFrameShape(QFrame::StyledPanel);
    cxTabControl1->setFixedHeight(70);
    cxTabControl1->setFocusPolicy(Qt::NoFocus);
    btn1 = Botao(cxTabControl1, eConfirmar);
    eBitBtn21 = Botao(cxTabControl1, eFechar);  // its kind gives the spacing of -8
    auto* botoes = new QHBoxLayout(cxTabControl1);
    botoes->setContentsMargins(200, 10, 200, 10);
    botoes->addWidget(btn1);
    botoes->addStretch();
    botoes->addWidget(eBitBtn21);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(chkRecursoAvancado);
    layout->addWidget(paginas, 1);
    layout->addWidget(caixaFiltro);
    layout->addWidget(cxTabControl1);

    connect(btn1, &QPushButton::clicked, this, &TfrmPesquisaGeral::btn1Click);
    connect(eBitBtn21, &QPushButton::clicked, this, &TfrmPesquisaGeral::eBitBtn21Click);
    connect(chkRecursoAvancado, &QCheckBox::toggled, this,
            &TfrmPesquisaGeral::chkRecursoAvancadoPropertiesChange);
    connect(gridPesquisa, &TeGrade::duploClique, this, &TfrmPesquisaGeral::Confirmar);
    connect(gradeLeve, &ArvoreGrade::duploClique, this, &TfrmPesquisaGeral::Confirmar);
    connect(gridPesquisa->filtro(), &FiltroGrade::filtroAlterado, this,
            &TfrmPesquisaGeral::AtualizaCaixaFiltro);
    AtualizaCaixaFiltro();

    // Key preview: the window sees every key before the focused control
    // (and before the program's Enter-moves-focus convention).
    qApp->installEventFilter(this);
    Confirma = false;  // FormCreate
}

TfrmPesquisaGeral::~TfrmPesquisaGeral() { qApp->removeEventFilter(this); }

Status TfrmPesquisaGeral::Prepara(std::string_view nome, bool qryCarregado, sql::Query* query,
                                  std::string_view filtroAdicional) {
    const PresetPesquisa* preset = PresetPesquisaPorNome(nome);
    if (preset == nullptr)
        return Status::InvalidArgument("Pesquisa desconhecida: \"" + std::string(nome) + "\".");
    const bool primeira = Colunas().empty();
    const Status s = AplicaPreset(*preset, qryCarregado, query, filtroAdicional);
    if (primeira) AposPreset();
    return s;
}

Status TfrmPesquisaGeral::PreparaLista(const QString& titulo,
                                       const std::vector<CodigoLista>& lista) {
    const bool primeira = Colunas().empty();
    const Status s = AplicaLista(titulo, lista);
    if (primeira) AposPreset();
    return s;
}

void TfrmPesquisaGeral::AposPreset() {
    setWindowTitle(Titulo());
    std::vector<ColunaGrade> colunas;
    for (size_t i = 0; i < Colunas().size(); ++i) {
        const ColunaPesquisa& c = Colunas()[i];
        ColunaGrade g;
        g.campo = c.campo;
        g.titulo = c.titulo;
        g.largura = c.largura;
        g.formato = FormatoColuna(i);
        colunas.push_back(std::move(g));
    }
    gridPesquisa->SetColunas(std::move(colunas));
    grade_carregada_ = false;
    modelo_leve_->Recarrega();
    for (size_t i = 0; i < Colunas().size(); ++i)
        gradeLeve->header()->resizeSection(static_cast<int>(i), Colunas()[i].largura);
}

void TfrmPesquisaGeral::CarregaGrade() {
    if (grade_carregada_) return;
    gridPesquisa->SetLinhas(ValoresGrade());
    grade_carregada_ = true;
}

long TfrmPesquisaGeral::LinhaFocada() const {
    if (paginas->currentWidget() == gradeLeve) {
        const QModelIndex i = gradeLeve->currentIndex();
        return i.isValid() ? i.row() : -1;
    }
    return grade_carregada_ ? gridPesquisa->LinhaAtual() : LinhaAtual();
}

void TfrmPesquisaGeral::FocaLinha(long linha) {
    if (linha < 0) return;
    if (paginas->currentWidget() == gradeLeve)
        gradeLeve->setCurrentIndex(modelo_leve_->index(static_cast<int>(linha), 0));
    else if (!gridPesquisa->SetLinhaAtual(static_cast<int>(linha)))
        gridPesquisa->FocaPrimeiraLinha();
}

void TfrmPesquisaGeral::showEvent(QShowEvent* e) {
    // Centred on the desktop, whoever the owner is.
    if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
    // FormShow: the first row focused, then the cursor in the filter cell
    // of the preset's column.
    if (paginas->currentWidget() == gridPesquisa) {
        CarregaGrade();
        gridPesquisa->setFocus();
        gridPesquisa->FocaPrimeiraLinha();
        gridPesquisa->FocaFiltro(ColunaFoco());
    } else {
        gradeLeve->setFocus();
        FocaLinha(QuantidadeLinhas() > 0 ? 0 : -1);
    }
}

bool TfrmPesquisaGeral::event(QEvent* e) {
    // FormActivate: the grid takes the focus (the filter row counts as the grid).
    if (e->type() == QEvent::WindowActivate) {
        QWidget* f = focusWidget();
        if (f == nullptr || !paginas->isAncestorOf(f)) paginas->currentWidget()->setFocus();
    }
    return QDialog::event(e);
}

bool TfrmPesquisaGeral::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible() &&
        static_cast<QWidget*>(watched)->window() == this && watched == QApplication::focusWidget())
        return FormKeyDown(watched, static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool TfrmPesquisaGeral::FormKeyDown(QObject* alvo, QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // gridPesquisaDBTableView1KeyDown: keys on the rows.
    if (alvo != gridPesquisa->arvore() && alvo != gradeLeve) return false;
    auto* vista = static_cast<QTreeView*>(alvo);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Confirmar();
        return true;
    }
    if ((e->modifiers() & Qt::KeypadModifier) &&
        (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        const QModelIndex atual = vista->currentIndex();
        const QModelIndex vizinho =
            e->key() == Qt::Key_Plus ? vista->indexBelow(atual) : vista->indexAbove(atual);
        if (vizinho.isValid()) vista->setCurrentIndex(vizinho);
        return true;
    }
    return false;
}

void TfrmPesquisaGeral::Confirmar() {
    SetLinhaAtual(LinhaFocada());
    Confirma = true;
    accept();
}

void TfrmPesquisaGeral::eBitBtn21Click() {
    FechaResultado();
    modelo_leve_->Recarrega();
    reject();
}

void TfrmPesquisaGeral::chkRecursoAvancadoPropertiesChange() {
    const long linha = LinhaFocada();
    if (chkRecursoAvancado->isChecked()) {
        paginas->setCurrentWidget(gradeLeve);
        // The full grid's copy is dropped: grid mode reads the result list.
        gridPesquisa->filtro()->LimpaFiltros();
        gridPesquisa->SetLinhas({});
        grade_carregada_ = false;
    } else {
        paginas->setCurrentWidget(gridPesquisa);
        CarregaGrade();
    }
    caixaFiltro->setVisible(!chkRecursoAvancado->isChecked());
    FocaLinha(linha);
    paginas->currentWidget()->setFocus();
}

Status TfrmPesquisaGeral::ChaveEscolhida(QString* out) {
    std::string chave;
    ZV_RETURN_IF_ERROR(RetornaChavePesquisa(&chave));
    *out = QString::fromStdString(chave);
    return Status::OK();
}

void TfrmPesquisaGeral::AtualizaCaixaFiltro() {
    // The filter box: each column's condition in words.
    QStringList partes;
    const FiltroGrade* f = gridPesquisa->filtro();
    for (size_t i = 0; i < Colunas().size(); ++i) {
        const int c = static_cast<int>(i);
        const QString& titulo = Colunas()[i].titulo;
        if (const QString t = f->TextoFiltro(c); !t.isEmpty())
            partes << QStringLiteral("%1 contém \"%2\"").arg(titulo, t);
        if (const std::optional<QString> v = f->ValorFiltro(c))
            partes << QStringLiteral("%1 igual a \"%2\"").arg(titulo, *v);
    }
    static_cast<CaixaFiltro*>(caixaFiltro)
        ->SetTextoCompleto(partes.isEmpty() ? QStringLiteral(" Nenhum filtro")
                                            : QStringLiteral(" ") + partes.join(QStringLiteral(" e ")));
}

Status ExibePesquisa(QString* chave) {
    TfrmPesquisaGeral* dialogo = frmPesquisaGeral;
    if (dialogo == nullptr)
        return Status::InvalidArgument("Nenhuma janela de pesquisa foi preparada.");
    dialogo->exec();
    QString texto;
    const Status s = dialogo->ChaveEscolhida(&texto);
    dialogo->hide();
    frmPesquisaGeral = nullptr;
    delete dialogo;
    if (!s.ok()) return s;
    *chave = texto;
    return Status::OK();
}

namespace {

std::optional<QString> Pesquisa(const char* preset, bool qryCarregado, sql::Query* query) {
    auto* dialogo = new TfrmPesquisaGeral(QApplication::activeWindow());
    frmPesquisaGeral = dialogo;
    Status s = dialogo->Prepara(preset, qryCarregado, query, "");
    QString chave;
    if (s.ok()) {
        s = ExibePesquisa(&chave);
    } else {
        frmPesquisaGeral = nullptr;
        delete dialogo;
    }
    if (!s.ok()) {
        Messages().Error(ErrorBoxTitle(), QString::fromStdString(s.message()));
        return std::nullopt;
    }
    return chave;
}

}  // namespace

std::optional<QString> PesquisaCliente(bool qryCarregado, sql::Query* query) {
    return Pesquisa("Cliente", qryCarregado, query);
}

std::optional<QString> PesquisaVendedor(bool qryCarregado, sql::Query* query) {
    return Pesquisa("Vendedor", qryCarregado, query);
}

}  // namespace zv
