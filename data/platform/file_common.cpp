#include <chrono>
#include <cstdlib>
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

Status File::Lock(uint64_t offset, uint64_t length, int wait_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    int pause = 1;
    for (;;) {
        bool busy;
        std::string err;
        if (TryLock(offset, length, &busy, &err)) return Status::OK();
        if (!busy)
            return Status::IOError("Não foi possível travar " + display_ + " (" + err + ")");
        if (std::chrono::steady_clock::now() >= deadline)
            return Status::Locked("Registro em uso por outro programa: " + display_);
        SleepMs(pause);
        if (pause < 20) pause *= 2;
    }
}

int DefaultLockWaitMs() {
    const char* v = std::getenv("ZAVEROVOD_ESPERA_TRAVA");
    if (v && *v) {
        int n = std::atoi(v);
        if (n >= 0) return n;
    }
    return 3000;
}

}  // namespace zv
