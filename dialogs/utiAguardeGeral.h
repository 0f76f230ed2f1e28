// TfrmAguarde: the please-wait window with a moving bar, the program's
// version and a cancel button that raises CancelaProcesso for a
// long-running caller to poll. The program creates one at start-up and
// keeps it hidden until exit.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace zv {

class TeBitBtn2;

// "Versão.:" followed directly by `versao` (nothing when it is empty).
QString TextoVersao(const QString& versao);

// The bar's text for the program file `nome_arquivo` (no folder): the name
// without its extension, then " AGUARDE..." (PROG.EXE gives
// "PROG AGUARDE...").
QString TextoProgressoAguarde(const QString& nome_arquivo);

// The bar's next position on a timer tick: +10 up to 100, then 0 again.
int ProximaPosicaoAguarde(int posicao);

class TfrmAguarde : public QWidget {
    Q_OBJECT

public:
    explicit TfrmAguarde(QWidget* owner = nullptr);

    // Set by the cancel button; nothing resets it.
    bool CancelaProcesso = false;

    QLabel* lblAguarde;
    QProgressBar* progres;
    QLabel* lblVersao;
    TeBitBtn2* btnCancelar;
    QTimer* tmr1;

    void FormCreate();
    void tmr1Timer();
    void btnCancelarClick();

protected:
    // FormClose: the timer stops for good.
    void closeEvent(QCloseEvent* event) override;
};

extern TfrmAguarde* frmAguarde;

}  // namespace zv
