/*
 * Builds a Plan from a bound statement. Each WHERE conjunct is filed under the last table it
 * reads. The FROM table gets an index path when a constant =, IN or BETWEEN on one of its columns
 * matches a tag, and each later table gets an index lookup, hash or nested-loop method, in
 * statement order. Table sets are 64-bit masks in which bit s stands for slot s. Index files are
 * opened lazily per slot and kept in files_, so each is opened at most once, while unopened ones
 * wait in pending_, reordered by what the catalogue promises for the current search. At the end
 * the opened files move into the Plan, whose steps point at tags it owns.
 */
#include "data/sql/planner/planner.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "data/platform/path.h"
#include "data/table/catalog.h"
#include "data/sql/sql_error.h"

namespace zv::sql {
namespace {

// Drops spaces and uppercases ASCII letters, so "str(no_reg, 10)" and "STR(NO_REG,10)" compare
// equal; key expressions and field names are matched in this form.
std::string Squeeze(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    return out;
}

class Planner {
public:
    // Every per-slot vector is sized to the table count, because slot numbers index them directly.
    explicit Planner(BoundStatement* st) : st_(st) {
        opened_.resize(st->tables.size(), false);
        pending_.resize(st->tables.size());
        files_.resize(st->tables.size());
    }

    Plan Make() {
        const size_t n = st_->tables.size();
        // WHERE conjuncts by the step after which all their tables are bound.
        std::vector<std::vector<BoundExpr*>> where_at(n);
        for (auto& c : st_->where) {
            // A constant conjunct is evaluated once here: a true one is dropped, and anything else
            // (false, NULL or not boolean) marks the whole plan empty.
            if (c->IsConstant()) {
                if (!ConstantTrue(c.get())) plan_.always_empty = true;
                continue;
            }
            // Filed under the highest slot it reads, so it is checked as soon as that table joins;
            // e.g. a tables mask of 0b101 lands at slot 2.
            where_at[LastSlot(c->tables)].push_back(c.get());
        }
        // Driver.
        DriverStep& d = plan_.driver;
        d.slot = 0;
        d.filters = where_at[0];
        ChooseDriverAccess(&d);
        // Joins.
        uint64_t bound = 1;
        std::vector<std::vector<BoundExpr*>> deferred(n);  // ON conjuncts of inner joins naming later tables
        for (size_t s = 1; s < n; ++s) {
            BoundTable& t = st_->tables[s];
            JoinStep j;
            j.slot = static_cast<int>(s);
            j.left = t.left_join;
            uint64_t self = uint64_t{1} << s;
            std::vector<BoundExpr*> keys;  // candidate equalities
            for (auto& c : t.on) {
                BoundExpr* e = c.get();
                // The conjunct reads a table joined later. A LEFT join rejects it, since the match
                // must be decided at this step; an inner join moves it to after that later table's
                // join, where it filters like a WHERE conjunct.
                if (e->tables & ~(bound | self)) {
                    if (j.left) ThrowAt(e->position, "a condição ON cita uma tabela juntada depois");
                    deferred[LastSlot(e->tables)].push_back(e);
                    continue;
                }
                // A conjunct on this table alone can filter its rows before matching; any other
                // needs the row so far too.
                if (e->tables == self) j.inner_filters.push_back(e);
                else j.match_filters.push_back(e);
                if (IsJoinEquality(e, self, bound)) keys.push_back(e);
            }
            for (BoundExpr* e : where_at[s]) {
                // On a LEFT join even a WHERE conjunct on the joined table alone runs after the
                // join; filtering the inner side first would give null-padded rows where WHERE
                // should drop the row.
                if (!j.left && e->tables == self) j.inner_filters.push_back(e);
                else j.after_filters.push_back(e);
            }
            for (BoundExpr* e : deferred[s]) j.after_filters.push_back(e);
            // Columns of this table that equalities fix (for compound keys).
            std::vector<KeyPart> fixed;
            // Records a column of this table that an "=" fixes to an expression over
            // already-joined tables or a constant (mask 0); only the first qualifying side of each
            // equality counts.
            auto add_fixed = [&](BoundExpr* e) {
                if (e->kind != BoundExpr::Kind::kCompare || e->op != "=") return;
                for (int side = 0; side < 2; ++side) {
                    const ColumnExpr* col = KeyColumn(e->args[side].get());
                    BoundExpr* other = e->args[1 - side].get();
                    if (!col || col->slot != j.slot || (other->tables & ~bound)) continue;
                    fixed.push_back({col->field, other});
                    return;
                }
            };
            // ON conjuncts naming later tables are skipped, since their values do not exist at
            // this step.
            for (auto& c : t.on)
                if (!(c->tables & ~(bound | self))) add_fixed(c.get());
            // WHERE equalities fix columns only on inner joins; on a LEFT join a row without a
            // match must still survive.
            if (!j.left)
                for (BoundExpr* e : where_at[s]) add_fixed(e);
            ChooseJoinMethod(&j, keys, self, fixed);
            plan_.joins.push_back(std::move(j));
            // The table is marked bound only after its step is planned, so its own columns never
            // count as part of the rows so far.
            bound |= self;
        }
        // Moving every opened file into the plan keeps alive the files behind the CdxTag objects
        // the steps use.
        for (auto& per_slot : files_)
            for (auto& f : per_slot) plan_.index_files.push_back(std::move(f.file));
        return std::move(plan_);
    }

private:
    // Index of the highest set bit; an empty mask gives 0, which files such a conjunct under the
    // driver.
    static size_t LastSlot(uint64_t mask) {
        size_t last = 0;
        for (size_t i = 0; i < 64; ++i)
            if (mask & (uint64_t{1} << i)) last = i;
        return last;
    }

    static bool ConstantTrue(BoundExpr* e) {
        Datum d = EvalConstant(e);
        return d.type == SqlType::kBool && d.boolean;
    }

    static bool IsJoinEquality(BoundExpr* e, uint64_t self, uint64_t bound) {
        if (e->kind != BoundExpr::Kind::kCompare || e->op != "=") return false;
        uint64_t a = e->args[0]->tables, b = e->args[1]->tables;
        // One side reads exactly this table and the other a non-empty set of joined tables; e.g.
        // self 0b100, bound 0b011: a=0b100, b=0b001 qualifies, but b=0 (a constant) does not.
        return (a == self && b && (b & ~bound) == 0) || (b == self && a && (a & ~bound) == 0);
    }

    // The index files a table's tags may come from: the catalogue's files
    // for the table, then its structural CDX; only those that exist.
    std::vector<std::string> IndexPaths(int slot) {
        BoundTable& t = st_->tables[slot];
        std::vector<std::string> paths;
        for (const std::string& f : IndexFilesFor(t.name))
            if (st_->files.Exists(f)) paths.push_back(st_->files.PathOf(f));
        // The structural CDX carries the table's name and comes last, only when the DBF says it
        // has one.
        if (t.dbf->has_structural_cdx() && st_->files.Exists(t.name + ".CDX"))
            paths.push_back(st_->files.PathOf(t.name + ".CDX"));
        return paths;
    }

    // Whether the catalogue lists a tag of `path` keyed on `col`.
    static bool Catalogued(const std::string& path, const ColumnExpr* col) {
        // The catalogue is keyed by bare file name, so the directory is cut at either kind of
        // separator.
        size_t sep = path.find_last_of("\\/");
        std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
        for (const IndexTagDef& d : StandardTagsOf(name))
            if (Squeeze(d.key) == col->field.name && d.for_clause[0] == 0) return true;
        return false;
    }

    // The tag whose key expression is exactly `col` (ascending, no FOR
    // clause). The index files are opened one at a time, those whose
    // catalogued key is the column first, and kept for the statement; the
    // tags found are those the files themselves hold. A file this engine
    // cannot read is passed over (the statement then reads without it).
    KeyTag* TagFor(const ColumnExpr* col) {
        const int slot = col->slot;
        const SqlType type = col->type;
        const char ft = col->field.type;
        // Only character, numeric, float and date fields have a key form here (see
        // KeyTag::Encode).
        if (ft != 'C' && ft != 'N' && ft != 'F' && ft != 'D') return nullptr;
        // The first request for a slot lists its candidate files; later requests reuse what
        // remains unopened.
        if (!opened_[slot]) {
            opened_[slot] = true;
            pending_[slot] = IndexPaths(slot);
        }
        auto match = [&](OpenFile& f) -> KeyTag* {
            for (const CdxTagInfo& info : f.tags) {
                if (info.has_for || info.descending) continue;
                if (Squeeze(info.key_expr) != col->field.name) continue;
                // Numbers and dates are keyed as 8 sortable bytes, so a non-text tag of another
                // length is not this column's plain key.
                if (type != SqlType::kText && info.key_length != 8) continue;
                auto kt = std::make_unique<KeyTag>();
                kt->info = info;
                kt->key_type = type;
                CdxKeyKind kind = type == SqlType::kText ? CdxKeyKind::kCharacter : CdxKeyKind::kBinary;
                // A tag the file cannot hand out is skipped and the search goes on.
                if (!f.file->GetTag(info.name, kind, &kt->tag).ok()) continue;
                plan_.tags.push_back(std::move(kt));
                return plan_.tags.back().get();
            }
            return nullptr;
        };
        // Files already opened are searched first, so no file is opened twice.
        for (OpenFile& f : files_[slot])
            if (KeyTag* t = match(f)) return t;
        std::vector<std::string>& pending = pending_[slot];
        // A stable sort on the boolean puts files with a catalogued tag on this column first,
        // keeping the catalogue order otherwise.
        std::stable_sort(pending.begin(), pending.end(), [&](const std::string& a, const std::string& b) {
            return Catalogued(a, col) > Catalogued(b, col);
        });
        while (!pending.empty()) {
            std::string path = pending.front();
            // The path is removed before opening, so a file that fails is never tried again.
            pending.erase(pending.begin());
            OpenFile f;
            if (!CdxFile::Open(path, &f.file).ok() || !f.file->ListTags(&f.tags).ok()) continue;
            files_[slot].push_back(std::move(f));
            if (KeyTag* t = match(files_[slot].back())) return t;
        }
        return nullptr;
    }

    // Splits a key expression at its top-level "+" signs.
    static std::vector<std::string> SplitParts(const std::string& expr) {
        // Quoted text and [..] strings are copied whole, and "+" inside parentheses does not
        // split; e.g. "STR(A,10)+B+'x+y'" gives "STR(A,10)", "B" and "'x+y'". Spaces stay in the
        // parts.
        std::vector<std::string> parts;
        std::string cur;
        int depth = 0;
        char quote = 0;
        for (char c : expr) {
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '[') {
                quote = ']';
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                --depth;
            } else if (c == '+' && depth == 0) {
                parts.push_back(cur);
                cur.clear();
                continue;
            }
            cur += c;
        }
        parts.push_back(cur);
        return parts;
    }

    // The field names an expression part reads (identifiers not followed
    // by "("; "alias->FIELD" reads FIELD); false when it names something
    // that is no field of `dbf`.
    static bool FieldsOf(const std::string& part, const DbfFile& dbf, std::vector<std::string>* out) {
        size_t i = 0;
        const size_t n = part.size();
        auto ident_start = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
        while (i < n) {
            char c = part[i];
            if (c == '\'' || c == '"' || c == '[') {
                char close = c == '[' ? ']' : c;
                size_t end = part.find(close, i + 1);
                if (end == std::string::npos) return false;
                i = end + 1;
            } else if (ident_start(c)) {
                size_t start = i;
                while (i < n && (ident_start(part[i]) || std::isdigit(static_cast<unsigned char>(part[i])))) ++i;
                std::string name = Squeeze(part.substr(start, i - start));
                size_t j = i;
                while (j < n && part[j] == ' ') ++j;
                // Function names are not fields; their arguments are scanned on the following
                // iterations.
                if (j < n && part[j] == '(') continue;                          // a function
                // The alias before "->" is skipped, so the field name after it is read next.
                if (j + 1 < n && part[j] == '-' && part[j + 1] == '>') {        // alias->
                    i = j + 2;
                    continue;
                }
                // Any name that is not a field makes the whole part unusable as a fixed part.
                if (dbf.FieldIndex(name) < 0) return false;
                out->push_back(name);
            } else if (c == '.' && i + 2 < n && part[i + 2] == '.') {           // .T. .F.
                i += 3;
            } else {
                ++i;
            }
        }
        return true;
    }

    // A tag of a text key whose leading parts read only `fixed` columns
    // (the more parts, the better); *parts gets the fixed columns it reads.
    KeyTag* CompoundTagFor(int slot, const std::vector<KeyPart>& fixed, std::vector<KeyPart>* parts) {
        // With no fixed columns no leading part can qualify.
        if (fixed.empty()) return nullptr;
        if (!opened_[slot]) {
            opened_[slot] = true;
            pending_[slot] = IndexPaths(slot);
        }
        const DbfFile& dbf = *st_->tables[slot].dbf;
        auto is_fixed = [&](const std::string& name) {
            for (const KeyPart& p : fixed)
                if (p.field.name == name) return true;
            return false;
        };
        // How many leading parts of `key` read only fixed columns; *whole
        // when that is all of them.
        auto leading = [&](const std::string& key, std::string* source, bool* whole) {
            // Counts parts from the start, stopping at the first that reads an unfixed column, an
            // unknown name, or no field at all; e.g. "STR(NO_REG,10)+NUMFAT" with only NO_REG
            // fixed gives 1, source "STR(NO_REG,10)", whole false.
            std::vector<std::string> split = SplitParts(key);
            size_t k = 0;
            for (; k < split.size(); ++k) {
                std::vector<std::string> names;
                if (!FieldsOf(split[k], dbf, &names) || names.empty()) break;
                bool all = true;
                for (const std::string& nm : names) all = all && is_fixed(nm);
                if (!all) break;
                if (source) *source += (k ? "+" : "") + split[k];
            }
            *whole = k == split.size();
            return k;
        };
        // Files whose catalogued tags promise the most are opened first;
        // the search stops at a whole key, or when no file left promises any.
        auto promise = [&](const std::string& path) {
            size_t sep = path.find_last_of("\\/");
            size_t best_k = 0;
            bool whole = false;
            for (const IndexTagDef& d : StandardTagsOf(sep == std::string::npos ? path : path.substr(sep + 1)))
                if (d.for_clause[0] == 0) best_k = std::max(best_k, leading(d.key, nullptr, &whole));
            return best_k;
        };
        std::vector<std::string>& pending = pending_[slot];
        std::stable_sort(pending.begin(), pending.end(),
                         [&](const std::string& a, const std::string& b) { return promise(a) > promise(b); });
        // The best tag so far, by position (files_ grows while searching).
        bool found = false;
        // Positions are kept instead of pointers because pushing into files_[slot] may move its
        // elements.
        size_t best_file_at = 0, best_tag_at = 0, best_parts = 0;
        bool best_whole = false;
        std::string best_source;
        auto consider = [&](size_t file_at) {
            const std::vector<CdxTagInfo>& tags = files_[slot][file_at].tags;
            for (size_t t = 0; t < tags.size(); ++t) {
                const CdxTagInfo& info = tags[t];
                if (info.has_for || info.descending) continue;
                std::string source;
                bool whole = false;
                size_t k = leading(info.key_expr, &source, &whole);
                if (k == 0) continue;
                // A tag wins with more leading parts, or with as many when it is a whole key and
                // the best so far is not; other ties keep the earlier tag.
                if (k > best_parts || (k == best_parts && whole && !best_whole)) {
                    found = true;
                    best_file_at = file_at;
                    best_tag_at = t;
                    best_parts = k;
                    best_whole = whole;
                    best_source = source;
                }
            }
        };
        for (size_t i = 0; i < files_[slot].size(); ++i) consider(i);
        // The search stops at a whole key, or once some tag is found and the next file's catalogue
        // promises nothing.
        while (!pending.empty() && !best_whole && !(found && promise(pending.front()) == 0)) {
            std::string path = pending.front();
            pending.erase(pending.begin());
            OpenFile f;
            if (!CdxFile::Open(path, &f.file).ok() || !f.file->ListTags(&f.tags).ok()) continue;
            files_[slot].push_back(std::move(f));
            consider(files_[slot].size() - 1);
        }
        if (!found) return nullptr;
        OpenFile* best_file = &files_[slot][best_file_at];
        const CdxTagInfo* best = &best_file->tags[best_tag_at];
        auto kt = std::make_unique<KeyTag>();
        kt->info = *best;
        std::unique_ptr<Expression> full;
        // The full key is compiled only to learn the type it yields.
        if (!Expression::Compile(best->key_expr, dbf.fields(), &full).ok()) return nullptr;
        if (!Expression::Compile(best_source, dbf.fields(), &kt->parts).ok()) return nullptr;
        ExprType type = full->type();
        // A prefix seeks on leading bytes, which only works when both the key and the chosen parts
        // are text.
        if (!best_whole && (type != ExprType::kText || kt->parts->type() != ExprType::kText)) return nullptr;
        // A logical key has no SqlType to compare with, so it is refused.
        if (best_whole && type == ExprType::kLogical) return nullptr;
        kt->prefix = !best_whole;
        // Any type that is neither text nor number is taken as a date.
        kt->key_type = type == ExprType::kText ? SqlType::kText
                       : type == ExprType::kNumber ? SqlType::kNumber : SqlType::kDate;
        CdxKeyKind kind = type == ExprType::kText ? CdxKeyKind::kCharacter : CdxKeyKind::kBinary;
        if (!best_file->file->GetTag(best->name, kind, &kt->tag).ok()) return nullptr;
        // The fixed columns the chosen parts read.
        std::vector<std::string> names;
        for (const std::string& part : SplitParts(best_source)) FieldsOf(part, dbf, &names);
        parts->clear();
        // Each fixed column the parts read is kept once, in the order of `fixed`, even when both
        // ON and WHERE fix it.
        for (const KeyPart& p : fixed)
            if (std::find(names.begin(), names.end(), p.field.name) != names.end() &&
                std::none_of(parts->begin(), parts->end(),
                             [&](const KeyPart& q) { return q.field.name == p.field.name; }))
                parts->push_back(p);
        plan_.tags.push_back(std::move(kt));
        return plan_.tags.back().get();
    }

    const ColumnExpr* DriverKey(BoundExpr* e) {
        const ColumnExpr* c = KeyColumn(e);
        return (c && c->slot == 0) ? c : nullptr;
    }

    void ChooseDriverAccess(DriverStep* d) {
        // Preference: equality, then IN, then BETWEEN.
        for (int pass = 0; pass < 3 && !d->use_index; ++pass) {
            for (BoundExpr* e : d->filters) {
                if (pass == 0 && e->kind == BoundExpr::Kind::kCompare && e->op == "=") {
                    for (int side = 0; side < 2; ++side) {
                        const ColumnExpr* col = DriverKey(e->args[side].get());
                        BoundExpr* other = e->args[1 - side].get();
                        if (!col || !other->IsConstant()) continue;
                        KeyTag* tag = TagFor(col);
                        std::string key;
                        // Encode fails on a value of another type, e.g. text against a numeric
                        // tag; the other side or conjunct is then tried.
                        if (!tag || !tag->Encode(EvalConstant(other), &key)) continue;
                        d->use_index = true;
                        d->access.tag = tag;
                        d->access.mode = IndexAccess::Mode::kEqual;
                        d->access.keys = {key};
                        break;
                    }
                } else if (pass == 1 && e->kind == BoundExpr::Kind::kIn && !e->negated) {
                    const ColumnExpr* col = DriverKey(e->args[0].get());
                    if (!col) continue;
                    KeyTag* tag = TagFor(col);
                    if (!tag) continue;
                    std::vector<std::string> keys;
                    bool ok = true;
                    // One non-constant or unencodable value gives up the whole IN list.
                    for (size_t i = 1; i < e->args.size() && ok; ++i) {
                        std::string key;
                        ok = e->args[i]->IsConstant() && tag->Encode(EvalConstant(e->args[i].get()), &key);
                        keys.push_back(key);
                    }
                    if (!ok) continue;
                    // Sorting and deduplicating the encoded keys reads each key once, in key
                    // order; e.g. IN (3,1,3) seeks 1 then 3.
                    std::sort(keys.begin(), keys.end());
                    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
                    d->use_index = true;
                    d->access.tag = tag;
                    d->access.mode = IndexAccess::Mode::kEqual;
                    d->access.keys = std::move(keys);
                } else if (pass == 2 && e->kind == BoundExpr::Kind::kBetween && !e->negated) {
                    const ColumnExpr* col = DriverKey(e->args[0].get());
                    if (!col || !e->args[1]->IsConstant() || !e->args[2]->IsConstant()) continue;
                    KeyTag* tag = TagFor(col);
                    std::string lo, hi;
                    if (!tag || !tag->Encode(EvalConstant(e->args[1].get()), &lo) ||
                        !tag->Encode(EvalConstant(e->args[2].get()), &hi))
                        continue;
                    d->use_index = true;
                    d->access.tag = tag;
                    d->access.mode = IndexAccess::Mode::kRange;
                    d->access.low = lo;
                    d->access.high = hi;
                }
                if (d->use_index) break;
            }
        }
        const BoundTable& t = st_->tables[0];
        plan_.explain.push_back(d->use_index ? t.name + ": índice " + d->access.tag->info.name
                                             : t.name + ": leitura completa");
    }

    void ChooseJoinMethod(JoinStep* j, const std::vector<BoundExpr*>& keys, uint64_t self,
                          const std::vector<KeyPart>& fixed) {
        const BoundTable& t = st_->tables[j->slot];
        // First choice: an equality whose side on this table is a plain column with its own tag.
        for (BoundExpr* e : keys) {
            for (int side = 0; side < 2; ++side) {
                BoundExpr* mine = e->args[side].get();
                if (mine->tables != self) continue;
                const ColumnExpr* col = KeyColumn(mine);
                if (!col) continue;
                KeyTag* tag = TagFor(col);
                if (!tag) continue;
                // The probe side must have the key's type, since Encode refuses values of any
                // other type.
                if (e->args[1 - side]->type != tag->key_type) continue;
                j->method = JoinStep::Method::kIndexLookup;
                j->tag = tag;
                j->probe = e->args[1 - side].get();
                plan_.explain.push_back(t.name + ": índice " + tag->info.name);
                return;
            }
        }
        // Next, a compound tag whose leading parts the fixed columns determine; the columns it
        // needs go into key_parts.
        if (KeyTag* tag = CompoundTagFor(j->slot, fixed, &j->key_parts)) {
            j->method = JoinStep::Method::kIndexLookup;
            j->tag = tag;
            plan_.explain.push_back(t.name + ": índice " + tag->info.name + (tag->prefix ? " (início da chave)" : ""));
            return;
        }
        // Without a usable tag, the first equality drives a hash join: `build` is its side on this
        // table, `probe` the other.
        if (!keys.empty()) {
            BoundExpr* e = keys.front();
            int side = e->args[0]->tables == self ? 0 : 1;
            j->method = JoinStep::Method::kHash;
            j->build = e->args[side].get();
            j->probe = e->args[1 - side].get();
            plan_.explain.push_back(t.name + ": hash");
            return;
        }
        j->method = JoinStep::Method::kNestedLoop;
        plan_.explain.push_back(t.name + ": laço");
    }

    BoundStatement* st_;
    Plan plan_;
    // Whether pending_ has been filled for the slot yet.
    std::vector<bool> opened_;
    std::vector<std::vector<std::string>> pending_;  // index files not opened yet, per slot
    struct OpenFile {
        std::unique_ptr<CdxFile> file;
        std::vector<CdxTagInfo> tags;
    };
    std::vector<std::vector<OpenFile>> files_;  // opened, per slot
};

}  // namespace

// A fresh Planner per statement, since its caches belong to that statement's tables.
Plan MakePlan(BoundStatement* st) { return Planner(st).Make(); }

}  // namespace zv::sql
