#include "data/platform/path.h"

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace zv {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

enum class PathKind { kDrive, kNetwork, kRooted, kRelative };

// A path split into its root and its names, "." and ".." already resolved.
struct ResolvedPath {
    PathKind kind = PathKind::kRelative;
    std::string root;                // "D:", "\\SRV\DADOS"; empty otherwise
    std::vector<std::string> names;  // no "." and no ".." (but leading ".." of a relative path)
    bool final_separator = false;    // the path ended in "\" or "/"
    bool slashes = false;            // written with "/" and no "\"
};

std::vector<std::string_view> SplitNames(std::string_view p) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= p.size(); ++i) {
        if (i == p.size() || IsSeparator(p[i])) {
            if (i > start) parts.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool OnlyDotsAndBlanks(std::string_view name) {
    return name.find_first_not_of(". ") == std::string_view::npos;
}

Status Refused(std::string_view path, const std::string& why) {
    return Status::InvalidArgument("Caminho não aceito: " + std::string(path) + " (" + why + ")");
}

Status Resolve(std::string_view path, ResolvedPath* out) {
    *out = ResolvedPath();
    // Blanks at the end of a path are dropped, as Windows drops them.
    while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
    out->final_separator = !path.empty() && IsSeparator(path.back());
    out->slashes = path.find('/') != std::string_view::npos && path.find('\\') == std::string_view::npos;

    std::string_view rest = path;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        if (path.size() >= 3 && (path[2] == '?' || path[2] == '.') &&
            (path.size() == 3 || IsSeparator(path[3])))
            return Refused(path, "caminho de dispositivo");
        std::vector<std::string_view> parts = SplitNames(path.substr(2));
        if (parts.size() < 2)
            return Refused(path, "caminho de rede sem o nome do servidor e do compartilhamento");
        for (size_t i = 0; i < 2; ++i)
            if (OnlyDotsAndBlanks(parts[i]))
                return Refused(path, "nome de servidor ou compartilhamento \"" + std::string(parts[i]) +
                                         "\" inválido");
        out->kind = PathKind::kNetwork;
        out->root = "\\\\" + std::string(parts[0]) + "\\" + std::string(parts[1]);
        rest = path.substr(static_cast<size_t>(parts[1].data() - path.data()) + parts[1].size());
    } else if (HasDriveLetter(path)) {
        out->kind = PathKind::kDrive;
        out->root = std::string(path.substr(0, 2));
        rest = path.substr(2);
    } else if (!path.empty() && IsSeparator(path[0])) {
        out->kind = PathKind::kRooted;
    }

    for (std::string_view raw : SplitNames(rest)) {
        if (raw == ".") continue;
        if (raw == "..") {
            // Above the root there is nothing: the root stays. Only a
            // relative path may start above its folder.
            if (!out->names.empty() && out->names.back() != "..")
                out->names.pop_back();
            else if (out->kind == PathKind::kRelative)
                out->names.emplace_back("..");
            continue;
        }
        if (OnlyDotsAndBlanks(raw))
            return Refused(path, "o nome \"" + std::string(raw) + "\" é feito só de pontos e espaços");
        std::string_view name = raw;
        while (name.back() == '.' || name.back() == ' ') name.remove_suffix(1);
        out->names.emplace_back(name);
    }
    return Status::OK();
}

std::string Format(const ResolvedPath& r, bool empty_input) {
    const char sep = (r.kind == PathKind::kRooted || r.kind == PathKind::kRelative) && r.slashes ? '/' : '\\';
    std::string out = r.root;
    if (r.kind != PathKind::kRelative) out.push_back(sep);
    for (size_t i = 0; i < r.names.size(); ++i) {
        if (i > 0) out.push_back(sep);
        out += r.names[i];
    }
    if (r.kind == PathKind::kRelative && r.names.empty()) return empty_input ? std::string() : ".";
    if (r.final_separator && !r.names.empty()) out.push_back(sep);
    return out;
}

#ifndef _WIN32
// Finds `name` inside `dir` without regard to case; the exact name wins.
std::filesystem::path ResolveComponent(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    std::filesystem::path exact = dir / name;
    if (name == ".." || std::filesystem::exists(exact, ec)) return exact;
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

Status NormalizePath(std::string_view path, std::string* out) {
    ResolvedPath r;
    ZV_RETURN_IF_ERROR(Resolve(path, &r));
    *out = Format(r, path.find_first_not_of(' ') == std::string_view::npos);
    return Status::OK();
}

Status HostPath(std::string_view path, std::filesystem::path* out) {
    ResolvedPath r;
    ZV_RETURN_IF_ERROR(Resolve(path, &r));
#ifdef _WIN32
    // Windows resolves the same text the same way; handing it the resolved
    // form keeps the two hosts in step for the cases Windows reads
    // differently ("D:SIS", trailing dots, device paths).
    *out = std::filesystem::u8path(Format(r, path.find_first_not_of(' ') == std::string_view::npos));
    return Status::OK();
#else
    std::filesystem::path base;
    switch (r.kind) {
        case PathKind::kDrive: {
            char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(r.root[0])));
            std::string var = std::string("ZAVEROVOD_DRIVE_") + letter;
            const char* root = std::getenv(var.c_str());
            if (root == nullptr || *root == '\0')
                return Status::InvalidArgument("Unidade " + std::string(1, letter) +
                                               ": não está mapeada neste computador (defina " + var +
                                               ")");
            base = root;
            break;
        }
        case PathKind::kNetwork:
            return Status::InvalidArgument("Caminho de rede " + std::string(path) +
                                           " não pode ser usado neste computador: use uma unidade "
                                           "mapeada (ZAVEROVOD_DRIVE_<LETRA>) ou uma pasta local");
        case PathKind::kRooted:
            base = "/";
            break;
        case PathKind::kRelative:
            break;
    }
    // Names usually are written as on the disk: one look at the whole path
    // then answers for every component (each one exists with that name, so
    // the search below would keep each as given).
    std::filesystem::path exact = base;
    for (const std::string& name : r.names) exact /= name;
    std::error_code ec;
    if (!r.names.empty() && std::filesystem::exists(exact, ec)) {
        *out = exact;
        return Status::OK();
    }
    std::filesystem::path cur = base;
    for (const std::string& name : r.names) cur = ResolveComponent(cur, name);
    if (cur.empty()) cur = ".";
    *out = cur;
    return Status::OK();
#endif
}

}  // namespace zv
