// TeBitBtn2: the suite's push button with an image, whose caption, hint,
// image, layout and spacing come from a preset kind, so that every window
// shows the same "&Gravar" or "&Fechar" button with the same picture.
//
// Property rules:
//   - A new button is 90 x 44, kind eCustom.
//   - Writing KindPersonalizado applies the kind: the image becomes a single
//     picture, the modal result goes back to none, and for every kind but
//     eCustom the kind's image, caption, hint, layout and spacing are set
//     (the entries the preset leaves open keep what the button had); eSair
//     also makes the button its window's cancel button (Esc presses it).
//   - Writing Caption or Hint sets the text and makes the kind eCustom,
//     keeping image, layout and spacing.
//   - Windows built in code set the other properties first and the kind
//     last, as a stored description is loaded: a kind other than eCustom
//     then decides caption, hint, image, layout and spacing.
#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QStringView>

class QShortcut;

namespace zv {

enum TKindPersonalizado {
    eCustom = 0,
    eIncluir,
    eAlterar,
    eCancelar,
    eGravar,
    eExcluir,
    ePrimeiro,
    eAnterior,
    eProximo,
    eUltimo,
    ePesquisar,
    eAtualizar,
    eFechar,
    eVoltar,
    eConfirmar,
    eSair,
    eImprimir,
    eVisualiza,
    ePreview,
    eGrafico,
    ePrintSetup,
    eCalculadora,
    eCalcFita,
    eCD,
    eNovo,
};
inline constexpr int kKindCount = eNovo + 1;

// Where the image sits against the caption.
enum class GlyphLayout { kLeft, kRight, kTop, kBottom };

// What applying one kind sets. A null pointer or a false `sets_*` flag
// leaves that property as it was.
struct KindPreset {
    const char* image;    // resource name of the 32 x 32 image
    const char* caption;  // UTF-8, with the accelerator "&"
    const char* hint;
    bool sets_layout;     // when true the layout becomes kLeft
    bool sets_spacing;
    int spacing;
    bool cancel;          // the button becomes its window's cancel button
};

// The preset of `kind`; eCustom sets nothing.
const KindPreset& PresetFor(TKindPersonalizado kind);

// The name of `kind` as written in code ("eGravar").
const char* KindName(TKindPersonalizado kind);

// The button image called `name` ("eGravar2", any letter case), drawn at
// 32 x 32; a null pixmap when there is no image of that name.
QPixmap ButtonImage(QStringView name);

class TeBitBtn2 : public QPushButton {
    Q_OBJECT

public:
    // VCL's mrNone: clicking does not close the window.
    static constexpr int kModalResultNone = 0;

    explicit TeBitBtn2(QWidget* owner = nullptr);

    TKindPersonalizado KindPersonalizado() const { return fKindPersonalizado; }
    void setKindPersonalizado(TKindPersonalizado kind);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);
    QString Hint() const { return toolTip(); }
    void setHint(const QString& hint);
    const QPixmap& Glyph() const { return glyph_; }
    void setGlyph(const QPixmap& glyph);

    GlyphLayout Layout() const { return layout_; }
    void setLayout(GlyphLayout layout);
    // Pixels between image and caption; negative values overlap them.
    int Spacing() const { return spacing_; }
    void setSpacing(int spacing);

    // Non-zero: a click closes the dialog holding the button with this result.
    int ModalResult() const { return modal_result_; }
    void setModalResult(int result) { modal_result_ = result; }

    // The cancel button of its window: Esc presses it.
    bool Cancel() const { return cancel_shortcut_ != nullptr; }
    void setCancel(bool cancel);

    // What a stored description of the window carries: caption, hint and
    // image only for eCustom buttons (the kind restores them otherwise).
    bool CaptionStored() const { return fKindPersonalizado == eCustom; }
    bool HintStored() const { return fKindPersonalizado == eCustom; }
    bool GlyphStored() const { return fKindPersonalizado == eCustom; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnClicked();

    TKindPersonalizado fKindPersonalizado = eCustom;
    QPixmap glyph_;
    GlyphLayout layout_ = GlyphLayout::kLeft;
    int spacing_ = 4;
    int modal_result_ = kModalResultNone;
    QShortcut* cancel_shortcut_ = nullptr;
};

}  // namespace zv
