// Fuzz target: xBase expressions as they come from index files (key and
// FOR expressions written by other programs) and from filters, compiled
// against a record layout with every field type and evaluated on a record
// of arbitrary bytes.
//
// Input: the expression, a line break, then the record's bytes (blanks
// fill what is missing).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/expr/expr.h"
#include "tests/fuzz/fuzz_util.h"

namespace {

std::vector<zv::DbfField> Layout(uint32_t* record_length) {
    struct Def { const char* name; char type; uint32_t length; uint8_t decimals; };
    const Def defs[] = {
        {"NOME", 'C', 10, 0},  {"VALOR", 'N', 12, 2}, {"DATA", 'D', 8, 0},  {"ATIVO", 'L', 1, 0},
        {"QTD", 'I', 4, 0},    {"PRECO", 'B', 8, 2},  {"CUSTO", 'Y', 8, 4}, {"HORA", 'T', 8, 0},
        {"OBS", 'M', 10, 0},   {"LONGO", 'C', 300, 0}, {"TAXA", 'F', 5, 3},
    };
    std::vector<zv::DbfField> fields;
    uint32_t offset = 1;
    for (const Def& d : defs) {
        zv::DbfField f;
        f.name = d.name;
        f.type = d.type;
        f.offset = offset;
        f.length = d.length;
        f.decimals = d.decimals;
        offset += d.length;
        fields.push_back(f);
    }
    *record_length = offset;
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zv;
    static uint32_t record_length = 0;
    static const std::vector<DbfField> fields = Layout(&record_length);

    std::string_view source, bytes;
    fuzz::SplitAt(fuzz::AsView(data, size), "\n", &source, &bytes);
    std::unique_ptr<Expression> e;
    if (!Expression::Compile(source, fields, &e).ok()) return 0;

    // Exactly the record's size, so that a read past it is caught.
    std::vector<char> rec(record_length, ' ');
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), rec.size()), rec.begin());
    std::vector<char> blank(record_length, ' ');
    for (const std::vector<char>* r : {&rec, &blank}) {
        RecordView view{r->data(), 3};
        ExprValue v;
        e->Eval(view, &v);
        fuzz::Check(v.type == e->type(), "valor de tipo diferente do compilado");
        if (e->type() == ExprType::kLogical) (void)e->Matches(view);
        if (v.type == ExprType::kText) (void)CompareTextPadded(v.text, v.text);
    }
    return 0;
}
