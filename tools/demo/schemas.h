// The tables of a company folder as the demo generator writes them: for
// each, its file name and field list (names, types, widths and decimals in
// file order, exactly as the suite's programs create them), and an enum
// per table whose values are the field positions, so row writers name
// fields instead of counting them.
//
// CLIENTES is written without its last field, the memo OBS_CLI (this
// engine does not write memo files yet), and so as version 0x03 like the
// others; every other field keeps its place.
#pragma once

#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"

namespace zv {

struct TableSchema {
    std::string name;  // upper-case base name; the file is NAME.dbf
    std::vector<DbfFieldSpec> fields;
    // The program opens this table with a structural index of the same
    // name (header flag 0x01). The flag is only set once that index file is
    // written beside the table.
    bool structural_index = false;
};

// Every table of a demo company, in the order the generator writes them.
const std::vector<const TableSchema*>& DemoTables();

// The schema named `name` (upper case), or nullptr.
const TableSchema* FindDemoTable(const std::string& name);

namespace dadossis {
enum Field : int {
    EMPRESA,
    CGC,
    END,
    NUMERO,
    BAIRRO,
    CEP,
    CIDADE,
    UF,
    INS_MUN,
    TIPONF,
    CFG_NFESV,
    kFieldCount
};
}  // namespace dadossis

namespace sinfserv {
enum Field : int {
    NO_REG,
    TIPO_REG,
    CODIGO_NF,
    NO_NF_REG,
    DATA_NF,
    DT_SAI,
    SERIE_NF,
    HORA,
    CODCLI_NF,
    COD_CPG,
    CODVEND,
    CODTRANS,
    NATOPER_NF,
    VRTOTAL_NF,
    BASECAL_NF,
    VRISS_NF,
    VR_DESC,
    TP_DOC_NF,
    OBS,
    CODGRU_EMP,
    REG_CONT,
    ALIQ_ISS,
    CFOP,
    VR_SERVICO,
    VR_REFORMA,
    VR_OUTROS,
    NF_CAN,
    CODCONS,
    STATUS,
    USUARIO,
    TRIB_NFS,
    OPER_NFS,
    PIS_RET,
    COFINS_RET,
    TIPO_NFS,
    TIPORPS,
    SER_PRES,
    TP_BAI_CLI,
    TIPO_REC,
    DAD_COMPL,
    MOT_CAN,
    NFES,
    SERIE_NFS,
    PESO_LIQ,
    PESO_BRU,
    kFieldCount
};
}  // namespace sinfserv

namespace sisernsv {
enum Field : int {
    NO_REG,
    TIPO_REG,
    CODIGO_NFP,
    ALIQ_ISS,
    ALIQ_DESC,
    QTDE,
    VALOR,
    COMPL,
    VRDESCONTO,
    VRDES_PRO,
    VR_TOTAL,
    COD_PIS,
    ALQ_PIS,
    COD_COFINS,
    ALQ_COFINS,
    TP_LC_CT,
    BC_PIS,
    VL_PIS,
    BC_COFINS,
    VL_COFINS,
    POS_DOC,
    TIPO_REC,
    OPERACAO,
    ALIQ_INSS,
    VL_INSS,
    ALIQ_IRRF,
    VL_IRRF,
    ALIQ_CSLL,
    VL_CSLL,
    TRIBUTACAO,
    kFieldCount
};
}  // namespace sisernsv

namespace movim {
enum Field : int {
    CODIGO_MOV,
    NO_REG,
    NF,
    CODITM_MOV,
    DATMOV,
    CODFOR,
    QTDE,
    TIPOMOV,
    CUSTUNIT,
    VENDEDOR,
    USUARIO,
    TIPO_REG,
    COD_NOTA,
    kFieldCount
};
}  // namespace movim

namespace sirbmov {
enum Field : int { NO_REG, TIPO_REG, NUMERO_DOC, CODCLI, DT_EMIS, DT_VENC, VALOR, kFieldCount };
}  // namespace sirbmov

namespace sifatura {
enum Field : int { NO_REG, TIPO_REG, NUMFAT, VENCTO, VALOR, kFieldCount };
}  // namespace sifatura

namespace cobranca {
enum Field : int { NUM_DUP, CODCLI_DUP, DATA_DUP, VENC_DUP, VALOR_DUP, NOSSO_NUME, kFieldCount };
}  // namespace cobranca

namespace item {
enum Field : int {
    CODITEM,
    STATUS_ITM,
    DESCRICAO,
    UNIDADE,
    CDTRIBI,
    CODTRIBUT,
    DESCNUM,
    GRUPO,
    SALATUAL,
    VENDANORM,
    COD_NCM,
    ORIGEM,
    kFieldCount
};
}  // namespace item

namespace sigrupo {
enum Field : int { CODIGO_GRU, DESC_GRU, kFieldCount };
}  // namespace sigrupo

namespace clientes {
enum Field : int {
    CODIGO_CLI,
    STATUS_CLI,
    NOME_CLI,
    FANT_CLI,
    CGC_CLI,
    CPF_CLI,
    END_CLI,
    NRO_CLI,
    COMPL_CLI,
    BAIRRO_CLI,
    CEP_CLI,
    CIDADE_CLI,
    ESTADO_CLI,
    FONE_CLI,
    FAX_CLI,
    EMAIL,
    INSEST_CLI,
    kFieldCount
};
}  // namespace clientes

namespace vendedor {
enum Field : int {
    CODIGO_VEN,
    ST,
    NOME_VEN,
    COMISSAO,
    CIDADE_VEN,
    BAIRRO_VEN,
    END_VEN,
    CEP_VEN,
    ESTADO_VEN,
    FONE_VEN,
    EMAIL,
    kFieldCount
};
}  // namespace vendedor

namespace siestcpg {
enum Field : int {
    CODIGO_CPG,
    STATUS,
    NOME_CPG,
    FIXO_CPG,
    PARC_CPG,
    DIAF_CPG,
    DIA1_CPG,
    DIA2_CPG,
    DIA3_CPG,
    DIA4_CPG,
    kFieldCount
};
}  // namespace siestcpg

namespace tipomov {
enum Field : int {
    ATIVO_TM,
    CODIGO_TM,
    DESC_TM,
    SINAL_TM,
    COD_CFO_TM,
    SOMA_FAT,
    TP_PRECO,
    COD_PIS,
    COD_COFINS,
    CST_IPI,
    kFieldCount
};
}  // namespace tipomov

namespace siesttra {
enum Field : int {
    CODIGO_TRA,
    ST,
    NOME_TRA,
    PLACA_TRA,
    PLAUF_TRA,
    CGC_TRA,
    END_TRA,
    CIDADE_TRA,
    BAIRRO_TRA,
    CEP_TRA,
    ESTADO_TRA,
    FONE_TRA,
    INSC_TRA,
    kFieldCount
};
}  // namespace siesttra

extern const TableSchema kDadossis;
extern const TableSchema kSinfserv;
extern const TableSchema kSisernsv;
extern const TableSchema kMovim;
extern const TableSchema kSirbmov;
extern const TableSchema kSifatura;
extern const TableSchema kCobranca;
extern const TableSchema kItem;
extern const TableSchema kSigrupo;
extern const TableSchema kClientes;
extern const TableSchema kVendedor;
extern const TableSchema kSiestcpg;
extern const TableSchema kTipomov;
extern const TableSchema kSiesttra;

}  // namespace zv
