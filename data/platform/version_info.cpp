#include "data/platform/version_info.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>
#endif

namespace zv {

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

bool VersionOf(const std::wstring& path, uint32_t* most, uint32_t* least) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) return false;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &len) ||
        info == nullptr || len < sizeof(VS_FIXEDFILEINFO))
        return false;
    *most = info->dwFileVersionMS;
    *least = info->dwFileVersionLS;
    return true;
}

}  // namespace

bool FileVersionNumbers(const std::string& path, uint32_t* most, uint32_t* least) {
    return VersionOf(Wide(path), most, least);
}

bool OwnFileVersionNumbers(uint32_t* most, uint32_t* least) {
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0 || n >= buf.size()) return false;
    return VersionOf(std::wstring(buf.data(), n), most, least);
}

#else

bool FileVersionNumbers(const std::string&, uint32_t*, uint32_t*) { return false; }

bool OwnFileVersionNumbers(uint32_t*, uint32_t*) { return false; }

#endif

}  // namespace zv
