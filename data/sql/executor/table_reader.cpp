#include "data/sql/executor/table_reader.h"

#include "data/cdx/cdx_cursor.h"
#include "data/sql/sql_error.h"

namespace zv::sql {
namespace {
constexpr size_t kBlockBytes = 64 * 1024;

void Check(const Status& s) {
    if (!s.ok()) ThrowSql(s);
}
}  // namespace

void ScanTable(DbfFile* dbf, const std::function<void(const char*)>& visit) {
    Check(dbf->RefreshRecordCount());
    const uint32_t len = dbf->record_length();
    const uint32_t total = dbf->record_count();
    uint32_t per_block = static_cast<uint32_t>(std::max<size_t>(1, kBlockBytes / len));
    std::vector<char> buf(size_t(per_block) * len);
    for (uint32_t first = 1; first <= total;) {
        uint32_t n = std::min(per_block, total - first + 1);
        uint32_t got = 0;
        Check(dbf->ReadRecords(first, n, buf.data(), &got));
        for (uint32_t i = 0; i < got; ++i) {
            const char* rec = buf.data() + size_t(i) * len;
            if (rec[0] != '*') visit(rec);
        }
        if (got < n) break;
        first += n;
    }
}

void SeekEqual(TableIndexes::Tag* tag, const std::string& key, std::vector<uint32_t>* recnos) {
    CdxCursor cur(tag->tag.get());
    bool found = false;
    Check(cur.Seek(key, &found));
    while (cur.Valid() && cur.key() == key) {
        recnos->push_back(cur.recno());
        Check(cur.Next());
    }
}

void SeekRange(TableIndexes::Tag* tag, const std::string& low, const std::string& high,
               std::vector<uint32_t>* recnos) {
    if (high < low) return;
    CdxCursor cur(tag->tag.get());
    bool found = false;
    Check(cur.Seek(low, &found));
    while (cur.Valid() && cur.key() <= high) {
        recnos->push_back(cur.recno());
        Check(cur.Next());
    }
}

bool ReadLive(DbfFile* dbf, uint32_t recno, char* buf) {
    if (recno == 0 || recno > dbf->record_count()) return false;
    Check(dbf->ReadRecord(recno, buf));
    return buf[0] != '*';
}

}  // namespace zv::sql
