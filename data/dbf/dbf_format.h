// The DBF table format, as the suite's programs write it.
//
// All integers are little-endian.
//
// File header (32 bytes):
//   OFFSET  SIZE  MEANING
//        0     1  version: 0x03 dBase III, 0x83 dBase III + .DBT memo,
//                 0x8B dBase IV + .DBT memo, 0xF5 FoxPro + .FPT memo,
//                 0x30/0x31/0x32 Visual FoxPro (.FPT memo); others are
//                 accepted when the descriptors make sense
//        1     3  date of last update: year - 1900, month, day
//        4     4  number of records, deleted ones included
//        8     2  bytes in the header; the first record starts here
//       10     2  bytes per record, including the leading deletion flag
//       12    16  reserved; kept as read
//       28     1  table flags: 0x01 a structural .CDX of the same name exists,
//                 0x02 the table has memo fields (Visual FoxPro)
//       29     1  code page mark (0x03 = Windows-1252; many writers leave 0)
//       30     2  reserved
//
// Field descriptors follow, 32 bytes each, until a 0x0D byte:
//   OFFSET  SIZE  MEANING
//        0    11  field name, ASCII, padded with 0x00
//       11     1  type: C N F D L M I B Y T (and others this engine only skips)
//       12     4  displacement in the record (Visual FoxPro); not trusted,
//                 offsets are the running sum of the widths after the flag
//       16     1  width
//       17     1  decimals; for a C field the high byte of a width above 255
//       18    14  flags and reserved; kept as read
// Visual FoxPro puts 263 bytes of database link after the 0x0D; the header
// length in bytes 8-9 always says where the records begin.
//
// Records: one flag byte (' ' live, '*' deleted) and the fields in order.
//   C  text, Windows-1252, padded with blanks on the right
//   N  F  ASCII number right-aligned with blanks, '.' before the decimals,
//      a leading '-' when negative; all blanks is zero (an empty value)
//   D  "YYYYMMDD", eight blanks when empty
//   L  'T' 't' 'Y' 'y' true, 'F' 'f' 'N' 'n' false, blank or '?' unknown
//   M  block number of the memo in the .FPT/.DBT: 10 ASCII digits (blanks
//      when the record has none), or a 4-byte integer when the width is 4
//   I  4-byte signed integer
//   B  8-byte IEEE double
//   Y  8-byte signed integer, value x 10000 (currency)
//   T  4-byte Julian day + 4-byte milliseconds since midnight
// The file ends with one 0x1A byte after the last record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/util/bytes.h"

namespace zv {

constexpr size_t kDbfHeaderSize = 32;
constexpr size_t kDbfDescriptorSize = 32;
constexpr char kDbfTerminator = 0x0D;
constexpr char kDbfEndOfFile = 0x1A;
constexpr char kDbfLiveFlag = ' ';
constexpr char kDbfDeletedFlag = '*';
constexpr uint8_t kDbfFlagStructuralCdx = 0x01;

struct DbfField {
    std::string name;    // upper-case as stored
    char type = 'C';     // one of C N F D L M I B Y T, or another letter
    uint32_t offset = 0; // from the start of the record (the flag is byte 0)
    uint32_t length = 0; // width in bytes
    uint8_t decimals = 0;
};

}  // namespace zv
