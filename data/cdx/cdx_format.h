// The FoxPro compound index (.cdx) file, byte by byte.
//
// A .cdx file is a sequence of 512-byte pages. Integers are little-endian
// unless marked BE (big-endian): the record numbers and child pointers of
// interior nodes, and the change counter of the file header, are BE.
// Offsets ("pointers") are byte offsets from the start of the file, always a
// multiple of 512. 0xFFFFFFFF (-1) means "no page".
//
// FILE LAYOUT
//
//      0  file header (1024 bytes), an ordinary tag header whose tree is the
//         tag directory
//   1024  first page of the tag directory tree (the file header's root)
//   1536  first tag header (1024 bytes), then that tag's pages, then the next
//         tag header and so on, in creation order; pages freed later may be
//         reused by any tag
//
// TAG HEADER (1024 bytes; the file header has the same shape)
//
//   OFFSET  SIZE  MEANING
//        0     4  root page of the tag's B-tree
//        4     4  head of the free page list (file header only; 0 or -1 when
//                 the list is empty: both are found in the field, and the
//                 terminator already in use is kept)
//        8     4  BE change counter (file header only). Other engines read it
//                 together with offset 4 when they take the file lock and
//                 drop their page caches when either changed, so every batch
//                 of page writes increments it.
//       12     2  key length in bytes (1..240); 10 for the file header
//       14     1  options: 0x01 unique, 0x08 has a FOR clause, 0x20 compact,
//                 0x40 compound, 0x80 structure (the tag directory). We write
//                 0xE0 in the file header, 0x60 or 0x68 (FOR) in tag headers,
//                 plus 0x01 for unique tags
//       15     1  signature, 0x01
//       16     4  bytes 00 04 00 02 (header length 1024, page length 512);
//                 16..501 are reserved for other engines: kept as read,
//                 never depended upon, zero when we create a header
//      502     2  0 ascending, 1 descending
//      504     2  offset of the FOR expression in the pool (= the key
//                 expression's length field)
//      506     2  length of the FOR expression including its zero byte
//                 (1 when there is none)
//      508     2  offset of the key expression in the pool (0)
//      510     2  length of the key expression including its zero byte
//      512   512  expression pool: key expression, 0x00, FOR expression, 0x00
//
// In the tag directory (the file header's tree) each key is a tag name in
// upper case padded with blanks to 10 bytes, and the record number field of
// the key is the offset of that tag's header. Keys there sort by name, so
// the directory order is alphabetical, not the creation order.
//
// NODE PAGES (512 bytes). Every node starts with:
//
//   OFFSET  SIZE  MEANING
//        0     2  attributes: 0 interior, 1 root, 2 leaf, 3 root and leaf
//        2     2  number of keys in this node
//        4     4  left sibling on the same level (-1 for the leftmost)
//        8     4  right sibling on the same level (-1 for the rightmost)
//
// INTERIOR NODE (the bytes after the last entry are not read; other
// engines leave old entries there, we write zeros)
//
//       12   500  n entries of (key length + 8) bytes, then zeros:
//                   key      key length bytes, padded in full (no compression)
//                   recno    4 bytes BE, the record number of that key
//                   child    4 bytes BE, the child page
//                 The entry's (key, recno) is the greatest pair held in the
//                 child's subtree, so entries are in increasing order and a
//                 search descends into the first entry >= the pair sought.
//
// LEAF NODE (compact; keys stored from the end of the page backwards)
//
//       12     2  free bytes in the 488-byte key area
//       14     4  record number mask  = (1 << RB) - 1
//       18     1  duplicate count mask = (1 << DB) - 1
//       19     1  trailing count mask  = (1 << TB) - 1
//       20     1  RB, bits of the record number
//       21     1  DB, bits of the duplicate count
//       22     1  TB, bits of the trailing count
//       23     1  NB, bytes of one entry (RB + DB + TB <= 8 * NB)
//       24   488  n entries of NB bytes growing upwards, free space, then the
//                 key bytes growing downwards from offset 512: the stored
//                 bytes of key 0 end at 512, those of key 1 end where key 0's
//                 begin, and so on.
//
// An entry is an NB-byte little-endian integer V:
//
//     recno = V & recno_mask
//     dup   = (V >> RB) & dup_mask           leading bytes shared with the
//                                            previous key of this page (0 for
//                                            the first key)
//     trail = (V >> (RB + DB)) & trail_mask  trailing pad bytes dropped
//
// and the key has key_length - dup - trail stored bytes: the full key is the
// previous key's first `dup` bytes, the stored bytes, then `trail` pad bytes.
// The pad byte is 0x20 for character keys and 0x00 for binary keys (numbers,
// dates: 8-byte sortable doubles); the file does not record which.
//
// free = 488 - n * NB - (sum of stored key bytes).
//
//     0        12      24                                              512
//     +--------+-------+--------------------+---------+-------+-------+
//     | node   | leaf  | entry 0, entry 1,  |  free   | key 2 | key 1 |
//     | header | masks | ... entry n-1  --> |  space  | <-- ..| key 0 |
//     +--------+-------+--------------------+---------+-------+-------+
//
// Worked example, the tag directory page of a file with tags ATIVOS (header
// at 0x1200), CODIGO (0x600) and NOME (0xC00): RB 16, DB 4, TB 4, NB 3.
// Entry 0 is the bytes 00 12 40: V = 0x401200, so recno = 0x1200, dup = 0,
// trail = 4 and 10 - 0 - 4 = 6 stored bytes, "ATIVOS", at 506..511. Entry
// 2, 00 0C 60, is recno 0xC00 with trail 6: "NOME" at 496..499. The free
// field is 488 - 3 * 3 - (6 + 6 + 4) = 463.
//
// What we write: DB = TB = the bit width of the key length (5 -> 3, 10 -> 4,
// 17 -> 5, 50 -> 6); NB = 3, or more when the page's largest record number
// does not fit in 8 * NB - DB - TB bits; RB = 8 * NB - DB - TB; dup never
// exceeds key_length - trail.
//
// FREE PAGE LIST
//
// A freed page is zeroed and its first 4 bytes hold the offset of the next
// free page (the old head of the list); the file header's offset 4 holds the
// head. A page is pushed by writing it before the header field, and popped
// by reading its link into the header field.
#pragma once

#include "data/util/bytes.h"

#include <cstddef>
#include <cstdint>

namespace zv::cdx {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kHeaderSize = 1024;
constexpr uint32_t kNoPage = 0xFFFFFFFFu;

// Tag header fields.
constexpr size_t kHdrRoot = 0;
constexpr size_t kHdrFreeList = 4;
constexpr size_t kHdrChangeCounter = 8;
constexpr size_t kHdrKeyLength = 12;
constexpr size_t kHdrOptions = 14;
constexpr size_t kHdrSignature = 15;
constexpr size_t kHdrLengths = 16;
constexpr size_t kHdrDescending = 502;
constexpr size_t kHdrForOffset = 504;
constexpr size_t kHdrForLength = 506;
constexpr size_t kHdrKeyOffset = 508;
constexpr size_t kHdrKeyExprLength = 510;
constexpr size_t kHdrPool = 512;
constexpr size_t kPoolSize = 512;

constexpr uint8_t kOptUnique = 0x01;
constexpr uint8_t kOptFor = 0x08;
constexpr uint8_t kOptCompact = 0x20;
constexpr uint8_t kOptCompound = 0x40;
constexpr uint8_t kOptStructure = 0x80;

// Node attributes (offset 0 of every node).
constexpr uint16_t kAttrRoot = 1;
constexpr uint16_t kAttrLeaf = 2;

constexpr size_t kNodeHeaderSize = 12;
constexpr size_t kLeafHeaderSize = 24;
constexpr size_t kLeafSpace = kPageSize - kLeafHeaderSize;      // 488
constexpr size_t kInteriorSpace = kPageSize - kNodeHeaderSize;  // 500

constexpr size_t kMaxKeyLength = 240;
constexpr size_t kDirectoryKeyLength = 10;
constexpr size_t kMaxTagNameLength = 10;

using ::zv::GetU16;
using ::zv::GetU32;
using ::zv::GetU32BE;
using ::zv::PutU16;
using ::zv::PutU32;
using ::zv::PutU32BE;

}  // namespace zv::cdx
