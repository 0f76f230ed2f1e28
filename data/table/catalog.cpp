#include "data/table/catalog.h"

#include <cctype>
#include <filesystem>

#include "data/platform/path.h"

namespace zv {

std::vector<std::string> IndexFilesFor(std::string_view table) {
    size_t sep = table.find_last_of("\\/");
    if (sep != std::string_view::npos) table = table.substr(sep + 1);
    std::string name;
    for (char c : table) {
        if (c == '.') break;
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    if (name == "SINFSERV") return {"SICODNSV.CDX"};
    if (name == "SISERNSV") return {"SICDSNSV.CDX"};
    if (name == "MOVIM")
        return {"SIMOVITM.CDX", "SIMOVCLI.CDX", "SINFMOV.CDX", "SIDATMOV.CDX", "CODMOV.CDX"};
    if (name == "SIRBMOV")
        return {"SIRBCOD.CDX", "SIRBNUM.CDX", "SIRBVENC.CDX", "SIRBCLVE.CDX", "SIRBEMIS.CDX"};
    if (name == "ITEM") return {"SIDESCIT.CDX", "SIORIGIT.CDX", "CODITEM.CDX"};
    return {};
}

std::vector<std::string> IndexFilesPresent(std::string_view folder, std::string_view table) {
    std::vector<std::string> out;
    for (const std::string& f : IndexFilesFor(table)) {
        std::filesystem::path host;
        std::error_code ec;
        if (HostPath(JoinPath(folder, f), &host).ok() && std::filesystem::is_regular_file(host, ec))
            out.push_back(f);
    }
    return out;
}

const std::vector<IndexTagDef>& StandardIndexTags() {
    static const std::vector<IndexTagDef> kTags = {
        {"SICODNSV.CDX", "SINFSERV", "SICODNSV", "NO_REG", "", false},
        {"SICDSNSV.CDX", "SISERNSV", "SICDSNSV", "NO_REG", "", false},
        {"SIMOVITM.CDX", "MOVIM", "SIMOVITM", "CODITM_MOV+DTOS(DATMOV)+TIPOMOV", "", false},
        {"SIMOVCLI.CDX", "MOVIM", "SIMOVCLI", "CODFOR+DTOS(DATMOV)+TIPOMOV+CODITM_MOV", "", false},
        {"SINFMOV.CDX", "MOVIM", "SINFMOV", "NF+TIPOMOV+CODFOR+COD_NOTA", "", false},
        {"SIDATMOV.CDX", "MOVIM", "SIDATMOV", "DTOS(DATMOV)+CODITM_MOV+TIPOMOV", "", false},
        {"CODMOV.CDX", "MOVIM", "CODMOV", "CODIGO_MOV", "", false},
        {"SIRBCOD.CDX", "SIRBMOV", "SIRBCOD", "NUMERO_DOC", "", false},
        {"SIRBNUM.CDX", "SIRBMOV", "SIRBNUM", "STR(NO_REG,10)+STR(TIPO_REG,2)", "", false},
        {"SIRBVENC.CDX", "SIRBMOV", "SIRBVENC", "DTOS(DT_VENC)", "", false},
        {"SIRBCLVE.CDX", "SIRBMOV", "SIRBCLVE", "CODCLI+DTOS(DT_VENC)", "", false},
        {"SIRBEMIS.CDX", "SIRBMOV", "SIRBEMIS", "DTOS(DT_EMIS)+NUMERO_DOC", "", false},
        {"SIDESCIT.CDX", "ITEM", "SIDESCIT", "UPPER(DESCRICAO)", "", false},
        {"SIORIGIT.CDX", "ITEM", "SIORIGIT", "ORIGEM+CODITEM", "", false},
        {"CODITEM.CDX", "ITEM", "CODITEM", "CODITEM", "", false},
        {"CLIENTES.CDX", "CLIENTES", "CODIGO", "CODIGO_CLI", "", true},
        {"CLIENTES.CDX", "CLIENTES", "NOME", "UPPER(NOME_CLI)", "", true},
        {"CLIENTES.CDX", "CLIENTES", "ATIVOS", "CODIGO_CLI", "STATUS_CLI <> \"I\"", true},
        {"COBRANCA.CDX", "COBRANCA", "NUM_DUP", "NUM_DUP", "", true},
        {"SIFATURA.CDX", "SIFATURA", "VENCTO", "VENCTO", "", true},
        {"SIFATURA.CDX", "SIFATURA", "FATNUM", "STR(NO_REG,10)+NUMFAT", "", true},
    };
    return kTags;
}

std::vector<IndexTagDef> StandardTagsOf(std::string_view file) {
    size_t sep = file.find_last_of("\\/");
    if (sep != std::string_view::npos) file = file.substr(sep + 1);
    std::string name;
    for (char c : file) {
        if (c == '.') break;
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    name += ".CDX";
    std::vector<IndexTagDef> out;
    for (const IndexTagDef& d : StandardIndexTags())
        if (name == d.file) out.push_back(d);
    return out;
}

}  // namespace zv
