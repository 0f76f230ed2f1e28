#include "data/expr/expr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zv {
namespace {

// A record layout with one field of each kind the expressions read.
class ExprTest : public ::testing::Test {
protected:
    void SetUp() override {
        Add("NOME", 'C', 12, 0);
        Add("NO_REG", 'N', 10, 0);
        Add("VALOR", 'N', 10, 2);
        Add("DATMOV", 'D', 8, 0);
        Add("ATIVO", 'L', 1, 0);
        Add("NF_CAN", 'C', 1, 0);
        Add("TIPOMOV", 'C', 4, 0);
        Add("TIPO_REG", 'N', 2, 0);
        Add("OBS", 'M', 10, 0);
        record_.assign(offset_, ' ');
        Put("NOME", "Pneu Aro");
        Put("NO_REG", "        25");
        Put("VALOR", "   -12.50");
        Put("DATMOV", "20260302");
        Put("ATIVO", "T");
        Put("TIPOMOV", "0098");
        Put("TIPO_REG", "16");
    }
    void Add(const char* name, char type, uint32_t len, uint8_t dec) {
        DbfField f;
        f.name = name;
        f.type = type;
        f.offset = offset_;
        f.length = len;
        f.decimals = dec;
        offset_ += len;
        fields_.push_back(f);
    }
    void Put(const char* name, const std::string& text) {
        for (const DbfField& f : fields_)
            if (f.name == name) {
                std::string padded = text;
                padded.resize(f.length, ' ');
                std::memcpy(&record_[f.offset], padded.data(), f.length);
            }
    }
    Status Eval(const std::string& src, ExprValue* v, ExprType* type) {
        std::unique_ptr<Expression> e;
        Status s = Expression::Compile(src, fields_, &e);
        if (!s.ok()) return s;
        e->Eval(RecordView{record_.data(), 7}, v);
        *type = e->type();
        keep_ = std::move(e);  // text results point into the expression
        return s;
    }

    std::vector<DbfField> fields_;
    uint32_t offset_ = 1;
    std::string record_;
    std::unique_ptr<Expression> keep_;
};

TEST_F(ExprTest, Conditions) {
    struct Case {
        const char* src;
        bool want;
    } cases[] = {
        // The forms the program writes.
        {"no_reg=25", true},
        {"no_reg=26", false},
        {"TIPO_REG= 16", true},
        {"TIPOMOV='0098' ", true},
        {"TIPOMOV='0101'", false},
        {"nf_can <>  'S' ", true},   // a blank NF_CAN is not "S"
        {"NF_CAN = ''", true},       // trailing blanks never matter
        {"NF_CAN == ' '", true},
        {"NF_CAN == ''", false},     // == compares the exact bytes
        // Operators and their spellings.
        {"NO_REG # 25", false},
        {"NO_REG != 24", true},
        {"NO_REG < 26 .AND. NO_REG > 24", true},
        {"NO_REG <= 25 .and. no_reg >= 25", true},
        {"NO_REG = 1 .OR. TIPOMOV = '0098'", true},
        {".NOT. NO_REG = 25", false},
        {"!(NO_REG = 25)", false},
        {"(NO_REG = 1 .OR. NO_REG = 25) .AND. ATIVO", true},
        {"VALOR < 0", true},
        {"VALOR = -12.5", true},
        {"VALOR * 2 = -25", true},
        {"NOME = 'Pneu'", false},
        {"'Aro' $ NOME", true},
        {"NOME < 'Q'", true},
        {"DATMOV = DATMOV + 1 - 1", true},
        {"DATMOV - 1 < DATMOV", true},
        {"DELETED()", false},
        {"RECNO() = 7", true},
        {"EMPTY(NF_CAN)", true},
        {"EMPTY(NOME)", false},
        {"DTOS(DATMOV) = '20260302'", true},
        {"YEAR(DATMOV) = 2026 .AND. MONTH(DATMOV) = 3 .AND. DAY(DATMOV) = 2", true},
        {"IIF(NO_REG > 10, 'A', 'B') = 'A'", true},
        {"ATIVO = .T.", true},
        {"VAL('  12abc') = 12", true},
        {"LEN(TRIM(NOME)) = 8", true},
        {"INT(7.9) = 7 .AND. ABS(-2) = 2", true},
        {"UPPE(NOME) = 'PNEU ARO'", true},  // four-letter abbreviation
        {"x->NO_REG = 25", true},
    };
    for (const Case& c : cases) {
        ExprValue v;
        ExprType t;
        Status s = Eval(c.src, &v, &t);
        ASSERT_TRUE(s.ok()) << c.src << ": " << s.message();
        ASSERT_EQ(t, ExprType::kLogical) << c.src;
        EXPECT_EQ(v.logical, c.want) << c.src;
    }
}

TEST_F(ExprTest, TextResults) {
    struct Case {
        const char* src;
        const char* want;
    } cases[] = {
        {"STR(NO_REG,10)", "        25"},
        {"STR(NO_REG,10)+STR(TIPO_REG,2)", "        2516"},
        {"STR(VALOR,8,2)", "  -12.50"},
        {"STR(VALOR,4,2)", " -13"},   // decimals give way before the number
        {"STR(123456,3)", "***"},
        {"STR(2.5)", "         3"},
        {"STR(500000000,9)", "500000000"},
        {"STR(999999999,9)", "999999999"},
        {"STR(5000000,11,2)", " 5000000.00"},
        {"STR(437942.1076,14,4)", "   437942.1076"},
        {"STR(2.675,5,2)", " 2.68"},
        {"TIPOMOV+DTOS(DATMOV)", "009820260302"},
        {"UPPER(NOME)", "PNEU ARO    "},
        {"LOWER(NOME)", "pneu aro    "},
        {"LEFT(NOME,4)", "Pneu"},
        {"RIGHT(TRIM(NOME),3)", "Aro"},
        {"SUBSTR(NOME,6,3)", "Aro"},
        {"SUBSTR(NOME,6)", "Aro    "},
        {"SUBSTR(NOME,40,2)", ""},
        {"ALLTRIM('  x  ')", "x"},
        {"LTRIM('  x  ')", "x  "},
        {"RTRIM('  x  ')", "  x"},
        {"PADL('7',5,'0')", "00007"},
        {"PADR('ab',4)", "ab  "},
        {"PADL('abcdef',3)", "abc"},
        {"'ab  ' - 'cd'", "abcd  "},
        {"DTOC(DATMOV)", "02/03/2026"},
        {"IIF(.F., 'x', 'y')", "y"},
    };
    for (const Case& c : cases) {
        ExprValue v;
        ExprType t;
        Status s = Eval(c.src, &v, &t);
        ASSERT_TRUE(s.ok()) << c.src << ": " << s.message();
        ASSERT_EQ(t, ExprType::kText) << c.src;
        EXPECT_EQ(std::string(v.text), c.want) << c.src;
    }
}

TEST_F(ExprTest, EmptyDateAndGarbageNumberReadAsEmpty) {
    Put("DATMOV", "        ");
    Put("NO_REG", "     *****");
    ExprValue v;
    ExprType t;
    ASSERT_TRUE(Eval("DTOS(DATMOV)", &v, &t).ok());
    EXPECT_EQ(std::string(v.text), "        ");
    ASSERT_TRUE(Eval("NO_REG", &v, &t).ok());
    EXPECT_EQ(v.number, 0);
    ASSERT_TRUE(Eval("EMPTY(DATMOV)", &v, &t).ok());
    EXPECT_TRUE(v.logical);
}

TEST_F(ExprTest, ErrorsNameTheProblem) {
    struct Case {
        const char* src;
        const char* must_contain;
    } cases[] = {
        {"", "vazia"},
        {"no_reg=", "incompleta"},
        {"no_reg = = 3", "'=' inesperado na posição 10"},
        {"XYZ = 1", "campo XYZ não existe"},
        {"NO_REG = '25'", "comparação de número com texto"},
        {"TIPOMOV = 'abc", "aspas"},
        {"FOO(NOME)", "função FOO() desconhecida"},
        {"STR(NOME)", "argumento 1 de STR()"},
        {"SUBSTR(NOME)", "número de argumentos"},
        {"NO_REG = 1 .AND. NOME", ".AND. exige"},
        {"IIF(ATIVO, 1, 'a')", "tipos diferentes"},
        {"OBS = 'x'", "memorando"},
        {"NO_REG @ 2", "'@' inesperado"},
        {"(NO_REG = 1", "incompleta"},
        {"NO_REG = 1)", "')' inesperado"},
        {"NOME * 2", "aritmética"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Expression> e;
        Status s = Expression::Compile(c.src, fields_, &e);
        EXPECT_FALSE(s.ok()) << c.src;
        EXPECT_NE(s.message().find(c.must_contain), std::string::npos)
            << c.src << " -> " << s.message();
        EXPECT_EQ(e, nullptr);
    }
}

// Widths, positions and day counts come from fields and index files that
// other programs wrote: huge ones, NaN and infinities must give a bounded
// answer, never a conversion beyond the integer's range or a request for
// gigabytes.
TEST_F(ExprTest, HostileNumbersInWidthsPositionsAndDays) {
    struct Case {
        const char* src;
        const char* want;
    } cases[] = {
        {"STR(LEN(PADL('x', 10^15)), 6)", " 65535"},
        {"STR(LEN(PADR('x', 10^300)), 6)", " 65535"},
        {"PADL('x', (-1)^0.5)", ""},  // NaN width
        {"STR(1, 10, 10^20)", "1.00000000"},
        {"STR(1, (-1)^0.5)", ""},
        {"SUBSTR('abc', 10^20)", ""},
        {"SUBSTR('abc', (-1)^0.5)", "abc"},
        {"SUBSTR('abc', 2, 10^20)", "bc"},
        {"LEFT('abc', 10^20)", "abc"},
        {"RIGHT('abc', -(10^20))", ""},
        {"DTOS(DATMOV + 1)", "20260303"},
        {"DTOS(DATMOV + 10^12)", "        "},
        {"DTOS(DATMOV - 10^12)", "        "},
        {"DTOS(10^12 + DATMOV)", "        "},
        {"DTOS(DATMOV + (-1)^0.5)", "        "},
    };
    for (const Case& c : cases) {
        ExprValue v;
        ExprType t;
        Status s = Eval(c.src, &v, &t);
        ASSERT_TRUE(s.ok()) << c.src << ": " << s.message();
        EXPECT_EQ(std::string(v.text), c.want) << c.src;
    }
}

// Nesting deep enough to overflow the stack is refused with a message.
TEST_F(ExprTest, DeepNestingIsRefused) {
    const std::string deep[] = {
        std::string(100000, '(') + "1" + std::string(100000, ')'),
        std::string(100000, '-') + "1",
        [] { std::string s; for (int i = 0; i < 50000; ++i) s += ".NOT. "; return s + ".T."; }(),
        [] { std::string s; for (int i = 0; i < 50000; ++i) s += "UPPER("; return s + "NOME" + std::string(50000, ')'); }(),
    };
    for (const std::string& src : deep) {
        std::unique_ptr<Expression> e;
        Status s = Expression::Compile(src, fields_, &e);
        EXPECT_FALSE(s.ok()) << src.substr(0, 20);
        EXPECT_NE(s.message().find("aninhada demais"), std::string::npos) << s.message().substr(0, 200);
    }
    ExprValue v;
    ExprType t;
    ASSERT_TRUE(Eval(std::string(150, '(') + "NO_REG" + std::string(150, ')'), &v, &t).ok());
    EXPECT_EQ(v.number, 25);
}

TEST(CompareTextPaddedTest, ShorterTextIsPaddedWithBlanks) {
    EXPECT_EQ(CompareTextPadded("AB", "AB   "), 0);
    EXPECT_LT(CompareTextPadded("AB", "AB!"), 0);     // "AB " < "AB!"
    EXPECT_LT(CompareTextPadded("AB\x01", "AB"), 0);  // a control byte sorts below the blank
    EXPECT_LT(CompareTextPadded("  100", " 1500"), 0);
    EXPECT_GT(CompareTextPadded("\xC9", "Z"), 0);  // unsigned bytes: É after Z
}

}  // namespace
}  // namespace zv
