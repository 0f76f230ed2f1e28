#include "tools/demo/schemas.h"

namespace zv {

const TableSchema kDadossis{
    "DADOSSIS",
    {
        {"EMPRESA", 'C', 50, 0},
        {"CGC", 'C', 14, 0},
        {"END", 'C', 40, 0},
        {"NUMERO", 'C', 8, 0},
        {"BAIRRO", 'C', 26, 0},
        {"CEP", 'C', 9, 0},
        {"CIDADE", 'C', 26, 0},
        {"UF", 'C', 2, 0},
        {"INS_MUN", 'C', 15, 0},
        {"TIPONF", 'C', 7, 0},
        {"CFG_NFESV", 'C', 1, 0},
    },
};

const TableSchema kSinfserv{
    "SINFSERV",
    {
        {"NO_REG", 'N', 10, 0},     {"TIPO_REG", 'N', 2, 0},    {"CODIGO_NF", 'C', 6, 0},
        {"NO_NF_REG", 'C', 6, 0},   {"DATA_NF", 'D', 8, 0},     {"DT_SAI", 'D', 8, 0},
        {"SERIE_NF", 'C', 3, 0},    {"HORA", 'C', 5, 0},        {"CODCLI_NF", 'C', 5, 0},
        {"COD_CPG", 'C', 5, 0},     {"CODVEND", 'C', 5, 0},     {"CODTRANS", 'C', 5, 0},
        {"NATOPER_NF", 'C', 4, 0},  {"VRTOTAL_NF", 'N', 11, 2}, {"BASECAL_NF", 'N', 10, 2},
        {"VRISS_NF", 'N', 10, 2},   {"VR_DESC", 'N', 10, 2},    {"TP_DOC_NF", 'C', 3, 0},
        {"OBS", 'C', 100, 0},       {"CODGRU_EMP", 'C', 5, 0},  {"REG_CONT", 'N', 10, 0},
        {"ALIQ_ISS", 'N', 6, 2},    {"CFOP", 'C', 5, 0},        {"VR_SERVICO", 'N', 13, 2},
        {"VR_REFORMA", 'N', 13, 2}, {"VR_OUTROS", 'N', 13, 2},  {"NF_CAN", 'C', 1, 0},
        {"CODCONS", 'C', 5, 0},     {"STATUS", 'C', 1, 0},      {"USUARIO", 'C', 10, 0},
        {"TRIB_NFS", 'C', 1, 0},    {"OPER_NFS", 'C', 1, 0},    {"PIS_RET", 'N', 10, 2},
        {"COFINS_RET", 'N', 10, 2}, {"TIPO_NFS", 'C', 1, 0},    {"TIPORPS", 'C', 20, 0},
        {"SER_PRES", 'C', 2, 0},    {"TP_BAI_CLI", 'C', 10, 0}, {"TIPO_REC", 'C', 1, 0},
        {"DAD_COMPL", 'C', 150, 0}, {"MOT_CAN", 'C', 80, 0},    {"NFES", 'C', 1, 0},
        {"SERIE_NFS", 'C', 3, 0},   {"PESO_LIQ", 'N', 12, 3},   {"PESO_BRU", 'N', 12, 3},
    },
};

const TableSchema kSisernsv{
    "SISERNSV",
    {
        {"NO_REG", 'N', 10, 0},    {"TIPO_REG", 'N', 2, 0},   {"CODIGO_NFP", 'C', 5, 0},
        {"ALIQ_ISS", 'N', 6, 2},   {"ALIQ_DESC", 'N', 6, 2},  {"QTDE", 'N', 10, 4},
        {"VALOR", 'N', 10, 4},     {"COMPL", 'C', 300, 0},    {"VRDESCONTO", 'N', 12, 2},
        {"VRDES_PRO", 'N', 12, 2}, {"VR_TOTAL", 'N', 13, 4},  {"COD_PIS", 'C', 2, 0},
        {"ALQ_PIS", 'N', 6, 2},    {"COD_COFINS", 'C', 2, 0}, {"ALQ_COFINS", 'N', 6, 2},
        {"TP_LC_CT", 'C', 5, 0},   {"BC_PIS", 'N', 12, 2},    {"VL_PIS", 'N', 12, 2},
        {"BC_COFINS", 'N', 12, 2}, {"VL_COFINS", 'N', 12, 2}, {"POS_DOC", 'C', 3, 0},
        {"TIPO_REC", 'C', 1, 0},   {"OPERACAO", 'C', 1, 0},   {"ALIQ_INSS", 'N', 6, 2},
        {"VL_INSS", 'N', 12, 2},   {"ALIQ_IRRF", 'N', 5, 2},  {"VL_IRRF", 'N', 10, 2},
        {"ALIQ_CSLL", 'N', 6, 2},  {"VL_CSLL", 'N', 12, 2},   {"TRIBUTACAO", 'C', 1, 0},
    },
};

const TableSchema kMovim{
    "MOVIM",
    {
        {"CODIGO_MOV", 'C', 6, 0},
        {"NO_REG", 'N', 10, 0},
        {"NF", 'C', 6, 0},
        {"CODITM_MOV", 'C', 5, 0},
        {"DATMOV", 'D', 8, 0},
        {"CODFOR", 'C', 5, 0},
        {"QTDE", 'N', 12, 4},
        {"TIPOMOV", 'C', 4, 0},
        {"CUSTUNIT", 'N', 14, 4},
        {"VENDEDOR", 'C', 5, 0},
        {"USUARIO", 'C', 10, 0},
        {"TIPO_REG", 'N', 2, 0},
        {"COD_NOTA", 'C', 6, 0},
    },
};

const TableSchema kSirbmov{
    "SIRBMOV",
    {
        {"NO_REG", 'N', 10, 0},
        {"TIPO_REG", 'N', 2, 0},
        {"NUMERO_DOC", 'C', 10, 0},
        {"CODCLI", 'C', 5, 0},
        {"DT_EMIS", 'D', 8, 0},
        {"DT_VENC", 'D', 8, 0},
        {"VALOR", 'N', 12, 2},
    },
};

const TableSchema kSifatura{
    "SIFATURA",
    {
        {"NO_REG", 'N', 10, 0},
        {"TIPO_REG", 'N', 2, 0},
        {"NUMFAT", 'C', 10, 0},
        {"VENCTO", 'D', 8, 0},
        {"VALOR", 'N', 12, 2},
    },
    /*structural_index=*/true,
};

const TableSchema kCobranca{
    "COBRANCA",
    {
        {"NUM_DUP", 'C', 10, 0},
        {"CODCLI_DUP", 'N', 5, 0},
        {"DATA_DUP", 'D', 8, 0},
        {"VENC_DUP", 'D', 8, 0},
        {"VALOR_DUP", 'N', 12, 2},
        {"NOSSO_NUME", 'C', 15, 0},
    },
    /*structural_index=*/true,
};

const TableSchema kItem{
    "ITEM",
    {
        {"CODITEM", 'C', 5, 0},
        {"STATUS_ITM", 'C', 1, 0},
        {"DESCRICAO", 'C', 50, 0},
        {"UNIDADE", 'C', 2, 0},
        {"CDTRIBI", 'C', 2, 0},
        {"CODTRIBUT", 'C', 3, 0},
        {"DESCNUM", 'C', 10, 0},
        {"GRUPO", 'C', 5, 0},
        {"SALATUAL", 'N', 12, 3},
        {"VENDANORM", 'N', 12, 2},
        {"COD_NCM", 'C', 8, 0},
        {"ORIGEM", 'C', 1, 0},
    },
};

const TableSchema kSigrupo{
    "SIGRUPO",
    {
        {"CODIGO_GRU", 'C', 5, 0},
        {"DESC_GRU", 'C', 30, 0},
    },
};

const TableSchema kClientes{
    "CLIENTES",
    {
        {"CODIGO_CLI", 'C', 5, 0},
        {"STATUS_CLI", 'C', 1, 0},
        {"NOME_CLI", 'C', 50, 0},
        {"FANT_CLI", 'C', 45, 0},
        {"CGC_CLI", 'C', 14, 0},
        {"CPF_CLI", 'C', 11, 0},
        {"END_CLI", 'C', 40, 0},
        {"NRO_CLI", 'C', 8, 0},
        {"COMPL_CLI", 'C', 30, 0},
        {"BAIRRO_CLI", 'C', 26, 0},
        {"CEP_CLI", 'C', 9, 0},
        {"CIDADE_CLI", 'C', 26, 0},
        {"ESTADO_CLI", 'C', 2, 0},
        {"FONE_CLI", 'C', 15, 0},
        {"FAX_CLI", 'C', 15, 0},
        {"EMAIL", 'C', 40, 0},
        {"INSEST_CLI", 'C', 16, 0},
    },
    /*structural_index=*/true,
};

const TableSchema kVendedor{
    "VENDEDOR",
    {
        {"CODIGO_VEN", 'C', 5, 0},
        {"ST", 'C', 1, 0},
        {"NOME_VEN", 'C', 40, 0},
        {"COMISSAO", 'N', 6, 2},
        {"CIDADE_VEN", 'C', 26, 0},
        {"BAIRRO_VEN", 'C', 26, 0},
        {"END_VEN", 'C', 40, 0},
        {"CEP_VEN", 'C', 9, 0},
        {"ESTADO_VEN", 'C', 2, 0},
        {"FONE_VEN", 'C', 15, 0},
        {"EMAIL", 'C', 40, 0},
    },
};

const TableSchema kSiestcpg{
    "SIESTCPG",
    {
        {"CODIGO_CPG", 'C', 5, 0},
        {"STATUS", 'C', 1, 0},
        {"NOME_CPG", 'C', 16, 0},
        {"FIXO_CPG", 'C', 1, 0},
        {"PARC_CPG", 'N', 2, 0},
        {"DIAF_CPG", 'N', 2, 0},
        {"DIA1_CPG", 'N', 3, 0},
        {"DIA2_CPG", 'N', 3, 0},
        {"DIA3_CPG", 'N', 3, 0},
        {"DIA4_CPG", 'N', 3, 0},
    },
};

const TableSchema kTipomov{
    "TIPOMOV",
    {
        {"ATIVO_TM", 'C', 1, 0},
        {"CODIGO_TM", 'C', 4, 0},
        {"DESC_TM", 'C', 25, 0},
        {"SINAL_TM", 'C', 1, 0},
        {"COD_CFO_TM", 'C', 5, 0},
        {"SOMA_FAT", 'C', 1, 0},
        {"TP_PRECO", 'C', 1, 0},
        {"COD_PIS", 'C', 2, 0},
        {"COD_COFINS", 'C', 2, 0},
        {"CST_IPI", 'C', 2, 0},
    },
};

const TableSchema kSiesttra{
    "SIESTTRA",
    {
        {"CODIGO_TRA", 'C', 5, 0},
        {"ST", 'C', 1, 0},
        {"NOME_TRA", 'C', 44, 0},
        {"PLACA_TRA", 'C', 8, 0},
        {"PLAUF_TRA", 'C', 2, 0},
        {"CGC_TRA", 'C', 18, 0},
        {"END_TRA", 'C', 44, 0},
        {"CIDADE_TRA", 'C', 30, 0},
        {"BAIRRO_TRA", 'C', 26, 0},
        {"CEP_TRA", 'C', 9, 0},
        {"ESTADO_TRA", 'C', 2, 0},
        {"FONE_TRA", 'C', 15, 0},
        {"INSC_TRA", 'C', 15, 0},
    },
};

const std::vector<const TableSchema*>& DemoTables() {
    static const std::vector<const TableSchema*> tables = {
        &kDadossis, &kSigrupo,  &kItem,     &kClientes, &kVendedor, &kSiestcpg, &kTipomov,
        &kSiesttra, &kSinfserv, &kSisernsv, &kMovim,    &kSirbmov,  &kSifatura, &kCobranca,
    };
    return tables;
}

const TableSchema* FindDemoTable(const std::string& name) {
    for (const TableSchema* t : DemoTables())
        if (t->name == name) return t;
    return nullptr;
}

}  // namespace zv
