#include "rps/postagem_estoque.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

#include "data/helpers/helpers.h"
#include "rps/portas_ajuste.h"
#include "rps/tabelas_rps.h"

namespace zv {

std::string UsuarioMovimento(Date hoje) {
    int ano = 0, mes = 0, dia = 0;
    hoje.ToYmd(&ano, &mes, &dia);
    return StrZero(dia, 2, 0) + StrZero(mes, 2, 0) + "QZSERV";
}

namespace {

// CODIGO_MOV as a whole number; false when it holds no number.
bool LeCodigoMovimento(const std::string& texto, long long* out) {
    size_t a = texto.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    std::string t = texto.substr(a, texto.find_last_not_of(' ') - a + 1);
    // from_chars reads the point as the decimal separator under any host
    // locale (strtod would follow LC_NUMERIC, which Qt sets from the host).
    double v = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (erro != std::errc() || fim != t.data() + t.size() || !std::isfinite(v)) return false;
    *out = std::llround(v);
    return true;
}

}  // namespace

Status PostagemEstoque::IBDSinfServAfterPost(double no_reg) {
    const std::string numero = NumeroRegistro(no_reg);

    std::unique_ptr<Table> nota;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(pasta_, "SINFSERV",
                                     {"NO_REG", "CODIGO_NF", "CODCLI_NF", "NATOPER_NF", "CODVEND"}, &nota));
    bool achou = false;
    ZV_RETURN_IF_ERROR(nota->Locate("NO_REG", Value::Number(no_reg), &achou));
    if (!achou) return Status::NotFound("RPS " + numero + " não encontrada em SINFSERV");
    std::string codigo_nf, cliente, natureza, vendedor;
    ZV_RETURN_IF_ERROR(nota->GetText("CODIGO_NF", &codigo_nf));
    ZV_RETURN_IF_ERROR(nota->GetText("CODCLI_NF", &cliente));
    ZV_RETURN_IF_ERROR(nota->GetText("NATOPER_NF", &natureza));
    ZV_RETURN_IF_ERROR(nota->GetText("CODVEND", &vendedor));
    nota.reset();

    std::unique_ptr<Table> movim;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(pasta_, "MOVIM",
                                     {"CODIGO_MOV", "NO_REG", "NF", "CODITM_MOV", "DATMOV", "CODFOR", "QTDE",
                                      "TIPOMOV", "CUSTUNIT", "VENDEDOR", "USUARIO", "TIPO_REG"},
                                     &movim));
    const std::string filtro = "NO_REG=" + numero + " .AND. TIPO_REG=16";
    ZV_RETURN_IF_ERROR(movim->SetFilter(filtro));
    ZV_RETURN_IF_ERROR(movim->SetFiltered(true));
    ZV_RETURN_IF_ERROR(movim->First());
    if (movim->Eof()) return Status::OK();

    ZV_RETURN_IF_ERROR(movim->SetFiltered(false));
    ZV_RETURN_IF_ERROR(movim->Last());
    std::string ultimo;
    ZV_RETURN_IF_ERROR(movim->GetText("CODIGO_MOV", &ultimo));
    long long base = 0;
    if (!LeCodigoMovimento(ultimo, &base))
        return Status::InvalidArgument("O último movimento de MOVIM (registro " + std::to_string(movim->RecNo()) +
                                       ") tem CODIGO_MOV '" + ultimo + "', que não é um número");

    // The old movements are marked deleted after the new ones are written
    // (see the header), so their numbers are taken now.
    std::vector<uint32_t> antigos;
    ZV_RETURN_IF_ERROR(movim->SetFiltered(true));
    ZV_RETURN_IF_ERROR(movim->First());
    while (!movim->Eof()) {
        antigos.push_back(movim->RecNo());
        ZV_RETURN_IF_ERROR(movim->Next());
    }
    ZV_RETURN_IF_ERROR(movim->SetFiltered(false));
    ZV_RETURN_IF_ERROR(movim->SetFilter(""));

    std::unique_ptr<Table> linhas;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(pasta_, "SISERNSV", {"NO_REG", "CODIGO_NFP", "QTDE", "VALOR"}, &linhas));
    ZV_RETURN_IF_ERROR(linhas->SetFilter("NO_REG=" + numero));
    ZV_RETURN_IF_ERROR(linhas->SetFiltered(true));
    ZV_RETURN_IF_ERROR(linhas->First());

    const Date hoje = relogio_->Hoje();
    const std::string usuario = UsuarioMovimento(hoje);
    long long n = 0;
    for (; !linhas->Eof();) {
        std::string item;
        double qtde = 0, valor = 0;
        ZV_RETURN_IF_ERROR(linhas->GetText("CODIGO_NFP", &item));
        ZV_RETURN_IF_ERROR(linhas->GetNumber("QTDE", &qtde));
        ZV_RETURN_IF_ERROR(linhas->GetNumber("VALOR", &valor));
        ++n;
        ZV_RETURN_IF_ERROR(movim->Append());
        Status s = movim->SetText("CODIGO_MOV", padl(std::to_string(base + n), 6));
        if (s.ok()) s = movim->SetNumber("NO_REG", no_reg);
        if (s.ok()) s = movim->SetText("NF", codigo_nf);
        if (s.ok()) s = movim->SetText("CODITM_MOV", item);
        if (s.ok()) s = movim->SetDate("DATMOV", hoje);
        if (s.ok()) s = movim->SetText("CODFOR", cliente);
        if (s.ok()) s = movim->SetNumber("QTDE", qtde);
        if (s.ok()) s = movim->SetText("TIPOMOV", natureza);
        if (s.ok()) s = movim->SetNumber("CUSTUNIT", valor);
        if (s.ok()) s = movim->SetText("VENDEDOR", vendedor);
        if (s.ok()) s = movim->SetText("USUARIO", usuario);
        if (s.ok()) s = movim->SetNumber("TIPO_REG", 16);
        if (s.ok()) s = movim->Post();
        if (!s.ok()) {
            movim->Cancel();
            return s;
        }
        ZV_RETURN_IF_ERROR(linhas->Next());
    }
    for (uint32_t recno : antigos) {
        // One that another program deleted meanwhile is gone already.
        Status s = movim->Go(recno);
        if (s.IsNotFound()) continue;
        ZV_RETURN_IF_ERROR(s);
        ZV_RETURN_IF_ERROR(movim->Delete());
    }
    return Status::OK();
}

}  // namespace zv
