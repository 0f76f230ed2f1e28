#include "rps/janela/TFrmExcNFS.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>
#include <map>

#include "dialogs/caixa_mensagem.h"
#include "dialogs/ebotoes2.h"
#include "dialogs/grade/TeGrade.h"
#include "dialogs/grade/formato_grade.h"
#include "rps/interface_usuario_qt.h"

namespace zv {

QPointer<TFrmExcNFS> FrmExcNFS;

namespace {

const char kMoeda[] = "R$ ,0.00";
const char kMoedaPainel[] = "R$ ,0.00;-R$ ,0.00";

TFrmExcNFS::ImprimeRps& Impressao() {
    static TFrmExcNFS::ImprimeRps imprime;
    return imprime;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

ColunaGrade Coluna(const char* campo, const QString& titulo, int largura, const char* formato = "",
                   Qt::Alignment cabecalho = Qt::AlignLeft | Qt::AlignVCenter,
                   Qt::Alignment rodape = Qt::AlignLeft | Qt::AlignVCenter) {
    ColunaGrade c;
    c.campo = campo;
    c.titulo = titulo;
    c.largura = largura;
    c.formato = formato;
    c.alinhamento_cabecalho = cabecalho;
    c.alinhamento_rodape = rodape;
    return c;
}

// The list's columns, in the grid's order.
enum ColunaLista { kNoReg, kCodigoNf, kSerPres, kNfCan, kDataNf, kVrDesc, kVrTotalNf, kNfes, kTipoMov, kCodVend,
                   kCliente, kCondPag, kSerieNf, kColunasLista };

QVariant LeCampo(const sql::MemCopy& m, const char* campo, char tipo) {
    std::string texto;
    if (!m.GetText(campo, &texto).ok()) return {};
    if (tipo == 'C') return Q(texto);
    if (texto.empty()) return {};
    if (tipo == 'N') {
        double v = 0;
        if (!m.GetNumber(campo, &v).ok()) return {};
        return v;
    }
    Date d;
    if (!m.GetDate(campo, &d).ok() || d.empty()) return {};
    int a, me, di;
    d.ToYmd(&a, &me, &di);
    return QDate(a, me, di);
}

QLabel* Rotulo(const QString& texto, QWidget* pai, int x, int y) {
    auto* l = new QLabel(texto, pai);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLineEdit* Campo(QWidget* pai, const char* nome, int x, int y, int largura) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x, y, largura, 22);
    return e;
}

}  // namespace

bool LeNumeroDigitado(const QString& texto, double* valor) {
    QString t = texto;
    t.remove(QStringLiteral("R$")).remove(' ').remove('.');
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    *valor = v;
    return true;
}

double LeNumeroDigitado(const QString& texto) {
    double v = 0;
    return LeNumeroDigitado(texto, &v) ? v : 0;
}

void TFrmExcNFS::RegistraImpressao(ImprimeRps imprime) { Impressao() = std::move(imprime); }

EstadoAjusteRps& TFrmExcNFS::Estado() {
    static EstadoAjusteRps estado;
    return estado;
}

TFrmExcNFS::TFrmExcNFS(const ConfiguracaoAjusteRps& config, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      tiponf_(config.tiponf) {
    setObjectName("FrmExcNFS");
    setWindowTitle(QStringLiteral("Ajuste de Nota Fiscal de Serviço"));
    setFixedSize(794, 572);
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    relogio_ = std::make_unique<RelogioSistema>();
    InterfaceUsuario* ui = config.ui;
    if (ui == nullptr) {
        ui_proprio_ = std::make_unique<InterfaceUsuarioQt>(this);
        ui = ui_proprio_.get();
    }
    ctx_.pasta = config.pasta;
    ctx_.total_registros_rps = config.total_registros_rps;
    ctx_.emite_nfse = config.emite_nfse;
    ctx_.ui = ui;
    ctx_.transmissor = config.transmissor;
    ctx_.relogio = relogio_.get();
    ctx_.estado = &Estado();
    estoque_ = std::make_unique<PostagemEstoque>(ctx_.pasta, relogio_.get());
    cancelamento_ = std::make_unique<CancelamentoRps>(ctx_, estoque_.get());
    pesquisa_ = std::make_unique<PesquisaRps>(ctx_);
    linhas_ = std::make_unique<LinhasServicoRps>(ctx_, cancelamento_.get(), estoque_.get());

    CriaLista();
    CriaDetalhe();
    CriaPainel();
    FrmExcNFS = this;
    Status s = FormCreate();
    if (!s.ok()) Erro(s);
}

TFrmExcNFS::~TFrmExcNFS() = default;

void TFrmExcNFS::Erro(const Status& s) { Messages().Error(ErrorBoxTitle(), Q(s.message())); }

// --- The list -------------------------------------------------------------------

void TFrmExcNFS::CriaLista() {
    lblNota = Rotulo(QStringLiteral("Nota Fiscal Serviço :"), this, 8, 14);
    btnFor = Campo(this, "btnFor", 8 + lblNota->width() + 6, 10, 130);
    btnFor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,6}(-[0-9]{1,6})?")), btnFor));
    btnFor->setText(QStringLiteral("000001-999999"));
    // The ellipsis button of the editor: it has no action.
    btnFor->addAction(new QAction(QStringLiteral("…"), btnFor), QLineEdit::TrailingPosition);

    btnConsulta = new TeBitBtn2(this);
    btnConsulta->setObjectName("btnConsulta");
    btnConsulta->setCaption(QStringLiteral("&Consultar"));
    btnConsulta->setGlyph(ButtonImage(u"ePesquisar2"));
    btnConsulta->setGeometry(btnFor->x(), 38, 110, 44);
    connect(btnConsulta, &QPushButton::clicked, this, &TFrmExcNFS::btnConsultaClick);

    cbxEspelhoNfs = new QCheckBox(QStringLiteral("Espelho da Nota de Serviço"), this);
    cbxEspelhoNfs->setObjectName("cbxEspelhoNfs");
    cbxEspelhoNfs->move(btnConsulta->geometry().right() + 16, 52);
    cbxEspelhoNfs->adjustSize();

    cxGrdMovCliente = new TeGrade(this);
    cxGrdMovCliente->setObjectName("cxGrdMovCliente");
    cxGrdMovCliente->setGeometry(8, 90, 794 - 16, 572 - 90 - 8);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(13);
    cxGrdMovCliente->arvore()->setFont(fonte);
    const auto centro = Qt::AlignHCenter | Qt::AlignVCenter;
    cxGrdMovCliente->SetColunas({
        Coluna("NO_REG", QStringLiteral("Lanc."), 127),
        Coluna("CODIGO_NF", QStringLiteral("NF Serviço"), 74),
        Coluna("SER_PRES", QStringLiteral("Série Serviço "), 101),
        Coluna("NF_CAN", QStringLiteral("Cancelada"), 74),
        Coluna("DATA_NF", QStringLiteral("Data"), -1, "", centro),
        Coluna("VR_DESC", QStringLiteral("Desconto ($)"), 88, kMoeda),
        Coluna("VRTOTAL_NF", QStringLiteral("Vr Total ($)"), 90, kMoeda),
        Coluna("nfes", QStringLiteral("NFSe"), 57, "", centro, centro),
        Coluna("TipoMov", QString(), 275),
        Coluna("CODVEND", QStringLiteral("Vendedor"), 65),
        Coluna("CLIENTE", QStringLiteral("Cliente"), -1),
        Coluna("CondPag", QStringLiteral("Cond. Pagto"), 86),
        Coluna("SERIE_NF", QStringLiteral("Serie RPS"), 78),
    });
    cxGrdMovCliente->SetCoresLinhas(QColor(166, 202, 240), QColor(192, 220, 192));  // sky blue, money green
    cxGrdMovCliente->SetCorSeparador(QColor(0, 128, 192));
    cxGrdMovCliente->SetTratadorTecla([this](QKeyEvent* e) { return cxGrdMovClienteDBTableView1KeyDown(e->key()); });
    connect(cxGrdMovCliente, &TeGrade::duploClique, this, &TFrmExcNFS::cxGrdMovClienteDBTableView1DblClick);
    cxGrdMovCliente->Ordena(kSerPres, Qt::DescendingOrder);
}

Status TFrmExcNFS::FormCreate() {
    cbxEspelhoNfs->setVisible(MostraEspelho(tiponf_));
    Status s = pesquisa_->FormCreate();  // also resets the class's working values
    MostraLista();
    return s;
}

bool TFrmExcNFS::event(QEvent* e) {
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::WindowDeactivate) {
        // A message box of this window's own: coming back from it is no
        // activation of the window (the focus stays where it was).
        retorno_de_caixa_ = QApplication::activeModalWidget() != nullptr;
    } else if (e->type() == QEvent::WindowActivate) {
        if (!retorno_de_caixa_) FormActivate();
        retorno_de_caixa_ = false;
    }
    return r;
}

void TFrmExcNFS::FormActivate() {
    if (tbctrProduto->isVisible()) return;  // the detail keeps its own focus
    cxGrdMovCliente->arvore()->setFocus();
    cxGrdMovCliente->FocaPrimeiraLinha();
    cxGrdMovCliente->FocaFiltro(kCodigoNf);
}

void TFrmExcNFS::MostraLista() {
    QString atual;
    if (const int l = cxGrdMovCliente->LinhaAtual(); l >= 0) atual = cxGrdMovCliente->modelo()->Valor(l, kNoReg).toString();
    std::vector<QVariant> valores;
    if (sql::MemCopy* m = pesquisa_->lista()) {
        static const struct {
            const char* campo;
            char tipo;
        } campos[kColunasLista] = {{"NO_REG", 'C'},   {"CODIGO_NF", 'C'},  {"SER_PRES", 'C'}, {"NF_CAN", 'C'},
                                   {"DATA_NF", 'D'},  {"VR_DESC", 'N'},    {"VRTOTAL_NF", 'N'}, {"NFES", 'C'},
                                   {"TipoMov", 'C'},  {"CODVEND", 'C'},    {"CLIENTE", 'C'},  {"CondPag", 'C'},
                                   {"SERIE_NF", 'C'}};
        valores.reserve(m->RecordCount() * kColunasLista);
        for (m->First(); !m->Eof(); m->Next())
            for (const auto& c : campos) valores.push_back(LeCampo(*m, c.campo, c.tipo));
        m->First();
    }
    cxGrdMovCliente->SetLinhas(std::move(valores));
    bool achou = false;
    if (!atual.isEmpty()) {
        const auto* modelo = cxGrdMovCliente->modelo();
        for (int r = 0; r < modelo->rowCount() && !achou; ++r)
            if (modelo->Valor(r, kNoReg).toString() == atual) achou = cxGrdMovCliente->SetLinhaAtual(r);
    }
    if (!achou) cxGrdMovCliente->FocaPrimeiraLinha();
}

Status TFrmExcNFS::RecarregaLista() {
    Status s = pesquisa_->Recarrega();
    MostraLista();
    return s;
}

void TFrmExcNFS::btnConsultaClick() {
    Status s = pesquisa_->btnConsultaClick(btnFor->text().toStdString());
    MostraLista();
    if (!s.ok()) Erro(s);
}

bool TFrmExcNFS::LinhaLista(int linha, LinhaListaRps* rps) const {
    if (linha < 0) return false;
    const auto* m = cxGrdMovCliente->modelo();
    rps->no_reg = m->Valor(linha, kNoReg).toString().toStdString();
    rps->codigo_nf = m->Valor(linha, kCodigoNf).toString().toStdString();
    rps->nf_can = m->Valor(linha, kNfCan).toString().toStdString();
    rps->nfes = m->Valor(linha, kNfes).toString().toStdString();
    return true;
}

bool TFrmExcNFS::cxGrdMovClienteDBTableView1KeyDown(int tecla) {
    PnlInsertProd->hide();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (!enter && tecla != Qt::Key_Delete) return false;
    const int linha = cxGrdMovCliente->LinhaAtual();
    LinhaListaRps rps;
    if (!LinhaLista(linha, &rps)) return true;  // an empty list (or a group row): nothing to do
    if (enter) {
        DetalhaNFS(linha);
        return true;
    }
    cancelamento_->CancelaDaLista(rps.no_reg, rps.nf_can, [this] {
        Status s = RecarregaLista();
        // The cancellation wrote SISERNSV directly: read it again next time.
        linhas_->LiberaCopia();
        return s;
    });
    return true;
}

void TFrmExcNFS::cxGrdMovClienteDBTableView1DblClick() {
    LinhaListaRps rps;
    if (!LinhaLista(cxGrdMovCliente->LinhaAtual(), &rps)) return;
    if (!Impressao()) return;
    // The mirror print is offered only where the check box is shown.
    Impressao()(rps.no_reg, !cbxEspelhoNfs->isHidden() && cbxEspelhoNfs->isChecked());
}

// --- The detail area ------------------------------------------------------------

void TFrmExcNFS::CriaDetalhe() {
    tbctrProduto = new QFrame(this);
    tbctrProduto->setObjectName("tbctrProduto");
    tbctrProduto->setFrameShape(QFrame::StyledPanel);
    tbctrProduto->setAutoFillBackground(true);
    tbctrProduto->setGeometry(8, 134, 779, 430);
    QFont negrito(QStringLiteral("Arial"));
    negrito.setPixelSize(16);
    negrito.setBold(true);
    lblNFS = Rotulo(QStringLiteral("Nota Fisca Serviço :"), tbctrProduto, 8, 10);
    lblNFS->setFont(negrito);
    lblNFS->adjustSize();
    dbedtNFS = Campo(tbctrProduto, "dbedtNFS", lblNFS->geometry().right() + 8, 8, 90);
    dbedtNFS->setReadOnly(true);
    lblDataNFS = Rotulo(QStringLiteral("Data NFS :"), tbctrProduto, dbedtNFS->geometry().right() + 30, 10);
    lblDataNFS->setFont(negrito);
    lblDataNFS->adjustSize();
    cxdbdtdtNFS = Campo(tbctrProduto, "cxdbdtdtNFS", lblDataNFS->geometry().right() + 8, 8, 100);
    cxdbdtdtNFS->setReadOnly(true);

    cxGrid1 = new TeGrade(tbctrProduto);
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->setGeometry(8, 40, 763, 324);
    cxGrid1->SetCaixaAgrupamentoVisivel(false);
    const auto centro = Qt::AlignHCenter | Qt::AlignVCenter;
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    cxGrid1->SetColunas({
        Coluna("CODIGO_NFP", QStringLiteral("Código"), 51),
        Coluna("descricao", QStringLiteral("Produto"), 177),
        Coluna("COMPL", QStringLiteral("Complemeto"), 176),
        Coluna("QTDE", QStringLiteral("Qtde"), 60, " ,0.00", centro),
        Coluna("VALOR", QStringLiteral("Vr Unitário ($)"), 95, kMoeda, direita),
        Coluna("VRDESCONTO", QStringLiteral("Desconto ($)"), 81, kMoeda, direita),
        Coluna("VR_TOTAL", QStringLiteral("Vr Total ($)"), 113, kMoeda, direita),
    });
    // Odd rows in the system's menu-highlight colour, even rows in its
    // active-border colour.
    cxGrid1->SetCoresLinhas(QColor(51, 153, 255), QColor(180, 180, 180));
    cxGrid1->SetTratadorTecla([this](QKeyEvent* e) { return cxGridDBTableView1KeyDown(e->key()); });

    btnConfirma = new TeBitBtn2(tbctrProduto);
    btnConfirma->setObjectName("btnConfirma");
    btnConfirma->setKindPersonalizado(eGravar);
    btnConfirma->move(779 - 8 - 2 * 90 - 8, 376);
    btnSair = new TeBitBtn2(tbctrProduto);
    btnSair->setObjectName("btnSair");
    btnSair->setKindPersonalizado(eVoltar);
    btnSair->setCancel(true);
    btnSair->move(779 - 8 - 90, 376);
    connect(btnConfirma, &QPushButton::clicked, this, &TFrmExcNFS::btnConfirmaClick);
    connect(btnSair, &QPushButton::clicked, this, &TFrmExcNFS::btnSairClick);
    tbctrProduto->hide();
}

void TFrmExcNFS::CriaPainel() {
    PnlInsertProd = new QFrame(tbctrProduto);
    PnlInsertProd->setObjectName("PnlInsertProd");
    PnlInsertProd->setGeometry(59, 100, 661, 172);
    // A style sheet that draws a border takes over the frame's painting and
    // leaves its background unpainted: the background is named with it, or
    // the grid rows behind show through the panel.
    PnlInsertProd->setAutoFillBackground(true);
    PnlInsertProd->setStyleSheet(
        QStringLiteral("#PnlInsertProd { border: 4px solid blue; background-color: palette(window); }"));

    Rotulo(QStringLiteral("Produto :"), PnlInsertProd, 12, 14);
    dbedtProd = Campo(PnlInsertProd, "dbedtProd", 110, 10, 70);
    cxdblbl1 = new QLabel(PnlInsertProd);
    cxdblbl1->setObjectName("cxdblbl1");
    QFont negrito = cxdblbl1->font();
    negrito.setBold(true);
    cxdblbl1->setFont(negrito);
    cxdblbl1->setGeometry(190, 12, 450, 20);
    Rotulo(QStringLiteral("Complemento :"), PnlInsertProd, 12, 44);
    dbedtComplemento = Campo(PnlInsertProd, "dbedtComplemento", 110, 40, 535);
    dbedtComplemento->setMaxLength(300);
    Rotulo(QStringLiteral("Qtde :"), PnlInsertProd, 12, 74);
    edtQtde = Campo(PnlInsertProd, "edtQtde", 110, 70, 90);
    Rotulo(QStringLiteral("Valor Unit :"), PnlInsertProd, 220, 74);
    CxDBEdtValorUnit = Campo(PnlInsertProd, "CxDBEdtValorUnit", 300, 70, 120);
    Rotulo(QStringLiteral("Desconto :"), PnlInsertProd, 450, 74);
    edtDesconto = Campo(PnlInsertProd, "edtDesconto", 525, 70, 120);
    btnGravaProd = new TeBitBtn2(PnlInsertProd);
    btnGravaProd->setObjectName("btnGravaProd");
    btnGravaProd->setKindPersonalizado(eConfirmar);
    btnGravaProd->setDefault(true);
    btnGravaProd->move(110, 112);
    btnCancelaProd = new TeBitBtn2(PnlInsertProd);
    btnCancelaProd->setObjectName("btnCancelaProd");
    btnCancelaProd->setKindPersonalizado(eCancelar);
    btnCancelaProd->move(210, 112);
    Rotulo(QStringLiteral("Vr Total :"), PnlInsertProd, 450, 126);
    CxDBEdtVrTotal = Campo(PnlInsertProd, "CxDBEdtVrTotal", 525, 122, 120);
    CxDBEdtVrTotal->setReadOnly(true);

    QWidget::setTabOrder(dbedtProd, dbedtComplemento);
    QWidget::setTabOrder(dbedtComplemento, edtQtde);
    QWidget::setTabOrder(edtQtde, CxDBEdtValorUnit);
    QWidget::setTabOrder(CxDBEdtValorUnit, edtDesconto);
    QWidget::setTabOrder(edtDesconto, btnGravaProd);
    QWidget::setTabOrder(btnGravaProd, btnCancelaProd);
    QWidget::setTabOrder(btnCancelaProd, CxDBEdtVrTotal);

    for (QLineEdit* e : {dbedtProd, CxDBEdtValorUnit, edtDesconto}) e->installEventFilter(this);
    connect(btnGravaProd, &QPushButton::clicked, this, &TFrmExcNFS::btnGravaProdClick);
    connect(btnCancelaProd, &QPushButton::clicked, this, &TFrmExcNFS::btnCancelaProdClick);
    PnlInsertProd->hide();
}

bool TFrmExcNFS::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut && PnlInsertProd->isVisible()) {
        if (watched == dbedtProd) dbedtProdExit();
        else if (watched == CxDBEdtValorUnit) CxDBEdtValorUnitExit();
        else if (watched == edtDesconto) edtDescontoExit();
    }
    return QWidget::eventFilter(watched, e);
}

void TFrmExcNFS::DetalhaNFS(int linha_lista) {
    LinhaListaRps rps;
    if (!LinhaLista(linha_lista, &rps)) return;
    Status s = linhas_->DetalhaNFS(rps);
    if (!s.ok()) {
        Erro(s);
        return;
    }
    linha_detalhe_ = linha_lista;
    dbedtNFS->setText(Q(rps.codigo_nf));
    cxdbdtdtNFS->setText(cxGrdMovCliente->modelo()->Texto(linha_lista, kDataNf));
    PnlInsertProd->hide();
    MostraLinhas();
    tbctrProduto->show();
    tbctrProduto->raise();
    cxGrid1->arvore()->setFocus();
    cxGrid1->FocaPrimeiraLinha();
}

void TFrmExcNFS::MostraLinhas() {
    std::vector<QVariant> valores;
    sql::MemCopy* m = linhas_->linhas();
    if (m != nullptr) {
        std::map<std::string, QString> descricoes;
        for (m->First(); !m->Eof(); m->Next()) {
            const QVariant codigo = LeCampo(*m, "CODIGO_NFP", 'C');
            const std::string chave = codigo.toString().toStdString();
            auto it = descricoes.find(chave);
            if (it == descricoes.end()) {
                std::string c, d;
                linhas_->dbedtProdExit(chave, &c, &d);  // the ITEM description only
                it = descricoes.emplace(chave, Q(d)).first;
            }
            valores.push_back(codigo);
            valores.push_back(it->second);
            valores.push_back(LeCampo(*m, "COMPL", 'C'));
            for (const char* campo : {"QTDE", "VALOR", "VRDESCONTO", "VR_TOTAL"})
                valores.push_back(LeCampo(*m, campo, 'N'));
        }
        m->First();
    }
    const int atual = cxGrid1->LinhaAtual();
    cxGrid1->SetLinhas(std::move(valores));
    if (atual < 0 || !cxGrid1->SetLinhaAtual(std::min(atual, cxGrid1->modelo()->rowCount() - 1)))
        cxGrid1->FocaPrimeiraLinha();
}

bool TFrmExcNFS::cxGridDBTableView1KeyDown(int tecla) {
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (!enter && tecla != Qt::Key_Delete && tecla != Qt::Key_Insert) return false;
    const int linha = cxGrid1->LinhaAtual();
    LinhaPainel painel;
    LinhasServicoRps::AcaoTecla acao = LinhasServicoRps::AcaoTecla::kNada;
    Status s;
    if (tecla == Qt::Key_Insert) {
        acao = linhas_->TeclaInsert(&painel);
    } else {
        if (linha < 0) return true;  // no line to change or remove
        s = enter ? linhas_->TeclaEnter(static_cast<size_t>(linha), &painel, &acao)
                  : linhas_->TeclaDelete(static_cast<size_t>(linha), &acao);
    }
    if (!s.ok()) Erro(s);
    switch (acao) {
        case LinhasServicoRps::AcaoTecla::kAbrePainel:
            EscrevePainel(painel);
            PnlInsertProd->show();
            PnlInsertProd->raise();
            dbedtProd->setFocus();
            break;
        case LinhasServicoRps::AcaoTecla::kFocaConfirma:
            MostraLinhas();
            btnConfirma->setFocus();
            break;
        case LinhasServicoRps::AcaoTecla::kRpsCancelada:
            FechaDetalhe(true);
            break;
        case LinhasServicoRps::AcaoTecla::kNada:
            break;
    }
    return true;
}

void TFrmExcNFS::EscrevePainel(const LinhaPainel& p) {
    dbedtProd->setText(Q(p.codigo));
    std::string codigo, descricao;
    if (!p.codigo.empty()) linhas_->dbedtProdExit(p.codigo, &codigo, &descricao);
    cxdblbl1->setText(Q(descricao));
    dbedtComplemento->setText(Q(p.complemento));
    edtQtde->setText(FormataNumero(p.qtde, ",0.00;"));
    CxDBEdtValorUnit->setText(FormataNumero(p.valor, kMoedaPainel));
    edtDesconto->setText(FormataNumero(p.desconto, kMoedaPainel));
    CxDBEdtVrTotal->setText(
        FormataNumero(LinhasServicoRps::TotalLinha(p.qtde, p.valor, p.desconto), kMoedaPainel));
}

LinhaPainel TFrmExcNFS::LePainel() const {
    LinhaPainel p;
    p.codigo = dbedtProd->text().toStdString();
    p.complemento = dbedtComplemento->text().toStdString();
    // Text that is no number is refused by the panel's checks, not read as
    // zero (a blank discount is no discount).
    auto le = [](const QLineEdit* e, bool vazio_zero) {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) return vazio_zero ? 0.0 : std::nan("");
        double v = 0;
        return LeNumeroDigitado(t, &v) ? v : std::nan("");
    };
    p.qtde = le(edtQtde, false);
    p.valor = le(CxDBEdtValorUnit, false);
    p.desconto = le(edtDesconto, true);
    return p;
}

void TFrmExcNFS::dbedtProdExit() {
    std::string codigo, descricao;
    Status s = linhas_->dbedtProdExit(dbedtProd->text().toStdString(), &codigo, &descricao);
    dbedtProd->setText(Q(codigo));
    cxdblbl1->setText(Q(descricao));
    if (!s.ok()) Erro(s);
}

void TFrmExcNFS::CxDBEdtValorUnitExit() {
    const LinhaPainel p = LePainel();
    const double total = LinhasServicoRps::TotalLinha(p.qtde, p.valor, p.desconto);
    CxDBEdtVrTotal->setText(std::isfinite(total) ? FormataNumero(total, kMoedaPainel) : QString());
}

void TFrmExcNFS::edtDescontoExit() { CxDBEdtValorUnitExit(); }

void TFrmExcNFS::btnGravaProdClick() {
    CampoPainel foco = CampoPainel::kNenhum;
    if (linhas_->btnGravaProdClick(LePainel(), &foco)) {
        PnlInsertProd->hide();
        MostraLinhas();
        cxGrid1->arvore()->setFocus();
        return;
    }
    switch (foco) {
        case CampoPainel::kProduto: dbedtProd->setFocus(); break;
        case CampoPainel::kQtde: edtQtde->setFocus(); break;
        case CampoPainel::kValorUnit: CxDBEdtValorUnit->setFocus(); break;
        case CampoPainel::kComplemento: dbedtComplemento->setFocus(); break;
        case CampoPainel::kDesconto: edtDesconto->setFocus(); break;
        case CampoPainel::kNenhum: break;
    }
}

void TFrmExcNFS::btnCancelaProdClick() {
    linhas_->btnCancelaProdClick();
    PnlInsertProd->hide();
    cxGrid1->arvore()->setFocus();
    btnSair->setFocus();
}

void TFrmExcNFS::FechaDetalhe(bool recarrega) {
    PnlInsertProd->hide();
    tbctrProduto->hide();
    linha_detalhe_ = -1;
    if (recarrega) {
        Status s = RecarregaLista();
        if (!s.ok()) Erro(s);
    }
    cxGrdMovCliente->arvore()->setFocus();
}

void TFrmExcNFS::btnConfirmaClick() {
    const bool painel = PnlInsertProd->isVisible();
    const LinhaPainel p = LePainel();
    LinhasServicoRps::AcaoDetalhe acao = LinhasServicoRps::AcaoDetalhe::kPermanece;
    Status s = linhas_->btnConfirmaClick(painel ? &p : nullptr, &acao);
    if (!s.ok()) Erro(s);
    if (acao == LinhasServicoRps::AcaoDetalhe::kFechaDetalhe) {
        FechaDetalhe(true);
    } else if (!linhas_->painel_aberto()) {
        PnlInsertProd->hide();
        MostraLinhas();
    }
}

void TFrmExcNFS::btnSairClick() {
    const bool alterado = Estado().alterado;
    const bool painel = PnlInsertProd->isVisible();
    LinhasServicoRps::AcaoDetalhe acao = LinhasServicoRps::AcaoDetalhe::kPermanece;
    Status s = linhas_->btnSairClick(&acao);
    if (!s.ok()) Erro(s);
    if (acao == LinhasServicoRps::AcaoDetalhe::kFechaDetalhe) {
        FechaDetalhe(alterado);
    } else if (painel && !linhas_->painel_aberto()) {
        PnlInsertProd->hide();
        MostraLinhas();
    }
}

}  // namespace zv
