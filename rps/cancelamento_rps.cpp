#include "rps/cancelamento_rps.h"

#include <memory>
#include <vector>

#include "data/helpers/helpers.h"
#include "rps/portas_ajuste.h"
#include "rps/postagem_estoque.h"
#include "rps/tabelas_rps.h"

namespace zv {
namespace {

const char* const kTituloAlerta = "ZAVerovod Informa !";
const char* const kTituloPergunta = "QZTAVU INFORMA !";
const char* const kPerguntaApagar =
    "Estes registro será apagado do sistema.\r\n      Deseja realizar esta operação ?";
const char* const kFalhaOperacao = "Não vou possível realizar a operação.";

const char* NomeTabela(TabelaRelacionada t) {
    switch (t) {
        case TabelaRelacionada::kSisernsv: return "SISERNSV";
        case TabelaRelacionada::kMovim: return "MOVIM";
        case TabelaRelacionada::kSirbmov: return "SIRBMOV";
        case TabelaRelacionada::kCobranca: return "COBRANCA";
    }
    return "";
}

// The first six characters of NUM_DUP when they are six digits.
bool NumeroDaCobranca(const std::string& num_dup, double* no_reg) {
    if (num_dup.size() < 6) return false;
    double v = 0;
    for (size_t i = 0; i < 6; ++i) {
        char c = num_dup[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *no_reg = v;
    return true;
}

// Marks every record visible under `filtro` deleted.
Status ApagaFiltrados(Table* t, const std::string& filtro) {
    ZV_RETURN_IF_ERROR(t->SetFilter(filtro));
    ZV_RETURN_IF_ERROR(t->SetFiltered(true));
    ZV_RETURN_IF_ERROR(t->First());
    while (!t->Eof()) ZV_RETURN_IF_ERROR(t->Delete());
    ZV_RETURN_IF_ERROR(t->SetFiltered(false));
    return t->SetFilter("");
}

// The physical numbers of the records visible under `filtro`, the filter
// removed afterwards: the records are then changed by number, so a change
// that takes one out of the filter cannot disturb the walk.
Status RegistrosFiltrados(Table* t, const std::string& filtro, std::vector<uint32_t>* out) {
    ZV_RETURN_IF_ERROR(t->SetFilter(filtro));
    ZV_RETURN_IF_ERROR(t->SetFiltered(true));
    ZV_RETURN_IF_ERROR(t->First());
    while (!t->Eof()) {
        out->push_back(t->RecNo());
        ZV_RETURN_IF_ERROR(t->Next());
    }
    ZV_RETURN_IF_ERROR(t->SetFiltered(false));
    return t->SetFilter("");
}

Status PostaCampo(Table* t, const char* campo, const Value& valor) {
    ZV_RETURN_IF_ERROR(t->Edit());
    Status s = t->SetValue(campo, valor);
    if (s.ok()) s = t->Post();
    if (!s.ok()) t->Cancel();
    return s;
}

}  // namespace

CancelamentoRps::Resultado CancelamentoRps::CancelaDaLista(const std::string& no_reg, const std::string& nf_can,
                                                           const std::function<Status()>& recarrega_lista) {
    double numero = 0;
    if (!LeNumeroRegistro(no_reg, &numero)) return Resultado::kNada;
    if (nf_can == "S") {
        ctx_.ui->Alerta(kTituloAlerta, "RPS já cancelada anteriormente", 2, 4);
        if (ctx_.emite_nfse) ctx_.transmissor->Cancela(no_reg);
        return Resultado::kJaCancelada;
    }
    if (!ctx_.ui->Pergunta(kTituloPergunta, kPerguntaApagar)) return Resultado::kNada;
    Status s = Cancela(no_reg, recarrega_lista);
    if (!s.ok()) {
        ctx_.ui->Mensagem("", std::string(kFalhaOperacao) + "\r" + s.message(), IconeMensagem::kNenhum);
        return Resultado::kFalhou;
    }
    return Resultado::kCancelada;
}

Status CancelamentoRps::Cancela(const std::string& no_reg, const std::function<Status()>& recarrega_lista) {
    double numero = 0;
    LeNumeroRegistro(no_reg, &numero);
    {
        std::unique_ptr<Table> notas;
        ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "SINFSERV", {"NO_REG"}, &notas));
        bool achou = false;
        ZV_RETURN_IF_ERROR(notas->Locate("NO_REG", Value::Number(numero), &achou));
        if (!achou) return Status::NotFound("A RPS " + NumeroRegistro(numero) + " não existe mais em SINFSERV.");
    }
    // A cancellation that apagaRegistro would refuse is not sent to the
    // transmitter either.
    ZV_RETURN_IF_ERROR(estoque_->ConfereNumeracao(numero, 0));
    if (ctx_.emite_nfse) ctx_.transmissor->Cancela(no_reg);
    ZV_RETURN_IF_ERROR(apagaRegistro(no_reg));
    ++ctx_.estado->cancelamentos;
    if (ctx_.total_registros_rps == uint32_t(ctx_.estado->cancelamentos + 1)) {
        std::string recusa;
        ZV_RETURN_IF_ERROR(atualizaNFS(&recusa));
        if (!recusa.empty()) ctx_.ui->Mensagem(kTituloAlerta, recusa, IconeMensagem::kAviso);
    }
    if (recarrega_lista) ZV_RETURN_IF_ERROR(recarrega_lista());
    ctx_.ui->Alerta(kTituloAlerta, "RPS cancelada com sucesso!", 3, 2);
    return Status::OK();
}

Status CancelamentoRps::apagaRegistro(const std::string& no_reg, bool* encontrada) {
    if (encontrada) *encontrada = false;
    double numero = 0;
    if (!LeNumeroRegistro(no_reg, &numero)) return Status::OK();

    std::unique_ptr<Table> notas;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "SINFSERV", {"NO_REG", "NF_CAN"}, &notas));
    bool achou = false;
    ZV_RETURN_IF_ERROR(notas->Locate("NO_REG", Value::Number(numero), &achou));
    if (!achou) return Status::OK();
    if (encontrada) *encontrada = true;

    // The RPS's record is held from here to its post: when another program
    // holds it, the lock error comes before any related record is touched,
    // and no other cancellation or confirm of this RPS runs meanwhile.
    ZV_RETURN_IF_ERROR(notas->Edit());
    // The post below rewrites the RPS's movements. It appends none (the
    // lines are deleted here, or, for SINF019, every movement is), but it
    // reads the last movement number: one it cannot read stops the
    // cancellation now, before anything is written.
    Status s = estoque_->ConfereNumeracao(numero, 0);
    if (!s.ok()) {
        notas->Cancel();
        return s;
    }
    std::string tiponf;
    s = LeTipoNF(ctx_.pasta, &tiponf);
    if (s.ok() && tiponf != kTipoNfMantemCanceladas) s = deletaGeral(TabelaRelacionada::kSisernsv, numero);
    if (s.ok()) s = deletaGeral(TabelaRelacionada::kMovim, numero);
    if (s.ok()) s = deletaGeral(TabelaRelacionada::kSirbmov, numero);
    if (s.ok()) s = deletaGeral(TabelaRelacionada::kCobranca, numero);
    if (s.ok()) s = notas->SetText("NF_CAN", "S");
    if (s.ok()) s = notas->Post();
    if (!s.ok()) {
        notas->Cancel();
        return s;
    }
    notas.reset();
    return estoque_->IBDSinfServAfterPost(numero);
}

Status CancelamentoRps::deletaGeral(TabelaRelacionada tabela, double no_reg) {
    const std::string numero = NumeroRegistro(no_reg);
    std::unique_ptr<Table> t;
    switch (tabela) {
        case TabelaRelacionada::kSisernsv:
            ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "SISERNSV", {"NO_REG"}, &t));
            return ApagaFiltrados(t.get(), "NO_REG=" + numero);
        case TabelaRelacionada::kMovim: {
            std::string tiponf;
            ZV_RETURN_IF_ERROR(LeTipoNF(ctx_.pasta, &tiponf));
            std::string filtro = "NO_REG=" + numero + " .AND. TIPO_REG=16";
            if (tiponf != kTipoNfMantemCanceladas) filtro += " .AND. TIPOMOV='0098'";
            ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "MOVIM", {"NO_REG", "TIPOMOV", "TIPO_REG"}, &t));
            return ApagaFiltrados(t.get(), filtro);
        }
        case TabelaRelacionada::kSirbmov:
            ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "SIRBMOV", {"NO_REG", "TIPO_REG"}, &t));
            return ApagaFiltrados(t.get(), "NO_REG=" + numero + " .AND. TIPO_REG=16");
        case TabelaRelacionada::kCobranca: {
            ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "COBRANCA", {"NUM_DUP"}, &t));
            const std::string prefixo = StrZero(no_reg, 6, 0);
            ZV_RETURN_IF_ERROR(t->First());
            while (!t->Eof()) {
                std::string num_dup;
                ZV_RETURN_IF_ERROR(t->GetText("NUM_DUP", &num_dup));
                if (num_dup.size() >= 6 && num_dup.compare(0, 6, prefixo) == 0)
                    ZV_RETURN_IF_ERROR(t->Delete());
                else
                    ZV_RETURN_IF_ERROR(t->Next());
            }
            return Status::OK();
        }
    }
    return Status::InvalidArgument(std::string("Tabela desconhecida: ") + NomeTabela(tabela));
}

namespace {

// Whether any live record of `t` is visible under `filtro`; the filter is
// removed afterwards.
Status HaFiltrados(Table* t, const std::string& filtro, bool* ha) {
    ZV_RETURN_IF_ERROR(t->SetFilter(filtro));
    ZV_RETURN_IF_ERROR(t->SetFiltered(true));
    ZV_RETURN_IF_ERROR(t->First());
    *ha = !t->Eof();
    ZV_RETURN_IF_ERROR(t->SetFiltered(false));
    return t->SetFilter("");
}

}  // namespace

Status CancelamentoRps::NumeroUmOcupado(std::string* dono) {
    dono->clear();
    {
        std::unique_ptr<Table> notas;
        ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "SINFSERV", {"NO_REG"}, &notas));
        bool achou = false;
        ZV_RETURN_IF_ERROR(notas->Locate("NO_REG", Value::Number(1), &achou));
        if (achou) {
            *dono = "é de outra RPS em SINFSERV";
            return Status::OK();
        }
    }
    const struct {
        const char* tabela;
        std::vector<std::string> campos;
        const char* filtro;
        const char* o_que;
    } relacionadas[] = {
        {"SISERNSV", {"NO_REG"}, "NO_REG=1", "tem serviços em SISERNSV"},
        {"MOVIM", {"NO_REG", "TIPO_REG"}, "NO_REG=1 .AND. TIPO_REG=16", "tem movimentos de estoque em MOVIM"},
        {"SIRBMOV", {"NO_REG", "TIPO_REG"}, "NO_REG=1 .AND. TIPO_REG=16", "tem contas a receber em SIRBMOV"},
    };
    for (const auto& r : relacionadas) {
        std::unique_ptr<Table> t;
        ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, r.tabela, r.campos, &t));
        bool ha = false;
        ZV_RETURN_IF_ERROR(HaFiltrados(t.get(), r.filtro, &ha));
        if (ha) {
            *dono = r.o_que;
            return Status::OK();
        }
    }
    std::unique_ptr<Table> cobranca;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "COBRANCA", {"NUM_DUP"}, &cobranca));
    ZV_RETURN_IF_ERROR(cobranca->First());
    while (!cobranca->Eof()) {
        std::string num_dup;
        double numero = 0;
        ZV_RETURN_IF_ERROR(cobranca->GetText("NUM_DUP", &num_dup));
        if (NumeroDaCobranca(num_dup, &numero) && numero == 1) {
            *dono = "tem cobranças em COBRANCA";
            return Status::OK();
        }
        ZV_RETURN_IF_ERROR(cobranca->Next());
    }
    return Status::OK();
}

Status CancelamentoRps::atualizaNFS(std::string* recusa) {
    recusa->clear();
    double antigo = 0;
    {
        std::unique_ptr<Table> notas;
        ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "SINFSERV", {"NO_REG"}, &notas));
        ZV_RETURN_IF_ERROR(notas->First());
        if (notas->Eof()) return Status::OK();
        ZV_RETURN_IF_ERROR(notas->GetNumber("NO_REG", &antigo));
        if (antigo == 1) return Status::OK();
        // The record is held while number 1 is looked for, so what is
        // found still holds when it is written.
        ZV_RETURN_IF_ERROR(notas->Edit());
        std::string dono;
        Status s = NumeroUmOcupado(&dono);
        if (s.ok() && !dono.empty()) {
            notas->Cancel();
            *recusa = "A RPS " + NumeroRegistro(antigo) + " não foi renumerada para 1, porque o número 1 já " + dono +
                      ".";
            return Status::OK();
        }
        if (s.ok()) s = notas->SetValue("NO_REG", Value::Number(1));
        if (s.ok()) s = notas->Post();
        if (!s.ok()) {
            notas->Cancel();
            return s;
        }
    }
    for (TabelaRelacionada t : {TabelaRelacionada::kCobranca, TabelaRelacionada::kSisernsv,
                                TabelaRelacionada::kMovim, TabelaRelacionada::kSirbmov})
        ZV_RETURN_IF_ERROR(atualizaOutrosReg(t, antigo));
    return Status::OK();
}

Status CancelamentoRps::atualizaOutrosReg(TabelaRelacionada tabela, double antigo) {
    const std::string numero = NumeroRegistro(antigo);
    std::unique_ptr<Table> t;
    std::string filtro;
    switch (tabela) {
        case TabelaRelacionada::kSisernsv:
            ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "SISERNSV", {"NO_REG"}, &t));
            filtro = "NO_REG=" + numero;
            break;
        case TabelaRelacionada::kMovim:
            ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "MOVIM", {"NO_REG", "TIPOMOV", "TIPO_REG"}, &t));
            filtro = "NO_REG=" + numero + " .AND. TIPO_REG=16 .AND. TIPOMOV='0098'";
            break;
        case TabelaRelacionada::kSirbmov:
            ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "SIRBMOV", {"NO_REG", "TIPO_REG"}, &t));
            filtro = "NO_REG=" + numero + " .AND. TIPO_REG=16";
            break;
        case TabelaRelacionada::kCobranca: {
            ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "COBRANCA", {"NUM_DUP"}, &t));
            std::vector<std::pair<uint32_t, std::string>> mudar;
            ZV_RETURN_IF_ERROR(t->First());
            while (!t->Eof()) {
                std::string num_dup;
                double dono = 0;
                ZV_RETURN_IF_ERROR(t->GetText("NUM_DUP", &num_dup));
                if (NumeroDaCobranca(num_dup, &dono) && dono == antigo)
                    mudar.emplace_back(t->RecNo(), "000001" + num_dup.substr(6, 1));
                ZV_RETURN_IF_ERROR(t->Next());
            }
            for (const auto& [recno, novo] : mudar) {
                ZV_RETURN_IF_ERROR(t->Go(recno));
                ZV_RETURN_IF_ERROR(PostaCampo(t.get(), "NUM_DUP", Value::Text(novo)));
            }
            return Status::OK();
        }
    }
    std::vector<uint32_t> registros;
    ZV_RETURN_IF_ERROR(RegistrosFiltrados(t.get(), filtro, &registros));
    for (uint32_t recno : registros) {
        ZV_RETURN_IF_ERROR(t->Go(recno));
        ZV_RETURN_IF_ERROR(PostaCampo(t.get(), "NO_REG", Value::Number(1)));
    }
    return Status::OK();
}

}  // namespace zv
