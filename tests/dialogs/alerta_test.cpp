#include "dialogs/alerta_geometria.h"
#include "dialogs/msgAlerta.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace zv {
namespace {

TEST(AlertaGeometriaTest, SlidesFromBelowTheScreenToAboveTheReservedHeight) {
    struct Case {
        const char* name;
        QRect screen;
        QRect available;
        int reserved, left, start, final_top, steps;
    };
    const Case cases[] = {
        // 40-pixel taskbar at the bottom of a 1024 x 768 screen.
        {"bottom taskbar", {0, 0, 1024, 768}, {0, 0, 1024, 728}, 40, 730, 871, 664, 207},
        // Nothing reserved at the bottom: 20 pixels.
        {"top taskbar", {0, 0, 1024, 768}, {0, 30, 1024, 738}, 20, 730, 851, 684, 167},
        {"side taskbar", {0, 0, 1024, 768}, {60, 0, 964, 768}, 20, 730, 851, 684, 167},
        {"no taskbar", {0, 0, 1024, 768}, {0, 0, 1024, 768}, 20, 730, 851, 684, 167},
        // A second screen to the right of the first.
        {"second screen", {1024, 0, 1280, 1024}, {1024, 0, 1280, 984}, 40, 2010, 1127, 920, 207},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlturaReservadaAlerta(c.screen, c.available), c.reserved);
        GeometriaAlerta g = CalculaGeometriaAlerta(c.screen, c.available, QSize(294, 63));
        EXPECT_EQ(g.left, c.left);
        EXPECT_EQ(g.start_top, c.start);
        EXPECT_EQ(g.final_top, c.final_top);
        EXPECT_EQ(g.steps, c.steps);
        EXPECT_EQ(g.steps, 2 * (63 + c.reserved) + 1);
    }
}

TEST(TfrmAlertaTest, ShowsTheTextsAndEndsClosedAtItsRestingPlace) {
    TfrmAlerta alerta;
    EXPECT_EQ(alerta.size(), QSize(294, 63));
    EXPECT_TRUE(alerta.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(alerta.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(alerta.lbl1->geometry(), QRect(27, 27, 235, 32));
    EXPECT_TRUE(alerta.lbl1->wordWrap());
    EXPECT_EQ(alerta.cxlblQZ->pos(), QPoint(14, 0));

    alerta.msgAlerta(QStringLiteral("ZAVerovod Informa !"), QStringLiteral("RPS cancelada com sucesso!"), 0, 0);

    EXPECT_EQ(alerta.cxlblQZ->text(), QStringLiteral("ZAVerovod Informa !"));
    EXPECT_EQ(alerta.lbl1->text(), QStringLiteral("RPS cancelada com sucesso!"));
    EXPECT_FALSE(alerta.isVisible());
    QScreen* screen = alerta.screen();
    ASSERT_NE(screen, nullptr);
    GeometriaAlerta g = CalculaGeometriaAlerta(screen->geometry(), screen->availableGeometry(), alerta.size());
    EXPECT_EQ(alerta.pos(), QPoint(g.left, g.final_top));
}

// Every line of the message shows whole: a text that wraps to more lines
// than the label's two makes the label and the window taller; a short one
// leaves them at their size.
TEST(TfrmAlertaTest, MessageLabelHoldsEveryLineOfItsText) {
    struct Caso {
        const char* texto;
        bool cabe_em_duas_linhas;
    } casos[] = {
        {"Todos serviços da Nota estão com valores R$0,00 (zerados)\n Não existe NFSe estes valores", false},
        {"RPS cancelada com sucesso!", true},
    };
    TfrmAlerta alerta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        alerta.msgAlerta(QStringLiteral("ZAVEROVOD INFORMA !!!"), QString::fromUtf8(c.texto), 0, 0);
        const QLabel* l = alerta.lbl1;
        EXPECT_EQ(l->width(), 235);
        EXPECT_LE(l->heightForWidth(l->width()), l->height());
        EXPECT_TRUE(alerta.rect().contains(l->geometry())) << l->geometry().bottom() << " " << alerta.height();
        // The second line of the first text is the one that was cut.
        const QString ultima = QString::fromUtf8(c.texto).section(QLatin1Char('\n'), -1);
        EXPECT_TRUE(l->text().endsWith(ultima));
        if (c.cabe_em_duas_linhas) {
            EXPECT_EQ(alerta.size(), QSize(294, 63));
            EXPECT_EQ(l->geometry(), QRect(27, 27, 235, 32));
        }
        EXPECT_EQ(alerta.width(), 294);
    }
}

}  // namespace
}  // namespace zv
