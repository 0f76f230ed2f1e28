// Helpers of the demo generator tests: generate a company into a scratch
// folder and read its tables back as text through the dbf tool's listing.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testutil.h"
#include "tools/dbf/commands.h"
#include "tools/demo/demo_company.h"

namespace zv::test {

// One table as ListTable prints it: UTF-8, numbers as written, dates
// YYYYMMDD; column 0 is recno, column 1 is deleted ("1"/"0").
struct Listing {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    int Col(const std::string& name) const {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return static_cast<int>(i);
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
};

inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        std::string cell = line.substr(start, tab == std::string::npos ? tab : tab - start);
        std::string plain;
        EXPECT_TRUE(UnescapeTsv(cell, &plain)) << cell;
        out.push_back(plain);
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

inline Listing ListDemoTable(const std::string& folder, const std::string& table) {
    std::ostringstream out;
    Status s = ListTable(folder + "/" + table + ".dbf", out);
    EXPECT_TRUE(s.ok()) << s.message();
    Listing l;
    std::istringstream in(out.str());
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first) {
            l.header = SplitTabs(line);
            first = false;
        } else {
            l.rows.push_back(SplitTabs(line));
        }
    }
    return l;
}

inline Status Generate(const std::string& folder, uint64_t rps, uint64_t seed,
                       DemoReport* report = nullptr) {
    DemoOptions o;
    o.folder = folder;
    o.rps = rps;
    o.seed = seed;
    DemoReport ignored;
    return GenerateDemoCompany(o, report ? report : &ignored);
}

}  // namespace zv::test
