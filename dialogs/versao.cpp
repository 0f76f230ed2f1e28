#include "dialogs/versao.h"

#include <cstdio>

#include "data/platform/version_info.h"
#include "zv_versao.h"

namespace zv {

std::string FormataVersao(uint32_t ms, uint32_t ls) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFFu, ls >> 16, ls & 0xFFFFu);
    return buf;
}

std::string VersaoArquivo(const std::string& path) {
    uint32_t ms = 0, ls = 0;
    if (!FileVersionNumbers(path, &ms, &ls)) return std::string();
    return FormataVersao(ms, ls);
}

std::string VersaoPrograma() {
    if (!kHasFileVersionResources) return ZV_VERSAO_TEXTO;
    uint32_t ms = 0, ls = 0;
    if (!OwnFileVersionNumbers(&ms, &ls)) return std::string();
    return FormataVersao(ms, ls);
}

}  // namespace zv
