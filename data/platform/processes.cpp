#include "data/platform/processes.h"

#include <string>

#include "data/platform/path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>
#else
#include <cctype>
#include <filesystem>
#include <fstream>
#endif

namespace zv {

#ifdef _WIN32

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
