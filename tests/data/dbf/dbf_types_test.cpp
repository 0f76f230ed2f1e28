// Field types and header variants other writers produce: Visual FoxPro
// binary fields and its 263-byte database link, dBase III and IV memos.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "data/dbf/dbf_file.h"
#include "data/table/table.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"

namespace zv {
namespace {

struct FieldDef {
    const char* name;
    char type;
    uint8_t len, dec;
};

// Builds a DBF file image: header, descriptors, terminator, `extra` bytes
// (the Visual FoxPro link area), records and the end mark.
std::string BuildDbf(uint8_t version, const std::vector<FieldDef>& fields,
                     const std::vector<std::string>& records, size_t extra) {
    uint16_t reclen = 1;
    for (const FieldDef& f : fields) reclen += f.len;
    uint16_t hlen = static_cast<uint16_t>(32 + 32 * fields.size() + 1 + extra);
    std::string h(hlen, '\0');
    h[0] = static_cast<char>(version);
    h[1] = 126; h[2] = 3; h[3] = 31;
    PutU32(&h[4], static_cast<uint32_t>(records.size()));
    PutU16(&h[8], hlen);
    PutU16(&h[10], reclen);
    for (size_t i = 0; i < fields.size(); ++i) {
        char* d = &h[32 + 32 * i];
        std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
        d[11] = fields[i].type;
        d[16] = static_cast<char>(fields[i].len);
        d[17] = static_cast<char>(fields[i].dec);
    }
    h[32 + 32 * fields.size()] = 0x0D;
    for (const std::string& r : records) {
        EXPECT_EQ(r.size(), reclen);
        h += r;
    }
    h.push_back(0x1A);
    return h;
}

std::string Le32(uint32_t v) { std::string s(4, '\0'); PutU32(&s[0], v); return s; }
std::string Be32(uint32_t v) { std::string s(4, '\0'); PutU32BE(&s[0], v); return s; }
std::string Le64(int64_t v) {
    std::string s(8, '\0');
    std::memcpy(&s[0], &v, 8);
    return s;
}
std::string Dbl(double v) {
    std::string s(8, '\0');
    std::memcpy(&s[0], &v, 8);
    return s;
}

std::string Listing(const std::filesystem::path& p) {
    std::ostringstream out;
    Status s = ListTable(p.string(), out);
    EXPECT_TRUE(s.ok()) << s.message();
    return out.str();
}

TEST(DbfTypesTest, VisualFoxProBinaryFieldsAndMemo) {
    test::TempDir dir;
    std::vector<FieldDef> f = {{"ID", 'I', 4, 0},   {"PRECO", 'Y', 8, 4}, {"TAXA", 'B', 8, 2},
                               {"QUANDO", 'T', 8, 0}, {"NOTA", 'M', 4, 0}, {"OK", 'L', 1, 0}};
    int32_t jd = Date::FromYmd(2026, 3, 2).julian();
    std::string r1 = " " + Le32(static_cast<uint32_t>(-7)) + Le64(123450) + Dbl(2.5) + Le32(jd) +
                     Le32((13 * 3600 + 5 * 60 + 9) * 1000) + Le32(8) + "T";
    std::string r2 = "*" + Le32(42) + Le64(-10000) + Dbl(-1) + Le32(0) + Le32(0) + Le32(0) + " ";
    test::WriteFile(dir.path() / "V.dbf", BuildDbf(0x30, f, {r1, r2}, 263));
    // FPT: block size 64; the memo at block 8 (offset 512).
    std::string fpt(512, '\0');
    PutU32BE(&fpt[0], 9);
    fpt[6] = 0; fpt[7] = 64;
    fpt += Be32(1) + Be32(11) + "linha\r\nnova";
    fpt.resize(576, '\0');
    test::WriteFile(dir.path() / "V.fpt", fpt);

    EXPECT_EQ(Listing(dir.path() / "V.dbf"),
              "recno\tdeleted\tID\tPRECO\tTAXA\tQUANDO\tNOTA\tOK\n"
              "1\t0\t-7\t12.3450\t2.50\t20260302130509\tlinha\\r\\nnova\tT\n"
              "2\t1\t42\t-1.0000\t-1.00\t\t\t\n");
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(dir.str(), "v", TableOptions(), &t).ok());
    double v;
    ASSERT_TRUE(t->GetNumber("preco", &v).ok());
    EXPECT_EQ(v, 12.345);
    Date d;
    ASSERT_TRUE(t->GetDate("QUANDO", &d).ok());
    EXPECT_EQ(d.Dtos(), "20260302");
    ASSERT_TRUE(t->SetFilter("ID < 0 .AND. TAXA = 2.5 .AND. OK").ok());
    ASSERT_TRUE(t->SetFiltered(true).ok());
    EXPECT_EQ(t->RecNo(), 1u);
}

TEST(DbfTypesTest, DBaseMemoFiles) {
    test::TempDir dir;
    std::vector<FieldDef> f = {{"COD", 'C', 3, 0}, {"OBS", 'M', 10, 0}};
    // dBase III: 512-byte blocks, text ends at 0x1A.
    test::WriteFile(dir.path() / "A.dbf",
                    BuildDbf(0x83, f, {" 001         1", " 002          "}, 0));
    std::string dbt(512, '\0');
    dbt += std::string("S\xC3O PAULO") + "\x1A\x1A";  // Windows-1252 in the file
    test::WriteFile(dir.path() / "A.dbt", dbt);
    EXPECT_EQ(Listing(dir.path() / "A.dbf"),
              "recno\tdeleted\tCOD\tOBS\n1\t0\t001\tSÃO PAULO\n2\t0\t002\t\n");
    // dBase IV: block size in the header, FF FF 08 00 and a length.
    test::WriteFile(dir.path() / "B.dbf", BuildDbf(0x8B, f, {" 001         2"}, 0));
    std::string dbt4(256 * 2, '\0');
    dbt4[20] = 0; dbt4[21] = 1;  // 256-byte blocks
    dbt4 += std::string("\xFF\xFF\x08\x00", 4) + Le32(8 + 4) + "abcd";
    test::WriteFile(dir.path() / "B.dbt", dbt4);
    EXPECT_EQ(Listing(dir.path() / "B.dbf"), "recno\tdeleted\tCOD\tOBS\n1\t0\t001\tabcd\n");
}

TEST(DbfTypesTest, CreatedTablesFollowTheSuitesHeaderConventions) {
    test::TempDir dir;
    std::unique_ptr<DbfFile> t;
    ASSERT_TRUE(DbfFile::Create((dir.path() / "N.dbf").string(), 0x03,
                                {{"CODIGO", 'C', 5, 0}, {"COMPL", 'C', 300, 0}, {"VALOR", 'N', 10, 2},
                                 {"DATA", 'D', 8, 0}},
                                false, &t)
                    .ok());
    EXPECT_EQ(t->header_length(), 32u + 32 * 4 + 2);
    EXPECT_EQ(t->record_length(), 1u + 5 + 300 + 10 + 8);
    t.reset();
    std::string bytes = test::ReadFile(dir.path() / "N.dbf");
    EXPECT_EQ(bytes.size(), 32u + 32 * 4 + 2 + 1);
    EXPECT_EQ(bytes[32 + 32 + 16], static_cast<char>(300 & 0xFF));  // COMPL width low byte
    EXPECT_EQ(bytes[32 + 32 + 17], 1);                              // and high byte
    EXPECT_EQ(bytes[32 + 32 * 4], 0x0D);
    EXPECT_EQ(bytes.back(), 0x1A);
    EXPECT_FALSE(DbfFile::Create((dir.path() / "N.dbf").string(), 0x03, {{"A", 'C', 1, 0}}, false, &t)
                     .ok());  // never overwrites
}

}  // namespace
}  // namespace zv
