#include "sessao/tabelas.h"

#include "data/table/catalog.h"

namespace zv {

const std::vector<std::string>& CamposSinfServ() {
    static const std::vector<std::string> campos = {
        "NO_REG",     "TIPO_REG",   "CODIGO_NF",  "NO_NF_REG",  "DATA_NF",    "DT_SAI",
        "SERIE_NF",   "HORA",       "CODCLI_NF",  "COD_CPG",    "CODVEND",    "CODTRANS",
        "NATOPER_NF", "VRTOTAL_NF", "BASECAL_NF", "VRISS_NF",   "VR_DESC",    "TP_DOC_NF",
        "OBS",        "CODGRU_EMP", "REG_CONT",   "ALIQ_ISS",   "CFOP",       "VR_SERVICO",
        "VR_REFORMA", "VR_OUTROS",  "NF_CAN",     "CODCONS",    "STATUS",     "USUARIO",
        "TRIB_NFS",   "OPER_NFS",   "PIS_RET",    "COFINS_RET", "TIPO_NFS",   "TIPORPS",
        "SER_PRES",   "TP_BAI_CLI", "TIPO_REC",   "DAD_COMPL",  "MOT_CAN",    "NFES",
        "SERIE_NFS",
    };
    return campos;
}

Status AbreSinfServ(const std::string& pasta, std::unique_ptr<Table>* out) {
    TableOptions options;
    options.fields = CamposSinfServ();
    options.index_files = IndexFilesFor("SINFSERV");
    return Table::Open(pasta, "SINFSERV.dbf", options, out);
}

}  // namespace zv
