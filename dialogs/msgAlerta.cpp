#include "dialogs/msgAlerta.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <algorithm>

#include "dialogs/alerta_geometria.h"

namespace zv {

TfrmAlerta* frmAlerta = nullptr;

namespace {
const QColor kSkyBlue(166, 202, 240);
// The window and message label as laid out for a text of up to two lines.
constexpr int kLargura = 294;
constexpr int kAltura = 63;
const QRect kMensagem(27, 27, 235, 32);
}

TfrmAlerta::TfrmAlerta(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmAlerta"));
    setFixedSize(kLargura, kAltura);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSkyBlue);
    setPalette(pal);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    cxlblQZ = new QLabel(this);
    cxlblQZ->setObjectName(QStringLiteral("cxlblQZ"));
    QFont title_font(QStringLiteral("Tahoma"), 14);
    title_font.setBold(true);
    cxlblQZ->setFont(title_font);
    QPalette title_pal = cxlblQZ->palette();
    title_pal.setColor(QPalette::WindowText, Qt::blue);
    cxlblQZ->setPalette(title_pal);
    cxlblQZ->move(14, 0);

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    QFont text_font(QStringLiteral("Tahoma"), 8);
    text_font.setBold(true);
    lbl1->setFont(text_font);
    QPalette text_pal = lbl1->palette();
    text_pal.setColor(QPalette::WindowText, Qt::black);
    lbl1->setPalette(text_pal);
    lbl1->setWordWrap(true);
    lbl1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl1->setGeometry(kMensagem);
}

void TfrmAlerta::msgAlerta(const QString& titulo, const QString& texto, int velocidade, int espera) {
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const QRect screen_rect = screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
    const QRect available = screen != nullptr ? screen->availableGeometry() : screen_rect;

    cxlblQZ->setText(titulo);
    cxlblQZ->adjustSize();
    cxlblQZ->repaint();
    lbl1->setText(texto);
    // A text that wraps to more lines than the label's two grows the label
    // and the window downwards, so its last line is not cut; the slide
    // below works with the window's height.
    const int extra = std::max(0, lbl1->heightForWidth(kMensagem.width()) - kMensagem.height());
    lbl1->setGeometry(kMensagem.adjusted(0, 0, 0, extra));
    setFixedSize(kLargura, kAltura + extra);
    lbl1->repaint();

    const GeometriaAlerta g = CalculaGeometriaAlerta(screen_rect, available, size());
    move(g.left, g.start_top);
    for (int top = g.start_top; top > g.final_top;) {
        --top;
        move(g.left, top);
        show();
        repaint();
        QCoreApplication::processEvents();
        if (velocidade > 0) QThread::msleep(static_cast<unsigned long>(velocidade));
    }
    if (espera > 0) QThread::sleep(static_cast<unsigned long>(espera));
    hide();
}

}  // namespace zv
