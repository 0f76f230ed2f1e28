// Memo files beside a table: read-only.
//
// .FPT (FoxPro), all integers big-endian:
//   OFFSET  SIZE  MEANING
//        0     4  next free block
//        6     2  block size in bytes
//      512     -  blocks; a memo starts at block * block size:
//                   4  type (1 = text, 0 = picture)
//                   4  length of the data that follows
// .DBT of dBase III: 512-byte blocks; the text runs until a 0x1A byte.
// .DBT of dBase IV: block size (little-endian u16) at offset 20; a memo
//   starts with FF FF 08 00 and a little-endian u32 length that counts these
//   eight bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/platform/file.h"
#include "data/util/status.h"

namespace zv {

class MemoFile {
public:
    enum class Kind { kFpt, kDbt3, kDbt4 };

    // Opens the memo file at `path` (Windows-form or host path).
    static Status Open(const std::string& path, Kind kind, std::unique_ptr<MemoFile>* out);

    // Reads the memo at `block` into *out (raw Windows-1252 bytes).
    // Block 0 is "no memo" and gives the empty text. Corruption when the
    // block or its length lies outside the file.
    Status Read(uint32_t block, std::string* out) const;

private:
    MemoFile() = default;
    std::unique_ptr<File> file_;
    Kind kind_ = Kind::kFpt;
    uint32_t block_size_ = 512;
    uint64_t size_ = 0;
};

}  // namespace zv
