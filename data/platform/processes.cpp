#include "data/platform/processes.h"

#include <string>

#include "data/platform/path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>
#else
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;
#endif

namespace zv {

std::string QuoteWindowsArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, '\\');
    out.push_back('"');
    return out;
}

#ifdef _WIN32

namespace {

std::wstring Wide(std::string_view utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// An inheritable handle to `file` (created or emptied) for a child's
// output, or this program's own handle `which` when `file` is empty.
HANDLE OutputHandle(const std::filesystem::path& file, DWORD which, bool* owned) {
    *owned = false;
    if (file.empty()) return GetStdHandle(which);
    SECURITY_ATTRIBUTES sa{};
    sa.nLength = sizeof sa;
    sa.bInheritHandle = TRUE;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) *owned = true;
    return h;
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

Status ChildProcess::Wait(int* exit_code) {
    if (!ended_) {
        HANDLE h = reinterpret_cast<HANDLE>(handle_);
        DWORD code = 0;
        if (WaitForSingleObject(h, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(h, &code))
            return Status::IOError("Não foi possível aguardar o fim do programa (erro " +
                                   std::to_string(GetLastError()) + ")");
        ended_ = true;
        exit_code_ = static_cast<int>(code);
    }
    *exit_code = exit_code_;
    return Status::OK();
}

Status StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& stdout_file,
                    const std::filesystem::path& stderr_file, std::unique_ptr<ChildProcess>* out) {
    std::string line = QuoteWindowsArgument(program.string());
    for (const std::string& a : args) line += " " + QuoteWindowsArgument(a);
    std::wstring wline = Wide(line);
    bool own_out = false, own_err = false;
    HANDLE hout = OutputHandle(stdout_file, STD_OUTPUT_HANDLE, &own_out);
    HANDLE herr = OutputHandle(stderr_file, STD_ERROR_HANDLE, &own_err);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = hout;
    si.hStdError = herr;
    PROCESS_INFORMATION pi{};
    BOOL ok = CreateProcessW(program.c_str(), wline.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             nullptr, &si, &pi);
    DWORD err = GetLastError();
    if (own_out) CloseHandle(hout);
    if (own_err) CloseHandle(herr);
    if (!ok)
        return Status::IOError("Não foi possível iniciar " + program.string() + " (erro " +
                               std::to_string(err) + ")");
    CloseHandle(pi.hThread);
    std::unique_ptr<ChildProcess> c(new ChildProcess());
    c->handle_ = reinterpret_cast<std::intptr_t>(pi.hProcess);
    *out = std::move(c);
    return Status::OK();
}

Status StartDetachedProgram(const std::filesystem::path& program,
                            const std::vector<std::string>& args) {
    std::string line = QuoteWindowsArgument(program.string());
    for (const std::string& a : args) line += " " + QuoteWindowsArgument(a);
    std::wstring wline = Wide(line);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), wline.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi))
        return Status::IOError("Não foi possível iniciar " + program.string() + " (erro " +
                               std::to_string(GetLastError()) + ")");
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return Status::OK();
}

bool ProcessRunning(std::string_view file_name) {
    int n = MultiByteToWideChar(CP_UTF8, 0, file_name.data(), static_cast<int>(file_name.size()),
                                nullptr, 0);
    std::wstring wanted(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, file_name.data(), static_cast<int>(file_name.size()),
                        wanted.data(), n);
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W pe;
    pe.dwSize = sizeof(pe);
    bool found = false;
    for (BOOL ok = Process32FirstW(snap, &pe); ok && !found; ok = Process32NextW(snap, &pe))
        found = _wcsicmp(pe.szExeFile, wanted.c_str()) == 0;
    CloseHandle(snap);
    return found;
}

#else

ChildProcess::~ChildProcess() = default;

Status ChildProcess::Wait(int* exit_code) {
    if (!ended_) {
        int st = 0;
        pid_t r;
        do {
            r = waitpid(static_cast<pid_t>(handle_), &st, 0);
        } while (r < 0 && errno == EINTR);
        if (r < 0)
            return Status::IOError(std::string("Não foi possível aguardar o fim do programa (") +
                                   std::strerror(errno) + ")");
        ended_ = true;
        exit_code_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? -WTERMSIG(st) : -1;
    }
    *exit_code = exit_code_;
    return Status::OK();
}

Status StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& stdout_file,
                    const std::filesystem::path& stderr_file, std::unique_ptr<ChildProcess>* out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out_path = stdout_file.string(), err_path = stderr_file.string();
    if (!out_path.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!err_path.empty())
        posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string exe = program.string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int r = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0)
        return Status::IOError("Não foi possível iniciar " + exe + " (" + std::strerror(r) + ")");
    std::unique_ptr<ChildProcess> c(new ChildProcess());
    c->handle_ = pid;
    *out = std::move(c);
    return Status::OK();
}

Status StartDetachedProgram(const std::filesystem::path& program,
                            const std::vector<std::string>& args) {
    std::unique_ptr<ChildProcess> child;
    ZV_RETURN_IF_ERROR(StartProgram(program, args, {}, {}, &child));
    std::thread([c = std::shared_ptr<ChildProcess>(std::move(child))] {
        int code = 0;
        (void)c->Wait(&code);
    }).detach();
    return Status::OK();
}

namespace {

std::string BaseName(const std::string& path) {
    size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

bool ProcessRunning(std::string_view file_name) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = e.path().filename().string();
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
        std::error_code ec2;
        auto exe = std::filesystem::read_symlink(e.path() / "exe", ec2);
        if (!ec2 && SameFileName(exe.filename().string(), file_name)) return true;
        std::ifstream cmd(e.path() / "cmdline", std::ios::binary);
        std::string arg0;
        std::getline(cmd, arg0, '\0');
        if (!arg0.empty() && SameFileName(BaseName(arg0), file_name)) return true;
        std::ifstream comm(e.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (!name.empty() && SameFileName(name, file_name)) return true;
    }
    return false;
}

#endif

}  // namespace zv
