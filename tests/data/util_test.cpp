#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "data/util/cp1252.h"
#include "data/util/date.h"
#include "tests/testutil.h"

namespace zv {
namespace {

TEST(DateTest, JulianDayMatchesIndexKeys) {
    // The fixture's index README: 2026-03-02 is Julian day 2461102.
    EXPECT_EQ(Date::FromYmd(2026, 3, 2).julian(), 2461102);
    int y, m, d;
    Date::FromJulian(2461102).ToYmd(&y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20260302);
}

// A T field of a damaged record may hold any 32-bit day number; the
// calendar arithmetic must not overflow on the largest.
TEST(DateTest, LargestDayNumberConvertsWithoutOverflow) {
    int y, m, d;
    Date::FromJulian(INT32_MAX).ToYmd(&y, &m, &d);
    EXPECT_EQ(y, 5874898);
    EXPECT_EQ(m, 6);
    EXPECT_EQ(d, 3);
}

TEST(DateTest, TextForms) {
    struct Case {
        const char* dtos;
        bool ok;
        const char* br;
    } cases[] = {
        {"20260302", true, "02/03/2026"}, {"        ", true, ""},   {"20240229", true, "29/02/2024"},
        {"20230229", false, ""},          {"2026030", false, ""},   {"2026AB01", false, ""},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        Date d;
        EXPECT_EQ(Date::FromDtos(c.dtos, &d), c.ok) << c.dtos;
        if (c.ok) {
            EXPECT_EQ(d.ToBr(), c.br) << c.dtos;
        }
    }
    // DTOS back from the date, every digit place exercised.
    for (const char* dtos : {"20260302", "19991231", "20001001", "18990130", "09870605", "99991231"}) {
        Date d;
        ASSERT_TRUE(Date::FromDtos(dtos, &d)) << dtos;
        EXPECT_EQ(d.Dtos(), dtos);
    }
    Date d;
    ASSERT_TRUE(Date::FromBr("5/3/2026", &d));
    EXPECT_EQ(d.Dtos(), "20260305");
    EXPECT_FALSE(Date::FromBr("31/04/2026", &d));
    EXPECT_EQ(Date().Dtos(), "        ");
}

TEST(Cp1252Test, RoundTripsEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string back, bad;
    ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(all), &back, &bad));
    EXPECT_EQ(back, all);
}

TEST(Cp1252Test, PortugueseLettersAreSingleBytes) {
    std::string out, bad;
    ASSERT_TRUE(Utf8ToCp1252("SERVIÇO Nº ÁÃÉ€", &out, &bad));
    EXPECT_EQ(out, "SERVI\xC7O N\xBA \xC1\xC3\xC9\x80");
}

TEST(Cp1252Test, RefusesWhatTheCodePageCannotHold) {
    const char* cases[] = {"日本", "emoji 😀", "\xC3", "\xFF\xFE", "Ω"};
    for (const char* c : cases) {
        std::string out, bad;
        EXPECT_FALSE(Utf8ToCp1252(c, &out, &bad)) << c;
        EXPECT_FALSE(bad.empty());
    }
}

}  // namespace
}  // namespace zv
