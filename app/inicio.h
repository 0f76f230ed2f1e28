// The program's start-up: how the command line is read, where the INI file
// and the logo lie, how the company folder is chosen and opened, and the
// order of the main window's start-up steps. Plain logic, driven by the
// main window's FormCreate and by tests.
//
// Command line (positional): 1 company folder without its drive
// ("\SIS\FIRMA1\"), 2 "RELATORIO" or the record number of the RPS to print,
// 3 last record number of a range, 4 range flag "S", 5 no-preview flag "N",
// 6 no-print-dialog flag "S".
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "data/util/status.h"

namespace zv {

class MessageBoxes;
struct Sessao;

enum class ModoInicio {
    kInterativoIni,    // folder from [CONECCAO] BDNome
    kInterativoPasta,  // folder from the command line, nothing printed
    kImprimeEEncerra,  // folder from the command line, RPS printed, program ends
};

// Either parameter empty: kInterativoIni; parameter 2 "RELATORIO" in any
// case: kInterativoPasta; anything else: kImprimeEEncerra.
ModoInicio DecideModoInicio(const std::string& parametro1, const std::string& parametro2);

// First two characters of the program path ("D:").
std::string UnidadePrograma(const std::string& programa);
// First seven characters of the program path followed by "QZTAVU.ini".
std::string CaminhoIni(const std::string& programa);
// First three characters of the company folder followed by
// "qz\logocliente.bmp" (the root of the folder's drive).
std::string CaminhoLogo(const std::string& pastaEmpresa);

// The print of step 8: prints the RPS of parameter 2 (or the range of
// parameters 2 to 4) through the printing window, for the run's values.
// Returns what went wrong; the program then stays open.
using ImpressaoInicial = std::function<Status(Sessao& sessao)>;

// What the main window does in the start-up's steps 7 and 8.
struct PassosInicio {
    // Step 7: loads DadosEmpresa into the run's values (and shows it);
    // empty: loads it without showing anything.
    std::function<Status()> carregaDadosEmpresa;
    // Step 8; empty: the print is not available and the program stays open.
    ImpressaoInicial imprime;
};

struct ResultadoInicio {
    bool dados_carregados = false;  // DadosEmpresa was loaded
    std::filesystem::path logo;     // host file of the logo, empty when there is none
    bool encerrar = false;          // the RPS was printed: the program ends now
    Status erro;                    // the failure shown to the user, if any
};

// The main window's start-up, steps 1 to 11 in order, on `sessao`:
// program path and parameters, INI file, company folder (parameter 1 after
// the program's drive, or BDNome, with "." and ".." resolved inside its
// drive: "\..\X\" is D:\X\), logo, connection,
// MODELO ("LASER" written when blank), company data, the print of the
// print-and-end mode, SINFSERV's physical record count, disconnection.
// A data-layer failure is shown through `boxes` with its own text and the
// remaining steps are skipped (the connection is closed again).
ResultadoInicio IniciaPrograma(const std::string& programa, const std::array<std::string, 6>& parametros,
                               Sessao* sessao, MessageBoxes* boxes, const PassosInicio& passos);

}  // namespace zv
