#include <string>

#include "data/platform/file.h"

namespace zv {

Status File::ReadExact(uint64_t offset, size_t n, char* buf) const {
    size_t got = 0;
    ZV_RETURN_IF_ERROR(ReadAt(offset, n, buf, &got));
    if (got != n)
        return Status::Corruption("Arquivo " + display_ + " termina antes do esperado (posição " +
                                  std::to_string(offset + got) + ")");
    return Status::OK();
}

}  // namespace zv
