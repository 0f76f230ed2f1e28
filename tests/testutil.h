// Shared test helpers: the fixture folder and scratch folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace zv::test {

inline std::filesystem::path FixtureDir() { return std::filesystem::path(ZV_FIXTURES_DIR) / "FIRMA1"; }
inline std::filesystem::path ExpectDir() {
    return std::filesystem::path(ZV_FIXTURES_DIR) / "FIRMA1.expect";
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << data;
}

// A scratch folder removed when the object dies; files copied into it are
// made writable (the fixtures are read-only).
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("zvtest-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

    // Copies fixture files (e.g. "SINFSERV.dbf") into this folder.
    void CopyFixture(const std::string& name) const {
        std::filesystem::path dst = path_ / name;
        std::filesystem::copy_file(FixtureDir() / name, dst,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(dst, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    void CopyAllFixtures() const {
        for (const auto& e : std::filesystem::directory_iterator(FixtureDir()))
            CopyFixture(e.path().filename().string());
    }

private:
    std::filesystem::path path_;
};

}  // namespace zv::test
