// TfrmAlerta: a borderless notice that slides up at the right edge of the
// screen, above the taskbar, stays a few seconds and closes.
#pragma once

#include <QWidget>

class QLabel;

namespace zv {

class TfrmAlerta : public QWidget {
    Q_OBJECT

public:
    explicit TfrmAlerta(QWidget* owner = nullptr);

    // Shows `titulo` and `texto`, slides the window up one pixel every
    // `velocidade` milliseconds (handling pending events at each step),
    // keeps it `espera` seconds without handling events, and hides it.
    // Returns when the notice has closed. The window is 294 x 63; a text
    // that needs more than the message label's two lines makes the label and
    // the window taller by the height it lacks.
    void msgAlerta(const QString& titulo, const QString& texto, int velocidade, int espera);

    QLabel* cxlblQZ;
    QLabel* lbl1;
};

// The program's alert created at start-up; callers that show a notice
// create a fresh one and point this at it.
extern TfrmAlerta* frmAlerta;

}  // namespace zv
