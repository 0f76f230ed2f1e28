/*
 * Reads DBF records for the executor in two ways: a whole-file scan in blocks of 64 KiB, or record
 * numbers found in a CDX tag through a CdxCursor. The Seek functions and TagLookup collect record
 * numbers while the cursor's key still matches. ReadLiveBatch then fetches those numbers with as
 * few block reads as it can. TagLookup keeps one cursor between calls, so rising keys can step
 * forward instead of seeking again. Check turns every status that is not ok into a thrown
 * SqlError.
 */
#include "data/sql/executor/table_reader.h"

#include <algorithm>
#include <cstring>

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
    // Records per block is 64 KiB divided by the record length, kept between 1 and the table's
    // count. With 200-byte records that gives 327. A table of 50 records gets a 50-record buffer,
    // and an empty table gets a 1-record buffer that the loop never uses.
    uint32_t per_block = static_cast<uint32_t>(std::max<size_t>(1, kBlockBytes / len));
    per_block = std::max<uint32_t>(1, std::min(per_block, total));  // small tables: a small buffer
    std::vector<char> buf(size_t(per_block) * len);
    for (uint32_t first = 1; first <= total;) {
        uint32_t n = std::min(per_block, total - first + 1);
        uint32_t got = 0;
        Check(dbf->ReadRecords(first, n, buf.data(), &got));
        for (uint32_t i = 0; i < got; ++i) {
            const char* rec = buf.data() + size_t(i) * len;
            // A first byte of '*' marks a deleted record, which is not passed on.
            if (rec[0] != '*') visit(rec);
        }
        // A short read means the file holds fewer records than the count says, so the scan stops
        // there instead of asking past the end.
        if (got < n) break;
        first += n;
    }
}

void SeekEqual(KeyTag* tag, const std::string& key, std::vector<uint32_t>* recnos) {
    CdxCursor cur(tag->tag.get());
    bool found = false;
    Check(cur.Seek(key, &found));
    // The loop starts where Seek leaves the cursor and collects record numbers while the keys stay
    // equal. It stops at the first different key or at the end of the tag.
    while (cur.Valid() && cur.key() == key) {
        recnos->push_back(cur.recno());
        Check(cur.Next());
    }
}

void SeekPrefix(KeyTag* tag, const std::string& prefix, std::vector<uint32_t>* recnos) {
    CdxCursor cur(tag->tag.get());
    bool found = false;
    Check(cur.Seek(prefix, &found));
    while (cur.Valid() && cur.key().compare(0, prefix.size(), prefix) == 0) {
        recnos->push_back(cur.recno());
        Check(cur.Next());
    }
}

void SeekRange(KeyTag* tag, const std::string& low, const std::string& high,
               std::vector<uint32_t>* recnos) {
    // When high is below low the range is empty, and nothing is returned without opening a cursor.
    if (high < low) return;
    CdxCursor cur(tag->tag.get());
    bool found = false;
    Check(cur.Seek(low, &found));
    while (cur.Valid() && cur.key() <= high) {
        recnos->push_back(cur.recno());
        Check(cur.Next());
    }
}

void ReadLiveBatch(DbfFile* dbf, const std::vector<uint32_t>& recnos,
                   const std::function<void(size_t, const char*)>& visit) {
    const uint32_t len = dbf->record_length();
    const uint32_t total = dbf->record_count();
    // Positions sorted by record number; runs of near records read as one.
    std::vector<size_t> order(recnos.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The code sorts positions, not the numbers themselves. This keeps each record's slot in
    // `records` tied to its place in `recnos`.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return recnos[a] < recnos[b]; });
    constexpr uint32_t kMaxGap = 8;
    const uint32_t max_run = std::max<uint32_t>(1, static_cast<uint32_t>(kBlockBytes / len));
    std::vector<char> records(recnos.size() * size_t(len));
    std::vector<bool> live(recnos.size(), false);
    std::vector<char> block;
    for (size_t at = 0; at < order.size();) {
        uint32_t first = recnos[order[at]];
        size_t end = at + 1;
        // A run grows while each next number is at most 8 past the previous one and the run spans
        // fewer than max_run records. For recnos {30, 10, 12, 12}, the sorted order is 10, 12, 12,
        // 30. Here 10, 12, 12 form one 3-record read, and 30 (18 past 12) starts a new run.
        while (end < order.size() && recnos[order[end]] - recnos[order[end - 1]] <= kMaxGap &&
               recnos[order[end]] - first < max_run)
            ++end;
        uint32_t last = recnos[order[end - 1]];
        // A run starting at 0 or beyond the count goes to per-record ReadLive, which refuses those
        // numbers. A run starting inside the file has its end clamped to the count.
        if (first >= 1 && first <= total) {
            last = std::min(last, total);
            uint32_t n = last - first + 1, got = 0;
            block.resize(size_t(n) * len);
            Check(dbf->ReadRecords(first, n, block.data(), &got));
            for (size_t k = at; k < end; ++k) {
                uint32_t recno = recnos[order[k]];
                // Numbers past a short read or past the clamp are skipped, and so are deleted
                // records. A repeated number gets its own copy in each of its positions.
                if (recno < first || recno - first >= got) continue;
                const char* rec = block.data() + size_t(recno - first) * len;
                if (rec[0] == '*') continue;
                std::memcpy(records.data() + order[k] * len, rec, len);
                live[order[k]] = true;
            }
        } else {
            for (size_t k = at; k < end; ++k) {  // 0 or beyond the count: only those inside
                uint32_t recno = recnos[order[k]];
                char* dst = records.data() + order[k] * len;
                if (ReadLive(dbf, recno, dst)) live[order[k]] = true;
            }
        }
        at = end;
    }
    // Visiting only after every run is read keeps the calls in `recnos` order, whatever order the
    // reads took.
    for (size_t i = 0; i < recnos.size(); ++i)
        if (live[i]) visit(i, records.data() + i * len);
}

TagLookup::TagLookup(KeyTag* tag) : tag_(tag), cursor_(new CdxCursor(tag->tag.get())) {}
TagLookup::~TagLookup() = default;

void TagLookup::Find(const std::string& key, std::vector<uint32_t>* recnos) {
    constexpr int kMaxSteps = 64;
    bool near = false;
    // Stepping forward is tried only when the cursor already sits at or before `key`. The first
    // call, a key smaller than the cursor's, or a cursor past the end always seeks.
    if (positioned_ && cursor_->Valid() && cursor_->key() <= key) {
        int steps = 0;
        while (cursor_->Valid() && cursor_->key() < key && steps++ < kMaxSteps) Check(cursor_->Next());
        // The cursor counts as near if it reached a key at or past `key`, or ran off the end,
        // within 64 steps. With 100 smaller keys in between, it gives up after 64 steps and seeks.
        near = !cursor_->Valid() || cursor_->key() >= key;
    }
    if (!near) {
        bool found = false;
        Check(cursor_->Seek(key, &found));
        positioned_ = true;
    }
    while (cursor_->Valid() && cursor_->key() == key) {
        recnos->push_back(cursor_->recno());
        Check(cursor_->Next());
    }
}

bool ReadLive(DbfFile* dbf, uint32_t recno, char* buf) {
    // Numbers 0 and above the count are refused before any read, so ReadRecord is only asked for
    // records inside the file.
    if (recno == 0 || recno > dbf->record_count()) return false;
    Check(dbf->ReadRecord(recno, buf));
    return buf[0] != '*';
}

}  // namespace zv::sql
