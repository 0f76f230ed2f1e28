// PostagemEstoque: the stock movements of an RPS, rewritten after each
// successful post of its SINFSERV record (IBDSinfServAfterPost).
//
// Every service line of an RPS has one movement in MOVIM. The rewrite
// marks the RPS's old movements deleted and appends one per live SISERNSV
// line of the RPS. Everything it writes comes from the RPS's own records,
// never from what a window happens to show: the RPS whose SINFSERV record
// was posted gives NF (CODIGO_NF), CODFOR (CODCLI_NF), TIPOMOV
// (NATOPER_NF) and VENDEDOR (CODVEND); each of its SISERNSV lines gives
// CODITM_MOV (CODIGO_NFP), QTDE and CUSTUNIT (VALOR). So posting RPS Y
// while the lines of RPS X are on screen touches only Y's movements.
//
// Each new MOVIM record:
//
//   CODIGO_MOV  base + n, right-aligned in six characters ("  4712")
//   NO_REG      the RPS
//   DATMOV      today
//   USUARIO     day and month of today + "QZSERV" ("0503QZSERV")
//   TIPO_REG    16
//   other fields blank
//
// The base is the CODIGO_MOV of the last visible MOVIM record in physical
// order, read before anything is deleted, on every rewrite (also for an RPS
// without movements, so a last number that is no number is always told);
// other programs may append to MOVIM meanwhile, and no lock of ours orders
// the numbers. A movement number is never cut to six characters and never
// given twice: when base + n would pass 999999, nothing is appended or
// deleted. The operations that post (the confirm, the cancellation) ask
// ConfereNumeracao first, so they refuse before writing anything.
//
// The new movements are appended before the old ones are marked deleted:
// a rewrite cut short (a killed program, a table error) leaves the RPS
// with old and new movements, which its next save puts right, rather than
// with none, which no later save would mend (an RPS without movements
// gets none).
//
// An RPS's movements are the MOVIM records with its NO_REG and TIPO_REG 16:
// purchases and stock adjustments (other TIPO_REG) that happen to carry the
// same number are not the RPS's and are never touched.
#pragma once

#include <cstddef>
#include <string>

#include "data/util/date.h"
#include "data/util/status.h"

namespace zv {

class Relogio;

// USUARIO of the movements written on `hoje`: "ddmmQZSERV".
std::string UsuarioMovimento(Date hoje);

class PostagemEstoque {
public:
    // `relogio` is not owned and must outlive this object.
    PostagemEstoque(std::string pasta, Relogio* relogio) : pasta_(std::move(pasta)), relogio_(relogio) {}

    // Rewrites the movements of RPS `no_reg` (see above). An RPS without
    // movements is left alone: nothing is deleted or appended. Every write
    // goes through the table component with all of MOVIM's index files.
    //
    // Errors: NotFound when SINFSERV holds no live record `no_reg`;
    // InvalidArgument when MOVIM has no live record, when the last one's
    // CODIGO_MOV is no whole number, or when the RPS's new movements would
    // be numbered past 999999 (MOVIM then unchanged); a table error stops
    // the rewrite where it happens, and what was already deleted or
    // appended stays so.
    Status IBDSinfServAfterPost(double no_reg);

    // Whether the rewrite that will follow a post of RPS `no_reg` can
    // number its movements, when it will find `linhas` service lines: the
    // last CODIGO_MOV is read as IBDSinfServAfterPost reads it, and, when
    // the RPS has movements (only then does the rewrite append), the
    // numbers up to base + `linhas` must fit. For an operation to ask
    // before it writes anything. Errors: InvalidArgument saying why, ending
    // in "Nada foi gravado."; a table error as it came. Writes nothing.
    Status ConfereNumeracao(double no_reg, size_t linhas);

private:
    std::string pasta_;
    Relogio* relogio_;
};

}  // namespace zv
