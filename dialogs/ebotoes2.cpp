#include "dialogs/ebotoes2.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSvgRenderer>

// Resources of a static library must be registered by name, outside any
// namespace.
static void InitButtonImages() { Q_INIT_RESOURCE(botoes); }

namespace zv {

namespace {

constexpr int kNoSpacing = 0;

// Indexed by TKindPersonalizado.
const KindPreset kPresets[kKindCount] = {
    /* eCustom      */ {nullptr, nullptr, nullptr, false, false, kNoSpacing, false},
    /* eIncluir     */ {"eIncluir2", "&Incluir", "Inclui o registro atual.", true, true, -5, false},
    /* eAlterar     */ {"eAlterar2", "&Alterar", "Altera o registro atual.", true, true, -6, false},
    /* eCancelar    */ {"eCancelar2", "Ca&ncelar", "Cancela o registro atual. Abandona as Mudanças",
                        true, true, -6, false},
    /* eGravar      */ {"eGravar2", "&Gravar", "Grava o registro atual.", true, true, -6, false},
    /* eExcluir     */ {"eExcluir2", "&Excluir", "Exclui o registro atual.", true, true, -4, false},
    /* ePrimeiro    */ {"ePrimeiro2", "P&rimeiro", "Posiciona no primeiro registro.", true, true, -6,
                        false},
    /* eAnterior    */ {"eAnterior2", "Anteri&or", "Posiciona no registro anterior.", true, true, -6,
                        false},
    /* eProximo     */ {"eProximo2", "&Próximo", "Posiciona no próximo registro.", true, true, -6,
                        false},
    /* eUltimo      */ {"eUltimo2", "&Último", "Posiciona no último registro.", true, true, -6, false},
    /* ePesquisar   */ {"ePesquisar2", nullptr, nullptr, true, true, -6, false},
    /* eAtualizar   */ {"eAtualizar2", "A&tualizar", "Atualiza a tabela.", true, true, -2, false},
    /* eFechar      */ {"eFechar2", "&Fechar", "Fecha o formulario atual.", true, true, -8, false},
    /* eVoltar      */ {"eVoltar2", "&Fechar", "Fecha o formulario atual.", true, true, 4, false},
    /* eConfirmar   */ {"eConfirma2", "&Confirma", "Confirma a seleção.", true, true, 4, false},
    /* eSair        */ {"eSair2", "Sair", "Fecha o formulario atual.", false, false, kNoSpacing, true},
    /* eImprimir    */ {"eImprimir2", "Im&primir", "Imprimir.", true, true, 4, false},
    /* eVisualiza   */ {"eVisualiza2", "&Visualiza", "Visualiza o relatório.", true, false, kNoSpacing,
                        false},
    /* ePreview     */ {"ePreview2", "&Visualiza", "Visualiza o relatório.", true, true, 4, false},
    /* eGrafico     */ {"eGrafico2", "&Grafico", "Visualiza o Grafico.", true, true, 4, false},
    /* ePrintSetup  */ {"eCONFIG_IMPRESSORA2", nullptr, "Seleciona a Impressora.", true, false,
                        kNoSpacing, false},
    /* eCalculadora */ {"eCALCULADORA2", "&Calculadora", "Calculadora", false, false, kNoSpacing,
                        false},
    /* eCalcFita    */ {"eCALC_FITA2", "&Calculadora", "Calculadora", false, false, kNoSpacing, false},
    /* eCD          */ {"eCD2", nullptr, nullptr, false, false, kNoSpacing, false},
    /* eNovo        */ {"eNovo2", "&Novo", "Inclui um novo registro.", false, false, kNoSpacing, false},
};

const char* const kKindNames[kKindCount] = {
    "eCustom",    "eIncluir",   "eAlterar",    "eCancelar",  "eGravar",     "eExcluir",
    "ePrimeiro",  "eAnterior",  "eProximo",    "eUltimo",    "ePesquisar",  "eAtualizar",
    "eFechar",    "eVoltar",    "eConfirmar",  "eSair",      "eImprimir",   "eVisualiza",
    "ePreview",   "eGrafico",   "ePrintSetup", "eCalculadora", "eCalcFita", "eCD",
    "eNovo",
};

// Upper-case resource name -> resource path of its drawing.
const QHash<QString, QString>& ImageFiles() {
    static const QHash<QString, QString> files = [] {
        InitButtonImages();
        QHash<QString, QString> map;
        QDir dir(QStringLiteral(":/zv/botoes"));
        for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.svg")}, QDir::Files))
            map.insert(info.completeBaseName().toUpper(), info.absoluteFilePath());
        return map;
    }();
    return files;
}

bool ValidKind(TKindPersonalizado kind) { return kind >= eCustom && kind <= eNovo; }

}  // namespace

const KindPreset& PresetFor(TKindPersonalizado kind) {
    return kPresets[ValidKind(kind) ? kind : eCustom];
}

const char* KindName(TKindPersonalizado kind) { return kKindNames[ValidKind(kind) ? kind : eCustom]; }

QPixmap ButtonImage(QStringView name) {
    auto it = ImageFiles().find(name.toString().toUpper());
    if (it == ImageFiles().end()) return QPixmap();
    QSvgRenderer renderer(it.value());
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

TeBitBtn2::TeBitBtn2(QWidget* owner) : QPushButton(owner) {
    resize(90, 44);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TeBitBtn2::OnClicked);
}

void TeBitBtn2::setKindPersonalizado(TKindPersonalizado kind) {
    if (!ValidKind(kind)) kind = eCustom;
    fKindPersonalizado = kind;
    modal_result_ = kModalResultNone;
    if (kind != eCustom) {
        const KindPreset& preset = PresetFor(kind);
        glyph_ = ButtonImage(QString::fromLatin1(preset.image));
        // Through the base class, so the kind stays as applied.
        if (preset.caption != nullptr) QPushButton::setText(QString::fromUtf8(preset.caption));
        if (preset.hint != nullptr) QPushButton::setToolTip(QString::fromUtf8(preset.hint));
        if (preset.sets_layout) layout_ = GlyphLayout::kLeft;
        if (preset.sets_spacing) spacing_ = preset.spacing;
        if (preset.cancel) setCancel(true);
    }
    updateGeometry();
    update();
}

void TeBitBtn2::setCaption(const QString& caption) {
    setText(caption);
    fKindPersonalizado = eCustom;
}

void TeBitBtn2::setHint(const QString& hint) {
    setToolTip(hint);
    fKindPersonalizado = eCustom;
}

void TeBitBtn2::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    updateGeometry();
    update();
}

void TeBitBtn2::setLayout(GlyphLayout layout) {
    layout_ = layout;
    update();
}

void TeBitBtn2::setSpacing(int spacing) {
    spacing_ = spacing;
    update();
}

void TeBitBtn2::setCancel(bool cancel) {
    if (cancel == Cancel()) return;
    if (cancel) {
        // A window shortcut parented to the button works in whatever window
        // holds it, and only while the button is visible and enabled.
        cancel_shortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        cancel_shortcut_->setContext(Qt::WindowShortcut);
        connect(cancel_shortcut_, &QShortcut::activated, this, [this] {
            if (isEnabled()) animateClick();
        });
    } else {
        delete cancel_shortcut_;
        cancel_shortcut_ = nullptr;
    }
}

void TeBitBtn2::OnClicked() {
    if (modal_result_ == kModalResultNone) return;
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(modal_result_);
}

QSize TeBitBtn2::sizeHint() const { return QSize(90, 44); }

void TeBitBtn2::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);

    // Image and caption are centred together; a negative spacing overlaps them.
    const QString caption = text();
    const QFontMetrics metrics = fontMetrics();
    const QSize text_size = caption.isEmpty()
                                ? QSize(0, 0)
                                : metrics.size(Qt::TextShowMnemonic, caption);
    const QSize glyph_size = glyph_.isNull() ? QSize(0, 0) : glyph_.size() / glyph_.devicePixelRatio();
    const int gap = (glyph_.isNull() || caption.isEmpty()) ? 0 : spacing_;
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const bool horizontal = layout_ == GlyphLayout::kLeft || layout_ == GlyphLayout::kRight;
    const int total = horizontal ? glyph_size.width() + gap + text_size.width()
                                 : glyph_size.height() + gap + text_size.height();
    QPoint glyph_pos;
    QPoint text_pos;
    if (horizontal) {
        int x = area.left() + (area.width() - total) / 2;
        int gy = area.top() + (area.height() - glyph_size.height()) / 2;
        int ty = area.top() + (area.height() - text_size.height()) / 2;
        if (layout_ == GlyphLayout::kLeft) {
            glyph_pos = {x, gy};
            text_pos = {x + glyph_size.width() + gap, ty};
        } else {
            text_pos = {x, ty};
            glyph_pos = {x + text_size.width() + gap, gy};
        }
    } else {
        int y = area.top() + (area.height() - total) / 2;
        int gx = area.left() + (area.width() - glyph_size.width()) / 2;
        int tx = area.left() + (area.width() - text_size.width()) / 2;
        if (layout_ == GlyphLayout::kTop) {
            glyph_pos = {gx, y};
            text_pos = {tx, y + glyph_size.height() + gap};
        } else {
            text_pos = {tx, y};
            glyph_pos = {gx, y + text_size.height() + gap};
        }
    }
    if (isDown()) {
        const int shift = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
        glyph_pos += QPoint(shift, shift);
        text_pos += QPoint(shift, shift);
    }
    if (!glyph_.isNull()) {
        QIcon icon(glyph_);
        QPixmap shown = icon.pixmap(glyph_size, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(glyph_pos, shown);
    }
    if (!caption.isEmpty()) {
        style()->drawItemText(&painter, QRect(text_pos, text_size), Qt::TextShowMnemonic, palette(),
                              isEnabled(), caption, QPalette::ButtonText);
    }
}

}  // namespace zv
