#include "data/sql/binder/folder_files.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include "data/platform/path.h"

namespace zv::sql {
namespace {
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
}

// The last listing of each folder, reused while the folder's modification
// time is unchanged (creating, removing or renaming a file changes it).
struct Listing {
    std::filesystem::file_time_type mtime;
    std::shared_ptr<const std::unordered_map<std::string, std::string>> files;
};
std::mutex listings_mu;
std::unordered_map<std::string, Listing>& Listings() {
    static auto* listings = new std::unordered_map<std::string, Listing>();
    return *listings;
}

}  // namespace

FolderFiles::FolderFiles(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::path host;
    if (!HostPath(folder_, &host).ok()) return;
    std::error_code ec;
    auto mtime = std::filesystem::last_write_time(host, ec);
    if (ec) return;
    const std::string key = host.string();
    {
        std::lock_guard<std::mutex> lock(listings_mu);
        auto it = Listings().find(key);
        if (it != Listings().end() && it->second.mtime == mtime) {
            files_ = it->second.files;
            return;
        }
    }
    auto names = std::make_shared<Names>();
    std::filesystem::directory_iterator it(host, ec);
    if (ec) return;
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        names->emplace(Upper(name), name);
    }
    files_ = names;
    std::lock_guard<std::mutex> lock(listings_mu);
    Listings()[key] = Listing{mtime, std::move(names)};
}

std::string FolderFiles::PathOf(std::string_view name) const {
    if (files_) {
        auto it = files_->find(Upper(name));
        if (it != files_->end()) return JoinPath(folder_, it->second);
    }
    return JoinPath(folder_, name);
}

bool FolderFiles::Exists(std::string_view name) const { return files_ && files_->count(Upper(name)) != 0; }

}  // namespace zv::sql
