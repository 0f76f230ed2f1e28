// CancelamentoRps: cancelling an RPS with the records the suite keeps for
// it, and renumbering the table's first RPS after a run of cancellations.
//
// Effects of cancelling RPS n (apagaRegistro), in this order:
//
//   SISERNSV  lines of n deleted, unless TIPONF is "SINF019" (they stay)
//   MOVIM     movements of n (TIPO_REG 16) deleted: all of them when TIPONF
//             is "SINF019", otherwise only those of TIPOMOV "0098"
//   SIRBMOV   receivables of n with TIPO_REG 16 deleted
//   COBRANCA  records whose NUM_DUP begins with n in six digits deleted
//   SINFSERV  NF_CAN set to "S" and posted; the stock posting then runs
//             for n (PostagemEstoque), so no movement of n is left
//
// Deleting only marks records (nothing is packed). MOVIM records of other
// types (purchases, stock adjustments) that carry the same NO_REG are not
// the RPS's and are never touched. Every table is opened with all the
// index files the program opens for it, so every index stays current.
//
// Renumbering (atualizaNFS) runs when the cancellations made from the list
// of one window reach one less than SINFSERV's physical record count at
// start-up: the first live SINFSERV record in physical order gets NO_REG 1,
// and its COBRANCA, SISERNSV, MOVIM (TIPO_REG 16, TIPOMOV "0098") and
// SIRBMOV (TIPO_REG 16) records follow it (atualizaOutrosReg); a COBRANCA
// NUM_DUP keeps its seventh character ("0000122" of RPS 12 becomes
// "0000012"). That post rewrites no movements: the RPS's lines and
// movements still carry the old number when it is written.
//
// Number 1 is given only when it is free: no other live SINFSERV record
// holds it (cancelled or not), and no SISERNSV line, MOVIM movement or
// SIRBMOV receivable of TIPO_REG 16, nor COBRANCA NUM_DUP "000001x",
// carries it. Otherwise two RPS would share the number and the first
// one's records would be merged with the other's (the next print of RPS 1
// would show two customers' services), so nothing is renumbered and the
// operator is told why in one sentence; the cancellation stays done.
#pragma once

#include <functional>
#include <string>

#include "data/util/status.h"
#include "rps/contexto_ajuste.h"

namespace zv {

class PostagemEstoque;

// The tables a cancellation or renumbering pass works on.
enum class TabelaRelacionada { kSisernsv, kMovim, kSirbmov, kCobranca };

class CancelamentoRps {
public:
    // Outcome of the Delete key on the RPS list, for the window.
    enum class Resultado {
        kNada,           // no answered No, or an empty list: nothing changed
        kCancelada,      // cancelled (and renumbered when due); list reloaded
        kJaCancelada,    // the RPS was cancelled before; nothing changed
        kFalhou,         // the error message was shown; what was written stays
    };

    // `ctx` and `estoque` are not owned and must outlive this object.
    CancelamentoRps(const ContextoAjuste& ctx, PostagemEstoque* estoque) : ctx_(ctx), estoque_(estoque) {}

    // Delete on the RPS list, for the row whose NO_REG text is `no_reg`
    // and NF_CAN `nf_can`. Asks "Estes registro será apagado do sistema..."
    // (No: kNada); then, under one guard: starts the transmitter with "C"
    // when the company issues NFS-e, cancels (apagaRegistro), raises the
    // cancellation count and renumbers when due (a renumbering refused is
    // told in a warning message before the list is reloaded), runs
    // `recarrega_lista` and shows the alert "RPS cancelada com sucesso!". Any failure shows
    // "Não vou possível realizar a operação." and the reason and skips the
    // rest. An RPS that SINFSERV no longer holds is reported as such before
    // the transmitter is started, and is not counted; so is a cancellation
    // whose stock posting could not run (PostagemEstoque::ConfereNumeracao:
    // the last movement number is no number), with nothing written.
    // An RPS already cancelled: the alert "RPS já cancelada anteriormente"
    // and, when the company issues NFS-e, the transmitter with "C" again.
    Resultado CancelaDaLista(const std::string& no_reg, const std::string& nf_can,
                             const std::function<Status()>& recarrega_lista);

    // Cancels RPS `no_reg` (a record number as text) with its related
    // records, as listed above. *encontrada (may be null) tells whether
    // SINFSERV holds it; when it does not, nothing is changed and OK is
    // returned. Used without a guard of its own by the line editor.
    // The SINFSERV record is locked before anything else is written: when
    // another program holds it, the lock error is returned and nothing is
    // changed. So is ConfereNumeracao's error, asked next.
    Status apagaRegistro(const std::string& no_reg, bool* encontrada = nullptr);

    // Deletes the records of RPS `no_reg` in one table (see above).
    Status deletaGeral(TabelaRelacionada tabela, double no_reg);

    // Gives the first live SINFSERV record NO_REG 1 and moves its related
    // records to 1. Nothing to do when SINFSERV is empty or the record is
    // number 1 already. When number 1 is not free (see above) nothing is
    // changed and *recusa says why ("A RPS 3 não foi renumerada para 1,
    // porque o número 1 já é de outra RPS em SINFSERV."); otherwise it is
    // left empty. The record is held (locked) from the check to its post.
    Status atualizaNFS(std::string* recusa);

    // Moves one table's records of RPS `antigo` to number 1. COBRANCA
    // records whose NUM_DUP does not begin with six digits are not an
    // RPS's and are skipped.
    Status atualizaOutrosReg(TabelaRelacionada tabela, double antigo);

private:
    // What holds number 1 ("é de outra RPS em SINFSERV", "tem serviços em
    // SISERNSV", ...), or empty when it is free.
    Status NumeroUmOcupado(std::string* dono);
    Status Cancela(const std::string& no_reg, const std::function<Status()>& recarrega_lista);

    ContextoAjuste ctx_;
    PostagemEstoque* estoque_;
};

}  // namespace zv
