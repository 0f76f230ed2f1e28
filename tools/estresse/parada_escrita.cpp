// Linked only into zaverovod-estresse-parada, with -Wl,--wrap=pwrite and
// -Wl,--wrap=pwrite64: every positioned write of the worker passes here.
// The write of a table header's date and record count (7 bytes at offset
// 1, the second write of an append, after the record itself) is held: the
// worker says "parado" on stdout and waits to be killed. A test then kills
// it exactly between a record and its count, as a crash or a user ending
// the program there would, without timing luck.
#include <sys/types.h>
#include <unistd.h>

extern "C" {

ssize_t __real_pwrite(int fd, const void* buf, size_t n, off_t offset);
ssize_t __real_pwrite64(int fd, const void* buf, size_t n, off_t offset);

namespace {

void ParaSeForOCabecalho(size_t n, off_t offset) {
    if (offset != 1 || n != 7) return;
    static const char kLinha[] = "parado\n";
    (void)!write(1, kLinha, sizeof kLinha - 1);
    for (;;) pause();
}

}  // namespace

ssize_t __wrap_pwrite(int fd, const void* buf, size_t n, off_t offset) {
    ParaSeForOCabecalho(n, offset);
    return __real_pwrite(fd, buf, n, offset);
}

ssize_t __wrap_pwrite64(int fd, const void* buf, size_t n, off_t offset) {
    ParaSeForOCabecalho(n, offset);
    return __real_pwrite64(fd, buf, n, offset);
}

}  // extern "C"
