#include "data/table/catalog.h"

#include <cctype>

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

}  // namespace zv
