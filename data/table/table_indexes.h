// TableIndexes: the CDX files opened with one table and, for each of their
// tags, the key and FOR expressions compiled against the table's fields.
// The table component asks it for the changes one record's post makes and
// applies them; the maintenance tool verifies and rebuilds through it.
//
// Opening fails when any tag's expression cannot be evaluated by this
// engine: a table is never written with an index we cannot maintain.
//
// The suite's own index files have known tags (StandardTagsOf in
// catalog.h). An index file of the suite whose tags differ from that
// definition (a tag missing, one too many, another key or FOR expression;
// a zeroed tag directory shows no tags at all) still opens, with the tags
// it holds that this engine can evaluate, but definition_damage() says how
// it differs: the table component then refuses every change, as writing
// would leave the missing tags without the new keys, and the verifier
// reports it. Readers may go on: each tag is used by the expression it
// holds, and a missing tag only means reading without it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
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

    // Corruption naming the first open index file whose tags differ from
    // the suite's definition of it; OK when none does.
    const Status& definition_damage() const { return definition_damage_; }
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

    // definition_damage(), then compares every tag with the records of
    // `dbf` (deleted ones included, as their keys stay), after checking its
    // tree. Returns Corruption describing the first difference, naming
    // file, tag and record.
    Status Verify(DbfFile* dbf);

    // Rebuilds every tag from the records of `dbf`, keeping names,
    // expressions, FOR clauses and options.
    Status Rebuild(DbfFile* dbf);

    // All (key, recno) entries a tag should hold for the records of `dbf`.
    Status ExpectedEntries(Tag& t, DbfFile* dbf, std::vector<CdxEntry>* out);

private:
    // Compiles the expressions of one tag of `file` and adds it to tags_.
    Status OpenTag(CdxFile* file, const std::string& path, const CdxTagInfo& info,
                   const DbfFile& dbf);

    Status definition_damage_;
    std::vector<std::unique_ptr<CdxFile>> files_;
    std::vector<Tag> tags_;
    size_t locked_ = 0;
};

// Compares the tags of the index file `path`, opened with the table
// `table` (a file name or path: "MOVIM", "MOVIM.DBF"), with the suite's
// definition of that file. Key and FOR expressions are compared without
// regard to letter case and blanks outside quoted texts. Corruption naming
// the file and the first difference; OK when they match or when the file
// is not one of the suite's files for that table.
Status CheckStandardTags(const std::string& path, std::string_view table,
                         const std::vector<CdxTagInfo>& tags);

}  // namespace zv
