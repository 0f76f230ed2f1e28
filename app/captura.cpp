// zaverovod-captura ARQUIVO.png [PARAMETRO...]: creates the main window as
// the program does (same program path and parameters) and saves a picture
// of it, for the documentation. Message boxes are written to the error
// output instead of waiting for an answer.
#include <QApplication>
#include <QPixmap>

#include <cstdio>

#include "app/SPrincipal.h"
#include "app/linha_comando.h"
#include "dialogs/caixa_mensagem.h"
#include "dialogs/fontes.h"
#include "dialogs/idioma.h"
#include "dialogs/navegacao_teclado.h"

namespace {

// Nobody answers boxes during a capture: their texts go to the error output.
class CaixasNoTerminal : public zv::MessageBoxes {
public:
    bool Question(const QString& title, const QString& text) override { return Print("?", title, text), false; }
    void Information(const QString& title, const QString& text) override { Print("i", title, text); }
    void Warning(const QString& title, const QString& text) override { Print("!", title, text); }
    void Error(const QString& title, const QString& text) override { Print("x", title, text); }
    bool InputText(const QString& title, const QString& prompt, const QString&, QString*) override {
        Print(">", title, prompt);
        return false;
    }

private:
    static void Print(const char* kind, const QString& title, const QString& text) {
        std::fprintf(stderr, "[%s] %s: %s\n", kind, title.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VUZUZORIR"));
    zv::InstalaPortugues(&app);
    QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: zaverovod-captura ARQUIVO.png [PARAMETRO...]\n");
        return 2;
    }
    const QString arquivo = args.takeAt(1);
    zv::SubstituiFonteTahoma();
    zv::InstalaNavegacaoTeclado(&app);
    CaixasNoTerminal caixas;
    zv::SetMessages(&caixas);
    zv::TFrmPrincipal principal(zv::CaminhoPrograma(), zv::ParametrosLinhaComando(args));
    principal.show();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    return principal.grab().save(arquivo) ? 0 : 1;
}
