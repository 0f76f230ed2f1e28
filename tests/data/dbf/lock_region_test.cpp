// Tables whose data would reach the byte-range lock region. On Windows a
// lock is mandatory, so a record lock over real data would stop every other
// program from reading those bytes: such a table is refused for writing
// with a clear message instead. The large files are sparse (the header's
// count and the file's length say "big"; no gigabytes are written).
#include <gtest/gtest.h>

#include <filesystem>

#include "data/dbf/dbf_file.h"
#include "data/dbf/lock_scheme.h"
#include "tests/testutil.h"

namespace zv {
namespace {

struct RegionCase {
    const char* name;
    uint32_t field_width;  // one C field; the record is this plus the flag
    // The count, from the largest one whose data end below the region:
    // 0 is that count, +1 the first one past it.
    int64_t past_last_fitting;
    bool lock_allowed;
};

// Largest count whose header, records and end mark end at or below the
// whole-table lock range, and whose record locks all lie inside it.
uint64_t LastFittingCount(uint64_t header, uint64_t record) {
    uint64_t by_bytes = (FileLockOffset() - 1 - header) / record;
    return by_bytes < kFileLockLength ? by_bytes : kFileLockLength;
}

TEST(LockRegionTest, TablesReachingTheLockRegionAreRefusedBeforeAnyLock) {
    const RegionCase cases[] = {
        // Wide records: the bytes reach 0x77FFFFFF (about 1.87 GB) first.
        {"bytes_last_fitting", 599, 0, true},
        {"bytes_one_past", 599, 1, false},
        // Two-byte records: the record locks would leave the whole-table
        // range (more than 0x07FFFFFF records) long before the bytes do.
        {"count_last_fitting", 1, 0, true},
        {"count_one_past", 1, 1, false},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = (dir.path() / "GRANDE.dbf").string();
        uint64_t header = 0, record = 0;
        {
            std::unique_ptr<DbfFile> created;
            ASSERT_TRUE(DbfFile::Create(path, 0x03, {{"TEXTO", 'C', c.field_width, 0}}, false,
                                        &created)
                            .ok());
            header = created->header_length();
            record = created->record_length();
        }
        const uint64_t count = LastFittingCount(header, record) + c.past_last_fitting;
        // The count in the header, and a sparse file long enough to hold it.
        std::string head = test::ReadFile(path).substr(0, header);
        for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
        test::WriteFile(path, head);
        std::filesystem::resize_file(path, header + count * record + 1);
        const uint64_t size_before = std::filesystem::file_size(path);

        std::unique_ptr<DbfFile> dbf;
        ASSERT_TRUE(DbfFile::Open(path, &dbf).ok());
        ASSERT_EQ(dbf->record_count(), count);
        // Reading stays possible either way.
        std::string buf(record, '\0');
        EXPECT_TRUE(dbf->ReadRecord(1, buf.data()).ok());

        Status lock = dbf->LockRecord(1, 0);
        Status header_lock = dbf->LockHeader(0);
        if (c.lock_allowed) {
            EXPECT_TRUE(lock.ok()) << lock.message();
            ASSERT_TRUE(header_lock.ok()) << header_lock.message();
            // The last fitting count: one more record would cross.
            std::string rec(record, ' ');
            uint32_t first = 0;
            Status append = dbf->AppendRecordsLocked(rec.data(), 1, &first);
            EXPECT_TRUE(append.IsNotSupported()) << append.message();
            EXPECT_NE(append.message().find("não podem ser incluídos"), std::string::npos)
                << append.message();
            dbf->UnlockHeader();
            dbf->UnlockRecord(1);
        } else {
            EXPECT_TRUE(lock.IsNotSupported()) << lock.message();
            EXPECT_TRUE(header_lock.IsNotSupported()) << header_lock.message();
            EXPECT_NE(lock.message().find("GRANDE.dbf"), std::string::npos) << lock.message();
            EXPECT_NE(lock.message().find("região de travas"), std::string::npos)
                << lock.message();
        }
        dbf.reset();
        EXPECT_EQ(std::filesystem::file_size(path), size_before);
    }
}

// The last record lock of a table at the limit lies at the start of the
// whole-table range and its data end below it: the two never meet.
TEST(LockRegionTest, SchemeBoundaries) {
    EXPECT_EQ(FileLockOffset(), 0x77FFFFFFull);
    EXPECT_EQ(RecordLockOffset(static_cast<uint32_t>(kFileLockLength)), FileLockOffset());
    EXPECT_TRUE(DataBelowLockRegion(32 + 33, 2, kFileLockLength));
    EXPECT_FALSE(DataBelowLockRegion(32 + 33, 2, kFileLockLength + 1));
    const uint64_t header = FileLockOffset() - 1 - 100 * 1000;
    EXPECT_TRUE(DataBelowLockRegion(header, 1000, 100));
    EXPECT_FALSE(DataBelowLockRegion(header, 1000, 101));
    EXPECT_FALSE(DataBelowLockRegion(header + 1, 1000, 100));
}

}  // namespace
}  // namespace zv
