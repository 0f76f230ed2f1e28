#include "app/SPrincipal.h"

#include <cstdlib>

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/inicio.h"
#include "sessao/modelos_impressao.h"
#include "sessao/sessao.h"
#include "dialogs/caixa_mensagem.h"

static void InitImagensPrincipal() { Q_INIT_RESOURCE(principal); }

namespace zv {

namespace {

const QColor kSkyBlue(166, 202, 240);
const char kContato[] = "Suporte QZTAVU (31) 3000-0000";

TFrmPrincipal::CriaJanela& JanelaNotasServicos() {
    static TFrmPrincipal::CriaJanela cria;
    return cria;
}
TFrmPrincipal::CriaJanela& JanelaAjusteRps() {
    static TFrmPrincipal::CriaJanela cria;
    return cria;
}
std::function<Status(Sessao&)>& ImpressaoRegistrada() {
    static std::function<Status(Sessao&)> imprime;
    return imprime;
}

QIcon Imagem(const char* nome) {
    InitImagensPrincipal();
    return QIcon(QStringLiteral(":/zv/principal/") + QLatin1String(nome) + QStringLiteral(".svg"));
}

// A large ribbon button shows its caption on two lines, broken at the blank
// nearest the middle.
QString DuasLinhas(const QString& texto) {
    int melhor = -1;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char(' ') &&
            (melhor < 0 || std::abs(i - texto.size() / 2) < std::abs(melhor - texto.size() / 2)))
            melhor = i;
    }
    if (melhor < 0) return texto;
    QString out = texto;
    out[melhor] = QLatin1Char('\n');
    return out;
}

void AbreJanela(const TFrmPrincipal::CriaJanela& cria) {
    if (!cria) return;
    QWidget* janela = cria();
    if (janela == nullptr) return;
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->show();
}

}  // namespace

void TFrmPrincipal::RegistraJanelaNotasServicos(CriaJanela cria) { JanelaNotasServicos() = std::move(cria); }
void TFrmPrincipal::RegistraJanelaAjusteRps(CriaJanela cria) { JanelaAjusteRps() = std::move(cria); }
void RegistraImpressaoInicial(std::function<Status(Sessao&)> imprime) {
    ImpressaoRegistrada() = std::move(imprime);
}

TFrmPrincipal::TFrmPrincipal(const std::string& programa, const std::array<std::string, 6>& parametros,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("ZAVEROVOD"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(594, 577);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CriaRibbon());

    pnlLogo = new QWidget(this);
    pnlLogo->setObjectName(QStringLiteral("pnlLogo"));
    pnlLogo->setAutoFillBackground(true);
    QPalette pal = pnlLogo->palette();
    pal.setColor(QPalette::Window, kSkyBlue);
    pnlLogo->setPalette(pal);
    LogoCliente = new QLabel(pnlLogo);
    LogoCliente->setObjectName(QStringLiteral("LogoCliente"));
    LogoCliente->move(0, 0);
    layout->addWidget(pnlLogo, 1);
    layout->addWidget(CriaBarraStatus());

    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    FormCreate(programa, parametros);
}

TFrmPrincipal::~TFrmPrincipal() = default;

QWidget* TFrmPrincipal::CriaRibbon() {
    dxRibbon1 = new QTabWidget(this);
    dxRibbon1->setObjectName(QStringLiteral("dxRibbon1"));
    dxRibbon1->setFixedHeight(159);
    // A style sheet stops the window's font from reaching the children, so it
    // names the font again.
    dxRibbon1->setStyleSheet(QStringLiteral(
        "* { font-family: Tahoma; font-size: 8pt; }"
        "QTabWidget::pane { border: 1px solid #8db2e3; background: #dfe9f5; }"
        "QTabBar::tab { background: #c4d8f0; border: 1px solid #8db2e3; padding: 3px 12px; }"
        "QTabBar::tab:selected { background: #dfe9f5; border-bottom-color: #dfe9f5; }"
        "QToolButton { border: 1px solid transparent; border-radius: 3px; }"
        "QToolButton:hover { background: #fde8a3; border-color: #e5c365; }"
        "QToolButton:pressed { background: #f7c871; }"));

    auto acao = [this](const char* nome, const char* texto, const char* categoria, const char* imagem) {
        auto* a = new QAction(Imagem(imagem), QString::fromUtf8(texto), this);
        a->setIconText(DuasLinhas(a->text()));
        a->setObjectName(QLatin1String(nome));
        a->setProperty("category", QLatin1String(categoria));
        return a;
    };
    acNotasServicos = acao("acNotasServicos", "Notas de Serviços", "relatorios", "ribbon0");
    acExcluirNFserv = acao("acExcluirNFserv", "Ajuste no RPS", "Alteracao", "ribbon5");
    actConf = acao("actConf", "Configuração Impressora", "Configuracao", "ribbon1");
    connect(acNotasServicos, &QAction::triggered, this, &TFrmPrincipal::acNotasServicosExecute);
    connect(acExcluirNFserv, &QAction::triggered, this, &TFrmPrincipal::acExcluirNFservExecute);
    connect(actConf, &QAction::triggered, this, &TFrmPrincipal::actConfExecute);
    // Until its window exists, an action opens nothing.
    acNotasServicos->setEnabled(static_cast<bool>(JanelaNotasServicos()));
    acExcluirNFserv->setEnabled(static_cast<bool>(JanelaAjusteRps()));

    auto* tab = new QWidget;
    auto* tab_layout = new QHBoxLayout(tab);
    tab_layout->setContentsMargins(4, 4, 4, 2);
    auto* grupo = new QFrame(tab);
    grupo->setObjectName(QStringLiteral("dxRibbon1Group1"));
    grupo->setFrameShape(QFrame::StyledPanel);
    auto* grupo_layout = new QVBoxLayout(grupo);
    grupo_layout->setContentsMargins(3, 3, 3, 1);
    grupo_layout->setSpacing(1);
    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(2);
    for (QAction* a : {acNotasServicos, acExcluirNFserv, actConf}) {
        auto* b = new QToolButton(grupo);
        b->setObjectName(QStringLiteral("btn") + a->objectName());
        b->setDefaultAction(a);
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(86, 90);
        b->setAutoRaise(true);
        botoes->addWidget(b);
    }
    grupo_layout->addLayout(botoes);
    auto* legenda = new QLabel(QStringLiteral("Nota Serviço"), grupo);
    legenda->setAlignment(Qt::AlignCenter);
    legenda->setStyleSheet(QStringLiteral("color: #3e6aaa;"));
    grupo_layout->addWidget(legenda);
    tab_layout->addWidget(grupo);
    tab_layout->addStretch(1);
    dxRibbon1->addTab(tab, QStringLiteral("Nota Serviço"));
    return dxRibbon1;
}

QWidget* TFrmPrincipal::CriaBarraStatus() {
    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("dxStatusBar1"));
    barra->setFixedHeight(27);
    barra->setStyleSheet(QStringLiteral(
        "* { font-family: Tahoma; font-size: 8pt; }"
        "#dxStatusBar1 { background: #dfe9f5; border-top: 1px solid #8db2e3; }"
        "QFrame[painel=\"true\"] { border: 1px solid #a9c3e4; }"
        "QLabel { color: blue; border: none; }"));
    auto* layout = new QHBoxLayout(barra);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    struct Painel {
        int largura;  // 0: the rest of the bar
        Qt::Alignment alinhamento;
        const char* icone;
        const char* texto;
    };
    const Painel painel[4] = {
        {60, Qt::AlignCenter, nullptr, "01/01/2010"},
        {50, Qt::AlignCenter, "status0", "13:00"},
        {304, Qt::AlignLeft | Qt::AlignVCenter, nullptr, "FIRMA1"},
        {0, Qt::AlignRight | Qt::AlignVCenter, "status1", kContato},
    };
    for (int i = 0; i < 4; ++i) {
        auto* frame = new QFrame(barra);
        frame->setProperty("painel", true);
        auto* h = new QHBoxLayout(frame);
        h->setContentsMargins(0, 0, 1, 0);
        h->setSpacing(1);
        if (painel[i].alinhamento & Qt::AlignRight) h->addStretch(1);
        if (painel[i].icone != nullptr) {
            auto* icone = new QLabel(frame);
            icone->setPixmap(Imagem(painel[i].icone).pixmap(16, 16));
            h->addWidget(icone);
        }
        paineis_[i] = new QLabel(QString::fromUtf8(painel[i].texto), frame);
        paineis_[i]->setObjectName(QStringLiteral("dxStatusBar1Panel%1").arg(i));
        paineis_[i]->setAlignment(painel[i].alinhamento);
        h->addWidget(paineis_[i], (painel[i].alinhamento & Qt::AlignRight) ? 0 : 1);
        if (painel[i].largura > 0) {
            frame->setFixedWidth(painel[i].largura);
            layout->addWidget(frame);
        } else {
            layout->addWidget(frame, 1);
        }
    }
    return barra;
}

QString TFrmPrincipal::PanelText(int panel) const {
    return panel >= 0 && panel < 4 ? paineis_[static_cast<size_t>(panel)]->text() : QString();
}

void TFrmPrincipal::FormCreate(const std::string& programa, const std::array<std::string, 6>& parametros) {
    PassosInicio passos;
    passos.carregaDadosEmpresa = [this] { return carregaDadosEmpresa(); };
    passos.imprime = ImpressaoRegistrada();
    ResultadoInicio r = IniciaPrograma(programa, parametros, &SessaoPrograma(), &Messages(), passos);
    if (!r.logo.empty()) {
        QPixmap logo(QString::fromStdString(r.logo.string()));
        if (!logo.isNull()) {
            LogoCliente->setPixmap(logo);
            LogoCliente->resize(logo.size());
        }
    }
    encerrar_ = r.encerrar;
}

Status TFrmPrincipal::carregaDadosEmpresa() {
    Sessao& sessao = SessaoPrograma();
    ZV_RETURN_IF_ERROR(LeDadosEmpresa(sessao.pastaEmpresa, &sessao.dadosEmpresa));
    paineis_[2]->setText(QString::fromStdString(sessao.dadosEmpresa.EMPRESA));
    // Brazilian whatever the host's locale: the 60-pixel panel holds
    // dd/MM/yyyy, not a system format such as "13 Dec 2026".
    const QDateTime agora = QDateTime::currentDateTime();
    paineis_[0]->setText(agora.date().toString(QStringLiteral("dd/MM/yyyy")));
    paineis_[1]->setText(agora.time().toString(QStringLiteral("hh:mm")));
    return Status::OK();
}

void TFrmPrincipal::acNotasServicosExecute() { AbreJanela(JanelaNotasServicos()); }

void TFrmPrincipal::acExcluirNFservExecute() { AbreJanela(JanelaAjusteRps()); }

void TFrmPrincipal::actConfExecute() {
    Sessao& sessao = SessaoPrograma();
    if (!sessao.ini) return;
    Status s = PerguntaModeloImpressao(sessao.ini.get(), &Messages(), &sessao.MODELO);
    if (!s.ok()) Messages().Error(ErrorBoxTitle(), QString::fromStdString(s.message()));
}

void TFrmPrincipal::closeEvent(QCloseEvent* event) {
    Sessao& sessao = SessaoPrograma();
    sessao.ini.reset();
    sessao.con1.Desconecta();
    event->accept();
}

}  // namespace zv
