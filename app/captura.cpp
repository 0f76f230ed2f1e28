// zaverovod-captura ARQUIVO.png [PARAMETRO...]: creates the main window as
// the program does (same program path and parameters) and saves a picture
// of it, for the documentation.
#include <QApplication>
#include <QPixmap>

#include <cstdio>

#include "app/SPrincipal.h"
#include "app/linha_comando.h"
#include "dialogs/navegacao_teclado.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VUZUZORIR"));
    QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: zaverovod-captura ARQUIVO.png [PARAMETRO...]\n");
        return 2;
    }
    const QString arquivo = args.takeAt(1);
    zv::InstalaNavegacaoTeclado(&app);
    zv::TFrmPrincipal principal(zv::CaminhoPrograma(), zv::ParametrosLinhaComando(args));
    principal.show();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    return principal.grab().save(arquivo) ? 0 : 1;
}
