#include "rps/linhas_servico.h"

#include <functional>

#include "data/helpers/helpers.h"
#include "rps/cancelamento_rps.h"
#include "rps/portas_ajuste.h"
#include "rps/postagem_estoque.h"
#include "rps/tabelas_rps.h"

namespace zv {
namespace {

const char* const kTituloRecusa = "ZAVerovod Informa !";
const char* const kTituloPainel = "ZaVerovod Informa ?";
const char* const kTituloApagar = "QZTAVU INFORMA 1";
const char* const kAutorizada = "RPS autorizada, não é possivel alterar seus dados.";
const char* const kAutorizadaInsert = "RPS  autorizada, não é possivel alterar seus dados.";
const char* const kCancelada = "RPS cancelada, não é possivel alterar seus dados.";
const char* const kJaCadastrado = "Serviço já cadastro na RPS.";

// Characters of a UTF-8 text (continuation bytes not counted).
size_t ContaCaracteres(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::string Aparado(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string SemBrancosFinais(const std::string& s) {
    size_t b = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(0, b + 1);
}

const char* NomeMudanca(sql::ApplyFailure::Kind k) {
    switch (k) {
        case sql::ApplyFailure::Kind::kInsert: return "Inclusão";
        case sql::ApplyFailure::Kind::kDelete: return "Exclusão";
        default: return "Alteração";
    }
}

}  // namespace

void LinhasServicoRps::Recusa(const std::string& texto) { ctx_.ui->Alerta(kTituloRecusa, texto, 3, 4); }

Status LinhasServicoRps::DetalhaNFS(const LinhaListaRps& rps) {
    double numero = 0;
    if (!LeNumeroRegistro(rps.no_reg, &numero))
        return Status::InvalidArgument("Número de lançamento inválido: '" + TrechoDigitado(rps.no_reg) + "'");
    if (!linhas_) {
        ZV_RETURN_IF_ERROR(
            sql::MemCopy::FromTable(ctx_.pasta, "SISERNSV", {"NO_REG", "CODIGO_NFP", "COMPL"}, &linhas_));
    }
    ZV_RETURN_IF_ERROR(linhas_->SetFilter("no_reg=" + NumeroRegistro(numero)));
    ZV_RETURN_IF_ERROR(linhas_->SetFiltered(true));
    linhas_->First();
    rps_ = rps;
    no_reg_ = numero;
    painel_ = Painel::kFechado;
    return Status::OK();
}

bool LinhasServicoRps::LiberaCopia() {
    if (linhas_ && linhas_->ChangeCount() > 0) return false;
    linhas_.reset();
    painel_ = Painel::kFechado;
    return true;
}

size_t LinhasServicoRps::QuantidadeLinhas() const { return linhas_ ? linhas_->RecordCount() : 0; }

Status LinhasServicoRps::VaiParaLinha(size_t linha) {
    if (!linhas_) return Status::InvalidArgument("Nenhuma RPS aberta");
    linhas_->First();
    for (size_t i = 0; i < linha && !linhas_->Eof(); ++i) linhas_->Next();
    if (linhas_->Eof()) return Status::InvalidArgument("A RPS não tem a linha " + std::to_string(linha + 1));
    return Status::OK();
}

Status LinhasServicoRps::TeclaDelete(size_t linha, AcaoTecla* acao) {
    *acao = AcaoTecla::kNada;
    if (Cancelada()) {
        Recusa(kCancelada);
        return Status::OK();
    }
    if (Autorizada()) {
        Recusa(kAutorizada);
        return Status::OK();
    }
    const size_t quantas = QuantidadeLinhas();
    if (linha >= quantas) return Status::OK();
    ctx_.estado->alterado = true;
    if (!ctx_.ui->Pergunta(kTituloApagar,
                           "Este serviço será apagado do sistema.\r\n      Deseja realizar esta operação ?"))
        return Status::OK();
    if (quantas > 1) {
        ZV_RETURN_IF_ERROR(VaiParaLinha(linha));
        ZV_RETURN_IF_ERROR(linhas_->Delete());
        *acao = AcaoTecla::kFocaConfirma;
        return Status::OK();
    }
    if (!ctx_.ui->Pergunta(kTituloApagar, "Esta NF serviço ficará sem produtos.\r\n      Deseja excluí-la ?"))
        return Status::OK();
    ZV_RETURN_IF_ERROR(cancelamento_->apagaRegistro(rps_.no_reg));
    // The cancellation wrote SISERNSV directly: reload the copy when no
    // change of another RPS is pending in it.
    if (LiberaCopia()) ctx_.estado->alterado = false;
    painel_ = Painel::kFechado;
    *acao = AcaoTecla::kRpsCancelada;
    return Status::OK();
}

LinhasServicoRps::AcaoTecla LinhasServicoRps::TeclaInsert(LinhaPainel* painel) {
    if (Autorizada()) {
        Recusa(kAutorizadaInsert);
        return AcaoTecla::kNada;
    }
    if (Cancelada()) {
        Recusa(kCancelada);
        return AcaoTecla::kNada;
    }
    *painel = LinhaPainel();
    painel_ = Painel::kInclusao;
    return AcaoTecla::kAbrePainel;
}

Status LinhasServicoRps::PreenchePainel(LinhaPainel* painel) {
    LinhaPainel p;
    ZV_RETURN_IF_ERROR(linhas_->GetText("CODIGO_NFP", &p.codigo));
    ZV_RETURN_IF_ERROR(linhas_->GetText("COMPL", &p.complemento));
    ZV_RETURN_IF_ERROR(linhas_->GetNumber("QTDE", &p.qtde));
    ZV_RETURN_IF_ERROR(linhas_->GetNumber("VALOR", &p.valor));
    ZV_RETURN_IF_ERROR(linhas_->GetNumber("VRDESCONTO", &p.desconto));
    *painel = p;
    return Status::OK();
}

Status LinhasServicoRps::TeclaEnter(size_t linha, LinhaPainel* painel, AcaoTecla* acao) {
    *acao = AcaoTecla::kNada;
    if (Autorizada()) {
        Recusa(kAutorizada);
        return Status::OK();
    }
    if (Cancelada()) {
        Recusa(kCancelada);
        return Status::OK();
    }
    if (linha >= QuantidadeLinhas()) return Status::OK();
    ZV_RETURN_IF_ERROR(VaiParaLinha(linha));
    ZV_RETURN_IF_ERROR(PreenchePainel(painel));
    painel_ = Painel::kAlteracao;
    linha_painel_ = linha;
    *acao = AcaoTecla::kAbrePainel;
    return Status::OK();
}

Status LinhasServicoRps::dbedtProdExit(const std::string& digitado, std::string* codigo, std::string* descricao) {
    const std::string t = Aparado(digitado);
    codigo->clear();
    descricao->clear();
    if (t.empty()) return Status::OK();
    if (ContaCaracteres(t) > 5) {
        // Kept as typed: padl would cut it to another service's code.
        *codigo = t;
        return Status::InvalidArgument("Serviço Inválido: o código tem no máximo 5 caracteres.");
    }
    *codigo = padl(t, 5);
    std::unique_ptr<Table> item;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "ITEM", {"CODITEM", "DESCRICAO"}, &item));
    bool achou = false;
    ZV_RETURN_IF_ERROR(item->Locate("CODITEM", Value::Text(*codigo), &achou));
    if (achou) ZV_RETURN_IF_ERROR(item->GetText("DESCRICAO", descricao));
    return Status::OK();
}

double LinhasServicoRps::TotalLinha(double qtde, double valor, double desconto) {
    return static_cast<double>(static_cast<long double>(valor) * qtde - desconto);
}

Status LinhasServicoRps::Duplicada(const std::string& codigo, const std::string& complemento, bool* duplicada) {
    *duplicada = false;
    size_t i = 0;
    for (linhas_->First(); !linhas_->Eof(); linhas_->Next(), ++i) {
        if (painel_ == Painel::kAlteracao && i == linha_painel_) continue;
        std::string c, k;
        ZV_RETURN_IF_ERROR(linhas_->GetText("CODIGO_NFP", &c));
        ZV_RETURN_IF_ERROR(linhas_->GetText("COMPL", &k));
        if (c == codigo && SemBrancosFinais(k) == SemBrancosFinais(complemento)) {
            *duplicada = true;
            break;
        }
    }
    return Status::OK();
}

Status LinhasServicoRps::GravaLinha(const LinhaPainel& painel, const std::string& codigo, CampoPainel* foco) {
    *foco = CampoPainel::kProduto;
    if (painel_ == Painel::kAlteracao) {
        ZV_RETURN_IF_ERROR(VaiParaLinha(linha_painel_));
        ZV_RETURN_IF_ERROR(linhas_->Edit());
    } else {
        ZV_RETURN_IF_ERROR(linhas_->Append());
    }
    Status s;
    if (painel_ == Painel::kInclusao) {
        s = linhas_->SetNumber("NO_REG", no_reg_);
        if (s.ok()) s = linhas_->SetNumber("TIPO_REG", 16);
    }
    // Each field in turn; the first the copy refuses names the panel field.
    const struct {
        CampoPainel campo;
        std::function<Status()> grava;
    } campos[] = {
        {CampoPainel::kProduto, [&] { return linhas_->SetText("CODIGO_NFP", codigo); }},
        {CampoPainel::kComplemento, [&] { return linhas_->SetText("COMPL", painel.complemento); }},
        {CampoPainel::kQtde, [&] { return linhas_->SetNumber("QTDE", painel.qtde); }},
        {CampoPainel::kValorUnit, [&] { return linhas_->SetNumber("VALOR", painel.valor); }},
        {CampoPainel::kDesconto, [&] { return linhas_->SetNumber("VRDESCONTO", painel.desconto); }},
        {CampoPainel::kValorUnit,
         [&] { return linhas_->SetNumber("VR_TOTAL", TotalLinha(painel.qtde, painel.valor, painel.desconto)); }},
    };
    for (const auto& c : campos) {
        if (!s.ok()) break;
        s = c.grava();
        if (!s.ok()) *foco = c.campo;
    }
    if (s.ok()) s = linhas_->Post();
    if (!s.ok()) linhas_->Cancel();
    return s;
}

bool LinhasServicoRps::btnGravaProdClick(const LinhaPainel& painel, CampoPainel* foco) {
    *foco = CampoPainel::kNenhum;
    if (!linhas_ || painel_ == Painel::kFechado) return false;
    const std::string t = Aparado(painel.codigo);
    if (t.empty()) {
        ctx_.ui->Mensagem(kTituloPainel, "Serviço Inválido", IconeMensagem::kPergunta);
        *foco = CampoPainel::kProduto;
        return false;
    }
    if (ContaCaracteres(t) > 5) {
        // padl would cut the code to another service's code.
        ctx_.ui->Mensagem(kTituloPainel, "Serviço Inválido: o código tem no máximo 5 caracteres.",
                          IconeMensagem::kPergunta);
        *foco = CampoPainel::kProduto;
        return false;
    }
    if (!(painel.qtde > 0)) {
        ctx_.ui->Mensagem(kTituloPainel, " Quantidade Inválida", IconeMensagem::kPergunta);
        *foco = CampoPainel::kQtde;
        return false;
    }
    if (!(painel.valor > 0)) {
        ctx_.ui->Mensagem(kTituloPainel, "Custo Serviço Inválido", IconeMensagem::kPergunta);
        *foco = CampoPainel::kValorUnit;
        return false;
    }
    if (!(painel.desconto >= 0)) {
        ctx_.ui->Mensagem(kTituloPainel, "Desconto Inválido", IconeMensagem::kPergunta);
        *foco = CampoPainel::kDesconto;
        return false;
    }
    if (TotalLinha(painel.qtde, painel.valor, painel.desconto) < 0) {
        ctx_.ui->Mensagem(kTituloPainel, "Serviço não pode ter valor total negativo.", IconeMensagem::kPergunta);
        *foco = CampoPainel::kValorUnit;
        return false;
    }
    const std::string codigo = padl(t, 5);
    bool duplicada = false;
    Status s = Duplicada(codigo, painel.complemento, &duplicada);
    if (s.ok() && duplicada) {
        ctx_.ui->Mensagem(kTituloPainel,
                          std::string(kJaCadastrado) + "\r         O serviço " + t +
                              " com este complemento já está nesta RPS.",
                          IconeMensagem::kPergunta);
        *foco = CampoPainel::kProduto;
        return false;
    }
    CampoPainel recusado = CampoPainel::kProduto;
    if (s.ok()) s = GravaLinha(painel, codigo, &recusado);
    if (!s.ok()) {
        ctx_.ui->Mensagem(kTituloPainel, s.message(), IconeMensagem::kPergunta);
        *foco = recusado;
        return false;
    }
    painel_ = Painel::kFechado;
    ctx_.estado->alterado = true;
    return true;
}

void LinhasServicoRps::btnCancelaProdClick() {
    painel_ = Painel::kFechado;
    // Lines posted earlier and not yet confirmed keep the flag set, so that
    // leaving still asks: they are never written later under another RPS's
    // confirm, without their own total and movements.
    ctx_.estado->alterado = linhas_ && linhas_->ChangeCount() > 0;
}

Status LinhasServicoRps::btnConfirmaClick(const LinhaPainel* painel, AcaoDetalhe* acao) {
    *acao = AcaoDetalhe::kPermanece;
    if (!linhas_) return Status::InvalidArgument("Nenhuma RPS aberta");
    if (painel_ != Painel::kFechado) {
        CampoPainel foco;
        if (painel && !btnGravaProdClick(*painel, &foco)) return Status::OK();
        painel_ = Painel::kFechado;
    }

    // The RPS's record is held before any line is written: when another
    // program holds it, the lock error is returned, nothing is written and
    // the changes stay pending.
    std::unique_ptr<Table> notas;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(ctx_.pasta, "SINFSERV", {"NO_REG", "VR_DESC", "VRTOTAL_NF"}, &notas));
    bool achou = false;
    ZV_RETURN_IF_ERROR(notas->Locate("NO_REG", Value::Number(no_reg_), &achou));
    if (achou) ZV_RETURN_IF_ERROR(notas->Edit());

    // The save rewrites the RPS's movements from its lines: when they could
    // not be numbered (the company's numbering exhausted, a last number
    // that is no number), nothing is written and the changes stay pending.
    const size_t linhas_apos = QuantidadeLinhas();
    if (achou && linhas_apos > 0) {
        Status numeracao = estoque_->ConfereNumeracao(no_reg_, linhas_apos);
        if (!numeracao.ok()) {
            notas->Cancel();
            return numeracao;
        }
    }

    sql::ApplyReport relatorio;
    linhas_->ApplyUpdates(&relatorio);
    linhas_->First();
    if (!relatorio.failures.empty()) {
        notas->Cancel();
        std::string texto =
            "Não foi possível gravar estas alterações dos serviços; o total da RPS não foi gravado e "
            "elas continuam pendentes:";
        for (const sql::ApplyFailure& f : relatorio.failures)
            texto += "\r" + std::string(NomeMudanca(f.kind)) + " (" + f.key + "): " + f.status.message();
        ctx_.ui->Mensagem("ZAVEROVOD INFORMA !!!", texto, IconeMensagem::kErro);
        return Status::OK();
    }

    // The total from the lines as SISERNSV now holds them.
    const std::string numero = NumeroRegistro(no_reg_);
    double soma = 0;
    size_t quantas = 0;
    Status s;
    {
        std::unique_ptr<Table> sisernsv;
        s = AbreTabelaRps(ctx_.pasta, "SISERNSV", {"NO_REG", "VR_TOTAL"}, &sisernsv);
        if (s.ok()) s = sisernsv->SetFilter("NO_REG=" + numero);
        if (s.ok()) s = sisernsv->SetFiltered(true);
        if (s.ok()) s = sisernsv->First();
        while (s.ok() && !sisernsv->Eof()) {
            double v = 0;
            s = sisernsv->GetNumber("VR_TOTAL", &v);
            soma += v;
            ++quantas;
            if (s.ok()) s = sisernsv->Next();
        }
    }
    if (s.ok() && quantas > 0 && achou) {
        std::string desc_texto;
        double vr_desc = 0;
        s = notas->GetText("VR_DESC", &desc_texto);
        if (s.ok() && !desc_texto.empty()) s = notas->GetNumber("VR_DESC", &vr_desc);
        if (s.ok()) s = notas->SetNumber("VRTOTAL_NF", soma - vr_desc);
        if (s.ok()) s = notas->Post();
        if (!s.ok()) {
            notas->Cancel();
            return s;
        }
        // The record is held again while the movements are rewritten: a
        // cancellation of this RPS in another program waits for it, so it
        // runs wholly before or after the rewrite and its own rewrite has
        // the last word (a cancelled RPS keeps no movement). Should another
        // program hold the record past the wait, the rewrite runs anyway:
        // the total is saved and its movements must follow.
        const Status trava = notas->Edit();
        s = estoque_->IBDSinfServAfterPost(no_reg_);
        if (trava.ok()) notas->Cancel();
        notas.reset();
        ZV_RETURN_IF_ERROR(s);
    } else {
        notas->Cancel();
        ZV_RETURN_IF_ERROR(s);
    }
    ctx_.estado->alterado = false;
    *acao = AcaoDetalhe::kFechaDetalhe;
    return Status::OK();
}

Status LinhasServicoRps::btnSairClick(AcaoDetalhe* acao) {
    *acao = AcaoDetalhe::kFechaDetalhe;
    if (!ctx_.estado->alterado) {
        painel_ = Painel::kFechado;
        return Status::OK();
    }
    if (ctx_.ui->Pergunta(kTituloPainel, "Deseja gravar o registro ?")) return btnConfirmaClick(nullptr, acao);
    if (linhas_) linhas_->DiscardUpdates();
    painel_ = Painel::kFechado;
    ctx_.estado->alterado = false;
    return Status::OK();
}

}  // namespace zv
