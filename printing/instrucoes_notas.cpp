#include "printing/instrucoes_notas.h"

#include <charconv>
#include <cmath>

#include "data/helpers/helpers.h"
#include "data/sql/sql_literal.h"

namespace zv {

const char* const kCampoNumeroRps = "Nº Lanc";
const char* const kCampoParametro2 = "parâmetro 2 da linha de comando (primeiro registro)";
const char* const kCampoParametro3 = "parâmetro 3 da linha de comando (último registro)";

namespace {

std::string_view Apara(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// The value of a text NumeroInteiroDigitado accepted (1 to 15 digits).
double ValorDigitos(const std::string& digitos) {
    double v = 0;
    std::from_chars(digitos.data(), digitos.data() + digitos.size(), v);
    return v;
}

std::string NumeroSql(double n) {
    // Record numbers are whole; written without decimals.
    return StrZero(std::floor(n), 1, 0);
}

}  // namespace

bool FlagLinhaComando(const std::string& valor, char letra) {
    std::string_view v = Apara(valor);
    return v.size() == 1 && (v[0] == letra || v[0] == letra + ('a' - 'A'));
}

bool ImpressaoIntervalo(const ParametrosNotas& p) { return FlagLinhaComando(p[3], 'S'); }

Status NumeroInteiroDigitado(std::string_view digitado, const std::string& campo, std::string* out) {
    std::string_view v = Apara(digitado);
    bool ok = !v.empty() && v.size() <= 15;
    for (char c : v) ok = ok && c >= '0' && c <= '9';
    if (!ok) {
        if (v.empty())
            return Status::InvalidArgument("O campo \"" + campo +
                                           "\" está vazio: informe um número inteiro.");
        // The message quotes only the start of what was typed (a pasted
        // page of digits would make the box wider than the screen).
        if (v.find_first_not_of("0123456789") == std::string_view::npos)
            return Status::InvalidArgument("O campo \"" + campo + "\" aceita no máximo 15 dígitos; foi digitado '" +
                                           TrechoDigitado(v) + "'.");
        return Status::InvalidArgument("O campo \"" + campo + "\" aceita só um número inteiro; foi digitado '" +
                                       TrechoDigitado(digitado) + "'.");
    }
    *out = std::string(v);
    return Status::OK();
}

Status SelecaoRps(const EstadoNotasServicos& e, const ParametrosNotas& p, std::string* out) {
    if (ImpressaoIntervalo(p)) {
        std::string de, ate;
        ZV_RETURN_IF_ERROR(NumeroInteiroDigitado(p[1], kCampoParametro2, &de));
        ZV_RETURN_IF_ERROR(NumeroInteiroDigitado(p[2], kCampoParametro3, &ate));
        *out = "CAST(SER.NO_REG AS SQL_FLOAT) between cast( " + de + " as sql_FLOAT) and cast( " + ate +
               " as sql_FLOAT)";
        return Status::OK();
    }
    if (e.pesquisa == EstadoNotasServicos::kNumero) {
        std::string n;
        ZV_RETURN_IF_ERROR(NumeroInteiroDigitado(e.numero, kCampoNumeroRps, &n));
        *out = "CAST(SER.NO_REG AS SQL_FLOAT) = cast( " + n + " as sql_FLOAT)";
        return Status::OK();
    }
    *out = "SER.DATA_NF BETWEEN " + sql::SqlDate(e.dataIni) + " AND " + sql::SqlDate(e.dataFim);
    return Status::OK();
}

Status SqlRelNotaServico(const EstadoNotasServicos& e, const ParametrosNotas& p, const std::string& tiponf,
                         std::string* out) {
    std::string selecao;
    ZV_RETURN_IF_ERROR(SelecaoRps(e, p, &selecao));
    std::string s =
        "SELECT SER.no_reg numReg, SER.CODIGO_NF NO_REG, I.CODITEM, I.DESCRICAO, I.UNIDADE, NSV.QTDE, "
        "NSV.VALOR, COMPL,\n"
        "  (NSV.VRDESCONTO + NSV.VRDES_PRO) DESCONTO, NSV.VR_TOTAL VrVendItem, VR_DESC,\n"
        "  SER.DATA_NF, SER.VRTOTAL_NF, NOME_CLI, C.FANT_CLI, nf_can,\n"
        "  iif(trim(CGC_CLI) <> '', CGC_CLI, CPF_CLI) CGC_CLI,\n"
        "  END_CLI, NRO_CLI, BAIRRO_CLI, CEP_CLI, CIDADE_CLI, ESTADO_CLI, EMAIL, CP.CODIGO_CPG, NOME_CPG, "
        "FONE_CLI\n"
        "FROM SINFSERV SER\n"
        "INNER JOIN SISERNSV NSV ON NSV.NO_REG = SER.NO_REG\n"
        "INNER JOIN ITEM I ON I.CODITEM = NSV.CODIGO_NFP\n"
        "INNER JOIN CLIENTES C ON C.CODIGO_CLI = SER.CODCLI_NF\n"
        "INNER JOIN SIESTCPG CP ON CP.CODIGO_CPG = SER.COD_CPG\n"
        "WHERE 1 = 1 and\n";
    if (tiponf != "SINF019") s += "  nf_can <> 'S' AND\n";
    s += "  " + selecao;
    *out = std::move(s);
    return Status::OK();
}

Status SqlFormContinuo(const EstadoNotasServicos& e, const ParametrosNotas& p, std::string* out) {
    std::string selecao;
    ZV_RETURN_IF_ERROR(SelecaoRps(e, p, &selecao));
    *out =
        "SELECT CODIGO_NF, DESC_TM, SER.NO_REG, CODIGO_TM, C.CODIGO_CLI + ' - ' + C.NOME_CLI NOME_CLI, "
        "SER.VR_DESC,\n"
        "  IIF(TRIM(CPF_CLI) = '', CGC_CLI, CPF_CLI) CNPJ_CPF, DATA_NF, DT_SAI,\n"
        "  RTRIM(END_CLI) + ' - Nº ' + trim(NRO_CLI) + ' Compl :' + COMPL_CLI END_CLI, BAIRRO_CLI, CEP_CLI, "
        "CIDADE_CLI,\n"
        "  FONE_CLI + ' / ' + FAX_CLI FONE_FAX,\n"
        "  ESTADO_CLI, INSEST_CLI, HORA, CODITEM, DESCRICAO, UNIDADE, QTDE, VALOR,\n"
        "  (VRDESCONTO + VRDES_PRO) DESCONTO, VR_TOTAL, BASECAL_NF, VRISS_NF,\n"
        "  NOME_TRA, PLACA_TRA, PLAUF_TRA, CGC_TRA, END_TRA, CIDADE_TRA, ESTADO_TRA,\n"
        "  INSC_TRA, compl, PESO_LIQ PL, PESO_BRU PB, SER.VRTOTAL_NF, SER.VR_SERVICO, SER.VR_REFORMA, "
        "SER.VR_OUTROS, ser.obs OBS,\n"
        "  SER.CFOP CFOP, SOMA_FAT, nsv.vl_irrf, nsv.aliq_irrf\n"
        "FROM SINFSERV SER\n"
        "INNER JOIN SISERNSV NSV ON NSV.NO_REG = SER.NO_REG\n"
        "INNER JOIN ITEM I ON I.CODITEM = NSV.CODIGO_NFP\n"
        "INNER JOIN CLIENTES C ON C.CODIGO_CLI = SER.CODCLI_NF\n"
        "INNER JOIN TIPOMOV TP ON TP.CODIGO_TM = SER.NATOPER_NF\n"
        "INNER JOIN SIESTTRA TRA ON TRA.CODIGO_TRA = SER.CODTRANS\n"
        "WHERE nf_can <> 'S' AND\n  " +
        selecao + "\norder by ser.NO_REG";
    return Status::OK();
}

Status SqlRelSintetico(const EstadoNotasServicos& e, std::string* out) {
    std::string clientes, vendedores;
    std::string_view cli_ini = Apara(e.clienteIni), cli_fim = Apara(e.clienteFim);
    if (!cli_ini.empty() && !cli_fim.empty()) {
        clientes = "\n  and c.codigo_cli between " + sql::SqlText(padl(cli_ini, 5)) + " and " +
                   sql::SqlText(padl(cli_fim, 5));
    }
    if (!Apara(e.vendedorIni).empty() && !Apara(e.vendedorFim).empty()) {
        std::string de, ate;
        ZV_RETURN_IF_ERROR(NumeroInteiroDigitado(e.vendedorIni, "Vendedor Inicial", &de));
        ZV_RETURN_IF_ERROR(NumeroInteiroDigitado(e.vendedorFim, "Vendedor Final", &ate));
        vendedores = "\n  and v.codigo_ven between " + sql::SqlText(StrZero(ValorDigitos(de), 5, 0)) + " and " +
                     sql::SqlText(StrZero(ValorDigitos(ate), 5, 0));
    }
    std::string s =
        "select ser.codigo_nf no_reg, ser.data_nf, nf_can,\n"
        "  c.codigo_cli + ' - ' + c.nome_cli cliente, v.codigo_ven + ' - ' + v.nome_ven vendedor,\n"
        "  ser.vrtotal_nf\n"
        "from sinfserv ser\n"
        "inner join clientes c on c.codigo_cli = ser.codcli_nf" +
        clientes +
        "\ninner join vendedor v on v.codigo_ven = ser.codvend" + vendedores +
        "\nwhere ser.data_nf between " + sql::SqlDate(e.dataIni) + " and " + sql::SqlDate(e.dataFim) +
        "\norder by nf_can\n";
    if (e.agrupar == EstadoNotasServicos::kVendedor) s += "  ,vendedor,ser.data_nf";
    if (e.agrupar == EstadoNotasServicos::kCliente) s += "  ,cliente,ser.data_nf";
    *out = std::move(s);
    return Status::OK();
}

std::string SqlDuplicatasLaser(double numReg) {
    return "select SER.NO_REG NO_REG, numero_doc, dt_venc, valor\n"
           "from sinfserv ser\n"
           "inner join sirbmov rbm on ser.no_reg = rbm.no_reg and rbm.tipo_reg = 16\n"
           "where CAST(SER.NO_REG AS SQL_FLOAT) = " +
           NumeroSql(numReg);
}

std::string SqlDuplicatasContinuo(double noReg) {
    return "select SER.CODIGO_NF NO_REG, numfat numero_doc, vencto dt_venc, valor\n"
           "from sinfserv ser\n"
           "inner join sifatura rbm on ser.no_reg = rbm.no_reg and rbm.tipo_reg = 16\n"
           "where CAST(SER.NO_REG AS SQL_FLOAT) = " +
           NumeroSql(noReg);
}

}  // namespace zv
