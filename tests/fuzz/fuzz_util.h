// What the fuzz targets share: a private scratch folder for the files an
// input is written to, and a reader that takes an input apart field by field.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace zv::fuzz {

// A folder of this process, made on first use and removed at exit. The
// path is never destroyed: the exit handler, registered while the path is
// being made, runs after the destructors of statics made later, so a
// static path object would already be gone when it runs.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path* dir = [] {
        namespace fs = std::filesystem;
        std::random_device rd;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        auto* p = new fs::path(fs::temp_directory_path() /
                               ("zv-fuzz-" + std::to_string(rd()) + "-" +
                                std::to_string(now & 0xFFFFFF)));
        fs::create_directories(*p);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return p;
    }();
    return *dir;
}

// Writes `bytes` to `name` in the scratch folder; returns the file's path.
inline std::string WriteScratch(const std::string& name, std::string_view bytes) {
    std::filesystem::path p = ScratchDir() / name;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "não foi possível gravar %s\n", p.string().c_str());
        std::abort();
    }
    return p.string();
}

inline void RemoveScratch(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(ScratchDir() / name, ec);
}

// Splits `data` at the first `mark`: *head before it, *tail after it (empty
// and false when the mark is absent).
inline bool SplitAt(std::string_view data, std::string_view mark, std::string_view* head,
                    std::string_view* tail) {
    size_t at = data.find(mark);
    if (at == std::string_view::npos) {
        *head = data;
        *tail = std::string_view();
        return false;
    }
    *head = data.substr(0, at);
    *tail = data.substr(at + mark.size());
    return true;
}

// Stops a run with a message when a property every input must keep fails;
// libFuzzer then keeps the input as a crash.
inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "propriedade violada: %s\n", what);
        std::abort();
    }
}

inline std::string_view AsView(const uint8_t* data, size_t size) {
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace zv::fuzz
