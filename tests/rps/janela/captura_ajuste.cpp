// captura_ajuste PASTA ARQUIVO.png [TIPONF [detalhe [NO_REG]]]: opens the
// RPS adjustment window on company folder PASTA and saves a picture of its
// list (with "detalhe": of the lines of RPS NO_REG, or of the focused RPS,
// and the line panel), for the documentation. Boxes go to the error output.
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "dialogs/caixa_mensagem.h"
#include "dialogs/fontes.h"
#include "dialogs/idioma.h"
#include "dialogs/navegacao_teclado.h"
#include "dialogs/grade/TeGrade.h"
#include "rps/janela/TFrmExcNFS.h"

namespace {

class CaixasNoTerminal : public zv::MessageBoxes {
public:
    bool Question(const QString& t, const QString& x) override { return Print(t, x), false; }
    void Information(const QString& t, const QString& x) override { Print(t, x); }
    void Warning(const QString& t, const QString& x) override { Print(t, x); }
    void Error(const QString& t, const QString& x) override { Print(t, x); }
    bool InputText(const QString& t, const QString& p, const QString&, QString*) override { return Print(t, p), false; }

private:
    static void Print(const QString& t, const QString& x) {
        std::fprintf(stderr, "%s: %s\n", t.toLocal8Bit().constData(), x.toLocal8Bit().constData());
    }
};

class SemTransmissor : public zv::TransmissorNFSe {
public:
    void Cancela(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: captura_ajuste PASTA ARQUIVO.png [TIPONF]\n");
        return 2;
    }
    zv::InstalaPortugues(&app);
    zv::SubstituiFonteTahoma();
    zv::InstalaNavegacaoTeclado(&app);
    CaixasNoTerminal caixas;
    zv::SetMessages(&caixas);
    SemTransmissor transmissor;
    zv::ConfiguracaoAjusteRps config;
    config.pasta = argv[1];
    config.tiponf = argc > 3 ? argv[3] : "";
    config.transmissor = &transmissor;
    zv::TFrmExcNFS janela(config);
    janela.show();
    janela.activateWindow();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    janela.FormActivate();
    if (argc > 4 && std::string(argv[4]) == "detalhe") {
        // The RPS whose NO_REG is argv[5], when given; else the focused one.
        if (argc > 5) {
            auto* m = janela.cxGrdMovCliente->modelo();
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->Valor(r, 0).toString() == QString::fromLocal8Bit(argv[5])) janela.cxGrdMovCliente->SetLinhaAtual(r);
        }
        janela.DetalhaNFS(janela.cxGrdMovCliente->LinhaAtual());
        janela.cxGridDBTableView1KeyDown(Qt::Key_Return);
    }
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    return janela.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
