// FolderFiles: the files of a company folder, listed once, so tables and
// index files are found without regard to case with one directory read
// instead of one per file name. The listing is kept for the next statement
// on the same folder while the folder's modification time is unchanged
// (creating, removing or renaming a file changes it). Thread-safe.
#pragma once

#include <memory>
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
    // The path of `name` in the folder, as the program names it: the folder
    // as given joined with the file's name as it is on the disk (any case),
    // or JoinPath(folder, name) when no file has that name.
    std::string PathOf(std::string_view name) const;
    bool Exists(std::string_view name) const;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    using Names = std::unordered_map<std::string, std::string>;  // upper-case name -> name on disk
    std::shared_ptr<const Names> files_;  // null when the folder cannot be listed
};

}  // namespace zv::sql
