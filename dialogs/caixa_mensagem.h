// The program's modal message boxes, behind one small interface so that
// the windows' logic can be driven by tests that answer the questions.
//
// Every window and logic class asks through Messages(); the program runs
// with QtMessageBoxes, tests install a scripted implementation with
// SetMessages().
#pragma once

#include <QString>

class QWidget;

namespace zv {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // A question with Yes and No; true for Yes.
    virtual bool Question(const QString& title, const QString& text) = 0;
    virtual void Information(const QString& title, const QString& text) = 0;
    virtual void Warning(const QString& title, const QString& text) = 0;
    virtual void Error(const QString& title, const QString& text) = 0;

    // A text-input dialog whose field starts with `initial`. On OK returns
    // true with the typed text in *out; on Cancel returns false and leaves
    // *out untouched.
    virtual bool InputText(const QString& title, const QString& prompt, const QString& initial,
                           QString* out) = 0;
};

// The Qt message boxes, parented to the active window.
class QtMessageBoxes : public MessageBoxes {
public:
    bool Question(const QString& title, const QString& text) override;
    void Information(const QString& title, const QString& text) override;
    void Warning(const QString& title, const QString& text) override;
    void Error(const QString& title, const QString& text) override;
    bool InputText(const QString& title, const QString& prompt, const QString& initial,
                   QString* out) override;
};

// The implementation in use; QtMessageBoxes unless SetMessages replaced it.
MessageBoxes& Messages();

// Replaces the implementation in use (not owned; it must outlive its use).
// nullptr goes back to the Qt boxes.
void SetMessages(MessageBoxes* boxes);

// Title of the application's error box, which shows a failed operation's
// message as it stands.
inline QString ErrorBoxTitle() { return QStringLiteral("VUZUZORIR"); }

}  // namespace zv
