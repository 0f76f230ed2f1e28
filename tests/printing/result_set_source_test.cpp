#include <gtest/gtest.h>

#include "printing/report/result_set_source.h"
#include "tests/printing/qstring_print.h"

namespace zv::report {
namespace {

TEST(ResultSetSourceTest, CellsBecomeReportValues) {
    using sql::Cell;
    using sql::SqlType;
    std::vector<sql::ResultColumn> columns(5);
    const char* names[] = {"NOME_CLI", "VRTOTAL_NF", "DATA_NF", "NF_CAN", "OBS"};
    for (int i = 0; i < 5; ++i) columns[i].name = names[i];
    auto text = [](std::string t) { Cell c; c.type = SqlType::kText; c.text = std::move(t); return c; };
    Cell number;
    number.type = SqlType::kNumber;
    number.number = 1234.5;
    Cell date;
    date.type = SqlType::kDate;
    date.date = 2461102;  // 02/03/2026
    Cell empty_date = date;
    empty_date.date = 0;
    Cell flag;
    flag.type = SqlType::kBool;
    flag.boolean = true;
    // "AÇÃO" in Windows-1252, padded as a CHAR field.
    std::vector<std::vector<Cell>> rows = {{text("A\xC7\xC3O   "), number, date, flag, Cell{}},
                                           {text(""), number, empty_date, flag, Cell{}}};
    sql::ResultSet result(columns, rows);
    ResultSetSource source(&result);

    EXPECT_EQ(source.Columns(), (QStringList{"NOME_CLI", "VRTOTAL_NF", "DATA_NF", "NF_CAN", "OBS"}));
    ASSERT_TRUE(source.First().ok());
    EXPECT_EQ(source.Value(0), ReportValue::Text(QString::fromUtf8("AÇÃO")));
    EXPECT_EQ(source.Value(1).ToString(Format::kMoney), QString("R$ 1.234,50"));
    EXPECT_EQ(source.Value(2), ReportValue::Date(QDate(2026, 3, 2)));
    EXPECT_EQ(source.Value(3), ReportValue::Text("T"));
    EXPECT_TRUE(source.Value(4).IsNull());
    EXPECT_TRUE(source.Value(5).IsNull());
    ASSERT_TRUE(source.Next().ok());
    EXPECT_TRUE(source.Value(2).IsNull());
    ASSERT_TRUE(source.Next().ok());
    EXPECT_TRUE(source.Eof());
    EXPECT_TRUE(source.Value(0).IsNull());
}

}  // namespace
}  // namespace zv::report
