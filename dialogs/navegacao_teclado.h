// The keyboard conventions of every window of the program:
//   - Enter moves the focus to the next control, as Tab does (text fields,
//     check boxes, combo boxes, radio buttons, grids, tab bars); on a push
//     button Enter presses it.
//   - Down moves to the next control and Up to the previous one, except
//     inside grids and lists, in open combo lists and in multi-line text.
//   - The focused text field is painted pale yellow, RGB(255, 254, 236).
// Installed once on the application, so windows need nothing of their own.
// The platform's own dialogs (message boxes, text input, file and printer
// dialogs) keep their usual keys, where Enter accepts.
#pragma once

#include <QColor>
#include <QObject>

class QCoreApplication;
class QWidget;

namespace zv {

inline const QColor kCorFoco(255, 254, 236);

class NavegacaoTeclado : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the conventions on `app` (once; later calls do nothing).
void InstalaNavegacaoTeclado(QCoreApplication* app);

}  // namespace zv
