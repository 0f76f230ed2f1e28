#include "dialogs/versao.h"

#include <cstdio>
#include <vector>

#include "zv_versao.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zv {

std::string FormataVersao(uint32_t ms, uint32_t ls) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFFu, ls >> 16, ls & 0xFFFFu);
    return buf;
}

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string VersaoArquivoW(const std::wstring& path) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) return std::string();
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return std::string();
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &len) ||
        info == nullptr || len < sizeof(VS_FIXEDFILEINFO)) {
        return std::string();
    }
    return FormataVersao(info->dwFileVersionMS, info->dwFileVersionLS);
}

}  // namespace

std::string VersaoArquivo(const std::string& path) { return VersaoArquivoW(Wide(path)); }

std::string VersaoPrograma() {
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0 || n >= buf.size()) return std::string();
    return VersaoArquivoW(std::wstring(buf.data(), n));
}

#else

std::string VersaoArquivo(const std::string&) { return std::string(); }

std::string VersaoPrograma() { return ZV_VERSAO_TEXTO; }

#endif

}  // namespace zv
