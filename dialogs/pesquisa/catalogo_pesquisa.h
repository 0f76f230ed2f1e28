// The catalogue of the search dialog's table presets: for each table of
// the suite that users look up, the window caption, the table tag that
// chooses the source statement (instrucao_pesquisa.h), the key column(s),
// the grid columns, the column whose filter cell takes the cursor, and
// whether the caller's "already loaded" flag is honoured.
//
// Fixed data; nothing here is checked against the company's files. A
// preset whose table is missing fails when its statement runs; a grid
// column bound to a name the result lacks stays empty.
#pragma once

#include <string_view>
#include <vector>

namespace zv {

struct CampoPesquisa {
    const char* titulo;  // caption, UTF-8
    const char* campo;   // bound result column, matched without regard to case
    int largura;         // pixels
};

struct PresetPesquisa {
    const char* nome;    // what follows "PreparaPesquisa" in the preset's method
    const char* titulo;  // window caption
    const char* tag;     // table tag as passed (upper-cased when the statement is chosen)
    const char* chave;   // key column, or several joined by ";"
    int foco;            // position (from 0) of the column whose filter cell takes the cursor
    // True: the caller's qryCarregado is passed on (a loaded dataset is
    // shown as it stands); false: the statement is always replaced.
    bool repassaCarregado;
    std::vector<CampoPesquisa> campos;
};

// The 49 table presets, in the order of their method names.
const std::vector<PresetPesquisa>& CatalogoPesquisa();

// The preset called `nome` (exact spelling, e.g. "Cliente"); nullptr when
// there is none.
const PresetPesquisa* PresetPesquisaPorNome(std::string_view nome);

}  // namespace zv
