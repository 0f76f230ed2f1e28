/*
 * Runs a bound statement along its plan and builds the result set. The driver step reads the first
 * table, by full scan or by index seek, and keeps the records that pass its filters. Each join
 * step then widens every row by one table slot, using an index lookup, a hash table or a
 * comparison against every record. A row is a flat run of n_ record-store indexes. recs_, which
 * the evaluation row points at, is rebound before each expression is evaluated. Run must come
 * before Project, which evaluates the outputs into cells and then applies declarations, DISTINCT,
 * ORDER BY, hidden columns and calculated columns.
 */
#include "data/sql/executor/executor.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "data/sql/executor/record_store.h"
#include "data/sql/executor/table_reader.h"
#include "data/sql/sql_error.h"

namespace zv::sql {
namespace {

// A condition holds only when it yields a true boolean, so a null or a non-boolean result rejects
// the row.
bool Holds(BoundExpr* e, const EvalRow& row) {
    Datum d;
    e->Eval(row, &d);
    return d.type == SqlType::kBool && d.boolean;
}

// An empty list holds; evaluation stops at the first condition that fails.
bool AllHold(const std::vector<BoundExpr*>& es, const EvalRow& row) {
    for (BoundExpr* e : es)
        if (!Holds(e, row)) return false;
    return true;
}

// Hash-table key of a value, equal exactly when the values compare equal:
// texts without trailing blanks, numbers by value.
bool HashKey(const Datum& d, std::string* out) {
    out->clear();
    switch (d.type) {
        // Null has no key, so a null never finds a partner in a hash join.
        case SqlType::kNull: return false;
        case SqlType::kText: {
            std::string_view t = d.text;
            while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
            out->push_back('T');
            out->append(t);
            return true;
        }
        case SqlType::kNumber: {
            // Folds -0.0 into +0.0: the two compare equal but differ in their bytes. The type
            // letter keeps a text from colliding with a number.
            double v = d.number == 0 ? 0 : d.number;
            out->push_back('N');
            out->append(reinterpret_cast<const char*>(&v), sizeof v);
            return true;
        }
        case SqlType::kDate:
            out->push_back('D');
            out->append(reinterpret_cast<const char*>(&d.date), sizeof d.date);
            return true;
        case SqlType::kBool:
            out->push_back(d.boolean ? '1' : '0');
            return true;
    }
    return false;
}

class Runner {
public:
    // There is one store per table, sized to its record length. row_.recs points into recs_, which
    // is never resized afterwards, so writing recs_[i] is exactly what the expressions read.
    Runner(BoundStatement* st, Plan* plan) : st_(st), plan_(plan), n_(st->tables.size()) {
        for (const BoundTable& t : st->tables) stores_.emplace_back(t.dbf->record_length());
        recs_.assign(n_, nullptr);
        row_.recs = recs_.data();
    }

    // Fills rows_ (n_ arena indexes per row).
    void Run() {
        // An always-empty plan leaves rows_ empty, so Project still builds the columns, with no
        // rows.
        if (plan_->always_empty) return;
        RunDriver();
        // bound is the number of leading slots that Bind fills before each join: one after the
        // driver, and one more after each join. Once no rows remain, later joins could add none.
        size_t bound = 1;
        for (JoinStep& j : plan_->joins) {
            RunJoin(j, bound);
            ++bound;
            if (rows_.empty()) break;
        }
    }

    std::unique_ptr<ResultSet> Project(const std::vector<ColumnDeclaration>& declared) {
        std::vector<ResultColumn> cols;
        for (const OutputColumn& o : st_->outputs) {
            ResultColumn c;
            c.name = o.name;
            // An output typed null is reported as a text column.
            c.type = o.expr->type == SqlType::kNull ? SqlType::kText : o.expr->type;
            c.width = o.expr->width;
            c.decimals = o.expr->decimals;
            for (const ColumnDeclaration& d : declared) {
                if (!SameName(d.name, o.name)) continue;
                c.type = d.type;
                // A text declaration with width 0 keeps the computed width, and a number
                // declaration with negative decimals keeps the computed decimals. When several
                // declarations share a name, the last one wins.
                if (d.width > 0 || d.type != SqlType::kText) c.width = d.width;
                if (d.decimals >= 0 || d.type != SqlType::kNumber) c.decimals = d.decimals;
                c.declared = true;
            }
            cols.push_back(c);
        }
        // Zero tables give zero rows instead of dividing by zero.
        size_t count = n_ ? rows_.size() / n_ : 0;
        std::vector<std::vector<Cell>> out;
        out.reserve(count);
        for (size_t r = 0; r < count; ++r) {
            Bind(&rows_[r * n_], n_);
            std::vector<Cell> cells(cols.size());
            for (size_t i = 0; i < cols.size(); ++i) {
                Datum d;
                st_->outputs[i].expr->Eval(row_, &d);
                Cell& c = cells[i];
                c.type = d.type;
                switch (d.type) {
                    // The text is copied because the Datum's view lasts only until the record or
                    // the node is evaluated again.
                    case SqlType::kText: c.text.assign(d.text); break;
                    case SqlType::kNumber: c.number = d.number; break;
                    case SqlType::kDate: c.date = d.date; break;
                    case SqlType::kBool: c.boolean = d.boolean; break;
                    default: break;
                }
                if (cols[i].declared) ApplyDeclaration(cols[i], &c);
            }
            out.push_back(std::move(cells));
        }
        // DISTINCT runs while the hidden sort columns are still present, so rows that differ only
        // in a hidden column both stay.
        if (st_->distinct) Distinct(cols, &out);
        if (!st_->order.empty()) Sort(&out);
        // Hidden sort columns go.
        size_t visible = 0;
        for (const OutputColumn& o : st_->outputs) visible += !o.hidden;
        if (visible < cols.size()) {
            cols.resize(visible);
            for (auto& r : out) r.resize(visible);
        }
        // Declared columns the statement does not select are calculated
        // columns: empty until the caller sets them.
        for (const ColumnDeclaration& d : declared) {
            // Each declared name missing from the output becomes a column of default cells
            // appended to every row.
            bool present = false;
            for (const ResultColumn& c : cols) present = present || SameName(c.name, d.name);
            if (present) continue;
            ResultColumn c;
            c.name = d.name;
            c.type = d.type;
            c.width = d.width;
            c.decimals = d.decimals;
            c.declared = true;
            c.calculated = true;
            cols.push_back(c);
            for (auto& r : out) r.emplace_back();
        }
        return std::make_unique<ResultSet>(std::move(cols), std::move(out));
    }

private:
    // Only ASCII a-z are folded; every other byte must match exactly.
    static bool SameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'a' && x <= 'z') x = char(x - 32);
            if (y >= 'a' && y <= 'z') y = char(y - 32);
            if (x != y) return false;
        }
        return true;
    }

    // Points the evaluation row at the records of `idx` (first `k` slots).
    void Bind(const uint32_t* idx, size_t k) {
        // Slots at or beyond k are set to null, so that the conditions of tables not yet joined
        // see no record.
        for (size_t i = 0; i < n_; ++i) recs_[i] = i < k ? stores_[i].Get(idx[i]) : nullptr;
    }

    void RunDriver() {
        DriverStep& d = plan_->driver;
        DbfFile* dbf = st_->tables[0].dbf.get();
        RecordStore& store = stores_[0];
        // A record is copied into the store only if it passes the driver filters. Its row gets n_
        // entries: slot 0 holds its store index, and every other slot holds kNoRecord until its
        // join fills it.
        auto take = [&](const char* rec) {
            recs_[0] = rec;
            if (!AllHold(d.filters, row_)) return;
            uint32_t i = store.Add(rec);
            rows_.push_back(i);
            for (size_t k = 1; k < n_; ++k) rows_.push_back(kNoRecord);
        };
        if (!d.use_index) {
            ScanTable(dbf, take);
            return;
        }
        std::vector<uint32_t> recnos;
        // A range seek gathers the record numbers between low and high. Otherwise each listed key
        // is sought in turn, and its numbers are appended to the same list.
        if (d.access.mode == IndexAccess::Mode::kRange) {
            SeekRange(d.access.tag, d.access.low, d.access.high, &recnos);
        } else {
            for (const std::string& key : d.access.keys) SeekEqual(d.access.tag, key, &recnos);
        }
        ReadLiveBatch(dbf, recnos, [&](size_t, const char* rec) { take(rec); });
    }

    // Adds slot j.slot to every row of rows_.
    void RunJoin(JoinStep& j, size_t bound) {
        const size_t s = static_cast<size_t>(j.slot);
        DbfFile* dbf = st_->tables[s].dbf.get();
        RecordStore& store = stores_[s];
        std::vector<uint32_t> out;
        size_t count = rows_.size() / n_;

        // Emits row r joined with candidate record `rec` (or a miss).
        auto emit = [&](size_t r, uint32_t inner) {
            size_t at = out.size();
            out.insert(out.end(), rows_.begin() + r * n_, rows_.begin() + (r + 1) * n_);
            out[at + s] = inner;
        };
        // Whether the candidate in the store at `inner` matches row r (rows
        // already bound into row_); when the WHERE conjuncts fail, no row.
        auto matches = [&](uint32_t inner) {
            recs_[s] = store.Get(inner);
            return AllHold(j.inner_filters, row_) && AllHold(j.match_filters, row_);
        };
        // These conditions are checked once slot s holds a candidate, or null for a left-join
        // miss.
        auto after_ok = [&]() { return AllHold(j.after_filters, row_); };

        if (j.method == JoinStep::Method::kIndexLookup) {
            // Pass 1: the key of every row; each distinct key looked up once,
            // in key order, and its records read in blocks.
            std::vector<std::string> keys(count);
            std::vector<bool> has_key(count, false);
            std::vector<char> fixed(dbf->record_length());
            for (size_t r = 0; r < count; ++r) {
                Bind(&rows_[r * n_], bound);
                // With a single key, the probe is evaluated and encoded by the tag. A null or a
                // value that cannot be encoded leaves the row without a key, so it gets no
                // candidates.
                if (j.key_parts.empty()) {
                    Datum k;
                    j.probe->Eval(row_, &k);
                    has_key[r] = !k.is_null() && j.tag->Encode(k, &keys[r]);
                    continue;
                }
                // Compound key: a record holding the fixed values gives it.
                dbf->BlankRecord(fixed.data());
                bool ok = true;
                for (const KeyPart& part : j.key_parts) {
                    Datum v;
                    part.value->Eval(row_, &v);
                    ok = ok && !v.is_null() && WriteFieldValue(part.field, v, fixed.data());
                }
                if (ok) j.tag->EncodeRecord(fixed.data(), &keys[r]);
                has_key[r] = ok;
            }
            std::vector<std::string> distinct;
            for (size_t r = 0; r < count; ++r)
                if (has_key[r]) distinct.push_back(keys[r]);
            // Sorting and removing duplicates makes each distinct key be sought only once, in key
            // order.
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            TagLookup lookup(j.tag);
            std::vector<uint32_t> recnos;
            std::vector<size_t> owner;  // index into distinct, per recno
            for (size_t i = 0; i < distinct.size(); ++i) {
                if (j.tag->prefix) SeekPrefix(j.tag, distinct[i], &recnos);
                else lookup.Find(distinct[i], &recnos);
                // Tags each record number appended since the last key with key i. For example,
                // when key 0 finds 3 records and key 1 finds 2, owner becomes {0,0,0,1,1}.
                owner.resize(recnos.size(), i);
            }
            std::unordered_map<std::string, std::vector<uint32_t>> found;
            found.reserve(distinct.size());
            ReadLiveBatch(dbf, recnos, [&](size_t i, const char* rec) {
                // The callback's index is the position in recnos, so owner maps each read record
                // back to its key.
                found[distinct[owner[i]]].push_back(store.Add(rec));
            });
            // Pass 2: join.
            const std::vector<uint32_t> none;
            for (size_t r = 0; r < count; ++r) {
                Bind(&rows_[r * n_], bound);
                const std::vector<uint32_t>* cands = &none;
                if (has_key[r]) {
                    auto it = found.find(keys[r]);
                    if (it != found.end()) cands = &it->second;
                }
                Combine(r, *cands, j, emit, matches, after_ok);
            }
        } else {
            // Read the joined table once (its own conditions applied).
            std::vector<uint32_t> all;
            std::unordered_map<std::string, std::vector<uint32_t>> hash;
            std::string hk;
            // Every slot is cleared, so inner_filters see only the joined table's record while the
            // table is read.
            for (size_t i = 0; i < n_; ++i) recs_[i] = nullptr;
            ScanTable(dbf, [&](const char* rec) {
                recs_[s] = rec;
                if (!AllHold(j.inner_filters, row_)) return;
                if (j.method == JoinStep::Method::kHash) {
                    Datum k;
                    j.build->Eval(row_, &k);
                    // Records whose build key is null are left out of the hash table.
                    if (!HashKey(k, &hk)) return;
                    hash[hk].push_back(store.Add(rec));
                } else {
                    // Without a hash, every row is compared with every record that passed, which
                    // costs rows times records.
                    all.push_back(store.Add(rec));
                }
            });
            std::vector<uint32_t> none;
            for (size_t r = 0; r < count; ++r) {
                Bind(&rows_[r * n_], bound);
                const std::vector<uint32_t>* cands = &all;
                if (j.method == JoinStep::Method::kHash) {
                    Datum k;
                    j.probe->Eval(row_, &k);
                    cands = &none;
                    if (HashKey(k, &hk)) {
                        auto it = hash.find(hk);
                        if (it != hash.end()) cands = &it->second;
                    }
                }
                Combine(r, *cands, j, emit, matches, after_ok);
            }
        }
        // A row that matched no candidate disappears, unless its join is a left join.
        rows_ = std::move(out);
    }

    template <typename Emit, typename Matches, typename After>
    void Combine(size_t r, const std::vector<uint32_t>& cands, const JoinStep& j, Emit& emit,
                 Matches& matches, After& after_ok) {
        // any records whether a candidate passed the inner and match conditions. after_filters
        // only decide whether a row is emitted, so a candidate that matches but then fails them
        // yields no left-join miss row.
        bool any = false;
        for (uint32_t inner : cands) {
            if (!matches(inner)) continue;
            any = true;
            if (after_ok()) emit(r, inner);
        }
        if (!any && j.left) {
            recs_[j.slot] = nullptr;
            if (after_ok()) emit(r, kNoRecord);
        }
        // The slot is cleared so that the next row, or a later step, never sees a stale record in
        // it.
        recs_[j.slot] = nullptr;
    }

    // Cells of different types order null first, then by the enum order of their types; two nulls
    // are equal.
    static int CompareCells(const Cell& a, const Cell& b) {
        if (a.type != b.type) {
            if (a.type == SqlType::kNull) return -1;
            if (b.type == SqlType::kNull) return 1;
            return int(a.type) < int(b.type) ? -1 : 1;
        }
        Datum x, y;
        x.type = y.type = a.type;
        x.text = a.text; y.text = b.text;
        x.number = a.number; y.number = b.number;
        x.date = a.date; y.date = b.date;
        x.boolean = a.boolean; y.boolean = b.boolean;
        return a.type == SqlType::kNull ? 0 : CompareDatum(x, y);
    }

    void Sort(std::vector<std::vector<Cell>>* rows) {
        const auto& keys = st_->order;
        // stable_sort keeps the projection order among rows whose keys tie; a descending key
        // reverses the comparison.
        std::stable_sort(rows->begin(), rows->end(),
                         [&](const std::vector<Cell>& a, const std::vector<Cell>& b) {
                             for (const SortKey& k : keys) {
                                 int c = CompareCells(a[k.column], b[k.column]);
                                 if (c != 0) return k.descending ? c > 0 : c < 0;
                             }
                             return false;
                         });
    }

    void Distinct(const std::vector<ResultColumn>& cols, std::vector<std::vector<Cell>>* rows) {
        std::unordered_map<std::string, bool> seen;
        std::vector<std::vector<Cell>> kept;
        std::string key, part;
        for (auto& r : *rows) {
            key.clear();
            for (size_t i = 0; i < cols.size(); ++i) {
                Datum d;
                d.type = r[i].type;
                d.text = r[i].text;
                d.number = r[i].number;
                d.date = r[i].date;
                d.boolean = r[i].boolean;
                if (!HashKey(d, &part)) part = "0";
                // Each part is prefixed with its length, so "A","BC" and "AB","C" give different
                // keys. The first row holding a key is kept.
                key += std::to_string(part.size());
                key += ':';
                key += part;
            }
            if (seen.emplace(key, true).second) kept.push_back(std::move(r));
        }
        *rows = std::move(kept);
    }

    BoundStatement* st_;
    Plan* plan_;
    size_t n_;
    std::vector<RecordStore> stores_;
    std::vector<const char*> recs_;
    EvalRow row_;
    // Holds count × n_ entries, with row r occupying [r*n_, (r+1)*n_).
    std::vector<uint32_t> rows_;  // n_ indexes per row
};

}  // namespace

std::unique_ptr<ResultSet> Execute(BoundStatement* st, Plan* plan,
                                   const std::vector<ColumnDeclaration>& declared) {
    // Run fills the rows that Project then turns into the result set.
    Runner r(st, plan);
    r.Run();
    return r.Project(declared);
}

}  // namespace zv::sql
