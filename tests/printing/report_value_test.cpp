#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "printing/report/report_data.h"
#include "printing/report/report_template.h"
#include "printing/report/report_value.h"
#include "tests/printing/qstring_print.h"

namespace zv::report {
namespace {

TEST(ReportFormatTest, BrazilianNumbersMoneyAndDates) {
    const struct {
        ReportValue value;
        Format format;
        const char* text;
    } cases[] = {
        {ReportValue::Number(1234.5), Format::kNumber, "1.234,50"},
        {ReportValue::Number(1234.5), Format::kMoney, "R$ 1.234,50"},
        {ReportValue::Number(0), Format::kNumber, "0,00"},
        {ReportValue::Number(999.995), Format::kNumber, "1.000,00"},
        {ReportValue::Number(1234567.891), Format::kNumber, "1.234.567,89"},
        {ReportValue::Number(-1234.5), Format::kNumber, "-1.234,50"},
        {ReportValue::Number(-0.001), Format::kNumber, "0,00"},  // no "-0,00"
        {ReportValue::Number(-7), Format::kMoney, "-R$ 7,00"},
        {ReportValue::Number(100), Format::kNumber, "100,00"},
        {ReportValue::Number(100000), Format::kNumber, "100.000,00"},
        {ReportValue::Number(2.5), Format::kNone, "2,5"},
        {ReportValue::Number(3), Format::kNone, "3"},
        {ReportValue::Number(std::nan("")), Format::kNumber, ""},
        {ReportValue::Number(std::numeric_limits<double>::infinity()), Format::kMoney, ""},
        {ReportValue::Date(QDate(2026, 3, 7)), Format::kNone, "07/03/2026"},
        {ReportValue::Date(QDate(2026, 3, 7)), Format::kNumber, "07/03/2026"},
        {ReportValue::Date(QDate()), Format::kDate, ""},
        {ReportValue::Text("12"), Format::kNumber, "12"},
        {ReportValue(), Format::kMoney, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToString(c.format), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(ReportTemplateTest, PiecesAndFormats) {
    std::vector<TemplatePiece> p;
    ASSERT_TRUE(ParseTemplate("RPS : [no_reg] [[x] [#VALUE:EMPRESA] [VALOR|m] [#PAGE]/[#PAGES]", &p)
                    .ok());
    using K = TemplatePiece::Kind;
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[0].kind, K::kLiteral);
    EXPECT_EQ(p[0].text, QString("RPS : "));
    EXPECT_EQ(p[1].kind, K::kField);
    EXPECT_EQ(p[1].text, QString("no_reg"));
    EXPECT_EQ(p[2].text, QString(" [x] "));
    EXPECT_EQ(p[3].kind, K::kValue);
    EXPECT_EQ(p[3].text, QString("EMPRESA"));
    EXPECT_EQ(p[5].kind, K::kField);
    EXPECT_EQ(p[5].format, Format::kMoney);
    EXPECT_EQ(p[7].kind, K::kPage);
    EXPECT_EQ(p[9].kind, K::kPages);
}

TEST(ReportTemplateTest, MalformedTemplatesAreRefused) {
    const char* bad[] = {"[NOME", "[]", "[#VALUE]", "[#PAGE:1]", "[#NADA]", "[VALOR|X]", "[ |N]"};
    for (const char* t : bad) {
        std::vector<TemplatePiece> p;
        const Status s = ParseTemplate(t, &p);
        EXPECT_TRUE(s.IsInvalidArgument()) << t;
        EXPECT_NE(s.message().find(t), std::string::npos) << s.message();
    }
}

TEST(MemoryDataSourceTest, WalksRowsAndPadsShortOnes) {
    MemoryDataSource data({"A", "B"});
    data.AddRow({ReportValue::Text("x")});
    data.AddRow({ReportValue::Number(1), ReportValue::Number(2), ReportValue::Number(3)});
    ASSERT_TRUE(data.First().ok());
    EXPECT_FALSE(data.Eof());
    EXPECT_EQ(data.Value(0), ReportValue::Text("x"));
    EXPECT_TRUE(data.Value(1).IsNull());
    EXPECT_TRUE(data.Value(7).IsNull());
    ASSERT_TRUE(data.Next().ok());
    EXPECT_EQ(data.Value(1), ReportValue::Number(2));
    ASSERT_TRUE(data.Next().ok());
    EXPECT_TRUE(data.Eof());
    EXPECT_TRUE(data.Value(0).IsNull());
    EXPECT_TRUE(data.Next().ok());  // past the end stays at the end
    EXPECT_TRUE(data.Eof());
}

}  // namespace
}  // namespace zv::report
