// The values held for the whole run: set once by the main window's
// start-up and read by every window. Only MODELO changes afterwards (the
// print-model prompt).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "sessao/conexao.h"
#include "sessao/dados_empresa.h"
#include "sessao/ini_file.h"

namespace zv {

struct Sessao {
    // The program's own full file name, Windows-form ("D:\SIS\VUZUZORIR.exe").
    std::string programa;
    // Command-line parameters 1 to 6 at [0] to [5]; an absent one is empty.
    std::array<std::string, 6> parametros;

    std::string unidadePrograma;  // first two characters of the program path ("D:")
    std::string pastaEmpresa;     // the company folder, "D:\SIS\FIRMA1\"
    std::string MODELO;           // [RPS] MODELO as read at start, then as the prompt stored it
    // [RPS] TABELA_CARACTERES as read at start: the dot-matrix printer's
    // character table (printing/tabela_caracteres.h); blank is PC850.
    std::string TABELA_CARACTERES;
    uint32_t totalRegistrosRPS = 0;  // SINFSERV's physical record count at start
    DadosEmpresa dadosEmpresa;

    std::unique_ptr<IniFile> ini;  // open from start-up until the main window closes
    Conexao con1;

    // Parameter `n` (1..6); empty for an absent one or another n.
    const std::string& Parametro(int n) const;
};

// The run's values.
Sessao& SessaoPrograma();

}  // namespace zv
