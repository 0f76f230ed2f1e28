#include "app/SPrincipal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include "sessao/sessao.h"
#include "tests/app/empresa_teste.h"
#include "tests/dialogs/scripted_message_boxes.h"

namespace zv {
namespace {

using test::EmpresaTeste;
using test::kPrograma;

const std::array<std::string, 6> kRelatorio = {"\\SIS\\FIRMA1\\", "RELATORIO", "", "", "", ""};

TEST(TFrmPrincipalTest, LayoutAndActions) {
    ZV_SKIP_SEM_MAPEAMENTO();
    EmpresaTeste empresa;
    test::ScriptedMessageBoxes boxes;
    TFrmPrincipal w(kPrograma, kRelatorio);

    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ZAVEROVOD"));
    EXPECT_EQ(w.size(), QSize(594, 577));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.dxRibbon1->height(), 159);
    ASSERT_EQ(w.dxRibbon1->count(), 1);
    EXPECT_EQ(w.dxRibbon1->tabText(0), QStringLiteral("Nota Serviço"));

    const struct {
        QAction* action;
        const char* name;
        const char* caption;
        const char* category;
        bool enabled;
    } actions[] = {
        {w.acNotasServicos, "acNotasServicos", "Notas de Serviços", "relatorios", false},
        {w.acExcluirNFserv, "acExcluirNFserv", "Ajuste no RPS", "Alteracao", false},
        {w.actConf, "actConf", "Configuração Impressora", "Configuracao", true},
    };
    const QList<QToolButton*> buttons = w.dxRibbon1->findChildren<QToolButton*>(QRegularExpression("^btn"));
    ASSERT_EQ(buttons.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(actions[i].name);
        EXPECT_EQ(actions[i].action->objectName(), QLatin1String(actions[i].name));
        EXPECT_EQ(actions[i].action->text(), QString::fromUtf8(actions[i].caption));
        EXPECT_EQ(actions[i].action->property("category").toString(), QLatin1String(actions[i].category));
        EXPECT_EQ(actions[i].action->isEnabled(), actions[i].enabled);
        EXPECT_FALSE(actions[i].action->icon().pixmap(32, 32).isNull());
        EXPECT_EQ(buttons[i]->defaultAction(), actions[i].action);
        EXPECT_EQ(buttons[i]->iconSize(), QSize(32, 32));
    }

    EXPECT_EQ(w.PanelText(2), QStringLiteral("RECAUCHUTADORA ALTEROSA DE PNEUS LTDA"));
    EXPECT_FALSE(w.PanelText(3).isEmpty());
    EXPECT_EQ(w.pnlLogo->palette().color(QPalette::Window), QColor(166, 202, 240));
    EXPECT_FALSE(w.Encerrar());
}

// The test runs under LANG=C.UTF-8 and under pt_BR.UTF-8: the date is
// Brazilian under both and its 60-pixel panel shows it whole.
TEST(TFrmPrincipalTest, StatusBarDateAndTimeAreBrazilianAndFitTheirPanels) {
    ZV_SKIP_SEM_MAPEAMENTO();
    EmpresaTeste empresa;
    test::ScriptedMessageBoxes boxes;
    const QDate antes = QDate::currentDate();
    TFrmPrincipal w(kPrograma, kRelatorio);
    const QDate depois = QDate::currentDate();
    w.show();
    ASSERT_TRUE(boxes.shown.empty());

    QStringList datas;
    for (QDate d : {antes, depois})
        datas << QString::asprintf("%02d/%02d/%04d", d.day(), d.month(), d.year());
    EXPECT_TRUE(datas.contains(w.PanelText(0))) << w.PanelText(0).toStdString();
    EXPECT_TRUE(QRegularExpression("^([01][0-9]|2[0-3]):[0-5][0-9]$").match(w.PanelText(1)).hasMatch())
        << w.PanelText(1).toStdString();
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        auto* painel = w.findChild<QLabel*>(QStringLiteral("dxStatusBar1Panel%1").arg(i));
        ASSERT_NE(painel, nullptr);
        EXPECT_LE(painel->fontMetrics().horizontalAdvance(painel->text()), painel->contentsRect().width())
            << painel->text().toStdString();
    }
}

TEST(TFrmPrincipalTest, FailedStartUpShowsTheMessageAndTheWindowStillOpens) {
    ZV_SKIP_SEM_MAPEAMENTO();
    struct Case {
        const char* name;
        const char* pasta;
        bool sem_nfes;
        const char* message_part;
        const char* empresa;  // panel 2 afterwards
    };
    const Case cases[] = {
        // Before the company data: the placeholders stay.
        {"missing folder", "\\SIS\\NAOEXISTE\\", false, "NAOEXISTE", "FIRMA1"},
        // After the company data: the company is shown.
        {"SINFSERV without NFES", "\\SIS\\FIRMA1\\", true, "NFES", "RECAUCHUTADORA ALTEROSA DE PNEUS LTDA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmpresaTeste empresa;
        if (c.sem_nfes) empresa.SinfServSem("NFES");
        test::ScriptedMessageBoxes boxes;
        TFrmPrincipal w(kPrograma, {c.pasta, "RELATORIO", "", "", "", ""});
        ASSERT_EQ(boxes.Kinds(), QStringList{"error"});
        EXPECT_TRUE(boxes.shown[0].text.contains(QLatin1String(c.message_part)));
        EXPECT_EQ(w.PanelText(2), QString::fromUtf8(c.empresa));
        if (!c.sem_nfes) {
            EXPECT_EQ(w.PanelText(0), QStringLiteral("01/01/2010"));
            EXPECT_EQ(w.PanelText(1), QStringLiteral("13:00"));
        }
        EXPECT_FALSE(w.Encerrar());
        EXPECT_TRUE(w.actConf->isEnabled());
        w.show();
        EXPECT_TRUE(w.isVisible());
    }
}

TEST(TFrmPrincipalTest, ShowsTheLogoAtItsOwnSize) {
    ZV_SKIP_SEM_MAPEAMENTO();
    EmpresaTeste empresa;
    test::ScriptedMessageBoxes boxes;
    std::filesystem::create_directories(empresa.Root() / "qz");
    QImage logo(120, 45, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(QString::fromStdString((empresa.Root() / "qz" / "logocliente.bmp").string()), "BMP"));
    TFrmPrincipal w(kPrograma, kRelatorio);
    EXPECT_EQ(w.LogoCliente->pos(), QPoint(0, 0));
    EXPECT_EQ(w.LogoCliente->size(), QSize(120, 45));
    EXPECT_EQ(w.LogoCliente->pixmap().toImage().pixelColor(5, 5), QColor(Qt::darkGreen));
}

TEST(TFrmPrincipalTest, PrintModelPromptStoresTheAnswer) {
    ZV_SKIP_SEM_MAPEAMENTO();
    EmpresaTeste empresa;
    test::ScriptedMessageBoxes boxes;
    TFrmPrincipal w(kPrograma, kRelatorio);
    ASSERT_EQ(SessaoPrograma().MODELO, "LASER");
    boxes.inputs = {QStringLiteral("7"), QStringLiteral("rede velta 2011 (m)")};
    w.actConf->trigger();
    EXPECT_EQ(SessaoPrograma().MODELO, "rede velta 2011 (m)");
    EXPECT_NE(empresa.IniText().find("MODELO=rede velta 2011 (m)\r\n"), std::string::npos);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].initial, QStringLiteral("LASER"));
}

TEST(TFrmPrincipalTest, RegisteredWindowsOpenFromTheRibbon) {
    ZV_SKIP_SEM_MAPEAMENTO();
    EmpresaTeste empresa;
    test::ScriptedMessageBoxes boxes;
    int created = 0;
    TFrmPrincipal::RegistraJanelaNotasServicos([&] {
        ++created;
        return new QWidget;
    });
    TFrmPrincipal w(kPrograma, kRelatorio);
    ASSERT_TRUE(w.acNotasServicos->isEnabled());
    EXPECT_FALSE(w.acExcluirNFserv->isEnabled());
    w.acNotasServicos->trigger();
    w.acNotasServicos->trigger();
    TFrmPrincipal::RegistraJanelaNotasServicos(nullptr);
    EXPECT_EQ(created, 2) << "each press creates another window";
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &w && top->testAttribute(Qt::WA_DeleteOnClose) && top->isVisible()) top->close();
}

TEST(TFrmPrincipalTest, PrintAndEndModeEnds) {
    ZV_SKIP_SEM_MAPEAMENTO();
    EmpresaTeste empresa;
    test::ScriptedMessageBoxes boxes;
    std::string printed;
    RegistraImpressaoInicial([&](Sessao& s) {
        printed = s.Parametro(2);
        return Status::OK();
    });
    TFrmPrincipal w(kPrograma, {"\\SIS\\FIRMA1\\", "5334", "", "", "", ""});
    RegistraImpressaoInicial(nullptr);
    EXPECT_EQ(printed, "5334");
    EXPECT_TRUE(w.Encerrar());
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace zv
