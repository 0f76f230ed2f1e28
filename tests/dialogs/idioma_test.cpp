// Qt's own texts in Portuguese and pt_BR formatting, whatever the host's
// locale: the test binaries run under LANG=C.UTF-8 and under pt_BR.UTF-8,
// and the entry installs the language as the program does.
#include "dialogs/idioma.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace zv {
namespace {

QString SemAcelerador(QString texto) { return texto.remove(QLatin1Char('&')); }

TEST(IdiomaTest, QtButtonsAndDialogsSpeakPortuguese) {
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("QZTAVU INFORMA 1"), QStringLiteral("Deseja?"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    const struct {
        QMessageBox::StandardButton botao;
        const char* texto;
    } botoes[] = {{QMessageBox::Yes, "Sim"}, {QMessageBox::No, "Não"}, {QMessageBox::Ok, "OK"},
                  {QMessageBox::Cancel, "Cancelar"}};
    for (const auto& b : botoes) {
        ASSERT_NE(caixa.button(b.botao), nullptr);
        EXPECT_EQ(SemAcelerador(caixa.button(b.botao)->text()), QString::fromUtf8(b.texto));
    }

    QDialogButtonBox caixa_botoes(QDialogButtonBox::Save | QDialogButtonBox::Close);
    EXPECT_EQ(SemAcelerador(caixa_botoes.button(QDialogButtonBox::Save)->text()), "Salvar");
    EXPECT_EQ(SemAcelerador(caixa_botoes.button(QDialogButtonBox::Close)->text()), "Fechar");

    // The preview's "Exportar PDF..." opens Qt's own file dialog where the
    // platform has no native one (as offscreen and a bare X server).
    QFileDialog arquivo(nullptr, QString(), QString(), QStringLiteral("Arquivos PDF (*.pdf)"));
    arquivo.setOption(QFileDialog::DontUseNativeDialog);
    arquivo.setAcceptMode(QFileDialog::AcceptSave);
    QStringList textos;
    for (QAbstractButton* b : arquivo.findChildren<QAbstractButton*>()) textos << SemAcelerador(b->text());
    EXPECT_TRUE(textos.contains("Salvar")) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains("Cancelar")) << textos.join('|').toStdString();
}

TEST(IdiomaTest, CatalogueFoundInQtsFolderAndWidgetsFormatBrazilian) {
    // Qt's own folder is searched last, after the program's.
    ASSERT_EQ(PastasTraducaoQt().size(), 3);
    EXPECT_TRUE(PastasTraducaoQt()[0].endsWith("/translations"));
    EXPECT_TRUE(QFileInfo::exists(PastasTraducaoQt()[2] + "/" + CatalogoTraducaoQt() + ".qm"))
        << "instale qt6-translations-l10n (tools/install-deps.sh)";

    EXPECT_EQ(QLocale().name(), "pt_BR");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1.234,50");
    QDateEdit data(QDate(2026, 12, 13));
    EXPECT_EQ(data.locale().name(), "pt_BR");
    EXPECT_EQ(data.locale().monthName(12), "dezembro");
}

}  // namespace
}  // namespace zv
