#include "rps/pesquisa_rps.h"

#include "data/helpers/helpers.h"
#include "data/sql/query.h"
#include "data/sql/result/program_columns.h"
#include "data/sql/sql_literal.h"
#include "rps/tabelas_rps.h"

namespace zv {
namespace {

const char* const kFaixaInvalida =
    "Faixa de lançamentos inválida: informe um número de até 6 dígitos ou dois números "
    "separados por \"-\" (ex.: 000001-999999).";

std::string SemBrancos(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool SoDigitos(const std::string& s) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

Status LeLinhaListaRps(const sql::MemCopy& lista, LinhaListaRps* out) {
    if (lista.Eof()) return Status::InvalidArgument("Nenhuma RPS selecionada na lista");
    LinhaListaRps l;
    ZV_RETURN_IF_ERROR(lista.GetText("NO_REG", &l.no_reg));
    ZV_RETURN_IF_ERROR(lista.GetText("CODIGO_NF", &l.codigo_nf));
    ZV_RETURN_IF_ERROR(lista.GetText("NF_CAN", &l.nf_can));
    ZV_RETURN_IF_ERROR(lista.GetText("NFES", &l.nfes));
    l.no_reg = SemBrancos(l.no_reg);
    *out = l;
    return Status::OK();
}

Status LeFaixaRps(const std::string& texto, std::string* inicio, std::string* fim) {
    const std::string t = SemBrancos(texto);
    int traco = BuscaDireita("-", t);
    std::string a, b;
    if (traco > 0) {
        a = SemBrancos(t.substr(0, t.find('-')));
        b = SemBrancos(t.substr(t.find('-') + 1));
        if (!SoDigitos(a) || !SoDigitos(b)) return Status::InvalidArgument(kFaixaInvalida);
    } else {
        if (!SoDigitos(t)) return Status::InvalidArgument(kFaixaInvalida);
        a = std::to_string(std::stoll(t));
        b = a;
    }
    std::string na, nb;
    ZV_RETURN_IF_ERROR(sql::SqlNumber(a, &na));
    ZV_RETURN_IF_ERROR(sql::SqlNumber(b, &nb));
    *inicio = na;
    *fim = nb;
    return Status::OK();
}

std::string SqlListaRps(const std::string& tiponf, const std::string* inicio, const std::string* fim) {
    std::string sql =
        "SELECT ser.NFES,SER.NF_CAN,CAST(SER.NO_REG AS SQL_varchar) NO_REG, "
        "CODIGO_NF,DATA_NF,SER.SERIE_NFS SER_PRES,SERIE_NF,tm.codigo_tm+'-'+TM.DESC_TM TipoMov, "
        "CLI.CODIGO_CLI+'-'+CLI.NOME_CLI CLIENTE,VRTOTAL_NF,VR_DESC,SER.CODVEND, PG.NOME_CPG CondPag "
        "FROM SINFSERV SER "
        "LEFT JOIN CLIENTES CLI ON CLI.CODIGO_CLI = SER.CODCLI_NF "
        "LEFT JOIN TIPOMOV TM  ON  TM.CODIGO_TM = SER.NATOPER_NF "
        "LEFT JOIN SIESTCPG PG ON  PG.CODIGO_CPG = SER.COD_CPG";
    if (!inicio || !fim) return sql;
    sql += " WHERE\n";
    if (tiponf != kTipoNfMantemCanceladas) sql += " SER.NF_CAN <> 'S' AND \n";
    sql += "CAST(no_reg as sql_integer )BETWEEN " + *inicio + " and " + *fim;
    return sql;
}

std::string FiltroListaRps(const std::string& tiponf) {
    return tiponf == kTipoNfMantemCanceladas ? "" : "nf_can <>  'S' ";
}

bool MostraEspelho(const std::string& tiponf) { return tiponf == "SINF068" || tiponf == "SINF018"; }

Status PesquisaRps::FormCreate() {
    if (ctx_.estado) ctx_.estado->Reinicia();
    std::string tiponf;
    ZV_RETURN_IF_ERROR(LeTipoNF(ctx_.pasta, &tiponf));
    sql_ = SqlListaRps(tiponf, nullptr, nullptr);
    return Abre(tiponf);
}

Status PesquisaRps::btnConsultaClick(const std::string& texto_faixa) {
    std::string inicio, fim;
    ZV_RETURN_IF_ERROR(LeFaixaRps(texto_faixa, &inicio, &fim));
    if (ctx_.estado) {
        ctx_.estado->inicio_faixa = inicio;
        ctx_.estado->fim_faixa = fim;
    }
    std::string tiponf;
    ZV_RETURN_IF_ERROR(LeTipoNF(ctx_.pasta, &tiponf));
    sql_ = SqlListaRps(tiponf, &inicio, &fim);
    return Abre(tiponf);
}

Status PesquisaRps::Recarrega() {
    std::string tiponf;
    ZV_RETURN_IF_ERROR(LeTipoNF(ctx_.pasta, &tiponf));
    if (sql_.empty()) sql_ = SqlListaRps(tiponf, nullptr, nullptr);
    return Abre(tiponf);
}

Status PesquisaRps::Abre(const std::string& tiponf) {
    std::unique_ptr<sql::ResultSet> rs;
    ZV_RETURN_IF_ERROR(sql::ExecuteSql(ctx_.pasta, sql_, sql::RpsListColumns(), &rs));
    std::unique_ptr<sql::MemCopy> copia;
    ZV_RETURN_IF_ERROR(sql::MemCopy::FromResult(*rs, &copia));
    const std::string filtro = FiltroListaRps(tiponf);
    if (!filtro.empty()) {
        ZV_RETURN_IF_ERROR(copia->SetFilter(filtro));
        ZV_RETURN_IF_ERROR(copia->SetFiltered(true));
    }
    copia->First();
    lista_ = std::move(copia);
    return Status::OK();
}

}  // namespace zv
