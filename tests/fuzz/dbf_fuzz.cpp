// Fuzz target: a DBF table, and the memo file beside it, as a damaged disk
// or another program might leave them, read as the table layer reads them:
// header and field descriptors, every record, every field as typed values
// and as text, memos included.
//
// Input: the .dbf bytes, optionally followed by "\n--MEMO--\n" and the bytes
// of the memo file (written as both T.fpt and T.dbt; the table's version
// byte says which one is read).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/dbf/field_codec.h"
#include "data/dbf/field_text.h"
#include "data/util/date.h"
#include "tests/fuzz/fuzz_util.h"

namespace {

constexpr uint32_t kMaxRecords = 512;

void ReadFields(zv::DbfFile* dbf, const char* rec) {
    for (const zv::DbfField& f : dbf->fields()) {
        std::string text;
        (void)zv::FieldPlainText(dbf, f, rec, &text);
        std::string_view raw(rec + f.offset, f.length);
        double number;
        zv::Date date;
        switch (f.type) {
            case 'N': case 'F':
                if (zv::ParseDbfNumber(raw, &number)) (void)zv::FormatFixed(number, f.decimals);
                break;
            case 'D':
                if (zv::Date::FromDtos(raw, &date)) (void)date.ToBr();
                break;
            case 'L': (void)zv::DecodeLogical(raw.empty() ? ' ' : raw[0]); break;
            default: break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zv;
    std::string_view table, memo;
    bool has_memo = fuzz::SplitAt(fuzz::AsView(data, size), "\n--MEMO--\n", &table, &memo);
    const std::string path = fuzz::WriteScratch("T.dbf", table);
    if (has_memo) {
        fuzz::WriteScratch("T.fpt", memo);
        fuzz::WriteScratch("T.dbt", memo);
    } else {
        fuzz::RemoveScratch("T.fpt");
        fuzz::RemoveScratch("T.dbt");
    }

    std::unique_ptr<DbfFile> dbf;
    if (!DbfFile::OpenReadOnly(path, &dbf).ok()) return 0;
    fuzz::Check(!dbf->fields().empty(), "tabela aberta sem campos");
    fuzz::Check(dbf->record_length() >= 2, "registro aberto com menos de 2 bytes");
    for (const DbfField& f : dbf->fields()) {
        fuzz::Check(f.length > 0 && f.offset + f.length <= dbf->record_length(),
                    "campo além do fim do registro");
        fuzz::Check(dbf->FieldIndex(f.name) >= 0, "campo não encontrado pelo próprio nome");
    }
    if (!dbf->RefreshRecordCount().ok()) return 0;

    const uint32_t len = dbf->record_length();
    const uint32_t count = std::min(dbf->record_count(), kMaxRecords);
    // Record by record, then in blocks, as scans read them.
    std::vector<char> rec(len);
    for (uint32_t r = 1; r <= count; ++r) {
        if (!dbf->ReadRecord(r, rec.data()).ok()) break;
        ReadFields(dbf.get(), rec.data());
    }
    (void)dbf->ReadRecord(0, rec.data());
    (void)dbf->ReadRecord(dbf->record_count() + 1, rec.data());
    std::vector<char> block(static_cast<size_t>(len) * 16);
    for (uint32_t first = 1; first <= count; first += 16) {
        uint32_t got = 0;
        if (!dbf->ReadRecords(first, 16, block.data(), &got).ok()) break;
        fuzz::Check(got <= 16, "mais registros lidos que pedidos");
    }
    return 0;
}
