#include "dialogs/caixa_mensagem.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace zv {

namespace {

MessageBoxes* g_current = nullptr;

QWidget* Parent() { return QApplication::activeWindow(); }

}  // namespace

bool QtMessageBoxes::Question(const QString& title, const QString& text) {
    return QMessageBox::question(Parent(), title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void QtMessageBoxes::Information(const QString& title, const QString& text) {
    QMessageBox::information(Parent(), title, text);
}

void QtMessageBoxes::Warning(const QString& title, const QString& text) {
    QMessageBox::warning(Parent(), title, text);
}

void QtMessageBoxes::Error(const QString& title, const QString& text) {
    QMessageBox::critical(Parent(), title, text);
}

bool QtMessageBoxes::InputText(const QString& title, const QString& prompt, const QString& initial,
                               QString* out) {
    // Prompts written for the other platform separate lines with "\n\r";
    // a label shows a stray carriage return as a glyph, so drop it.
    QString shown = prompt;
    shown.remove(QLatin1Char('\r'));
    bool ok = false;
    QString text = QInputDialog::getText(Parent(), title, shown, QLineEdit::Normal, initial, &ok);
    if (ok) *out = text;
    return ok;
}

MessageBoxes& Messages() {
    static QtMessageBoxes qt_boxes;
    return g_current != nullptr ? *g_current : qt_boxes;
}

void SetMessages(MessageBoxes* boxes) { g_current = boxes; }

}  // namespace zv
