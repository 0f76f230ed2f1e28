// Where the printing window's documents go.
//
//   SaidaTela       the modal preview (print and PDF export from there);
//                   printing straight to the printer with or without the
//                   print dialog.
//   SaidaPdfPasta   every document the program would preview or print is
//                   written as a PDF file into a folder, numbered in order
//                   ("001-Notas de Serviços.pdf"); no window is shown.
//
// The headless mode (command-line option --saida-pdf PASTA) installs
// SaidaPdfPasta for the whole run, and message boxes and alerts then go to
// the standard error output instead of windows.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "printing/impressao_notas.h"

namespace zv {

class SaidaTela : public SaidaDocumentos {
public:
    Status Visualiza(const report::Document& doc, const QString& titulo) override;
    Status Imprime(const report::Document& doc, const QString& titulo, bool com_dialogo,
                   const QByteArray& sequencia_inicial) override;
    // Continuous forms go to the printer as one raw job of their printer
    // bytes (start sequence, lines, form feeds): to the printer chosen in
    // the print dialog, or to the default printer without it. Previewed
    // first unless `direto`; the preview's print button sends the same job.
    Status Formularios(const FormulariosImpressos& f, const QString& titulo, bool direto,
                       bool com_dialogo, const QByteArray& sequencia_inicial) override;
};

// Sends the forms' printer bytes as one raw job. With `com_dialogo` the
// system's print dialog chooses the printer first (cancelled: nothing is
// sent, OK); a printer that is really a PDF file gets the picture of the
// forms instead, since a PDF cannot take printer control codes.
Status ImprimeFormulariosBrutos(const FormulariosImpressos& f, const QString& titulo,
                                bool com_dialogo, QWidget* pai);

class SaidaPdfPasta : public SaidaDocumentos {
public:
    explicit SaidaPdfPasta(QString pasta) : pasta_(std::move(pasta)) {}
    Status Visualiza(const report::Document& doc, const QString& titulo) override;
    Status Imprime(const report::Document& doc, const QString& titulo, bool com_dialogo,
                   const QByteArray& sequencia_inicial) override;
    // The PDF of the forms, and beside it the printer bytes (.prn) and the
    // grid picture (.txt) under the same name.
    Status Formularios(const FormulariosImpressos& f, const QString& titulo, bool direto,
                       bool com_dialogo, const QByteArray& sequencia_inicial) override;
    // The files written so far, in order.
    const QStringList& arquivos() const { return arquivos_; }

private:
    Status Grava(const report::Document& doc, const QString& titulo);
    QString pasta_;
    QStringList arquivos_;
};

// The output in use: SaidaTela unless the headless mode is on.
SaidaDocumentos& SaidaEmUso();
// Turns the headless mode on, writing into `pasta` (created when missing).
// Message boxes go to the standard error output from now on.
Status AtivaSaidaSemJanela(const QString& pasta);
bool SaidaSemJanela();
// How many documents the headless mode has written (0 when it is off).
int DocumentosGravadosSemJanela();
// Back to the screen and the Qt message boxes (tests).
void DesativaSaidaSemJanela();

// The text of --help.
QString TextoAjuda();

// Reads the printing options off the command line (the program first) and
// returns the arguments without them: "--saida-pdf PASTA" or
// "--saida-pdf=PASTA" turns the headless mode on; "--help" or "-h" prints
// TextoAjuda() and sets *saida to 0 (the program ends). A missing folder or
// one that cannot be made is reported on the standard error output and sets
// *saida to 2. Otherwise *saida is -1: the program goes on.
// With --saida-pdf and no QT_QPA_PLATFORM set, the offscreen platform is
// chosen, so call this before the application object exists.
QStringList TrataOpcoesImpressao(const QStringList& argumentos, int* saida);
// The arguments without the printing options (nothing else done).
QStringList SemOpcoesImpressao(const QStringList& argumentos);

}  // namespace zv
