#include "data/sql/binder/folder_files.h"

#include <filesystem>

#include "data/platform/path.h"

namespace zv::sql {
namespace {
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
}
}  // namespace

FolderFiles::FolderFiles(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::path host;
    if (!HostPath(folder_, &host).ok()) return;
    std::error_code ec;
    std::filesystem::directory_iterator it(host, ec);
    if (ec) return;
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        files_.emplace(Upper(name), entry.path().string());
    }
}

std::string FolderFiles::PathOf(std::string_view name) const {
    auto it = files_.find(Upper(name));
    return it != files_.end() ? it->second : JoinPath(folder_, name);
}

bool FolderFiles::Exists(std::string_view name) const { return files_.count(Upper(name)) != 0; }

}  // namespace zv::sql
