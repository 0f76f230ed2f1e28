// Fuzz target: a table and its structural index together, both as a
// damaged disk or another program might leave them, through the table
// component: the index's key and FOR expressions compiled against the
// table's fields, navigation with a filter, the check of every tag against
// the records, and one record edited and posted (keys moved in the index).
//
// Input: the .dbf bytes, "\n--CDX--\n", the .cdx bytes. The table's header
// must flag the structural index (byte 28) for it to open, as the seeds do.
#include <cstdint>
#include <memory>
#include <string>

#include "data/table/table.h"
#include "data/table/table_indexes.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zv;
    std::string_view table, index;
    fuzz::SplitAt(fuzz::AsView(data, size), "\n--CDX--\n", &table, &index);
    fuzz::WriteScratch("T.dbf", table);
    fuzz::WriteScratch("T.cdx", index);

    TableOptions options;
    options.lock_wait_ms = 0;
    std::unique_ptr<Table> t;
    if (!Table::Open(fuzz::ScratchDir().string(), "T.dbf", options, &t).ok()) return 0;

    int steps = 0;
    for (Status s = t->First(); s.ok() && !t->Eof() && steps < 300; s = t->Next(), ++steps) {
        std::string text;
        for (const DbfField& f : t->fields()) (void)t->GetText(f.name, &text);
    }
    steps = 0;
    for (Status s = t->Last(); s.ok() && !t->Bof() && steps < 300; s = t->Prior(), ++steps) {
    }
    if (TableIndexes* ix = t->indexes()) {
        (void)ix->Verify(t->dbf());
        // A filter on a tag's own key: the table may read it through the tag.
        for (TableIndexes::Tag& tag : ix->tags()) {
            if (!t->SetFilter(tag.info.key_expr + " = " + tag.info.key_expr).ok()) continue;
            if (!t->SetFiltered(true).ok()) break;
            steps = 0;
            for (Status s = t->First(); s.ok() && !t->Eof() && steps < 300; s = t->Next(), ++steps) {
            }
            (void)t->SetFiltered(false);
            break;
        }
    }
    // One edit: the keys of the record move in every tag.
    if (t->First().ok() && !t->Eof() && t->Edit().ok()) {
        const DbfField& f = t->fields().front();
        Status s = f.type == 'C' ? t->SetText(f.name, "Z") : Status::InvalidArgument("");
        if (s.ok()) (void)t->Post(); else t->Cancel();
    }
    return 0;
}
