// Damaged or foreign files: a clear error naming the file, no crash, and
// not one byte written.
#include <gtest/gtest.h>

#include <functional>

#include "data/dbf/dbf_file.h"
#include "data/table/table.h"
#include "tests/testutil.h"

namespace zv {
namespace {

struct Damage {
    const char* name;
    std::function<void(std::string*)> apply;
    const char* must_contain;
};

void PutU32At(std::string* s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(DbfDamageTest, DamagedFilesAreRefusedUntouched) {
    const std::string good = test::ReadFile(test::FixtureDir() / "SINFSERV.dbf");
    ASSERT_GT(good.size(), 1000u);
    const Damage cases[] = {
        {"empty file", [](std::string* s) { s->clear(); }, "0 bytes"},
        {"shorter than a header", [](std::string* s) { s->resize(20); }, "20 bytes"},
        {"truncated inside the records",
         [](std::string* s) { s->resize(s->size() - 1000); }, "o cabeçalho indica 15 registros"},
        {"truncated inside the descriptors", [](std::string* s) { s->resize(300); },
         "tamanho de cabeçalho"},
        {"record count lies", [](std::string* s) { PutU32At(s, 4, 1000000); },
         "indica 1000000 registros"},
        {"header length beyond the file", [](std::string* s) { (*s)[8] = '\xFF'; (*s)[9] = '\xFF'; },
         "tamanho de cabeçalho 65535"},
        {"header length too small", [](std::string* s) { (*s)[8] = 10; (*s)[9] = 0; },
         "tamanho de cabeçalho 10"},
        {"record length smaller than the fields", [](std::string* s) { (*s)[10] = 20; (*s)[11] = 0; },
         "mais que o registro"},
        {"garbage descriptor name",
         [](std::string* s) { for (int i = 64; i < 75; ++i) (*s)[i] = '\x07'; }, "campo 2 inválido"},
        {"garbage descriptor type", [](std::string* s) { (*s)[32 + 11] = '\x01'; }, "tipo 0x01"},
        {"zero-width field", [](std::string* s) { (*s)[32 + 16] = 0; }, "tamanho zero"},
        // Read as a double or an integer, they would be read past the record.
        {"double field narrower than 8 bytes",
         [](std::string* s) { (*s)[32 + 11] = 'B'; (*s)[32 + 16] = 3; }, "tipo B com tamanho 3"},
        {"integer field narrower than 4 bytes",
         [](std::string* s) { (*s)[32 + 11] = 'I'; (*s)[32 + 16] = 1; }, "tipo I com tamanho 1"},
        {"date-time field narrower than 8 bytes",
         [](std::string* s) { (*s)[32 + 11] = 'T'; (*s)[32 + 16] = 7; }, "tipo T com tamanho 7"},
        {"no terminator",
         [](std::string* s) {
             uint16_t hl = static_cast<uint8_t>((*s)[8]) | (static_cast<uint8_t>((*s)[9]) << 8);
             for (size_t i = 32; i < hl; i += 32) (*s)[i] = 'A';
         },
         "sem terminador"},
        {"not a DBF at all",
         [](std::string* s) { *s = std::string("%PDF-1.4\n") + std::string(600, 'x'); }, "versão 0x25"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        test::TempDir dir;
        std::string bytes = good;
        d.apply(&bytes);
        test::WriteFile(dir.path() / "SINFSERV.dbf", bytes);
        std::unique_ptr<Table> t;
        Status s = Table::Open(dir.str(), "sinfserv.dbf", TableOptions(), &t);
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.IsCorruption()) << s.message();
        EXPECT_NE(s.message().find("sinfserv.dbf"), std::string::npos) << s.message();
        EXPECT_NE(s.message().find(d.must_contain), std::string::npos) << s.message();
        EXPECT_EQ(test::ReadFile(dir.path() / "SINFSERV.dbf"), bytes);
    }
}

TEST(DbfDamageTest, MissingTableAndMissingField) {
    test::TempDir dir;
    std::unique_ptr<Table> t;
    Status s = Table::Open(dir.str(), "SINFSERV.dbf", TableOptions(), &t);
    EXPECT_TRUE(s.IsNotFound());
    EXPECT_NE(s.message().find("SINFSERV.dbf"), std::string::npos);

    dir.CopyFixture("SINFSERV.dbf");
    TableOptions opt;
    opt.fields = {"NO_REG", "nf_can", "CAMPO_NOVO"};
    s = Table::Open(dir.str(), "SINFSERV", opt, &t);
    EXPECT_TRUE(s.IsNotFound());
    EXPECT_NE(s.message().find("SINFSERV"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("CAMPO_NOVO"), std::string::npos) << s.message();
}

TEST(DbfDamageTest, BadMemoReferenceIsReportedNotFollowed) {
    test::TempDir dir;
    dir.CopyFixture("CLIENTES.dbf");
    dir.CopyFixture("CLIENTES.fpt");
    // Point record 1's memo at a block far past the end of the memo file.
    std::string bytes = test::ReadFile(dir.path() / "CLIENTES.dbf");
    std::unique_ptr<DbfFile> probe;
    ASSERT_TRUE(DbfFile::OpenReadOnly((dir.path() / "CLIENTES.dbf").string(), &probe).ok());
    const DbfField& memo = probe->fields()[probe->FieldIndex("OBS_CLI")];
    size_t at = probe->header_length() + memo.offset;
    probe.reset();
    std::string block = "    999999";
    bytes.replace(at, 10, block);
    test::WriteFile(dir.path() / "CLIENTES.dbf", bytes);
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(dir.str(), "CLIENTES", TableOptions(), &t).ok());
    std::string text;
    Status s = t->GetText("OBS_CLI", &text);
    EXPECT_TRUE(s.IsCorruption());
    EXPECT_NE(s.message().find("CLIENTES.fpt"), std::string::npos) << s.message();
}

}  // namespace
}  // namespace zv
