// FolderFiles: the files of a company folder, listed once per statement,
// so tables and index files are found without regard to case with one
// directory read instead of one per file name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace zv::sql {

class FolderFiles {
public:
    // Lists `folder` (Windows-form or host path). When it cannot be listed
    // every lookup falls back to JoinPath(folder, name), so the error that
    // follows names the file as the caller wrote it.
    explicit FolderFiles(std::string folder);
    // The path of `name` in the folder (any case), or JoinPath(folder,
    // name) when no file has that name.
    std::string PathOf(std::string_view name) const;
    bool Exists(std::string_view name) const;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::unordered_map<std::string, std::string> files_;  // upper-case name -> host path
};

}  // namespace zv::sql
