#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "data/platform/file.h"

namespace zv {

namespace {

HANDLE H(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// Why a call failed, in the user's language; the code alone for the rare
// ones without a word here.
std::string SysError(DWORD err) {
    switch (err) {
        case ERROR_ACCESS_DENIED: return "permissão negada";
        case ERROR_FILE_NOT_FOUND: return "o arquivo não existe";
        case ERROR_PATH_NOT_FOUND: return "a pasta não existe";
        case ERROR_SHARING_VIOLATION: return "o arquivo está em uso por outro programa";
        case ERROR_LOCK_VIOLATION: return "trecho do arquivo travado por outro programa";
        case ERROR_WRITE_PROTECT: return "o disco está protegido contra gravação";
        case ERROR_NOT_READY: return "a unidade não está pronta";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "disco cheio";
        case ERROR_INVALID_NAME: return "nome inválido";
        case ERROR_FILENAME_EXCED_RANGE: return "nome longo demais";
        case ERROR_TOO_MANY_OPEN_FILES: return "arquivos abertos demais";
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return "caminho de rede não encontrado";
        case ERROR_NETNAME_DELETED:
        case ERROR_UNEXP_NET_ERR: return "a conexão de rede caiu";
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT: return "erro de leitura ou gravação no disco";
        default: return "erro " + std::to_string(err) + " do Windows";
    }
}

OVERLAPPED At(uint64_t offset) {
    OVERLAPPED ov = {};
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ov;
}

}  // namespace

Status File::Open(const std::filesystem::path& host, Mode mode, const std::string& display,
                  std::unique_ptr<File>* out) {
    DWORD access = GENERIC_READ | (mode == Mode::kReadWrite ? GENERIC_WRITE : 0);
    HANDLE h = CreateFileW(host.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
            return Status::NotFound("Arquivo não encontrado: " + display);
        // A folder in the file's place is refused as "access denied".
        DWORD attributes = GetFileAttributesW(host.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Status::IOError(display + " é uma pasta, não um arquivo");
        return Status::IOError("Não foi possível abrir " + display + " (" + SysError(err) + ")");
    }
    std::unique_ptr<File> f(new File());
    f->handle_ = reinterpret_cast<std::intptr_t>(h);
    f->writable_ = mode == Mode::kReadWrite;
    f->host_ = host;
    f->display_ = display;
    *out = std::move(f);
    return Status::OK();
}

Status File::Create(const std::filesystem::path& host, const std::string& display,
                    std::unique_ptr<File>* out) {
    HANDLE h = CreateFileW(host.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Status::IOError("Não foi possível criar " + display + " (" +
                               SysError(GetLastError()) + ")");
    std::unique_ptr<File> f(new File());
    f->handle_ = reinterpret_cast<std::intptr_t>(h);
    f->writable_ = true;
    f->host_ = host;
    f->display_ = display;
    *out = std::move(f);
    return Status::OK();
}

bool IsMarkedReadOnly(const std::filesystem::path& host) {
    DWORD attributes = GetFileAttributesW(host.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

File::~File() {
    if (handle_ != -1) CloseHandle(H(handle_));
}

Status File::ReadAt(uint64_t offset, size_t n, char* buf, size_t* got) const {
    size_t done = 0;
    while (done < n) {
        OVERLAPPED ov = At(offset + done);
        DWORD chunk = static_cast<DWORD>(n - done > 0x40000000 ? 0x40000000 : n - done);
        DWORD r = 0;
        if (!ReadFile(H(handle_), buf + done, chunk, &r, &ov)) {
            DWORD err = GetLastError();
            if (err == ERROR_HANDLE_EOF) break;
            return Status::IOError("Erro de leitura em " + display_ + " (" + SysError(err) + ")");
        }
        if (r == 0) break;
        done += r;
    }
    *got = done;
    return Status::OK();
}

Status File::WriteAt(uint64_t offset, const char* buf, size_t n) {
    size_t done = 0;
    while (done < n) {
        OVERLAPPED ov = At(offset + done);
        DWORD chunk = static_cast<DWORD>(n - done > 0x40000000 ? 0x40000000 : n - done);
        DWORD w = 0;
        if (!WriteFile(H(handle_), buf + done, chunk, &w, &ov))
            return Status::IOError("Erro de gravação em " + display_ + " (" +
                                   SysError(GetLastError()) + ")");
        done += w;
    }
    return Status::OK();
}

Status File::Size(uint64_t* size) const {
    LARGE_INTEGER li;
    if (!GetFileSizeEx(H(handle_), &li))
        return Status::IOError("Erro ao consultar " + display_);
    *size = static_cast<uint64_t>(li.QuadPart);
    return Status::OK();
}

Status File::Truncate(uint64_t size) {
    FILE_END_OF_FILE_INFO info;
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(H(handle_), FileEndOfFileInfo, &info, sizeof info))
        return Status::IOError("Erro ao ajustar o tamanho de " + display_);
    return Status::OK();
}

Status File::Sync() {
    if (!FlushFileBuffers(H(handle_))) return Status::IOError("Erro ao gravar " + display_);
    return Status::OK();
}

bool File::TryLock(uint64_t offset, uint64_t length, bool* busy, std::string* err) {
    OVERLAPPED ov = At(offset);
    *busy = false;
    if (LockFileEx(H(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   static_cast<DWORD>(length & 0xFFFFFFFFu), static_cast<DWORD>(length >> 32),
                   &ov))
        return true;
    DWORD e = GetLastError();
    if (e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING)
        *busy = true;
    else
        *err = SysError(e);
    return false;
}

void File::Unlock(uint64_t offset, uint64_t length) {
    OVERLAPPED ov = At(offset);
    UnlockFileEx(H(handle_), 0, static_cast<DWORD>(length & 0xFFFFFFFFu),
                 static_cast<DWORD>(length >> 32), &ov);
}

void SleepMs(int ms) { Sleep(static_cast<DWORD>(ms)); }

}  // namespace zv

#endif  // _WIN32
