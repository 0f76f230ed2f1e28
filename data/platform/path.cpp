#include "data/platform/path.h"

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace zv {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

#ifndef _WIN32
// Host folders found for Windows-form paths (Windows itself needs none).
std::vector<std::string> SplitComponents(std::string_view p) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : p) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Finds `name` inside `dir` without regard to case; the exact name wins.
std::filesystem::path ResolveComponent(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    std::filesystem::path exact = dir / name;
    if (name == "." || name == ".." || std::filesystem::exists(exact, ec)) return exact;
    std::filesystem::directory_iterator it(dir.empty() ? std::filesystem::path(".") : dir, ec);
    if (ec) return exact;
    for (const auto& entry : it) {
        std::string candidate = entry.path().filename().string();
        if (SameFileName(candidate, name)) return dir / candidate;
    }
    return exact;
}
#endif

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':';
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // A host folder written with slashes (a tool's argument) keeps them.
    char sep = folder.find('/') != std::string_view::npos &&
                       folder.find('\\') == std::string_view::npos
                   ? '/'
                   : '\\';
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out.push_back(sep);
    out.append(name);
    return out;
}

Status HostPath(std::string_view path, std::filesystem::path* out) {
#ifdef _WIN32
    *out = std::filesystem::u8path(std::string(path));
    return Status::OK();
#else
    std::filesystem::path base;
    std::string_view rest = path;
    if (HasDriveLetter(path)) {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        std::string var = std::string("ZAVEROVOD_DRIVE_") + letter;
        const char* root = std::getenv(var.c_str());
        if (root == nullptr || *root == '\0')
            return Status::InvalidArgument("Unidade " + std::string(1, letter) +
                                           ": não está mapeada neste computador (defina " + var +
                                           ")");
        base = root;
        rest = path.substr(2);
    } else if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        base = "/";
    }
    const std::vector<std::string> comps = SplitComponents(rest);
    // Names usually are written as on the disk: one look at the whole path
    // then answers for every component (each one exists with that name, so
    // the search below would keep each as given).
    std::filesystem::path exact = base;
    for (const std::string& comp : comps) exact /= comp;
    std::error_code ec;
    if (!comps.empty() && std::filesystem::exists(exact, ec)) {
        *out = exact;
        return Status::OK();
    }
    std::filesystem::path cur = base;
    for (const std::string& comp : comps) cur = ResolveComponent(cur, comp);
    if (cur.empty()) cur = ".";
    *out = cur;
    return Status::OK();
#endif
}

}  // namespace zv
