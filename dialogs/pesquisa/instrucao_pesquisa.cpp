#include "dialogs/pesquisa/instrucao_pesquisa.h"

namespace zv {

namespace {

// Runs of blanks and line breaks inside these carry no meaning to the
// engine; they are kept as the statements were laid out.
constexpr const char* kSelect = " SELECT * FROM ";

constexpr const char* kSinf =
    "SELECT S.CODIGO_NF,S.SERIE_NF,DATA_NF,DT_SAI,HORA,CODFISCAL,\n"
    "CODVEND1,CODTRANS,NATOPER_NF,VRTOTAL_NF,BASECAL_NF,s.FRETE,PLACA_UF,NF_CAN,\n"
    "CODIGO_CLI,iif(SUBSTRING(CODFISCAL,1,1) IN ('5','6','7'),NOME_CLI,nome_for)nome_cli,\n"
    "iif(SUBSTRING(CODFISCAL,1,1) IN ('5','6','7'),CIDADE_CLI,cidade_for) cidade_cli,\n"
    "iif(SUBSTRING(CODFISCAL,1,1) IN ('5','6','7'),ESTADO_CLI,estado_for) estado_cli,\n"
    "NF_CAN ,PLACA_nf, DESC_TM,NOME_VEN,G.CHAVE,G.MENSAGEM\n"
    "FROM SINF s\n"
    "left JOIN CLIENTES ON CODIGO_CLI=CODCLI_NF\n"
    "left JOIN FORNECED ON CODIGO_FOR=CODCLI_NF\n"
    "INNER JOIN TIPOMOV T ON T.CODIGO_TM=NATOPER_NF\n"
    "LEFT  JOIN VENDEDOR V ON V.CODIGO_VEN=CODVEND1\n"
    "LEFT  JOIN SINFEREG G ON G.CODIGO_NF=S.CODIGO_NF AND S.SERIE_NF=G.SERIE_NF\n"
    "/*order by data_nf MUITO PESADO */";

constexpr const char* kSinfent2 =
    "SELECT S.CODIGO_NF,NUMERO_NF,MODELO_ENT,S.SERIE_NF,DATA_NF,DT_ENT_NF,\n"
    "VRTOT_NF,CODIGO_FOR,nome_for, cidade_for , estado_for, CODIGO_TM, DESC_TM\n"
    "FROM SINFENT2 s\n"
    "left JOIN FORNECED ON CODIGO_FOR=COD_FOR_NF\n"
    "INNER JOIN TIPOMOV T ON T.CODIGO_TM=TP_MOV_NF";

// NF_CAN, SERIE_NFS and NATOPER_NF are selected too: the SINFSERV preset
// shows them ("Canc", "Série", "Tipo Mov") and its key is
// "codigo_nf;serie_nfs".
constexpr const char* kSinfserv =
    "SELECT S.CODIGO_NF, S.SERIE_NF, S.SERIE_NFS, S.NF_CAN, S.NATOPER_NF, DATA_NF, DT_SAI, "
    "VRTOTAL_NF, "
    "CODIGO_CLI, NOME_CLI, CIDADE_CLI, ESTADO_CLI, CODIGO_TM, DESC_TM "
    "FROM SINFSERV S LEFT JOIN CLIENTES ON CODIGO_CLI= CODCLI_NF INNER JOIN TIPOMOV T ON "
    "T.CODIGO_TM=NATOPER_NF";

// Only collection records with a bank number; the customer code is
// converted to an integer for the join.
constexpr const char* kCobranca =
    "SELECT NUM_DUP, CODCLI_DUP, DATA_DUP, VENC_DUP, VALOR_DUP, NOME_CLI, NOSSO_NUME FROM COBRANCA "
    "INNER JOIN CLIENTES ON CODCLI_DUP=CAST(CODIGO_CLI as SQL_INTEGER) AND NOSSO_NUME<>''";

constexpr const char* kSipvenda =
    "SELECT COD_TM_PVE,DESC_TM,VRTOT_PVE-VRDES_PVE TOTAL, "
    "CDCLI_PVE,NOME_CLI,CIDADE_CLI,ESTADO_CLI,CODIGO_PVE,"
    "DATA_PVE,DAV_CAN FROM SIPVENDA INNER JOIN CLIENTES ON CDCLI_PVE=CODIGO_CLI "
    "INNER JOIN TIPOMOV T ON T.CODIGO_TM=COD_TM_PVE where 1=1";

}  // namespace

std::string TagMaiuscula(std::string_view tag) {
    std::string t(tag);
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

std::string InstrucaoDaTag(std::string_view tag) {
    const std::string t = TagMaiuscula(tag);
    if (t == "ITEM") return kSelect + t + " INNER JOIN SIGRUPO ON CODIGO_GRU=GRUPO ";
    if (t == "SINF") return kSinf;
    if (t == "SINFENT2") return kSinfent2;
    if (t == "SINFSERV") return kSinfserv;
    if (t == "COBRANCA") return kCobranca;
    if (t == "SIPVENDA") return kSipvenda;
    return kSelect + t;
}

std::string InstrucaoPesquisa(std::string_view tag, std::string_view filtro) {
    std::string sql = InstrucaoDaTag(tag);
    if (filtro.empty()) return sql;
    sql += '\n';
    if (TagMaiuscula(tag) != "SIPVENDA") sql += " where ";
    sql += filtro;
    return sql;
}

std::string FiltroSemConhecimentos(std::string_view filtro) {
    if (filtro.empty()) return " vrtot_NF<>0 ";
    return std::string(filtro) + " AND vrtot_NF<>0 ";
}

Status JuntaChave(std::string_view campos, const LeitorValor& valor, std::string* out) {
    std::string chave;
    size_t inicio = 0;
    while (true) {
        const size_t fim = campos.find(';', inicio);
        const std::string coluna(
            campos.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio));
        std::string v;
        ZV_RETURN_IF_ERROR(valor(coluna, &v));
        if (chave.empty())
            chave = std::move(v);
        else
            chave += "-" + v;
        if (fim == std::string_view::npos) break;
        inicio = fim + 1;
    }
    *out = std::move(chave);
    return Status::OK();
}

}  // namespace zv
