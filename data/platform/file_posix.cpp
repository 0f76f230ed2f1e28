#ifndef _WIN32

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "data/platform/file.h"

namespace zv {

namespace {

// Why a call failed, in the user's language; the host's own text (English
// on most hosts) only for the rare ones without a word here.
std::string SysError(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return "permissão negada";
        case ENOENT: return "o arquivo não existe";
        case ENOTDIR: return "parte do caminho não é uma pasta";
        case EISDIR: return "é uma pasta, não um arquivo";
        case ELOOP: return "ligações simbólicas em ciclo";
        case ENAMETOOLONG: return "nome longo demais";
        case EROFS: return "o disco está somente para leitura";
        case ENOSPC: return "disco cheio";
        case EDQUOT: return "cota de disco esgotada";
        case EFBIG: return "arquivo grande demais";
        case EIO: return "erro de leitura ou gravação no disco";
        case EMFILE:
        case ENFILE: return "arquivos abertos demais";
        case ENOLCK: return "o sistema não tem travas disponíveis";
        case EBUSY:
        case ETXTBSY: return "o arquivo está em uso";
        case ENXIO:
        case ENODEV: return "o dispositivo não está disponível";
        default: return "erro " + std::to_string(err) + " do sistema: " + std::strerror(err);
    }
}

int Fd(std::intptr_t h) { return static_cast<int>(h); }

}  // namespace

Status File::Open(const std::filesystem::path& host, Mode mode, const std::string& display,
                  std::unique_ptr<File>* out) {
    int flags = (mode == Mode::kReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    int fd = ::open(host.c_str(), flags);
    if (fd < 0 && mode == Mode::kReadWrite && (errno == EACCES || errno == EROFS)) {
        return Status::IOError("Arquivo " + display + " não pode ser aberto para gravação (" +
                               SysError(errno) + ")");
    }
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return Status::NotFound("Arquivo não encontrado: " + display);
        return Status::IOError("Não foi possível abrir " + display + " (" + SysError(err) + ")");
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Status::IOError(display + " é uma pasta, não um arquivo");
    }
    std::unique_ptr<File> f(new File());
    f->handle_ = fd;
    f->writable_ = mode == Mode::kReadWrite;
    f->host_ = host;
    f->display_ = display;
    *out = std::move(f);
    return Status::OK();
}

Status File::Create(const std::filesystem::path& host, const std::string& display,
                    std::unique_ptr<File>* out) {
    int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return Status::IOError("Não foi possível criar " + display + " (" + SysError(errno) + ")");
    }
    std::unique_ptr<File> f(new File());
    f->handle_ = fd;
    f->writable_ = true;
    f->host_ = host;
    f->display_ = display;
    *out = std::move(f);
    return Status::OK();
}

bool IsMarkedReadOnly(const std::filesystem::path& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

File::~File() {
    if (handle_ >= 0) ::close(Fd(handle_));
}

Status File::ReadAt(uint64_t offset, size_t n, char* buf, size_t* got) const {
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(Fd(handle_), buf + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return Status::IOError("Erro de leitura em " + display_ + " (" + SysError(errno) +
                                   ")");
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    *got = done;
    return Status::OK();
}

Status File::WriteAt(uint64_t offset, const char* buf, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pwrite(Fd(handle_), buf + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return Status::IOError("Erro de gravação em " + display_ + " (" + SysError(errno) +
                                   ")");
        }
        done += static_cast<size_t>(r);
    }
    return Status::OK();
}

Status File::Size(uint64_t* size) const {
    struct stat st;
    if (::fstat(Fd(handle_), &st) != 0)
        return Status::IOError("Erro ao consultar " + display_ + " (" + SysError(errno) + ")");
    *size = static_cast<uint64_t>(st.st_size);
    return Status::OK();
}

Status File::Truncate(uint64_t size) {
    if (::ftruncate(Fd(handle_), static_cast<off_t>(size)) != 0)
        return Status::IOError("Erro ao ajustar o tamanho de " + display_ + " (" +
                               SysError(errno) + ")");
    return Status::OK();
}

Status File::Sync() {
    if (::fsync(Fd(handle_)) != 0)
        return Status::IOError("Erro ao gravar " + display_ + " no disco (" + SysError(errno) +
                               ")");
    return Status::OK();
}

bool File::TryLock(uint64_t offset, uint64_t length, bool* busy, std::string* err) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
#ifdef F_OFD_SETLK
    int cmd = F_OFD_SETLK;
#else
    int cmd = F_SETLK;
#endif
    *busy = false;
    if (::fcntl(Fd(handle_), cmd, &fl) == 0) return true;
    if (errno == EACCES || errno == EAGAIN) {
        *busy = true;
    } else {
        *err = SysError(errno);
    }
    return false;
}

void File::Unlock(uint64_t offset, uint64_t length) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
#ifdef F_OFD_SETLK
    ::fcntl(Fd(handle_), F_OFD_SETLK, &fl);
#else
    ::fcntl(Fd(handle_), F_SETLK, &fl);
#endif
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace zv

#endif  // !_WIN32
