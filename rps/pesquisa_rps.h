// The RPS list of the adjustment window: its statement, built from the
// typed range of record numbers (btnConsultaClick) and the company's
// TIPONF, and the read-only copy of its rows that the grid shows (cdsRPS).
//
// The range selects on SINFSERV.NO_REG, the internal record number:
//   "25" or "000025"      NO_REG 25 only
//   "000001-999999"       NO_REG 1 to 999999 (a start above the end finds none)
// Cancelled RPS (NF_CAN "S") are left out unless TIPONF is "SINF019".
#pragma once

#include <memory>
#include <string>

#include "data/sql/copy/mem_copy.h"
#include "data/util/status.h"
#include "rps/contexto_ajuste.h"

namespace zv {

// The RPS list row that the line editor and the cancellation read.
struct LinhaListaRps {
    std::string no_reg;     // NO_REG as the list shows it ("25")
    std::string codigo_nf;  // the printed RPS number
    std::string nf_can;     // "S": cancelled
    std::string nfes;       // "H" or "P": the NFS-e is authorised
};

// Reads the current row of the RPS list.
Status LeLinhaListaRps(const sql::MemCopy& lista, LinhaListaRps* out);

// The range typed in the range editor: one to six digits, or two such
// numbers joined by "-", blanks around them ignored. Without "-" both
// ends are the number without leading zeros; with it, each end as typed.
// InvalidArgument with a message for the operator otherwise.
Status LeFaixaRps(const std::string& texto, std::string* inicio, std::string* fim);

// The list statement: without a range (nullptr ends) it has no WHERE
// clause (the list at window creation); with one, it selects the range and,
// unless `tiponf` is "SINF019", leaves cancelled RPS out.
std::string SqlListaRps(const std::string& tiponf, const std::string* inicio, const std::string* fim);

// The list's own filter: "nf_can <>  'S' " unless `tiponf` is "SINF019"
// (then "": cancelled RPS stay visible).
std::string FiltroListaRps(const std::string& tiponf);

// Whether the window offers the mirror print ("Espelho da Nota de
// Serviço"): TIPONF "SINF068" or "SINF018".
bool MostraEspelho(const std::string& tiponf);

class PesquisaRps {
public:
    // `ctx` is not owned; ctx.estado keeps the range of the last search.
    explicit PesquisaRps(const ContextoAjuste& ctx) : ctx_(ctx) {}

    // FormCreate: loads every RPS (less the cancelled ones unless TIPONF is
    // "SINF019") and resets the window state.
    Status FormCreate();

    // btnConsultaClick: reads the range from `texto_faixa`, keeps it in the
    // window state and reloads the list with it. A bad range leaves the
    // list as it was and returns the message to show.
    Status btnConsultaClick(const std::string& texto_faixa);

    // Runs the last statement again (after a confirm or a cancellation).
    Status Recarrega();

    // The rows; null before FormCreate.
    sql::MemCopy* lista() { return lista_.get(); }
    const std::string& sql() const { return sql_; }

private:
    Status Abre(const std::string& tiponf);

    ContextoAjuste ctx_;
    std::string sql_;
    std::unique_ptr<sql::MemCopy> lista_;
};

}  // namespace zv
