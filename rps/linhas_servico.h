// LinhasServicoRps: the service lines of one RPS in the adjustment window
// (DetalhaNFS), changed in memory and written on confirm with the new RPS
// total.
//
// The lines live in an in-memory copy of SISERNSV (cdsAuxSiServNSV),
// loaded once per window and filtered to the open RPS; a line is identified
// by NO_REG, CODIGO_NFP and COMPL when changes are written back. Adding,
// changing and removing lines only log changes in the copy; btnConfirmaClick
// writes them all, then saves the RPS total, which rewrites its stock
// movements (PostagemEstoque).
//
// Totals:
//   line     VR_TOTAL   = VALOR x QTDE - VRDESCONTO   (the line discount is in it)
//   RPS      VRTOTAL_NF = sum of the lines' VR_TOTAL - VR_DESC of the RPS
// Lines of totals 25 and 40, discounts 5 and 0, VR_DESC 2: 63.
//
// When a change cannot be written, the operator is told which and why, no
// total is saved, and the detail stays open with the changes still pending.
//
// Lines are addressed by their position among the open RPS's visible lines
// (0 = first), as the grid shows them.
#pragma once

#include <memory>
#include <string>

#include "data/sql/copy/mem_copy.h"
#include "data/util/status.h"
#include "rps/contexto_ajuste.h"
#include "rps/pesquisa_rps.h"

namespace zv {

class CancelamentoRps;
class PostagemEstoque;

// The line edit panel's fields (PnlInsertProd).
struct LinhaPainel {
    std::string codigo;       // CODIGO_NFP as typed
    std::string complemento;  // COMPL
    double qtde = 0;
    double valor = 0;         // unit value
    double desconto = 0;      // VRDESCONTO, an amount
    // Numbers the window could not read (typed text that is no number) are
    // NaN here, so that they are refused rather than taken as zero.
};

// The panel field that gets the focus after a refusal.
enum class CampoPainel { kNenhum, kProduto, kComplemento, kQtde, kValorUnit, kDesconto };

class LinhasServicoRps {
public:
    // What the window does after a key on the lines grid.
    enum class AcaoTecla {
        kNada,            // a refusal was shown, or No was answered
        kAbrePainel,      // Insert/Enter: show the panel with *painel
        kFocaConfirma,    // a line was removed (pending): focus btnConfirma
        kRpsCancelada,    // the only line's RPS was cancelled: hide the detail, reload the list
    };
    // What the window does after btnConfirmaClick or btnSairClick.
    enum class AcaoDetalhe {
        kFechaDetalhe,    // hide the detail, focus the RPS grid; after a save, reload the list
        kPermanece,       // keep the detail open (a refusal or failure was shown)
    };

    // Pointers are not owned and must outlive this object.
    LinhasServicoRps(const ContextoAjuste& ctx, CancelamentoRps* cancelamento, PostagemEstoque* estoque)
        : ctx_(ctx), cancelamento_(cancelamento), estoque_(estoque) {}

    // Opens the lines of the RPS of list row `rps`. Loads SISERNSV the
    // first time; afterwards only filters the copy.
    Status DetalhaNFS(const LinhaListaRps& rps);

    // Forgets the loaded copy when it holds no pending change, so that the
    // next DetalhaNFS reads SISERNSV again; for after a cancellation or
    // renumbering from the list, which write SISERNSV directly. Returns
    // whether it did.
    bool LiberaCopia();

    // The copy the lines grid shows (filtered to the open RPS); null before
    // the first DetalhaNFS.
    sql::MemCopy* linhas() { return linhas_.get(); }
    // Number of visible lines of the open RPS.
    size_t QuantidadeLinhas() const;

    // --- Keys on the lines grid (cxGridDBTableView1KeyDown) --------------
    // Delete on line `linha`: refusals for an authorised or cancelled RPS;
    // otherwise sets the changed flag and asks; Yes removes the line, or,
    // when it is the RPS's only one, asks whether to cancel the RPS and
    // does so (apagaRegistro).
    Status TeclaDelete(size_t linha, AcaoTecla* acao);
    // Insert: a new line in the panel (empty *painel), unless the RPS is
    // authorised or cancelled.
    AcaoTecla TeclaInsert(LinhaPainel* painel);
    // Enter on line `linha`: the panel with that line, unless the RPS is
    // authorised or cancelled.
    Status TeclaEnter(size_t linha, LinhaPainel* painel, AcaoTecla* acao);

    // --- The panel ------------------------------------------------------
    // dbedtProdExit: the typed code trimmed and right-aligned in five
    // characters ("12" -> "   12"; "" stays ""), and ITEM's description
    // of it ("" when ITEM does not hold it; such a code is not refused).
    Status dbedtProdExit(const std::string& digitado, std::string* codigo, std::string* descricao);
    // Line total on leaving the unit value or the discount.
    static double TotalLinha(double qtde, double valor, double desconto);

    // btnGravaProdClick: checks the panel and posts the line into the copy
    // (VR_TOTAL computed from the panel's values). Refusals, shown in a
    // message box titled "ZaVerovod Informa ?": "Serviço Inválido" (also
    // for a code longer than the field's 5 characters), " Quantidade
    // Inválida", "Custo Serviço Inválido", "Desconto Inválido" (negative or
    // not a number), "Serviço não pode ter valor total negativo.", "Serviço
    // já cadastro na RPS." when the same item and complement are on this RPS
    // already, and the copy's own refusal (a number or text that does not
    // fit its field, a character Windows-1252 lacks) naming the field.
    // true when posted (the panel closes); otherwise *foco names the field
    // to focus and the panel stays open.
    bool btnGravaProdClick(const LinhaPainel& painel, CampoPainel* foco);
    // btnCancelaProdClick: drops the panel's line; clears the changed flag
    // unless lines posted earlier are still pending.
    void btnCancelaProdClick();
    bool painel_aberto() const { return painel_ != Painel::kFechado; }

    // --- The bottom bar --------------------------------------------------
    // btnConfirmaClick: a line still in the panel is saved first, with the
    // checks of btnGravaProdClick (a refusal stops here). Then every
    // pending change is written to SISERNSV; if any fails, the failures are
    // shown and nothing else happens (kPermanece). Otherwise the RPS's
    // VRTOTAL_NF is saved and its movements rewritten; the changed flag is
    // cleared. A table error while saving the total is returned (the
    // detail stays open). The RPS's SINFSERV record is locked before any
    // line is written, so when another program holds it the lock error is
    // returned with nothing written and the changes still pending; it is
    // held again while the movements are rewritten, so a cancellation of
    // the RPS in another program runs wholly before or after the rewrite.
    // Before any line is written the rewrite's numbering is checked
    // (PostagemEstoque::ConfereNumeracao): when the company's movement
    // numbers are exhausted or the last one is no number, that error is
    // returned, nothing is written and the changes stay pending.
    Status btnConfirmaClick(const LinhaPainel* painel, AcaoDetalhe* acao);
    // btnSairClick: with the changed flag set asks "Deseja gravar o
    // registro ?": Yes confirms, No discards every pending change.
    Status btnSairClick(AcaoDetalhe* acao);

private:
    enum class Painel { kFechado, kInclusao, kAlteracao };

    bool Autorizada() const { return rps_.nfes == "H" || rps_.nfes == "P"; }
    bool Cancelada() const { return rps_.nf_can == "S"; }
    Status VaiParaLinha(size_t linha);
    Status PreenchePainel(LinhaPainel* painel);
    // Whether another visible line of the RPS has this item and complement.
    Status Duplicada(const std::string& codigo, const std::string& complemento, bool* duplicada);
    // On failure *foco names the field the copy refused.
    Status GravaLinha(const LinhaPainel& painel, const std::string& codigo, CampoPainel* foco);
    void Recusa(const std::string& texto);

    ContextoAjuste ctx_;
    CancelamentoRps* cancelamento_;
    PostagemEstoque* estoque_;
    std::unique_ptr<sql::MemCopy> linhas_;
    LinhaListaRps rps_;
    double no_reg_ = 0;
    Painel painel_ = Painel::kFechado;
    size_t linha_painel_ = 0;  // the line being changed (kAlteracao)
};

}  // namespace zv
