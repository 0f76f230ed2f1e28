// The program entry: the application, the main window (whose creation runs
// the start-up, and in the print-and-end mode the print), the shared
// windows other units use, and the message loop.
#include <QApplication>

#include "app/SPrincipal.h"
#include "app/linha_comando.h"
#include "dialogs/msgAlerta.h"
#include "dialogs/fontes.h"
#include "dialogs/navegacao_teclado.h"
#include "dialogs/utiAguardeGeral.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VUZUZORIR"));
    zv::SubstituiFonteTahoma();
    zv::InstalaNavegacaoTeclado(&app);

    zv::TFrmPrincipal principal(zv::CaminhoPrograma(),
                                zv::ParametrosLinhaComando(QCoreApplication::arguments()));

    // Hidden until used; the main window's start-up ran before they existed.
    zv::frmAlerta = new zv::TfrmAlerta(&principal);
    zv::frmAguarde = new zv::TfrmAguarde(&principal);

    if (principal.Encerrar()) return 0;
    principal.show();
    return app.exec();
}
