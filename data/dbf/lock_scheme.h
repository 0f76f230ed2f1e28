// Byte-range lock offsets shared with the suite's other xBase programs.
//
// The FoxPro scheme, which other CDX engines honour, locks bytes far past
// the end of the file so that locks never block reads of real data:
//
//   what                        offset                      length
//   record N (N >= 1)           0x7FFFFFFE - N              1
//   table header (appends)      0x7FFFFFFE                  1
//   whole table (FLOCK)         0x7FFFFFFE - 0x07FFFFFF     0x07FFFFFF
//   a .CDX file while its pages change   0x7FFFFFFE         1
//
// The header lock is the "record 0" position of the same formula; the whole
// table range covers every record lock but not the header byte, so a
// program that holds the file still takes the header lock to append.
#pragma once

#include <cstdint>

namespace zv {

constexpr uint64_t kLockBase = 0x7FFFFFFEull;
constexpr uint64_t kFileLockLength = 0x07FFFFFFull;

inline uint64_t RecordLockOffset(uint32_t recno) { return kLockBase - recno; }
inline uint64_t HeaderLockOffset() { return kLockBase; }
inline uint64_t FileLockOffset() { return kLockBase - kFileLockLength; }
inline uint64_t IndexLockOffset() { return kLockBase; }

// Windows locks are mandatory: a locked byte cannot be read or written by
// any other handle. The scheme is safe only while a table's bytes (header,
// records and end-of-file mark) end below the whole-table range, and every
// record's lock byte lies inside that range. A table past that point
// (about 1.87 GB, or more than 0x07FFFFFF records) cannot be locked
// without blocking its own data for the other programs.
inline bool DataBelowLockRegion(uint64_t header_length, uint64_t record_length, uint64_t count) {
    return count <= kFileLockLength &&
           header_length + count * record_length + 1 <= FileLockOffset();
}

}  // namespace zv
