#include "printing/SrelnotasServicos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

#include "sessao/sessao.h"
#include "dialogs/caixa_mensagem.h"
#include "dialogs/ebotoes2.h"
#include "printing/layouts_listagens.h"
#include "printing/saida_documentos.h"

namespace zv {

QPointer<TFrmNotasServicos> frmNotasServicos;

namespace {

TFrmNotasServicos::PesquisaFaixa& PesquisaRegistrada() {
    static TFrmNotasServicos::PesquisaFaixa p;
    return p;
}

Date ParaDate(const QDate& d) { return d.isValid() ? Date::FromYmd(d.year(), d.month(), d.day()) : Date(); }

// Places of the controls (pixels), as the window was drawn.
constexpr int kLarguraJanela = 440;
constexpr int kAlturaJanela = 287;
constexpr int kTopoAba = 30;  // top of the tabs' pages inside the window
constexpr int kLinhaVendedor = 103;
constexpr int kLinhaClienteNenhum = 142;

QLabel* Rotulo(QWidget* pai, const QString& texto, int x, int y, int w) {
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y + 3, w, 17);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

void TFrmNotasServicos::RegistraPesquisa(PesquisaFaixa pesquisa) { PesquisaRegistrada() = std::move(pesquisa); }

QLineEdit* TFrmNotasServicos::CampoPesquisa(QWidget* pai, bool vendedor) {
    auto* e = new QLineEdit(pai);
    QAction* busca = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QLineEdit::TrailingPosition);
    busca->setToolTip(vendedor ? QStringLiteral("Pesquisa de Vendedores") : QStringLiteral("Pesquisa de Clientes"));
    connect(busca, &QAction::triggered, e, [e, vendedor] {
        if (!PesquisaRegistrada()) return;
        if (const std::optional<QString> chave = PesquisaRegistrada()(vendedor)) e->setText(*chave);
    });
    return e;
}

TFrmNotasServicos::TFrmNotasServicos(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrmNotasServicos"));
    setWindowTitle(QStringLiteral("Notas de Serviços"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedWidth(kLarguraJanela);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setGeometry(4, 4, kLarguraJanela - 8, 222);
    cxTabSheet1 = new QWidget;
    cxTabSheet2 = new QWidget;
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("Analítico"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("Sintético"));

    // "Analítico"
    cxrdgrpPesquisa = new QGroupBox(QStringLiteral("  Pesquisar Por  "), cxTabSheet1);
    cxrdgrpPesquisa->setGeometry(8, 4, 410, 44);
    rbNumero = new QRadioButton(QStringLiteral("Nº da Nota Serviço"), cxrdgrpPesquisa);
    rbNumero->setGeometry(12, 18, 190, 20);
    rbPeriodo = new QRadioButton(QStringLiteral("Período"), cxrdgrpPesquisa);
    rbPeriodo->setGeometry(210, 18, 190, 20);
    cxlbl1 = Rotulo(cxTabSheet1, QStringLiteral("Nº Lanc :"), 8, 60, 70);
    btnNservico = new QLineEdit(cxTabSheet1);
    btnNservico->setGeometry(82, 60, 110, 22);
    cbxEspelhoNota = new QCheckBox(QStringLiteral("Espelho da Nota de Serviço"), cxTabSheet1);
    cbxEspelhoNota->setGeometry(82, 100, 250, 20);

    // The period, shared by both tabs: it lies over them, in the window.
    cxlbl2 = Rotulo(this, QStringLiteral("Data Inicial :"), 2, kTopoAba + 60, 84);
    cxdtdtDataIni = new QDateEdit(this);
    cxdtdtDataIni->setGeometry(88, kTopoAba + 60, 110, 22);
    cxlbl3 = Rotulo(this, QStringLiteral("Data Final :"), 200, kTopoAba + 60, 76);
    cxdtdtDataFim = new QDateEdit(this);
    cxdtdtDataFim->setGeometry(280, kTopoAba + 60, 110, 22);
    for (QDateEdit* d : {cxdtdtDataIni, cxdtdtDataFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }

    // "Sintético"
    cxrdgrpAgruporPor = new QGroupBox(QStringLiteral("Agrupar Por "), cxTabSheet2);
    cxrdgrpAgruporPor->setGeometry(8, 4, 410, 44);
    rbVendedor = new QRadioButton(QStringLiteral("Vendedor"), cxrdgrpAgruporPor);
    rbVendedor->setGeometry(12, 18, 120, 20);
    rbCliente = new QRadioButton(QStringLiteral("Cliente"), cxrdgrpAgruporPor);
    rbCliente->setGeometry(145, 18, 120, 20);
    rbNenhum = new QRadioButton(QStringLiteral("Nenhum"), cxrdgrpAgruporPor);
    rbNenhum->setGeometry(278, 18, 120, 20);
    cxLabel1 = Rotulo(cxTabSheet2, QStringLiteral("Vendedor Inicial :"), 0, kLinhaVendedor, 106);
    edtVenINI = CampoPesquisa(cxTabSheet2, true);
    edtVenINI->setGeometry(108, kLinhaVendedor, 92, 22);
    cxLabel2 = Rotulo(cxTabSheet2, QStringLiteral("Vendedor Final :"), 202, kLinhaVendedor, 98);
    edtVenFim = CampoPesquisa(cxTabSheet2, true);
    edtVenFim->setGeometry(304, kLinhaVendedor, 100, 22);
    cxLabel3 = Rotulo(cxTabSheet2, QStringLiteral("Cliente Inicial :"), 0, kLinhaVendedor, 106);
    edtClienteINI = CampoPesquisa(cxTabSheet2, false);
    cxLabel4 = Rotulo(cxTabSheet2, QStringLiteral("Cliente Final :"), 202, kLinhaVendedor, 98);
    edtClienteFim = CampoPesquisa(cxTabSheet2, false);

    btnConfirma = new TeBitBtn2(this);
    btnConfirma->setKindPersonalizado(eCustom);
    btnConfirma->setCaption(QStringLiteral("&Visualizar"));
    btnConfirma->setHint(QStringLiteral("Visualiza o relatório."));
    btnConfirma->setDefault(true);
    btnConfirma->setGeometry(224, kAlturaJanela - 50, 100, 36);
    btnSair = new TeBitBtn2(this);
    btnSair->setKindPersonalizado(eFechar);
    btnSair->setCancel(true);
    btnSair->setGeometry(330, kAlturaJanela - 50, 100, 36);

    connect(btnConfirma, &QPushButton::clicked, this, &TFrmNotasServicos::btnConfirmaClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    connect(rbNumero, &QRadioButton::clicked, this, &TFrmNotasServicos::cxrdgrpPesquisaClick);
    connect(rbPeriodo, &QRadioButton::clicked, this, &TFrmNotasServicos::cxrdgrpPesquisaClick);
    for (QRadioButton* r : {rbVendedor, rbCliente, rbNenhum})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) cxrdgrpAgruporPorPropertiesChange();
        });
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0)
            cxTabSheet1Show();
        else
            cxTabSheet2Show();
    });

    ambiente_ = AmbientePadrao();
    FormCreate();
    frmNotasServicos = this;
}

void TFrmNotasServicos::FormCreate() {
    const std::string& tipo = SessaoPrograma().dadosEmpresa.TIPONF;
    cbxEspelhoNota->setVisible(tipo == "SINF068" || tipo == "SINF018");
    cbxEspelhoNota->setChecked(false);
    SetPesquisa(EstadoNotasServicos::kNumero);
    SetAgrupamento(EstadoNotasServicos::kVendedor);
    cxrdgrpAgruporPorPropertiesChange();
    MostraDatas(false);
    const QDate hoje = QDate::currentDate();
    cxdtdtDataIni->setDate(hoje.addDays(-30));
    cxdtdtDataFim->setDate(hoje);
    cxPageControl1->setCurrentIndex(0);
}

void TFrmNotasServicos::showEvent(QShowEvent* event) {
    // FormShow
    setFixedHeight(kAlturaJanela);
    QDialog::showEvent(event);
}

void TFrmNotasServicos::MostraDatas(bool v) {
    for (QWidget* w : std::initializer_list<QWidget*>{cxlbl2, cxdtdtDataIni, cxlbl3, cxdtdtDataFim}) {
        w->setVisible(v);
        if (v) w->raise();
    }
}

void TFrmNotasServicos::MostraNumero(bool v) {
    cxlbl1->setVisible(v);
    btnNservico->setVisible(v);
}

void TFrmNotasServicos::cxTabSheet1Show() { cxrdgrpPesquisaClick(); }

void TFrmNotasServicos::cxrdgrpPesquisaClick() {
    const bool periodo = Pesquisa() == EstadoNotasServicos::kPeriodo;
    MostraDatas(periodo);
    MostraNumero(!periodo);
}

void TFrmNotasServicos::cxTabSheet2Show() {
    MostraDatas(true);
    MostraNumero(false);
}

void TFrmNotasServicos::cxrdgrpAgruporPorPropertiesChange() {
    const int g = Agrupamento();
    const bool clientes = g == EstadoNotasServicos::kCliente || g == EstadoNotasServicos::kNenhum;
    const bool vendedores = g == EstadoNotasServicos::kVendedor || g == EstadoNotasServicos::kNenhum;
    for (QWidget* w : std::initializer_list<QWidget*>{cxLabel3, edtClienteINI, cxLabel4, edtClienteFim})
        w->setVisible(clientes);
    for (QWidget* w : std::initializer_list<QWidget*>{cxLabel1, edtVenINI, cxLabel2, edtVenFim}) w->setVisible(vendedores);
    const int y = g == EstadoNotasServicos::kNenhum ? kLinhaClienteNenhum : kLinhaVendedor;
    cxLabel3->move(cxLabel3->x(), y + 3);
    edtClienteINI->setGeometry(108, y, 92, 22);
    cxLabel4->move(cxLabel4->x(), y + 3);
    edtClienteFim->setGeometry(304, y, 100, 22);
}

int TFrmNotasServicos::Pesquisa() const { return rbPeriodo->isChecked() ? 1 : 0; }
void TFrmNotasServicos::SetPesquisa(int i) {
    (i == 1 ? rbPeriodo : rbNumero)->setChecked(true);
    cxrdgrpPesquisaClick();
}
int TFrmNotasServicos::Agrupamento() const { return rbCliente->isChecked() ? 1 : rbNenhum->isChecked() ? 2 : 0; }
void TFrmNotasServicos::SetAgrupamento(int i) {
    (i == 1 ? rbCliente : i == 2 ? rbNenhum : rbVendedor)->setChecked(true);
    cxrdgrpAgruporPorPropertiesChange();
}

EstadoNotasServicos TFrmNotasServicos::Estado() const {
    EstadoNotasServicos e;
    e.aba = cxPageControl1->currentIndex();
    e.pesquisa = Pesquisa();
    e.numero = btnNservico->text().toStdString();
    e.dataIni = ParaDate(cxdtdtDataIni->date());
    e.dataFim = ParaDate(cxdtdtDataFim->date());
    e.espelho = cbxEspelhoNota->isChecked();
    e.agrupar = Agrupamento();
    e.vendedorIni = edtVenINI->text().toStdString();
    e.vendedorFim = edtVenFim->text().toStdString();
    e.clienteIni = edtClienteINI->text().toStdString();
    e.clienteFim = edtClienteFim->text().toStdString();
    return e;
}

Status TFrmNotasServicos::Confirma() {
    ImpressaoNotasServicos acao(SessaoPrograma(), ambiente_);
    ImpressaoNotasServicos::Fim fim;
    Status s = acao.btnConfirmaClick(Estado(), &fim);
    if (s.ok() && fim != ImpressaoNotasServicos::Fim::kJanelaAberta) close();
    return s;
}

void TFrmNotasServicos::btnConfirmaClick() {
    QPointer<TFrmNotasServicos> eu(this);
    Status s = Confirma();
    if (!s.ok()) Messages().Error(ErrorBoxTitle(), QString::fromStdString(s.message()));
    (void)eu;
}

Status ImprimeLinhaComando(Sessao& sessao) {
    auto* janela = new TFrmNotasServicos;
    janela->cxPageControl1->setCurrentIndex(0);
    janela->SetPesquisa(EstadoNotasServicos::kNumero);
    janela->btnNservico->setText(QString::fromStdString(sessao.Parametro(2)));
    QPointer<TFrmNotasServicos> guarda(janela);
    Status s = janela->Confirma();
    if (guarda) delete guarda.data();
    return s;
}

void RegistraNotasServicos() { RegistraLeiautesListagens(); }

QWidget* CriaJanelaNotasServicos() { return new TFrmNotasServicos; }

}  // namespace zv
