// The print action of the printing window (btnConfirmaClick), as a plain
// class: from the window's state it runs one request, step by step:
//
//  1. reconnect con1;
//  2. "Sintético": the listing statement, the listing page of the grouping;
//  3. "Analítico", model 1: the laser RPS statement, somaValores when the
//     search is by number, StatusNota from the first row;
//  4. "Analítico", models 2 to 6: the continuous-form statement, sum as in 3;
//  5. no row: "Nenhum registro encontrado", then step 8;
//  6. the output: laser preview; the mirror (window stays open, steps 7 and 8
//     skipped); or the dot-matrix form, previewed or printed (parameters 5
//     and 6);
//  7. search by number: chamaNFSe with the record number in six digits (unless
//     parameter 3 is given), and with the NFS-e switch on and parameter 2
//     given, wait until no DEZIRi.exe runs and end the program; or the
//     zero-value alert;
//  8. main window to the front (not for "SINF019"), queries and connection
//     closed, window closed.
//
// Everything outside (output, alert, transmitter, process list, the end of
// the program, the main window) comes through AmbienteImpressao, so tests
// drive the action with fakes. Failures (a refused typed value, a data-layer
// error, an unknown print model, a layout not available) come back as a
// Status; nothing has been printed then and the window stays open.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <string>

#include "data/util/status.h"
#include "printing/instrucoes_notas.h"
#include "printing/report/report_document.h"
#include "printing/report/report_layout.h"
#include "printing/tabela_caracteres.h"

namespace zv {

struct Sessao;
namespace sql {
class ResultSet;
}

// The continuous forms of one request (models 2 to 6): a picture of the
// pages for the preview and PDF, the bytes for the printer (start sequence,
// character table, lines in that table, form feeds) and a plain-text
// picture of the grid.
struct FormulariosImpressos {
    report::Document imagem;
    QByteArray prn;
    QByteArray texto;
};

// Where documents go: the screen (preview, printer) or files.
class SaidaDocumentos {
public:
    virtual ~SaidaDocumentos() = default;
    // The modal preview; returns when the user closed it.
    virtual Status Visualiza(const report::Document& doc, const QString& titulo) = 0;
    // Straight to the printer, with or without the print dialog, with the
    // printer start sequence ahead of the form.
    virtual Status Imprime(const report::Document& doc, const QString& titulo, bool com_dialogo,
                           const QByteArray& sequencia_inicial) = 0;
    // Continuous forms: straight to the printer (`direto`) or previewed.
    // Outputs that keep files also keep the printer bytes and the grid.
    virtual Status Formularios(const FormulariosImpressos& f, const QString& titulo, bool direto,
                               bool com_dialogo, const QByteArray& sequencia_inicial) {
        return direto ? Imprime(f.imagem, titulo, com_dialogo, sequencia_inicial)
                      : Visualiza(f.imagem, titulo);
    }
};

// Whether a program with the executable file name `arquivo` runs
// (file names compared without regard to case).
class ListaProcessos {
public:
    virtual ~ListaProcessos() = default;
    virtual bool EmExecucao(const std::string& arquivo) = 0;
};

// The processes of this host: /proc on Linux, a process snapshot on Windows.
class ListaProcessosSistema : public ListaProcessos {
public:
    bool EmExecucao(const std::string& arquivo) override;
};

// Layouts that other units provide: the listings ("Page2" .. "Page4" of the
// laser report) and the dot-matrix forms ("Matricial.Page1" .. "Page5").
// NotSupported when the layout is not available.
using FornecedorLeiaute = std::function<Status(const std::string& nome, report::ReportLayout* out)>;
void RegistraLeiaute(const std::string& nome, std::function<report::ReportLayout()> cria);
Status LeiauteRegistrado(const std::string& nome, report::ReportLayout* out);

// The continuous forms of model `modelo` for the rows of the
// continuous-form statement, their text in the printer's character table
// `tabela`; registered by the unit that lays them out.
// While none is registered, models 2 to 6 use a registered layout named
// "Matricial.PageN" like the other pages.
using GeradorFormularios =
    std::function<Status(sql::ResultSet* linhas, int modelo, TabelaCaracteres tabela,
                         FormulariosImpressos* out)>;
void RegistraFormularios(GeradorFormularios gerador);
const GeradorFormularios& FormulariosRegistrados();

struct AmbienteImpressao {
    SaidaDocumentos* saida = nullptr;
    ListaProcessos* processos = nullptr;
    // The sliding alert (title, text with "\n" between its lines).
    std::function<void(const QString&, const QString&)> alerta;
    std::function<void(const std::string&)> chamaNFSe;
    std::function<void()> encerraPrograma;
    std::function<void()> trazPrincipalFrente;
    // Between two looks at the process list.
    std::function<void()> pausa;
    FornecedorLeiaute leiaute = LeiauteRegistrado;
    QDate hoje = QDate::currentDate();
};

// The program's own: screen or PDF folder (see saida_pdf.h), the system's
// processes, the alert window, chamaNFSe, the application's end.
AmbienteImpressao AmbientePadrao();

// Texts of the action.
extern const char* const kNenhumRegistro;     // "Nenhum registro encontrado"
extern const char* const kTituloNenhumRegistro;  // "QZTAVU INFORMA!"
extern const char* const kTituloZerados;      // "ZAVEROVOD INFORMA !!!"
extern const char* const kTextoZerados;       // the two lines of the zero-value alert
extern const char* const kStatusCancelada;    // " C  A  N  C  E  L  A  D  A"

// The start sequence of a dot-matrix model (2..6), empty for others.
QByteArray SequenciaInicial(int modelo);

class ImpressaoNotasServicos {
public:
    enum class Fim {
        kFechaJanela,     // step 8 ran: the window closes
        kJanelaAberta,    // the mirror was shown, or a failure: the window stays
        kEncerraPrograma  // the transmitter ended: the program ends
    };

    ImpressaoNotasServicos(Sessao& sessao, AmbienteImpressao ambiente)
        : sessao_(sessao), amb_(std::move(ambiente)) {}

    // Runs one request; *fim says what happens to the window. On failure
    // *fim is kJanelaAberta and nothing was printed.
    Status btnConfirmaClick(const EstadoNotasServicos& estado, Fim* fim);

    // After the last run: the values the layout received, the sum of unit
    // values, the layout page that ran (for tests and support).
    const QString& statusNota() const { return status_nota_; }
    double soma() const { return soma_; }
    const std::string& paginaExecutada() const { return pagina_; }

private:
    Status Executa(const EstadoNotasServicos& e, Fim* fim);
    void FechaQry();

    Sessao& sessao_;
    AmbienteImpressao amb_;
    QString status_nota_;
    double soma_ = 0;
    std::string pagina_;
};

}  // namespace zv
