#include "dialogs/utiAguardeGeral.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "dialogs/ebotoes2.h"
#include "dialogs/versao.h"
#include "zv_versao.h"

namespace zv {
namespace {

TEST(VersaoTest, FourNumbersFromTheTwoDoubleWords) {
    EXPECT_EQ(FormataVersao((2u << 16) | 1u, (0u << 16) | 37u), "2.1.0.37");
    EXPECT_EQ(FormataVersao(0xFFFFFFFFu, 0x00010002u), "65535.65535.1.2");
}

TEST(VersaoTest, LabelText) {
    EXPECT_EQ(TextoVersao(QString()), QStringLiteral("Versão.:"));
    EXPECT_EQ(TextoVersao(QStringLiteral("2.1.0.37")), QStringLiteral("Versão.:2.1.0.37"));
}

TEST(VersaoTest, TheProgramCarriesItsVersion) {
#ifndef _WIN32
    EXPECT_EQ(VersaoPrograma(), ZV_VERSAO_TEXTO);
    EXPECT_EQ(VersaoArquivo("/bin/sh"), "");
#endif
}

TEST(TfrmAguardeTest, CreationShowsVersionAndProgramName) {
    TfrmAguarde w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Aguarde"));
    EXPECT_EQ(w.lblVersao->text(), TextoVersao(QString::fromStdString(VersaoPrograma())));
#ifndef _WIN32
    EXPECT_EQ(w.lblVersao->text(), QStringLiteral("Versão.:") + QStringLiteral(ZV_VERSAO_TEXTO));
#endif
    EXPECT_EQ(w.lblAguarde->text(), QStringLiteral("Aguarde . . . "));
    EXPECT_EQ(w.progres->format(), QStringLiteral("dialogs_tests AGUARDE..."));
    EXPECT_EQ(w.btnCancelar->KindPersonalizado(), eCancelar);
    EXPECT_EQ(w.tmr1->interval(), 3000);
    EXPECT_TRUE(w.tmr1->isActive());
    EXPECT_FALSE(w.CancelaProcesso);
}

TEST(TfrmAguardeTest, ProgressTextDropsOnlyARealExtension) {
    EXPECT_EQ(TextoProgressoAguarde(QStringLiteral("PROG.EXE")), QStringLiteral("PROG AGUARDE..."));
    EXPECT_EQ(TextoProgressoAguarde(QStringLiteral("VUZUZORIR.exe")), QStringLiteral("VUZUZORIR AGUARDE..."));
    EXPECT_EQ(TextoProgressoAguarde(QStringLiteral("zaverovod")), QStringLiteral("zaverovod AGUARDE..."));
}

TEST(TfrmAguardeTest, BarClimbsInTensAndStartsAgain) {
    TfrmAguarde w;
    std::vector<int> seen;
    for (int i = 0; i < 13; ++i) {
        w.tmr1Timer();
        seen.push_back(w.progres->value());
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10, 20}));
}

TEST(TfrmAguardeTest, CancelRaisesTheFlagWithoutClosing) {
    TfrmAguarde w;
    w.show();
    w.btnCancelar->click();
    EXPECT_TRUE(w.CancelaProcesso);
    EXPECT_TRUE(w.isVisible());
    w.btnCancelar->click();
    EXPECT_TRUE(w.CancelaProcesso);
}

TEST(TfrmAguardeTest, ClosingStopsTheTimerForGood) {
    TfrmAguarde w;
    w.show();
    w.close();
    EXPECT_FALSE(w.tmr1->isActive());
    w.show();
    EXPECT_FALSE(w.tmr1->isActive());
}

}  // namespace
}  // namespace zv
