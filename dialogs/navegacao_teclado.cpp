#include "dialogs/navegacao_teclado.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace zv {

namespace {

const char kPaletaOriginal[] = "zvPaletaOriginal";

// Windows that keep the platform's keys: Enter accepts them.
bool JanelaDaPlataforma(QWidget* window) {
    return qobject_cast<QMessageBox*>(window) != nullptr ||
           qobject_cast<QInputDialog*>(window) != nullptr ||
           qobject_cast<QFileDialog*>(window) != nullptr || window->inherits("QPrintDialog") ||
           window->inherits("QPageSetupDialog") || window->inherits("QPrintPreviewDialog") ||
           window->inherits("QColorDialog") || window->inherits("QFontDialog");
}

bool DentroDeGrade(QWidget* w) {
    for (QWidget* p = w; p != nullptr && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p) != nullptr) return true;
    return qobject_cast<QAbstractItemView*>(w) != nullptr;
}

bool TextoMultilinha(QWidget* w) {
    return qobject_cast<QTextEdit*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr ||
           (w->parentWidget() != nullptr &&
            (qobject_cast<QTextEdit*>(w->parentWidget()) != nullptr ||
             qobject_cast<QPlainTextEdit*>(w->parentWidget()) != nullptr));
}

// The widget whose colour shows the focus: a spin box or editable combo
// box rather than its inner line edit.
QWidget* CampoDeTexto(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QWidget* parent = edit->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(parent) != nullptr) return parent;
        if (auto* combo = qobject_cast<QComboBox*>(parent); combo != nullptr && combo->isEditable())
            return parent;
        return edit;
    }
    if (qobject_cast<QAbstractSpinBox*>(w) != nullptr) return w;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->isEditable()) return w;
    if (qobject_cast<QTextEdit*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr) return w;
    return nullptr;
}

void PintaFoco(QWidget* campo) {
    if (!campo->property(kPaletaOriginal).isValid())
        campo->setProperty(kPaletaOriginal, QVariant::fromValue(campo->palette()));
    QPalette pal = campo->palette();
    pal.setColor(QPalette::Base, kCorFoco);
    campo->setPalette(pal);
}

void RestauraCor(QWidget* campo) {
    QVariant original = campo->property(kPaletaOriginal);
    if (!original.isValid()) return;
    campo->setPalette(original.value<QPalette>());
    campo->setProperty(kPaletaOriginal, QVariant());
}

// focusNextPrevChild is protected on QWidget; a derived class may name it
// to form a member pointer, which is then called on any widget (a cast of
// the widget to this class would be undefined: it is not one).
struct FocusMover : QWidget {
    static bool Move(QWidget* w, bool next) {
        constexpr bool (QWidget::*move)(bool) = &FocusMover::focusNextPrevChild;
        return (w->*move)(next);
    }
};

bool TrataTecla(QWidget* w, QKeyEvent* key) {
    const int k = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    QWidget* window = w->window();
    if (JanelaDaPlataforma(window)) return false;

    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (TextoMultilinha(w)) return false;
        if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->view()->isVisible())
            return false;
        if (DentroDeGrade(w)) {
            // An open cell editor commits on Enter; the grid itself passes on.
            if (qobject_cast<QAbstractItemView*>(w) == nullptr) return false;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (qobject_cast<QPushButton*>(button) != nullptr ||
                qobject_cast<QToolButton*>(button) != nullptr) {
                button->animateClick();
                return true;
            }
        }
        FocusMover::Move(w, true);
        return true;
    }
    if (k == Qt::Key_Down || k == Qt::Key_Up) {
        if (DentroDeGrade(w) || TextoMultilinha(w)) return false;
        FocusMover::Move(w, k == Qt::Key_Down);
        return true;
    }
    return false;
}

}  // namespace

bool NavegacaoTeclado::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress: {
            if (w != QApplication::focusWidget()) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            return TrataTecla(w, key);
        }
        case QEvent::FocusIn:
            if (QWidget* campo = CampoDeTexto(w); campo != nullptr && !JanelaDaPlataforma(w->window()))
                PintaFoco(campo);
            return false;
        case QEvent::FocusOut:
            if (QWidget* campo = CampoDeTexto(w)) RestauraCor(campo);
            return false;
        default:
            return false;
    }
}

void InstalaNavegacaoTeclado(QCoreApplication* app) {
    static NavegacaoTeclado* instalada = nullptr;
    if (instalada != nullptr) return;
    instalada = new NavegacaoTeclado(app);
    app->installEventFilter(instalada);
}

}  // namespace zv
