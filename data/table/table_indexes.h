// TableIndexes: the CDX files opened with one table and, for each of their
// tags, the key and FOR expressions compiled against the table's fields.
// The table component asks it for the changes one record's post makes and
// applies them; the maintenance tool verifies and rebuilds through it.
//
// Opening fails when any tag's expression cannot be evaluated by this
// engine: a table is never written with an index we cannot maintain.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_tag.h"
#include "data/dbf/dbf_file.h"
#include "data/expr/expr.h"
#include "data/util/status.h"

namespace zv {

class TableIndexes {
public:
    struct Tag {
        CdxFile* file = nullptr;
        std::string file_path;
        CdxTagInfo info;
        std::unique_ptr<CdxTag> tag;
        std::unique_ptr<Expression> key;
        std::unique_ptr<Expression> for_clause;  // null when the tag has none
    };

    // Opens `paths` (CDX files) for the table `dbf`. InvalidArgument or
    // NotSupported naming the index file, the tag and the expression when
    // an expression cannot be compiled; NotFound, Corruption as CdxFile.
    static Status Open(const std::vector<std::string>& paths, const DbfFile& dbf,
                       std::unique_ptr<TableIndexes>* out);

    bool empty() const { return tags_.empty(); }
    std::vector<Tag>& tags() { return tags_; }

    // Whether record `rec` has a key in `t` (its FOR clause holds), and the
    // key bytes when it has.
    bool KeyOf(Tag& t, const RecordView& rec, std::string* key) const;

    // Takes the index lock of every file (all or none). Locked naming the
    // index file when another program holds one past `wait_ms`.
    Status Lock(int wait_ms);
    void Unlock();

    // Changes the keys of record `recno` from `before` (null for a new
    // record) to `after`, in every tag whose key or FOR result differs.
    // REQUIRES: Lock() held.
    Status Update(uint32_t recno, const char* before, const char* after);

    // Compares every tag with the records of `dbf` (deleted ones included,
    // as their keys stay), after checking its tree. Returns Corruption
    // describing the first difference, naming file, tag and record.
    Status Verify(DbfFile* dbf);

    // Rebuilds every tag from the records of `dbf`, keeping names,
    // expressions, FOR clauses and options.
    Status Rebuild(DbfFile* dbf);

    // All (key, recno) entries a tag should hold for the records of `dbf`.
    Status ExpectedEntries(Tag& t, DbfFile* dbf, std::vector<CdxEntry>* out);

private:
    std::vector<std::unique_ptr<CdxFile>> files_;
    std::vector<Tag> tags_;
    size_t locked_ = 0;
};

}  // namespace zv
