// The demo company's contents, read back through the dbf tool's listing:
// the arithmetic that ties RPS, lines, movements and receivables together,
// the forms of codes, accented text, tax numbers and the size of each
// table for a given number of RPS.
#include <cmath>
#include <cstdlib>
#include <regex>
#include <set>

#include "tests/tools/demo/demo_test_util.h"

namespace zv::test {
namespace {

// Number of RPS the shared suite company is generated with; the table sizes below are checked
// against it, e.g. 2000 / 4 = 500 customers.
constexpr uint64_t kRps = 2000;

// Money fields to integer cents (ten-thousandths for 4-decimal fields are
// compared with their exact value through llround of x 10000).
int64_t Cents(const std::string& s) { return std::llround(std::strtod(s.c_str(), nullptr) * 100); }
// Parses a 4-decimal field into an integer count of ten-thousandths, so "1.2345" becomes 12345;
// llround absorbs the binary error left by strtod, which a plain cast could truncate to one unit
// short.
int64_t TenThousandths(const std::string& s) {
    return std::llround(std::strtod(s.c_str(), nullptr) * 10000);
}
// Column 1 of a listing row is read as the deletion flag, "1" meaning the record is marked
// deleted; column 0 is printed as the record number in the failure messages below.
bool Deleted(const std::vector<std::string>& row) { return row[1] == "1"; }

// One company is generated and all fourteen tables are listed once for the whole suite, and every
// DemoDataTest reads the same listings through T().
class DemoDataTest : public ::testing::Test {
protected:
    // The company goes into a fresh temporary folder with kRps RPS and 11 as the third argument to
    // Generate. The statics are raw pointers created here and freed in TearDownTestSuite, so they
    // outlive every test of the suite.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        report_ = new DemoReport();
        Status s = Generate(dir_->str(), kRps, 11, report_);
        ASSERT_TRUE(s.ok()) << s.message();
        // Keyed by table name; T() uses at(), so asking for a table left out of this list throws
        // instead of yielding an empty listing.
        tables_ = new std::map<std::string, Listing>();
        for (const char* t :
             {"SINFSERV", "SISERNSV", "MOVIM", "SIRBMOV", "SIFATURA", "COBRANCA", "ITEM",
              "CLIENTES", "VENDEDOR", "SIESTCPG", "TIPOMOV", "SIESTTRA", "SIGRUPO", "DADOSSIS"})
            (*tables_)[t] = ListDemoTable(dir_->str(), t);
    }
    // Frees in reverse order of creation, so the temporary folder is removed last.
    static void TearDownTestSuite() {
        delete tables_;
        delete report_;
        delete dir_;
    }
    static const Listing& T(const char* name) { return tables_->at(name); }

    static TempDir* dir_;
    static DemoReport* report_;
    static std::map<std::string, Listing>* tables_;
};
TempDir* DemoDataTest::dir_ = nullptr;
DemoReport* DemoDataTest::report_ = nullptr;
std::map<std::string, Listing>* DemoDataTest::tables_ = nullptr;

// One RPS header as the checks need it.
struct Header {
    std::string code, customer, nature, date;
    // Money is held in integer cents so that sums and the ISS formula compare exactly.
    int64_t total = 0, discount = 0, iss = 0, base = 0, service = 0, retread = 0;
    bool gone = false;  // cancelled or deleted: nothing that hangs on it is live
    bool cancelled = false, deleted = false;
};

// Collects the SINFSERV rows keyed by NO_REG, converting money columns to cents and setting gone
// for cancelled (NF_CAN "S") or deleted records. Each row is also checked for a 3.00 ISS rate and
// for a NO_REG not seen before, since emplace returns false on a repeat. The ordered map lets
// callers read the lowest and highest NO_REG through begin and rbegin.
std::map<int64_t, Header> Headers(const Listing& h) {
    std::map<int64_t, Header> out;
    for (const auto& r : h.rows) {
        Header x;
        x.code = r[h.Col("CODIGO_NF")];
        x.customer = r[h.Col("CODCLI_NF")];
        x.nature = r[h.Col("NATOPER_NF")];
        x.date = r[h.Col("DATA_NF")];
        x.total = Cents(r[h.Col("VRTOTAL_NF")]);
        x.discount = Cents(r[h.Col("VR_DESC")]);
        x.iss = Cents(r[h.Col("VRISS_NF")]);
        x.base = Cents(r[h.Col("BASECAL_NF")]);
        x.service = Cents(r[h.Col("VR_SERVICO")]);
        x.retread = Cents(r[h.Col("VR_REFORMA")]);
        x.cancelled = r[h.Col("NF_CAN")] == "S";
        x.deleted = Deleted(r);
        x.gone = x.cancelled || x.deleted;
        EXPECT_EQ(r[h.Col("ALIQ_ISS")], "3.00");
        EXPECT_TRUE(out.emplace(std::atoll(r[h.Col("NO_REG")].c_str()), x).second)
            << "NO_REG repeated: " << r[h.Col("NO_REG")];
    }
    return out;
}

TEST_F(DemoDataTest, HeadersNumberOneToNAndAddUpTheirLines) {
    const Listing& h = T("SINFSERV");
    const Listing& l = T("SISERNSV");
    const Listing& items = T("ITEM");
    // Maps each item to its group so that retread lines can be told apart from service lines.
    std::map<std::string, std::string> group;  // item code -> GRUPO
    for (const auto& r : items.rows) group[r[items.Col("CODITEM")]] = r[items.Col("GRUPO")];

    auto headers = Headers(h);
    // With exactly kRps unique keys, a lowest key of 1 and a highest of kRps prove the numbers run
    // 1..kRps with no gaps.
    ASSERT_EQ(headers.size(), kRps);
    EXPECT_EQ(headers.begin()->first, 1);
    EXPECT_EQ(headers.rbegin()->first, static_cast<int64_t>(kRps));

    // Per-RPS totals of its lines in cents, with the share whose item belongs to group 00001 also
    // kept apart as retreading.
    struct Sums {
        int64_t lines = 0, retread = 0;
        int count = 0;
        bool has_retread = false;
    };
    std::map<int64_t, Sums> sums;
    for (const auto& r : l.rows) {
        const int64_t no = std::atoll(r[l.Col("NO_REG")].c_str());
        // This guarantees that the headers[no] lookup further down finds an entry and never
        // inserts a blank Header.
        ASSERT_TRUE(headers.count(no)) << "line of a missing RPS " << no;
        EXPECT_EQ(r[l.Col("TIPO_REG")], "16");
        // VR_TOTAL = QTDE x VALOR - VRDESCONTO, exactly (4 decimals).
        const int64_t qty = TenThousandths(r[l.Col("QTDE")]);
        const int64_t price = TenThousandths(r[l.Col("VALOR")]);
        const int64_t total = TenThousandths(r[l.Col("VR_TOTAL")]);
        // In ten-thousandths, qty * price carries eight decimals, so dividing by 10000 returns to
        // four: QTDE 2.0000 (20000) and VALOR 15.5000 (155000) give 3100000000 / 10000 = 310000,
        // i.e. 31.0000, before the discount is taken off.
        EXPECT_EQ(total, qty * price / 10000 - TenThousandths(r[l.Col("VRDESCONTO")]))
            << "line recno " << r[0];
        // A zero remainder makes the division above exact, so no line total depends on truncation.
        EXPECT_EQ(qty * price % 10000, 0) << "line recno " << r[0];
        // total is in ten-thousandths, so total / 100 gives cents; the PIS base must equal the
        // line total.
        EXPECT_EQ(Cents(r[l.Col("BC_PIS")]), total / 100);
        // A line is marked deleted exactly when its RPS is cancelled or deleted.
        EXPECT_EQ(Deleted(r), headers[no].gone) << "line recno " << r[0];
        Sums& s = sums[no];
        s.lines += total / 100;
        ++s.count;
        const std::string item = r[l.Col("CODIGO_NFP")];
        ASSERT_TRUE(group.count(item)) << item;
        if (group[item] == "00001") {
            s.retread += total / 100;
            s.has_retread = true;
        }
    }
    // Counts RPS with more than five lines, so the data is shown to hold long RPS and not only
    // short ones.
    int many = 0;
    for (const auto& [no, x] : headers) {
        SCOPED_TRACE("NO_REG " + std::to_string(no));
        const Sums& s = sums[no];
        ASSERT_GE(s.count, 1);
        ASSERT_LE(s.count, 40);
        if (s.count > 5) ++many;
        // The header total is the sum of its lines minus the header discount, in cents.
        EXPECT_EQ(x.total, s.lines - x.discount);
        EXPECT_EQ(x.base, x.total);
        // ISS is 3% rounded half up in cents: a total of 1050 (10.50) gives (3150 + 50) / 100 =
        // 32, i.e. 0.32.
        EXPECT_EQ(x.iss, (x.total * 3 + 50) / 100);
        EXPECT_EQ(x.retread, s.retread);
        // The service value is the lines' sum less the retread share; the discount is not split
        // between the two.
        EXPECT_EQ(x.service, s.lines - s.retread);
        // Retreading goes out as 0101 (or 0098), never as the ISS nature.
        if (x.nature == "0101") {
            EXPECT_TRUE(s.has_retread);
        }
        if (x.nature == "5933") {
            EXPECT_FALSE(s.has_retread);
        }
    }
    EXPECT_GT(many, 0) << "no RPS with many lines";
}

TEST_F(DemoDataTest, EachLiveLineHasOneLiveMovementAndCancelledRpsLeaveNothingLive) {
    auto headers = Headers(T("SINFSERV"));
    const Listing& l = T("SISERNSV");
    const Listing& m = T("MOVIM");
    // (NO_REG, item, QTDE, unit value) of the lines that must have a movement.
    std::multiset<std::tuple<int64_t, std::string, std::string, std::string>> want, got;
    for (const auto& r : l.rows) {
        // Deleted lines need no movement, so only live lines go into want.
        if (Deleted(r)) continue;
        want.emplace(std::atoll(r[l.Col("NO_REG")].c_str()), r[l.Col("CODIGO_NFP")],
                     r[l.Col("QTDE")], r[l.Col("VALOR")]);
    }
    // Indexed directly by TIPO_REG; the ASSERT below admits only 1, 5 and 16 before any value is
    // used as an index into these 17 slots.
    size_t types[17] = {};
    for (size_t i = 0; i < m.rows.size(); ++i) {
        const auto& r = m.rows[i];
        // CODIGO_MOV is the record number, right-aligned in 6.
        std::string code = std::to_string(i + 1);
        // For record 42 the expected code is four spaces followed by "42".
        EXPECT_EQ(r[m.Col("CODIGO_MOV")], std::string(6 - code.size(), ' ') + code);
        const int type = std::atoi(r[m.Col("TIPO_REG")].c_str());
        ASSERT_TRUE(type == 16 || type == 1 || type == 5) << type;
        ++types[type];
        const int64_t no = std::atoll(r[m.Col("NO_REG")].c_str());
        // Movements of another type, or with a NO_REG beyond kRps, belong to no RPS; they are only
        // counted by type.
        if (type != 16 || no > static_cast<int64_t>(kRps)) continue;  // history
        const Header& x = headers.at(no);
        SCOPED_TRACE("movement recno " + r[0]);
        EXPECT_EQ(Deleted(r), x.gone);
        EXPECT_EQ(r[m.Col("NF")], x.code);
        EXPECT_EQ(r[m.Col("TIPOMOV")], x.nature);
        EXPECT_EQ(r[m.Col("CODFOR")], x.customer);
        EXPECT_EQ(r[m.Col("DATMOV")], x.date);
        // Built from characters 6-7 and then 4-5 of the RPS date plus a fixed suffix: "20260315"
        // gives "1503QZSERV".
        EXPECT_EQ(r[m.Col("USUARIO")], x.date.substr(6, 2) + x.date.substr(4, 2) + "QZSERV");
        if (!Deleted(r))
            got.emplace(no, r[m.Col("CODITM_MOV")], r[m.Col("QTDE")], r[m.Col("CUSTUNIT")]);
    }
    EXPECT_TRUE(want == got);
    // History movements of both type 1 and type 5 must be present.
    EXPECT_GT(types[1], 0u);
    EXPECT_GT(types[5], 0u);

    // Both kinds of gone RPS must occur, so the deletion checks above have run against cancelled
    // and against deleted headers.
    int cancelled = 0, deleted = 0;
    for (const auto& [no, x] : headers) {
        cancelled += x.cancelled;
        deleted += x.deleted;
    }
    EXPECT_GT(cancelled, 0);
    EXPECT_GT(deleted, 0);
    // Every cancelled RPS must carry a cancellation reason.
    for (const auto& r : T("SINFSERV").rows)
        if (r[T("SINFSERV").Col("NF_CAN")] == "S") {
            EXPECT_FALSE(r[T("SINFSERV").Col("MOT_CAN")].empty());
        }
}

// Receivables, instalments and collection records of each RPS add up to
// its total; only the last may differ from the others (the rounding).
TEST_F(DemoDataTest, InstalmentsAddUpToTheRpsTotal) {
    auto headers = Headers(T("SINFSERV"));
    const Listing& customers = T("CLIENTES");
    std::set<std::string> codes;
    for (const auto& r : customers.rows) codes.insert(r[customers.Col("CODIGO_CLI")]);

    // Cents values of one RPS in the order they appear in their table.
    struct Parts {
        std::vector<int64_t> values;
        // The values must add up to the header total, every value but the last must equal the
        // first, and the last must be positive; a total of 100.00 in three parts passes as 33.33,
        // 33.33, 33.34.
        void Check(const Header& x, const char* what) {
            SCOPED_TRACE(what);
            int64_t sum = 0;
            for (int64_t v : values) sum += v;
            EXPECT_EQ(sum, x.total);
            for (size_t i = 0; i + 1 < values.size(); ++i) EXPECT_EQ(values[i], values[0]);
            EXPECT_GT(values.back(), 0);
        }
    };
    std::map<int64_t, Parts> receivable, instalment, collection;
    // multi counts RPS split into several receivables; other_types counts receivables whose
    // TIPO_REG is not 16, which are skipped.
    int multi = 0, other_types = 0;

    const Listing& rb = T("SIRBMOV");
    for (const auto& r : rb.rows) {
        if (r[rb.Col("TIPO_REG")] != "16") {
            ++other_types;
            continue;
        }
        const int64_t no = std::atoll(r[rb.Col("NO_REG")].c_str());
        const Header& x = headers.at(no);
        // k is the 1-based position of this receivable within its RPS, so the document numbers run
        // code/1, code/2, ... in file order.
        const size_t k = receivable[no].values.size() + 1;
        EXPECT_EQ(r[rb.Col("NUMERO_DOC")], x.code + "/" + std::to_string(k));
        EXPECT_EQ(r[rb.Col("CODCLI")], x.customer);
        EXPECT_EQ(r[rb.Col("DT_EMIS")], x.date);
        // String comparison: the due date must sort at or after the issue date.
        EXPECT_GE(r[rb.Col("DT_VENC")], x.date);
        EXPECT_EQ(Deleted(r), x.gone);
        receivable[no].values.push_back(Cents(r[rb.Col("VALOR")]));
    }
    const Listing& fa = T("SIFATURA");
    for (const auto& r : fa.rows) {
        if (r[fa.Col("TIPO_REG")] != "16") continue;
        const int64_t no = std::atoll(r[fa.Col("NO_REG")].c_str());
        EXPECT_EQ(Deleted(r), headers.at(no).gone);
        instalment[no].values.push_back(Cents(r[fa.Col("VALOR")]));
    }
    const Listing& co = T("COBRANCA");
    // NUM_DUP is the RPS NO_REG in six digits followed by a letter A-L for the collection's
    // position: "000123C" is the third collection of RPS 123.
    const std::regex dup("([0-9]{6})([A-L])");
    for (const auto& r : co.rows) {
        std::smatch mm;
        const std::string num = r[co.Col("NUM_DUP")];
        ASSERT_TRUE(std::regex_match(num, mm, dup)) << num;
        const int64_t no = std::atoll(mm[1].str().c_str());
        const Header& x = headers.at(no);
        // The letter must match the number of collections already seen for that RPS, so A, B, C
        // follow in file order.
        EXPECT_EQ(mm[2].str()[0], static_cast<char>('A' + collection[no].values.size()));
        // CODCLI_DUP is compared after left-padding with spaces to five characters, so "42" must
        // match a header customer of "   42".
        EXPECT_EQ(std::string(5 - r[co.Col("CODCLI_DUP")].size(), ' ') + r[co.Col("CODCLI_DUP")],
                  x.customer);
        EXPECT_EQ(Deleted(r), x.gone);
        collection[no].values.push_back(Cents(r[co.Col("VALOR_DUP")]));
    }
    for (auto& [no, p] : receivable) {
        SCOPED_TRACE("NO_REG " + std::to_string(no));
        p.Check(headers.at(no), "SIRBMOV");
        if (p.values.size() > 1) ++multi;
        // Instalments exist for term sales only, and then match one to one.
        if (instalment.count(no)) {
            EXPECT_EQ(instalment[no].values, p.values);
        }
        if (collection.count(no)) {
            EXPECT_EQ(collection[no].values, p.values);
        }
    }
    // Every instalment and collection belongs to an RPS that also has receivables.
    for (auto& [no, p] : instalment) EXPECT_TRUE(receivable.count(no)) << no;
    for (auto& [no, p] : collection) EXPECT_TRUE(receivable.count(no)) << no;
    EXPECT_GT(multi, 0);
    EXPECT_GT(other_types, 0);
    EXPECT_FALSE(collection.empty());
}

// Checks both check digits of a 14-digit CNPJ: each is the weighted sum of the preceding digits
// modulo 11, turned into 0 when the remainder is below 2 and into 11 minus the remainder
// otherwise.
bool ValidCnpj(const std::string& d) {
    if (!std::regex_match(d, std::regex("[0-9]{14}"))) return false;
    auto dv = [&](int n) {
        // For the first digit (n = 12) the weights run 5, 4, 3, 2, 9, 8, ..., 2; for the second (n
        // = 13) they start at 6 and run 6, 5, 4, 3, 2, 9, ..., 2.
        int sum = 0, w = n - 7;  // weights n-7 .. 2 then 9 .. 2
        for (int i = 0; i < n; ++i) {
            sum += (d[i] - '0') * w;
            w = w == 2 ? 9 : w - 1;
        }
        return sum % 11 < 2 ? 0 : 11 - sum % 11;
    };
    return dv(12) == d[12] - '0' && dv(13) == d[13] - '0';
}

// Checks both check digits of an 11-digit CPF; weights run from n + 1 down to 2, e.g. 10..2 for
// the first digit and 11..2 for the second.
bool ValidCpf(const std::string& d) {
    if (!std::regex_match(d, std::regex("[0-9]{11}"))) return false;
    auto dv = [&](int n) {
        int sum = 0;
        for (int i = 0; i < n; ++i) sum += (d[i] - '0') * (n + 1 - i);
        // Multiplying by 10 before the modulo gives 11 minus the remainder directly, and the final
        // % 10 turns a result of 10 into 0.
        return sum * 10 % 11 % 10;
    };
    return dv(9) == d[9] - '0' && dv(10) == d[10] - '0';
}

// One valid number and the same number with its last digit changed, for each validator.
TEST(DemoDocumentsTest, CheckDigitValidatorsAgreeWithKnownNumbers) {
    EXPECT_TRUE(ValidCnpj("12345678000195"));
    EXPECT_FALSE(ValidCnpj("12345678000196"));
    EXPECT_TRUE(ValidCpf("12345678909"));
    EXPECT_FALSE(ValidCpf("12345678900"));
}

TEST_F(DemoDataTest, CustomersCarryValidCnpjOrCpfOrNeither) {
    const Listing& c = T("CLIENTES");
    int cnpj = 0, cpf = 0, neither = 0, apostrophe = 0;
    for (const auto& r : c.rows) {
        const std::string& g = r[c.Col("CGC_CLI")];
        const std::string& p = r[c.Col("CPF_CLI")];
        // A customer never carries both a CNPJ and a CPF.
        EXPECT_FALSE(!g.empty() && !p.empty());
        // An invalid number adds a million instead of one, so a single counter shows at least one
        // valid number (greater than 0) and no invalid one (less than a million).
        if (!g.empty()) cnpj += ValidCnpj(g) ? 1 : 1000000;
        if (!p.empty()) cpf += ValidCpf(p) ? 1 : 1000000;
        neither += g.empty() && p.empty();
        // Names with an apostrophe must occur, so quoting in the text fields is exercised.
        apostrophe += r[c.Col("NOME_CLI")].find('\'') != std::string::npos;
        const std::string& mail = r[c.Col("EMAIL")];
        if (!mail.empty()) {
            EXPECT_TRUE(mail.ends_with("example.com")) << mail;
        }
    }
    EXPECT_GT(cnpj, 0);
    EXPECT_LT(cnpj, 1000000) << "an invalid CNPJ";
    EXPECT_GT(cpf, 0);
    EXPECT_LT(cpf, 1000000) << "an invalid CPF";
    EXPECT_GT(neither, 0);
    EXPECT_GT(apostrophe, 0);
}

TEST_F(DemoDataTest, CodesHaveTheSuiteForms) {
    struct Case {
        const char* table;
        const char* field;
        const char* pattern;
        bool register_code;  // unique, five characters
    };
    // Each pattern must match the whole field; an empty alternative such as in "|H|P" also accepts
    // a blank field.
    const Case cases[] = {
        {"CLIENTES", "CODIGO_CLI", " *[1-9][0-9]*", true},
        {"ITEM", "CODITEM", " *[1-9][0-9]*", true},
        {"VENDEDOR", "CODIGO_VEN", "[0-9]{5}", true},
        {"SIESTCPG", "CODIGO_CPG", "[0-9]{5}", true},
        {"SIESTTRA", "CODIGO_TRA", "[0-9]{5}", true},
        {"SIGRUPO", "CODIGO_GRU", "[0-9]{5}", true},
        {"SINFSERV", "CODIGO_NF", "[0-9]{6}", false},
        {"SINFSERV", "HORA", "[0-2][0-9]:[0-5][0-9]", false},
        {"SINFSERV", "NFES", "|H|P", false},
        {"SINFSERV", "NF_CAN", "|S", false},
        {"SISERNSV", "POS_DOC", "0[0-9]{2}", false},
        {"MOVIM", "TIPOMOV", "0098|0101|5933|0001|0500", false},
        {"SIRBMOV", "NUMERO_DOC", "[0-9]{6}/[0-9]{1,2}", false},
        {"COBRANCA", "NOSSO_NUME", "|109[0-9]{8}", false},
        {"DADOSSIS", "TIPONF", "SINF001", false},
        {"DADOSSIS", "CFG_NFESV", "S", false},
    };
    for (const Case& c : cases) {
        const Listing& t = T(c.table);
        const int col = t.Col(c.field);
        const std::regex re(c.pattern);
        std::set<std::string> seen;
        for (const auto& r : t.rows) {
            EXPECT_TRUE(std::regex_match(r[col], re))
                << c.table << "." << c.field << " '" << r[col] << "'";
            seen.insert(r[col]);
        }
        // Register codes must be unique across rows and exactly five characters long, which fixes
        // the width of the space-padded codes.
        if (c.register_code) {
            EXPECT_EQ(seen.size(), t.rows.size()) << c.table << " codes repeat";
            for (const std::string& s : seen)
                EXPECT_EQ(s.size(), 5u) << c.table << " '" << s << "'";
        }
    }
    // References point at registered codes.
    auto codes = [&](const char* table, const char* field) {
        // Distinct values of one column, used as the set of registered codes.
        std::set<std::string> s;
        for (const auto& r : T(table).rows) s.insert(r[T(table).Col(field)]);
        return s;
    };
    const auto customers = codes("CLIENTES", "CODIGO_CLI"),
               sellers = codes("VENDEDOR", "CODIGO_VEN"),
               conditions = codes("SIESTCPG", "CODIGO_CPG"),
               natures = codes("TIPOMOV", "CODIGO_TM"), carriers = codes("SIESTTRA", "CODIGO_TRA"),
               items = codes("ITEM", "CODITEM");
    const Listing& h = T("SINFSERV");
    std::set<std::string> used_conditions, nfes;
    for (const auto& r : h.rows) {
        EXPECT_TRUE(customers.count(r[h.Col("CODCLI_NF")])) << r[h.Col("CODCLI_NF")];
        EXPECT_TRUE(sellers.count(r[h.Col("CODVEND")]));
        EXPECT_TRUE(conditions.count(r[h.Col("COD_CPG")]));
        EXPECT_TRUE(natures.count(r[h.Col("NATOPER_NF")]));
        const std::string& carrier = r[h.Col("CODTRANS")];
        // The carrier is optional, but when present it must be registered.
        EXPECT_TRUE(carrier.empty() || carriers.count(carrier));
        used_conditions.insert(r[h.Col("COD_CPG")]);
        nfes.insert(r[h.Col("NFES")]);
    }
    // More than three different payment conditions are used by the RPS.
    EXPECT_GT(used_conditions.size(), 3u);
    // All three NFES states, blank, H and P, occur among the RPS.
    EXPECT_EQ(nfes, (std::set<std::string>{"", "H", "P"}));
    for (const auto& r : T("SISERNSV").rows)
        EXPECT_TRUE(items.count(r[T("SISERNSV").Col("CODIGO_NFP")]));
    // TIPOMOV registers exactly these three natures, so the 0001 and 0500 accepted in MOVIM can
    // only appear on movements tied to no RPS.
    EXPECT_EQ(natures, (std::set<std::string>{"0098", "0101", "5933"}));
}

TEST_F(DemoDataTest, AccentedTextIsWindows1252OnDiskAndReadsBack) {
    // In the file: one byte per accented letter.
    const std::string raw = ReadFile(dir_->path() / "TIPOMOV.dbf");
    // The raw file is searched byte for byte, with no conversion between it and the expected text.
    EXPECT_NE(raw.find("PRESTA\xC7\xC3O DE SERVI\xC7O ISS"), std::string::npos);
    EXPECT_EQ(raw.find("\xC3\x87"), std::string::npos) << "UTF-8 bytes in the file";
    // Through the listing: the same words in UTF-8.
    const Listing& t = T("TIPOMOV");
    std::set<std::string> names;
    for (const auto& r : t.rows) names.insert(r[t.Col("DESC_TM")]);
    EXPECT_TRUE(names.count("PRESTAÇÃO DE SERVIÇO ISS"));
    EXPECT_TRUE(names.count("SAÍDA DE SERVIÇO"));
    const Listing& c = T("SIESTCPG");
    // The first payment condition row carries this accented name.
    EXPECT_EQ(c.rows[0][c.Col("NOME_CPG")], "À VISTA");

    const Listing& h = T("SINFSERV");
    int joined = 0;
    // Some observations join several parts with '|', and that text must survive the listing.
    for (const auto& r : h.rows) joined += r[h.Col("OBS")].find('|') != std::string::npos;
    EXPECT_GT(joined, 0);
    const Listing& l = T("SISERNSV");
    int fire = 0;
    // Some line complements carry the " Nº FOGO " marker with its accented sign.
    for (const auto& r : l.rows) fire += r[l.Col("COMPL")].find(" Nº FOGO ") != std::string::npos;
    EXPECT_GT(fire, 0);
}

TEST(DemoScaleTest, BenchmarkShapeAt200000Rps) {
    // At 200000 RPS, three lines each make 600000 movements, so the bounds below place the history
    // between 390000 and 399000.
    const DemoScale s = ScaleFor(200000);
    EXPECT_EQ(s.customers, 50000u);
    EXPECT_EQ(s.items, 5000u);
    // Movements = service lines (about 3 per RPS) + history: near a million
    // but within six-character movement codes.
    EXPECT_GT(3 * s.rps + s.history_movements, 990000u);
    EXPECT_LT(3 * s.rps + s.history_movements, 999000u);
    EXPECT_GE(s.span_days, 3650u);  // 2016 to 2026
}

TEST_F(DemoDataTest, TableSizesFollowTheRpsCount) {
    const DemoScale& s = report_->scale;
    // The report's per-table counts, copied into a map so they can be looked up by name.
    std::map<std::string, uint64_t> count(report_->tables.begin(), report_->tables.end());
    // Each count in the report must equal the rows actually listed from that table.
    for (const auto& [name, n] : count) EXPECT_EQ(n, T(name.c_str()).rows.size()) << name;
    EXPECT_EQ(count["SINFSERV"], kRps);
    EXPECT_EQ(count["CLIENTES"], kRps / 4);
    EXPECT_EQ(count["ITEM"], 50u);
    EXPECT_EQ(count["DADOSSIS"], 1u);
    // Three lines per RPS on average.
    EXPECT_GT(count["SISERNSV"], kRps * 28 / 10);
    EXPECT_LT(count["SISERNSV"], kRps * 32 / 10);
    // One movement per service line, whether live or deleted, plus the history movements.
    EXPECT_EQ(count["MOVIM"], count["SISERNSV"] + s.history_movements);
    // Dates: the span the scale promises, ending on the last day.
    const Listing& h = T("SINFSERV");
    // "99999999" sorts above any eight-digit date and the empty string below any, so min and max
    // find the first and last dates.
    std::string first = "99999999", last;
    for (const auto& r : h.rows) {
        first = std::min(first, r[h.Col("DATA_NF")]);
        last = std::max(last, r[h.Col("DATA_NF")]);
    }
    // No RPS is dated after 20260331, and the earliest falls before 2026.
    EXPECT_EQ(last <= "20260331", true) << last;
    EXPECT_LT(first, "20260101");
}

TEST(DemoSmallTest, OneRpsMakesACompleteCompany) {
    TempDir dir;
    DemoReport report;
    ASSERT_TRUE(Generate(dir.str(), 1, 5, &report).ok());
    std::map<std::string, uint64_t> count(report.tables.begin(), report.tables.end());
    // Even a single RPS writes all fourteen tables.
    EXPECT_EQ(count.size(), 14u);
    EXPECT_EQ(count["SINFSERV"], 1u);
    EXPECT_GE(count["SISERNSV"], 1u);
    // The history movements are written even when there is just one RPS.
    EXPECT_EQ(count["MOVIM"], count["SISERNSV"] + report.scale.history_movements);
}

TEST(DemoSizeOptionsTest, SetSizesReachTheTablesAndUnsetOnesKeepTheDerivedScale) {
    DemoOptions plain;
    plain.rps = 200000;
    // Options that set only rps must give the same scale as ScaleFor.
    const DemoScale derived = ScaleFor(200000), same = ScaleForOptions(plain);
    EXPECT_EQ(same.customers, derived.customers);
    EXPECT_EQ(same.items, derived.items);
    EXPECT_EQ(same.history_movements, derived.history_movements);

    TempDir dir;
    DemoOptions o;
    o.folder = dir.str();
    o.rps = 40;
    // Explicit sizes must override the derived scale and reach the written tables.
    o.customers = 37;
    o.items = 23;
    o.history_movements = 211;
    DemoReport report;
    ASSERT_TRUE(GenerateDemoCompany(o, &report).ok());
    std::map<std::string, uint64_t> count(report.tables.begin(), report.tables.end());
    EXPECT_EQ(report.scale.customers, 37u);
    EXPECT_EQ(report.scale.history_movements, 211u);
    EXPECT_EQ(count["CLIENTES"], 37u);
    EXPECT_EQ(count["ITEM"], 23u);
    EXPECT_EQ(count["SINFSERV"], 40u);
    EXPECT_EQ(count["MOVIM"], count["SISERNSV"] + 211u);
}

}  // namespace
}  // namespace zv::test
