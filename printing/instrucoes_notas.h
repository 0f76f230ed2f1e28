// The SQL statements of the printing window (TFrmNotasServicos), built from
// the window's state and the command line, and the checks of what the user
// typed into them.
//
// Typed values never enter a statement as typed: record numbers must be
// whole numbers (blanks around them allowed), and texts go through the SQL
// layer's literal helpers. A value that is refused gives InvalidArgument
// with a message naming the field, and no statement.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/util/date.h"
#include "data/util/status.h"

namespace zv {

// The window's state that the statements read.
struct EstadoNotasServicos {
    enum Aba { kAnalitico = 0, kSintetico = 1 };
    enum Pesquisa { kNumero = 0, kPeriodo = 1 };
    enum Agrupamento { kVendedor = 0, kCliente = 1, kNenhum = 2 };

    int aba = kAnalitico;             // cxPageControl1
    int pesquisa = kNumero;           // cxrdgrpPesquisa
    std::string numero;               // btnNservico, as typed
    Date dataIni, dataFim;            // cxdtdtDataIni, cxdtdtDataFim
    bool espelho = false;             // cbxEspelhoNota
    int agrupar = kVendedor;          // cxrdgrpAgruporPor
    std::string vendedorIni, vendedorFim;  // edtVenINI, edtVenFim
    std::string clienteIni, clienteFim;    // edtClienteINI, edtClienteFim
};

// Command-line parameters 1 to 6 at [0] to [5] (Sessao::parametros).
using ParametrosNotas = std::array<std::string, 6>;

// Upper case of the letters a to z only, trimmed: for "S"/"N" flags.
bool FlagLinhaComando(const std::string& valor, char letra);

// True when a range print was asked for (parameter 4 "S", any case).
bool ImpressaoIntervalo(const ParametrosNotas& p);

// A whole number typed by the user: blanks around it allowed, digits only
// (at most 15). *out gets the digits without the blanks. InvalidArgument
// naming `campo` otherwise.
Status NumeroInteiroDigitado(std::string_view digitado, const std::string& campo, std::string* out);

// Field names used in the messages.
extern const char* const kCampoNumeroRps;       // "Nº Lanc"
extern const char* const kCampoParametro2;
extern const char* const kCampoParametro3;

// The selection of both RPS statements: the range (parameter 4 "S"), the
// record number (search "Nº da Nota Serviço") or the period.
Status SelecaoRps(const EstadoNotasServicos& e, const ParametrosNotas& p, std::string* out);

// The laser RPS statement (IBQRelNotaServico). `tiponf` is DadosEmpresa's
// TIPONF: "SINF019" keeps cancelled RPS in.
Status SqlRelNotaServico(const EstadoNotasServicos& e, const ParametrosNotas& p,
                         const std::string& tiponf, std::string* out);

// The continuous-form and mirror statement (IBQFormContinuo).
Status SqlFormContinuo(const EstadoNotasServicos& e, const ParametrosNotas& p, std::string* out);

// The listing statement (ibqRelSintetico).
Status SqlRelSintetico(const EstadoNotasServicos& e, std::string* out);

// The instalment statements of IBQDuplicatas for one RPS record number:
// receivables (laser RPS) and invoice instalments (continuous forms).
std::string SqlDuplicatasLaser(double numReg);
std::string SqlDuplicatasContinuo(double noReg);

}  // namespace zv
