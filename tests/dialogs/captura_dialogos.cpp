// captura_dialogos PASTA_SAIDA: saves pictures of the shared dialogs with
// long text, for the documentation: the search dialog with 300 characters
// typed in a filter cell (pesquisa-filtro-longo.png), the instalment
// divider with 100,00 in three instalments and with its largest total
// (divide-parcelas.png, divide-parcelas-maior.png) and the alert with the
// two-line zero-value message (alerta.png). Not a test.
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <cstdio>

#include "dialogs/fontes.h"
#include "dialogs/grade/TeGrade.h"
#include "dialogs/idioma.h"
#include "dialogs/msgAlerta.h"
#include "dialogs/pesquisa/utiPesquisaGeral.h"
#include "dialogs/utiDivParcelasGeral.h"

namespace {

void Processa() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

bool Salva(QWidget* w, const QDir& pasta, const char* nome) {
    Processa();
    const QString arquivo = pasta.filePath(QString::fromLatin1(nome));
    const bool ok = w->grab().save(arquivo);
    std::fprintf(stderr, "%s %s (%dx%d)\n", ok ? "gravado" : "FALHOU", qPrintable(arquivo), w->width(), w->height());
    return ok;
}

bool Divisor(const QDir& pasta, const char* nome, double total, int parcelas) {
    zv::TfrmUtiDivideParcelas d;
    d.show();
    d.edtVrTotal->setValue(total);
    d.edtDTemiss->setDate(QDate(2026, 12, 13));
    d.spinNroParcelas->setValue(parcelas);
    d.spinNroParcelasExit();
    return Salva(&d, pasta, nome);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: captura_dialogos PASTA_SAIDA\n");
        return 2;
    }
    zv::InstalaPortugues(&app);
    zv::SubstituiFonteTahoma();
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    zv::TfrmPesquisaGeral pesquisa;
    if (!pesquisa.PreparaPesquisaCST_PIS().ok()) return 1;
    pesquisa.show();
    Processa();
    if (QLineEdit* filtro = pesquisa.gridPesquisa->cabecalho()->EditorFiltro(1)) {
        filtro->setFocus();
        QTest::keyClicks(filtro, QString(300, QLatin1Char('x')));
    }
    ok = Salva(&pesquisa, pasta, "pesquisa-filtro-longo.png") && ok;
    pesquisa.hide();

    ok = Divisor(pasta, "divide-parcelas.png", 100, 3) && ok;
    ok = Divisor(pasta, "divide-parcelas-maior.png", 999999999999.99, 1) && ok;

    zv::TfrmAlerta alerta;
    alerta.msgAlerta(QStringLiteral("ZAVEROVOD INFORMA !!!"),
                     QStringLiteral("Todos serviços da Nota estão com valores R$0,00 (zerados)\n"
                                    " Não existe NFSe estes valores"),
                     0, 0);
    ok = Salva(&alerta, pasta, "alerta.png") && ok;
    return ok ? 0 : 1;
}
