#include "data/platform/raw_print.h"

#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;
#endif

namespace zv {

#ifdef _WIN32

namespace {

std::wstring Wide(std::string_view s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string Narrow(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

std::string LastError() { return " (erro " + std::to_string(GetLastError()) + ")"; }

}  // namespace

Status PrintRaw(std::string_view printer, std::string_view job_name, std::string_view bytes) {
    if (bytes.empty()) return Status::OK();
    std::wstring name = Wide(printer);
    if (name.empty()) {
        DWORD n = 0;
        GetDefaultPrinterW(nullptr, &n);
        if (n == 0) return Status::NotFound("Nenhuma impressora padrão está definida no Windows.");
        name.assign(n, L'\0');
        if (!GetDefaultPrinterW(name.data(), &n))
            return Status::IOError("Não foi possível saber a impressora padrão" + LastError());
        name.resize(n > 0 ? n - 1 : 0);  // n counts the terminating null
    }
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.data(), &h, nullptr))
        return Status::IOError("Não foi possível abrir a impressora " + Narrow(name) + LastError());
    std::wstring doc = Wide(job_name);
    std::wstring type = L"RAW";
    DOC_INFO_1W info{};
    info.pDocName = doc.data();
    info.pOutputFile = nullptr;
    info.pDatatype = type.data();
    Status s;
    if (StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        s = Status::IOError("A impressora " + Narrow(name) + " recusou o documento" + LastError());
    } else {
        StartPagePrinter(h);
        size_t sent = 0;
        while (sent < bytes.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - sent, 1u << 20));
            DWORD written = 0;
            if (!WritePrinter(h, const_cast<char*>(bytes.data() + sent), chunk, &written) ||
                written == 0) {
                s = Status::IOError("Falha ao enviar o formulário à impressora " + Narrow(name) +
                                    LastError());
                break;
            }
            sent += written;
        }
        EndPagePrinter(h);
        // An interrupted job is ended too: the spooler then drops what it got
        // instead of holding a half document in the queue.
        EndDocPrinter(h);
    }
    ClosePrinter(h);
    return s;
}

#else

namespace {

// Writes all of `bytes` to `fd`.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

Status PrintRaw(std::string_view printer, std::string_view job_name, std::string_view bytes) {
    if (bytes.empty()) return Status::OK();
    // The job goes through a private temporary file rather than lp's
    // standard input: lp may end early (no such queue) and a pipe would then
    // break under us.
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zaverovod-XXXXXX";
    int fd = ::mkstemp(path.data());
    if (fd < 0) return Status::IOError("Não foi possível criar o arquivo temporário do formulário");
    bool ok = WriteAll(fd, bytes);
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        return Status::IOError("Não foi possível gravar o arquivo temporário do formulário");
    }

    std::vector<std::string> args = {"lp", "-s", "-o", "raw", "-t", std::string(job_name)};
    if (!printer.empty()) {
        args.push_back("-d");
        args.push_back(std::string(printer));
    }
    args.push_back("--");
    args.push_back(path);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // What lp says (on failure, why) comes back through a pipe.
    int out[2];
    if (::pipe(out) != 0) {
        ::unlink(path.c_str());
        return Status::IOError("Não foi possível iniciar o comando lp");
    }
    posix_spawn_file_actions_t acts;
    posix_spawn_file_actions_init(&acts);
    posix_spawn_file_actions_addopen(&acts, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&acts, out[1], 1);
    posix_spawn_file_actions_adddup2(&acts, out[1], 2);
    posix_spawn_file_actions_addclose(&acts, out[0]);
    posix_spawn_file_actions_addclose(&acts, out[1]);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "lp", &acts, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acts);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        ::unlink(path.c_str());
        if (rc == ENOENT)
            return Status::NotFound(
                "O comando lp do CUPS não foi encontrado: instale o CUPS para imprimir "
                "formulários contínuos.");
        return Status::IOError(std::string("Não foi possível iniciar o comando lp: ") +
                               std::strerror(rc));
    }
    std::string said;
    char buf[512];
    for (;;) {
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (said.size() < 4096) said.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::unlink(path.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string quem = printer.empty() ? std::string("a impressora padrão")
                                           : "a impressora " + std::string(printer);
        std::string msg = "O CUPS recusou o formulário para " + quem;
        said = Trimmed(said);
        if (!said.empty()) msg += ": " + said;
        return Status::IOError(msg);
    }
    return Status::OK();
}

#endif

}  // namespace zv
