/*
 * Tests the button class TeBitBtn2: a fresh button's defaults, what setting each preset kind
 * changes and what it keeps, how writing a caption or hint turns the kind into eCustom, how button
 * images are looked up, and how ModalResult and Esc act on the dialog or window around the button.
 * Two tests are driven by the table kRows, which must list one entry fewer than kKindCount, since
 * eCustom has no row. Pixels turns pixmaps into a single pixel format so that images can be
 * compared by content.
 */
#include "dialogs/ebotoes2.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QSet>
#include <QTest>

namespace zv {
namespace {

// Open entries (the kind leaves them as they were) are nullptr / kKeep.
constexpr int kKeep = 1000;

// Expected result of giving a button one kind. image is the name that ButtonImage must resolve to
// the same picture as the button's glyph. A nullptr caption or hint, layout_left false, or spacing
// kKeep means the kind leaves that property as it was.
struct KindRow {
    TKindPersonalizado kind;
    const char* name;
    const char* image;
    const char* caption;
    const char* hint;
    bool layout_left;  // false: layout left as it was
    int spacing;       // kKeep: left as it was
};

// Some image names do not follow the kind name, such as eConfirma2 and eCONFIG_IMPRESSORA2. Their
// mixed case is matched because the lookup ignores case. eVoltar and eFechar share a caption and
// hint but have different images.
const KindRow kRows[] = {
    {eIncluir, "eIncluir", "eIncluir2", "&Incluir", "Inclui o registro atual.", true, -5},
    {eAlterar, "eAlterar", "eAlterar2", "&Alterar", "Altera o registro atual.", true, -6},
    {eCancelar, "eCancelar", "eCancelar2", "Ca&ncelar", "Cancela o registro atual. Abandona as Mudanças",
     true, -6},
    {eGravar, "eGravar", "eGravar2", "&Gravar", "Grava o registro atual.", true, -6},
    {eExcluir, "eExcluir", "eExcluir2", "&Excluir", "Exclui o registro atual.", true, -4},
    {ePrimeiro, "ePrimeiro", "ePrimeiro2", "P&rimeiro", "Posiciona no primeiro registro.", true, -6},
    {eAnterior, "eAnterior", "eAnterior2", "Anteri&or", "Posiciona no registro anterior.", true, -6},
    {eProximo, "eProximo", "eProximo2", "&Próximo", "Posiciona no próximo registro.", true, -6},
    {eUltimo, "eUltimo", "eUltimo2", "&Último", "Posiciona no último registro.", true, -6},
    {ePesquisar, "ePesquisar", "ePesquisar2", nullptr, nullptr, true, -6},
    {eAtualizar, "eAtualizar", "eAtualizar2", "A&tualizar", "Atualiza a tabela.", true, -2},
    {eFechar, "eFechar", "eFechar2", "&Fechar", "Fecha o formulario atual.", true, -8},
    {eVoltar, "eVoltar", "eVoltar2", "&Fechar", "Fecha o formulario atual.", true, 4},
    {eConfirmar, "eConfirmar", "eConfirma2", "&Confirma", "Confirma a seleção.", true, 4},
    {eSair, "eSair", "eSair2", "Sair", "Fecha o formulario atual.", false, kKeep},
    {eImprimir, "eImprimir", "eImprimir2", "Im&primir", "Imprimir.", true, 4},
    {eVisualiza, "eVisualiza", "eVisualiza2", "&Visualiza", "Visualiza o relatório.", true, kKeep},
    {ePreview, "ePreview", "ePreview2", "&Visualiza", "Visualiza o relatório.", true, 4},
    {eGrafico, "eGrafico", "eGrafico2", "&Grafico", "Visualiza o Grafico.", true, 4},
    {ePrintSetup, "ePrintSetup", "eCONFIG_IMPRESSORA2", nullptr, "Seleciona a Impressora.", true, kKeep},
    {eCalculadora, "eCalculadora", "eCALCULADORA2", "&Calculadora", "Calculadora", false, kKeep},
    {eCalcFita, "eCalcFita", "eCALC_FITA2", "&Calculadora", "Calculadora", false, kKeep},
    {eCD, "eCD", "eCD2", nullptr, nullptr, false, kKeep},
    {eNovo, "eNovo", "eNovo2", "&Novo", "Inclui um novo registro.", false, kKeep},
};

// Converting to ARGB32 lets two pixmaps compare equal by their pixels even if they are stored in
// different formats.
QImage Pixels(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(TeBitBtn2Test, NewButtonIsCustom90By44) {
    TeBitBtn2 b;
    EXPECT_EQ(b.KindPersonalizado(), eCustom);
    EXPECT_EQ(b.size(), QSize(90, 44));
    EXPECT_TRUE(b.Glyph().isNull());
    EXPECT_EQ(b.ModalResult(), TeBitBtn2::kModalResultNone);
}

TEST(TeBitBtn2Test, EveryKindSetsWhatItsPresetSays) {
    // If a kind is added without a row, or a row is added for a kind that does not exist, this
    // fails before any row is checked.
    ASSERT_EQ(std::size(kRows) + 1, static_cast<size_t>(kKindCount));
    for (const KindRow& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(KindName(row.kind), row.name);
        // A button whose every property differs from any preset shows what
        // the kind sets and what it leaves.
        TeBitBtn2 b;
        // Each starting value differs from every preset: caption "antes", layout kTop, spacing 77
        // and modal result 2. This way a kept value can be told apart from a set one. For eSair,
        // for example, the caption becomes "Sair" while the layout stays kTop and the spacing
        // stays 77.
        b.setCaption(QStringLiteral("antes"));
        b.setHint(QStringLiteral("dica antes"));
        b.setLayout(GlyphLayout::kTop);
        b.setSpacing(77);
        b.setModalResult(2);
        b.setKindPersonalizado(row.kind);

        EXPECT_EQ(b.KindPersonalizado(), row.kind);
        EXPECT_EQ(b.Caption(), row.caption ? QString::fromUtf8(row.caption) : QStringLiteral("antes"));
        EXPECT_EQ(b.Hint(), row.hint ? QString::fromUtf8(row.hint) : QStringLiteral("dica antes"));
        EXPECT_EQ(b.Layout(), row.layout_left ? GlyphLayout::kLeft : GlyphLayout::kTop);
        EXPECT_EQ(b.Spacing(), row.spacing == kKeep ? 77 : row.spacing);
        // Every kind clears the modal result of 2 set above.
        EXPECT_EQ(b.ModalResult(), TeBitBtn2::kModalResultNone);
        // Of all the kinds in the table, only eSair makes the button the cancel button.
        EXPECT_EQ(b.Cancel(), row.kind == eSair);
        ASSERT_FALSE(b.Glyph().isNull());
        EXPECT_EQ(Pixels(b.Glyph()), Pixels(ButtonImage(QString::fromLatin1(row.image))));
        // A caption that comes from a preset is not reported as stored.
        EXPECT_FALSE(b.CaptionStored());
    }
}

// Setting eCustom after eGravar keeps eGravar's caption, spacing and glyph, but still resets the
// modal result that was set to 1.
TEST(TeBitBtn2Test, CustomKindChangesNothingButModalResult) {
    TeBitBtn2 b;
    b.setKindPersonalizado(eGravar);
    b.setModalResult(1);
    b.setKindPersonalizado(eCustom);
    EXPECT_EQ(b.Caption(), QStringLiteral("&Gravar"));
    EXPECT_EQ(b.Spacing(), -6);
    EXPECT_FALSE(b.Glyph().isNull());
    EXPECT_EQ(b.ModalResult(), TeBitBtn2::kModalResultNone);
}

TEST(TeBitBtn2Test, WritingCaptionOrHintMakesTheKindCustomAndKeepsTheRest) {
    for (bool caption : {true, false}) {
        SCOPED_TRACE(caption ? "caption" : "hint");
        TeBitBtn2 b;
        b.setKindPersonalizado(eGravar);
        // The glyph is captured before the write, to prove that writing the caption or hint leaves
        // the image alone.
        const QImage image = Pixels(b.Glyph());
        if (caption)
            b.setCaption(QStringLiteral("&Salvar"));
        else
            b.setHint(QStringLiteral("Salva."));
        EXPECT_EQ(b.KindPersonalizado(), eCustom);
        EXPECT_EQ(Pixels(b.Glyph()), image);
        EXPECT_EQ(b.Layout(), GlyphLayout::kLeft);
        EXPECT_EQ(b.Spacing(), -6);
        // A custom button's description carries caption, hint and image.
        EXPECT_TRUE(b.CaptionStored());
        EXPECT_TRUE(b.HintStored());
        EXPECT_TRUE(b.GlyphStored());
    }
}

TEST(TeBitBtn2Test, KindAppliedAfterStoredSettingsDecides) {
    // A stored description sets the other properties first, then the kind.
    TeBitBtn2 b;
    b.setSpacing(-6);
    b.setCaption(QStringLiteral("Outro"));
    // eFechar replaces the earlier spacing of -6 with -8 and the caption "Outro" with "&Fechar".
    b.setKindPersonalizado(eFechar);
    EXPECT_EQ(b.Spacing(), -8);
    EXPECT_EQ(b.Caption(), QStringLiteral("&Fechar"));
}

TEST(TeBitBtn2Test, ImagesAreFoundWithoutRegardToCase) {
    QSet<QString> distinct;
    for (const KindRow& row : kRows) {
        SCOPED_TRACE(row.image);
        const QString name = QString::fromLatin1(row.image);
        QPixmap exact = ButtonImage(name);
        ASSERT_FALSE(exact.isNull());
        EXPECT_EQ(exact.size(), QSize(32, 32));
        EXPECT_EQ(Pixels(ButtonImage(name.toLower())), Pixels(exact));
        EXPECT_EQ(Pixels(ButtonImage(name.toUpper())), Pixels(exact));
        // Something is drawn.
        const QImage img = Pixels(exact);
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opaque += qAlpha(img.pixel(x, y)) > 0;
        // More than 40 of the 1024 pixels must have nonzero alpha, so an almost empty image fails.
        EXPECT_GT(opaque, 40);
        // The raw pixel bytes, encoded in base64, serve as a set key, so identical images collapse
        // into one entry.
        distinct.insert(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()).toBase64()));
    }
    // 24 is the number of rows in kRows, so no two rows may resolve to the same picture.
    EXPECT_EQ(distinct.size(), 24) << "each image has a drawing of its own";
    EXPECT_TRUE(ButtonImage(u"eNaoExiste2").isNull());
}

TEST(TeBitBtn2Test, ModalResultClosesItsDialog) {
    QDialog dialog;
    auto* b = new TeBitBtn2(&dialog);
    b->setKindPersonalizado(eConfirmar);
    // Clicking must close the dialog with the button's modal result as the dialog's result.
    b->setModalResult(QDialog::Accepted);
    dialog.show();
    b->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Esc is sent while a different button has focus, so the eSair button has to react through its
// Cancel role, not through focus.
TEST(TeBitBtn2Test, EscPressesTheExitButton) {
    QWidget window;
    auto* sair = new TeBitBtn2(&window);
    sair->setKindPersonalizado(eSair);
    auto* outro = new TeBitBtn2(&window);
    outro->move(100, 0);
    window.show();
    QApplication::setActiveWindow(&window);
    outro->setFocus();
    ASSERT_FALSE(sair->isDown());
    QTest::keyClick(outro, Qt::Key_Escape);
    // Pressed at once (the click follows when the animation releases it).
    EXPECT_TRUE(sair->isDown());
    EXPECT_FALSE(outro->isDown());
}

}  // namespace
}  // namespace zv
