#include "dialogs/utiAguardeGeral.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include "dialogs/ebotoes2.h"
#include "dialogs/versao.h"

namespace zv {

TfrmAguarde* frmAguarde = nullptr;

QString TextoVersao(const QString& versao) { return QStringLiteral("Versão.:") + versao; }

QString TextoProgressoAguarde(const QString& nome_arquivo) {
    QString nome = nome_arquivo;
    // Only a real extension is dropped: program files elsewhere have none.
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto > 0) nome.truncate(ponto);
    return nome + QStringLiteral(" AGUARDE...");
}

int ProximaPosicaoAguarde(int posicao) { return posicao != 100 ? posicao + 10 : 0; }

TfrmAguarde::TfrmAguarde(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmAguarde"));
    setWindowTitle(QStringLiteral("Aguarde"));
    resize(554, 260);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    lblAguarde = new QLabel(QStringLiteral("Aguarde . . . "), this);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(33);
    lblAguarde->setFont(big);
    lblAguarde->setAlignment(Qt::AlignCenter);
    lblAguarde->setWordWrap(true);
    lblAguarde->setGeometry(16, 8, 521, 137);

    progres = new QProgressBar(this);
    progres->setObjectName(QStringLiteral("progres"));
    QFont bar_font(QStringLiteral("Tahoma"));
    bar_font.setPixelSize(13);
    progres->setFont(bar_font);
    progres->setRange(0, 100);
    progres->setValue(0);
    progres->setTextVisible(true);
    progres->setAlignment(Qt::AlignCenter);
    progres->setGeometry(16, 150, 521, 24);

    lblVersao = new QLabel(QStringLiteral("Versão.:"), this);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblVersao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersao->setGeometry(337, 236, 200, 16);

    btnCancelar = new TeBitBtn2(this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setKindPersonalizado(eCancelar);
    btnCancelar->move((554 - btnCancelar->width()) / 2, 184);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmAguarde::btnCancelarClick);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(3000);
    connect(tmr1, &QTimer::timeout, this, &TfrmAguarde::tmr1Timer);
    tmr1->start();

    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    FormCreate();
}

void TfrmAguarde::FormCreate() {
    if (window()->isVisible()) {
        raise();
        activateWindow();
    }
    lblVersao->setText(TextoVersao(QString::fromStdString(VersaoPrograma())));
    const QString arquivo = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    progres->setFormat(TextoProgressoAguarde(arquivo));
    CancelaProcesso = false;
}

void TfrmAguarde::tmr1Timer() {
    QCoreApplication::processEvents();
    progres->setValue(ProximaPosicaoAguarde(progres->value()));
}

void TfrmAguarde::btnCancelarClick() { CancelaProcesso = true; }

void TfrmAguarde::closeEvent(QCloseEvent* event) {
    tmr1->stop();
    event->accept();
}

}  // namespace zv
