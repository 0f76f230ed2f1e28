// The program entry: the application, the main window (whose creation runs
// the start-up, and in the print-and-end mode the print), the shared
// windows other units use, and the message loop.
#include <QApplication>

#include "app/SPrincipal.h"
#include "app/janelas_programa.h"
#include "app/linha_comando.h"
#include "sessao/sessao.h"
#include "data/sql/query.h"
#include "dialogs/msgAlerta.h"
#include "dialogs/fontes.h"
#include "dialogs/idioma.h"
#include "dialogs/navegacao_teclado.h"
#include "dialogs/pesquisa/utiPesquisaGeral.h"
#include "dialogs/utiAguardeGeral.h"
#include "dialogs/utiDivParcelasGeral.h"
#include "printing/SrelnotasServicos.h"
#include "printing/saida_documentos.h"

int main(int argc, char** argv) {
    // --saida-pdf PASTA (documents as PDF files, no windows) and --help,
    // read before the application exists.
    QStringList brutos;
    for (int i = 0; i < argc; ++i) brutos << QString::fromLocal8Bit(argv[i]);
    int saida = -1;
    zv::TrataOpcoesImpressao(brutos, &saida);
    if (saida >= 0) return saida;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VUZUZORIR"));
    if (!zv::InstalaPortugues(&app))
        qWarning("Traduções do Qt (%s.qm) não encontradas: os diálogos do Qt ficam em inglês.",
                 qPrintable(zv::CatalogoTraducaoQt()));
    zv::SubstituiFonteTahoma();
    zv::InstalaNavegacaoTeclado(&app);

    zv::RegistraJanelasPrograma();
    // The printing window's range fields look customers and salespeople up,
    // each time in a new search dialog over a statement of its own
    // (ibqCliente / ibqVendedor).
    zv::TFrmNotasServicos::RegistraPesquisa([](bool vendedor) {
        zv::sql::Query consulta(zv::SessaoPrograma().pastaEmpresa);
        return vendedor ? zv::PesquisaVendedor(false, &consulta) : zv::PesquisaCliente(false, &consulta);
    });

    zv::TFrmPrincipal principal(
        zv::CaminhoPrograma(),
        zv::ParametrosLinhaComando(zv::SemOpcoesImpressao(QCoreApplication::arguments())));

    // Without windows the exit code tells the caller whether anything was
    // printed ("Nenhum registro encontrado" ends the program too). The
    // print-and-end mode printed inside the main window's creation and ends
    // here, before the hidden shared windows below are built for nothing
    // (a seventh of its processor time).
    if (principal.Encerrar())
        return zv::SaidaSemJanela() && zv::DocumentosGravadosSemJanela() == 0 ? 1 : 0;
    if (zv::SaidaSemJanela()) return 1;  // without windows nothing else can be done

    // Hidden until used; the main window's start-up ran before they existed.
    zv::frmAlerta = new zv::TfrmAlerta(&principal);
    zv::frmPesquisaGeralInicial = new zv::TfrmPesquisaGeral(&principal);  // lookups create their own
    zv::frmAguarde = new zv::TfrmAguarde(&principal);
    new zv::TfrmUtiDivideParcelas(&principal);  // shown by nothing in this program

    principal.show();
    return app.exec();
}
