#include "data/sql/result/program_columns.h"

namespace zv::sql {
namespace {

ColumnDeclaration Text(const char* name, uint32_t width) { return {name, SqlType::kText, width, -1}; }
ColumnDeclaration Number(const char* name, int decimals = -1) {
    return {name, SqlType::kNumber, 0, decimals};
}
ColumnDeclaration DateCol(const char* name) { return {name, SqlType::kDate, 0, -1}; }

}  // namespace

std::vector<ColumnDeclaration> LaserRpsColumns() {
    return {Number("numReg", 0),   Text("NO_REG", 6),      Text("CODITEM", 5),    Text("DESCRICAO", 50),
            Text("UNIDADE", 2),    Number("QTDE"),         Number("VALOR"),       Text("COMPL", 300),
            Number("DESCONTO", 2), Number("VrVendItem"),   Number("VR_DESC", 2),  DateCol("DATA_NF"),
            Number("VRTOTAL_NF", 2), Text("NOME_CLI", 50), Text("FANT_CLI", 45),  Text("nf_can", 1),
            Text("CGC_CLI", 14),   Text("END_CLI", 40),    Text("NRO_CLI", 8),    Text("BAIRRO_CLI", 26),
            Text("CEP_CLI", 9),    Text("CIDADE_CLI", 26), Text("ESTADO_CLI", 2), Text("EMAIL", 40),
            Text("FONE_CLI", 15),  Text("CODIGO_CPG", 5),  Text("NOME_CPG", 16),  Text("faturas", 250)};
}

std::vector<ColumnDeclaration> ContinuousFormColumns() {
    return {Text("CODIGO_NF", 6),   Number("NO_REG", 0),     Text("DESC_TM", 25),     Text("CODIGO_TM", 4),
            Number("VR_DESC", 2),   Text("CNPJ_CPF", 14),    DateCol("DATA_NF"),      DateCol("DT_SAI"),
            Text("END_CLI", 90),    Text("FONE_FAX", 33),    Text("INSEST_CLI", 16),  Text("HORA", 5),
            Number("DESCONTO"),     Number("VR_TOTAL"),      Number("BASECAL_NF", 2), Number("VRISS_NF", 2),
            Text("NOME_TRA", 44),   Text("PLACA_TRA", 8),    Text("PLAUF_TRA", 2),    Text("CGC_TRA", 18),
            Text("END_TRA", 44),    Text("CIDADE_TRA", 30),  Text("ESTADO_TRA", 2),   Text("INSC_TRA", 15),
            Text("compl", 300),     Number("PL", 3),         Number("PB", 3),         Number("VRTOTAL_NF", 2),
            Number("VR_SERVICO", 2), Number("VR_REFORMA", 2), Number("VR_OUTROS", 2), Text("OBS", 100),
            Text("CFOP", 5),        Text("SOMA_FAT", 1),     Text("DUP1", 50),        Text("DUP2", 50),
            Text("DUP3", 50),       Text("DUP4", 50),        Text("DUP5", 50),        Text("VR_EXTENSO", 250),
            Text("OBSadd", 250)};
}

std::vector<ColumnDeclaration> RpsListColumns() {
    return {Text("NFES", 1),       Text("NF_CAN", 1),      Text("NO_REG", 16),        Text("SER_PRES", 2),
            Text("CODIGO_NF", 6),  DateCol("DATA_NF"),     Text("SERIE_NF", 3),       Text("TipoMov", 28),
            Text("CLIENTE", 56),   Number("VRTOTAL_NF", 2), Number("VR_DESC", 2),     Text("CODVEND", 5),
            Text("CondPag", 16)};
}

}  // namespace zv::sql
