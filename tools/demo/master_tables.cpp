/*
 * Writes the demo company's register tables and records in a CompanyModel the codes and attributes
 * the RPS tables need. Each Write* function takes an open TableWriter, calls Add before setting a
 * record's fields, and draws from its own local Prng. The order of draws inside a function
 * therefore fixes that table's data: reordering, adding or dropping a draw changes every later
 * record of the table. Codes are built with RightAligned or ZeroFilled, and the model keeps the
 * same code strings that go into the files.
 */
#include "tools/demo/master_tables.h"

#include <string>

#include "tools/demo/documents.h"
#include "tools/demo/prng.h"
#include "tools/demo/schemas.h"
#include "tools/demo/vocabulary.h"

namespace zv {

namespace {

// Stream numbers of Prng::Stream, one per register.
enum : uint64_t {
    // Distinct numbers give each register writer its own Prng::Stream of the same seed; no two
    // Write* functions share a Prng.
    kStreamCompany = 1,
    kStreamItems,
    kStreamCustomers,
    kStreamSalespeople,
    kStreamCarriers
};

// Picks with one rng.Below(v.size()) draw, so the list must not be empty.
template <typename T>
const T& Pick(Prng& rng, const std::vector<T>& v) {
    return v[rng.Below(v.size())];
}
const std::string& Pick(Prng& rng, const WordList& v) { return v[rng.Below(v.size())]; }

// The city's five-digit prefix plus three drawn digits: a prefix of 32310 and a draw of 7 give
// "32310-007".
std::string Cep(Prng& rng, const vocab::City& city) {
    return ZeroFilled(static_cast<uint64_t>(city.cep_prefix), 5) + "-" +
           ZeroFilled(rng.Below(1000), 3);
}

// A mobile number is "9", four digits from Range(8000, 9999), a dash and four more. A landline
// starts with 2 or 3, then three digits. A mobile takes two draws and a landline three, so the
// flag also changes how many values later fields see.
std::string Phone(Prng& rng, const vocab::City& city, bool mobile) {
    std::string s = std::string("(") + city.ddd + ") ";
    if (mobile)
        return s + "9" + ZeroFilled(rng.Range(8000, 9999), 4) + "-" +
               ZeroFilled(rng.Below(10000), 4);
    return s + std::to_string(rng.Range(2, 3)) + ZeroFilled(rng.Below(1000), 3) + "-" +
           ZeroFilled(rng.Below(10000), 4);
}

// Lower-case letters and digits of a Windows-1252 text, accents dropped:
// the user part or domain of an e-mail address.
std::string MailWord(const std::string& cp1252, size_t max) {
    // Only upper-case ASCII letters (lowered) and digits are kept. Spaces, punctuation and
    // lower-case letters are dropped, and output stops at `max` characters. For example, "AGUA
    // LIMPA 2" gives "agualimpa2", and the result may be empty.
    std::string out;
    for (char c : AsciiFold(cp1252)) {
        if (out.size() == max) break;
        if (c >= 'A' && c <= 'Z')
            out.push_back(static_cast<char>(c + 32));
        else if (c >= '0' && c <= '9')
            out.push_back(c);
    }
    return out;
}

// "Usina Agua Limpa S/A": some old records were typed in mixed case
// without accents.
std::string MixedCase(const std::string& cp1252) {
    // A letter stays upper case only at the start or after a non-letter, and `start` is computed
    // from the character after it was changed. For example, "D'AVILA S/A" gives "D'Avila S/A".
    std::string out = AsciiFold(cp1252);
    bool start = true;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z' && !start) c = static_cast<char>(c + 32);
        start = !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z');
    }
    return out;
}

}  // namespace

// A number wider than `width` keeps its last digits: RightAligned(123456, 5) is "23456" and
// RightAligned(7, 5) is "    7".
std::string RightAligned(uint64_t n, int width) {
    std::string s = std::to_string(n);
    if (s.size() >= static_cast<size_t>(width)) return s.substr(s.size() - width);
    return std::string(width - s.size(), ' ') + s;
}

// Same truncation rule, padded with zeros: ZeroFilled(3, 5) is "00003".
std::string ZeroFilled(uint64_t n, int width) {
    std::string s = std::to_string(n);
    if (s.size() >= static_cast<size_t>(width)) return s.substr(s.size() - width);
    return std::string(width - s.size(), '0') + s;
}

Status WriteCompanyTable(TableWriter& w, uint64_t seed) {
    using namespace dadossis;
    static const char* kNames[] = {
        "RECAUCHUTADORA ALTEROSA DE PNEUS LTDA", "RECAPADORA SERRA AZUL LTDA",
        "PNEUS SÃO CRISTÓVÃO RECAPAGEM LTDA", "REFORMADORA DE PNEUS D'ÁVILA LTDA"};
    // One record, with draws in this order: name, CNPJ root, street number, municipal
    // registration.
    Prng rng = Prng::Stream(seed, kStreamCompany);
    ZV_RETURN_IF_ERROR(w.Add());
    w.Text(EMPRESA, ToCp1252(kNames[rng.Below(4)]));
    w.Text(CGC, MakeCnpj(rng.Below(100000000), 1));
    w.Text(END, ToCp1252("AV. JOÃO CÉSAR DE OLIVEIRA"));
    w.Text(NUMERO, std::to_string(rng.Range(100, 5999)));
    w.Text(BAIRRO, ToCp1252("ELDORADO"));
    w.Text(CEP, "32310-000");
    w.Text(CIDADE, "CONTAGEM");
    w.Text(UF, "MG");
    w.Text(INS_MUN, ZeroFilled(rng.Below(10000000000ull), 10));
    w.Text(TIPONF, "SINF001");
    w.Text(CFG_NFESV, "S");
    return Status::OK();
}

Status WriteGroupTable(TableWriter& w) {
    using namespace sigrupo;
    static const char* kGroups[kGroupCount] = {"RECAPAGEM E RECAUCHUTAGEM", "CONSERTOS",
                                               "SERVIÇOS GERAIS"};
    // Group g is stored as code g + 1 zero-filled in 5 ("00001" to "00003"), the same form
    // WriteItemTable puts in GRUPO.
    for (int g = 0; g < kGroupCount; ++g) {
        ZV_RETURN_IF_ERROR(w.Add());
        w.Text(CODIGO_GRU, ZeroFilled(g + 1, 5));
        w.Text(DESC_GRU, ToCp1252(kGroups[g]));
    }
    return Status::OK();
}

Status WriteItemTable(TableWriter& w, const DemoScale& scale, uint64_t seed, CompanyModel* model) {
    using namespace item;
    Prng rng = Prng::Stream(seed, kStreamItems);
    WordList processes(vocab::kRetreadProcesses), patterns(vocab::kTreadPatterns),
        repairs(vocab::kRepairs), services(vocab::kGeneralServices), vehicles(vocab::kVehicles);
    const size_t sizes = vocab::kTyreSizes.size();
    uint32_t in_group[kGroupCount] = {0, 0, 0};
    for (uint32_t i = 0; i < scale.items; ++i) {
        // Half the catalogue is retreading, then repairs, then the rest.
        static const ItemGroup kPattern[10] = {
            kGroupRetread, kGroupRepair,  kGroupRetread, kGroupGeneral, kGroupRetread,
            kGroupRepair,  kGroupRetread, kGroupRepair,  kGroupRetread, kGroupGeneral};
        ItemRef it;
        // The ten-slot pattern makes five of every ten items retreading, three repairs and two
        // general services, interleaved in a fixed order. With 16 items that gives 8, 5 and 3.
        it.group = kPattern[i % 10];
        it.code = RightAligned(i + 1, 5);
        // k is the item's index within its group, taken before the increment, so each group's
        // first item has k = 0.
        uint32_t k = in_group[it.group]++;
        std::string desc;
        std::string unit = "SV";
        int64_t price_reais10 = 0;  // price in tenths of a real
        switch (it.group) {
            case kGroupRetread: {
                // k walks sizes first, then processes, then tread patterns, so
                // a small catalogue still holds the common sizes.
                it.size = static_cast<uint8_t>(k % sizes);
                uint32_t rest = static_cast<uint32_t>(k / sizes);
                const std::string& proc = processes[rest % processes.size()];
                rest /= static_cast<uint32_t>(processes.size());
                const std::string& pat = patterns[rest % patterns.size()];
                rest /= static_cast<uint32_t>(patterns.size());
                const vocab::TyreSize& ts = vocab::kTyreSizes[it.size];
                desc = proc + " PNEU " + ts.text;
                if (!pat.empty()) desc += " " + pat;
                // Once the size, process and pattern combinations run out, rest > 0 adds a width
                // of 180 + 10 * (rest % 9) mm. From rest 9 on, " L" and rest / 9 are added as
                // well: rest 1 gives "190MM" and rest 9 gives "180MM L1".
                if (rest > 0) desc += " " + std::to_string(180 + 10 * (rest % 9)) + "MM";
                if (rest >= 9) desc += " L" + std::to_string(rest / 9);
                unit = "UN";
                it.weight_dg = ts.weight_dg;
                // The price is in tenths: the size's price in reais times 10, plus 0 to 200 from
                // rest % 5, plus 0 to 300 from k / sizes % 3. A size priced at 300 with rest 0 and
                // k / sizes = 1 gives 3000 + 0 + 150 = 3150 tenths, stored below as 31500 cents.
                price_reais10 = ts.price_reais * 10 + (rest % 5) * 50 + (k / sizes % 3) * 150;
                break;
            }
            case kGroupRepair: {
                // Repairs cycle through the repair list first and then through sizes. The first
                // repairs.size() items carry no size in their description; later ones append the
                // size chosen by k / repairs.size().
                it.size = static_cast<uint8_t>((k / repairs.size()) % sizes);
                uint32_t rest = static_cast<uint32_t>(k / (repairs.size() * sizes));
                desc = repairs[k % repairs.size()];
                if (k >= repairs.size()) desc += std::string(" ") + vocab::kTyreSizes[it.size].text;
                if (rest > 0) desc += " TIPO " + std::to_string(rest);
                // 350 to 1800 tenths, that is R$ 35.00 to R$ 180.00 in steps of R$ 5.00.
                price_reais10 = 350 + static_cast<int64_t>(rng.Below(30)) * 50;
                break;
            }
            default: {
                uint32_t rest = static_cast<uint32_t>(k / services.size());
                desc = services[k % services.size()];
                const std::string& veh = vehicles[rest % vehicles.size()];
                if (!veh.empty()) desc += " " + veh;
                if (rest >= vehicles.size()) desc += " " + std::to_string(rest / vehicles.size());
                // Entries 0 and 5 of the service list are sold by the hour (unit HR), whatever the
                // vehicle.
                it.hourly = (k % services.size()) == 0 || (k % services.size()) == 5;
                if (it.hourly) unit = "HR";
                // 250 to 1500 tenths, that is R$ 25.00 to R$ 150.00.
                price_reais10 = 250 + static_cast<int64_t>(rng.Below(26)) * 50;
                break;
            }
        }
        // Converting tenths to cents multiplies by 10, so every price ends in a zero cent digit.
        it.price_cents = price_reais10 * 10;
        // A few older items were typed in mixed case.
        if (rng.PerMille(10)) desc = MixedCase(desc);

        ZV_RETURN_IF_ERROR(w.Add());
        w.Text(CODITEM, it.code);
        w.Text(STATUS_ITM, rng.PerMille(30) ? "I" : "A");
        w.Text(DESCRICAO, desc);
        w.Text(UNIDADE, unit);
        bool retread = it.group == kGroupRetread;
        w.Text(CDTRIBI, retread ? "00" : "41");
        w.Text(CODTRIBUT, retread ? "000" : "041");
        w.Text(DESCNUM, retread ? "14.04" : "14.01");
        w.Text(GRUPO, ZeroFilled(it.group + 1, 5));
        // About one item in ten gets a stock of 0 to 199.5 in steps of 0.5 (500 thousandths). The
        // Below draw is made only for those items.
        w.Number(SALATUAL, rng.PerMille(100) ? static_cast<int64_t>(rng.Below(400)) * 500 : 0, 3);
        w.Number(VENDANORM, it.price_cents, 2);
        w.Text(COD_NCM, retread ? "40121200" : "00000000");
        w.Text(ORIGEM, rng.PerMille(850) ? "0" : (rng.PerMille(500) ? "1" : "2"));
        // i equals the item's position in model->items, because every iteration appends exactly
        // one item.
        model->items_by_group[it.group].push_back(i);
        model->items.push_back(std::move(it));
    }
    return Status::OK();
}

namespace {

// One CLIENTES record as text, Windows-1252, field by field.
struct CustomerRow {
    // Indexed by CLIENTES field number; an empty string means the field is left unset.
    std::string fields[clientes::kFieldCount];
};

// Only non-empty fields are written, so a copied row sets exactly the fields its source had.
void WriteRow(TableWriter& w, const CustomerRow& row) {
    for (int f = 0; f < clientes::kFieldCount; ++f)
        if (!row.fields[f].empty()) w.Text(f, row.fields[f]);
}

}  // namespace

Status WriteCustomerTable(TableWriter& w, const DemoScale& scale, uint64_t seed,
                          CompanyModel* model) {
    using namespace clientes;
    Prng rng = Prng::Stream(seed, kStreamCustomers);
    WordList kinds(vocab::kCompanyKinds), cores(vocab::kCompanyCores),
        suffixes(vocab::kCompanySuffixes), firsts(vocab::kFirstNames), surnames(vocab::kSurnames),
        streets(vocab::kStreetNames), street_kinds(vocab::kStreetKinds),
        districts(vocab::kDistricts), complements(vocab::kAddressComplements);
    std::vector<std::string> cities;
    for (const vocab::City& c : vocab::kCities) cities.push_back(ToCp1252(c.name));
    // These are the first two draws of the stream, made once per table, and they shift every
    // customer's document number.
    const uint64_t cnpj_offset = rng.Below(100000000), cpf_offset = rng.Below(1000000000);
    // The first duplicate can only come at i = 2, after customer 2 (i = 1) has been stored here. A
    // duplicate therefore never copies an empty row or the walk-in customer.
    CustomerRow last;  // the last live customer, copied by duplicates

    for (uint32_t i = 0; i < scale.customers; ++i) {
        ZV_RETURN_IF_ERROR(w.Add());
        const uint32_t number = i + 1;
        const std::string code = RightAligned(number, 5);
        CustomerRow row;
        // The walk-in customer uses no draws, so the per-customer draws start with customer 2.
        if (i == 0) {
            // The walk-in customer: no documents, no address.
            row.fields[CODIGO_CLI] = code;
            row.fields[STATUS_CLI] = "A";
            row.fields[NOME_CLI] = "CONSUMIDOR FINAL";
            row.fields[CIDADE_CLI] = "CONTAGEM";
            row.fields[ESTADO_CLI] = "MG";
            WriteRow(w, row);
            model->customers.push_back({code, number, false});
            continue;
        }
        // A deleted copy takes the next code but stays out of model->customers. `last` is not
        // replaced, so successive copies repeat the same customer, documents included. These
        // records still count in scale.customers.
        if (i > 1 && rng.PerMille(10)) {
            // Registered twice by mistake; the copy was deleted afterwards.
            row = last;
            row.fields[CODIGO_CLI] = code;
            WriteRow(w, row);
            w.MarkDeleted();
            continue;
        }
        // One Skewed index picks both the city record and its Windows-1252 name prepared above.
        const size_t city_index = rng.Skewed(vocab::kCities.size());
        const vocab::City& city = vocab::kCities[city_index];
        const bool company = rng.PerMille(650);
        std::string name, fantasy, email;
        if (company) {
            const std::string& core = Pick(rng, cores);
            name = Pick(rng, kinds) + " " + core + " " + Pick(rng, suffixes);
            if (rng.PerMille(700)) fantasy = core;
            email = std::string(rng.PerMille(500) ? "financeiro@" : "compras@") +
                    MailWord(core, 12) + std::to_string(number) + ".example.com";
        } else {
            const std::string& first = Pick(rng, firsts);
            const std::string& family = Pick(rng, surnames);
            // A person's name gets a middle surname, preceded by " DE " about three times in ten,
            // with the family surname last.
            name = first + (rng.PerMille(300) ? " DE " : " ") + Pick(rng, surnames) + " " + family;
            if (rng.PerMille(600))
                email = MailWord(first, 10) + "." + MailWord(family, 12) + std::to_string(number) +
                        "@example.com";
        }
        // Cut to 50 characters before the mixed-case draw.
        if (name.size() > 50) name.resize(50);
        if (rng.PerMille(5)) name = MixedCase(name);
        // About 1% of companies and 4% of people get no document.
        const bool has_document = rng.PerMille(company ? 990 : 960);

        row.fields[CODIGO_CLI] = code;
        row.fields[STATUS_CLI] = rng.PerMille(30) ? "I" : "A";
        row.fields[NOME_CLI] = name;
        row.fields[FANT_CLI] = fantasy;
        // 43046721 is odd and not a multiple of 5, so it is coprime to 10^8. Distinct customer
        // numbers therefore give distinct CNPJ roots, so no two live company customers share one.
        if (has_document && company)
            row.fields[CGC_CLI] = MakeCnpj((number * 43046721ull + cnpj_offset) % 100000000, 1);
        // 387420489 is likewise coprime to 10^9, so CPF bases differ per customer before MakeCpf's
        // equal-digit adjustment.
        if (has_document && !company)
            row.fields[CPF_CLI] = MakeCpf((number * 387420489ull + cpf_offset) % 1000000000);
        row.fields[END_CLI] = Pick(rng, street_kinds) + " " + Pick(rng, streets);
        row.fields[NRO_CLI] = rng.PerMille(90) ? "S/N" : std::to_string(rng.Range(1, 9999));
        if (rng.PerMille(200)) row.fields[COMPL_CLI] = Pick(rng, complements);
        row.fields[BAIRRO_CLI] = Pick(rng, districts);
        row.fields[CEP_CLI] = Cep(rng, city);
        row.fields[CIDADE_CLI] = cities[city_index];
        row.fields[ESTADO_CLI] = city.uf;
        row.fields[FONE_CLI] = Phone(rng, city, !company);
        if (company && rng.PerMille(300)) row.fields[FAX_CLI] = Phone(rng, city, false);
        row.fields[EMAIL] = email;
        row.fields[INSEST_CLI] =
            company ? ZeroFilled(rng.Below(10000000000000ull), 13) : std::string("ISENTO");
        WriteRow(w, row);
        // The company flag is stored true only when a CNPJ was written.
        model->customers.push_back({code, number, company && has_document});
        last = std::move(row);
    }
    return Status::OK();
}

Status WriteSalespersonTable(TableWriter& w, const DemoScale& scale, uint64_t seed,
                             CompanyModel* model) {
    using namespace vendedor;
    Prng rng = Prng::Stream(seed, kStreamSalespeople);
    WordList firsts(vocab::kFirstNames), surnames(vocab::kSurnames), streets(vocab::kStreetNames),
        districts(vocab::kDistricts);
    for (uint32_t i = 0; i < scale.salespeople; ++i) {
        // Salespeople's cities come from the first ten entries of the city list, which must hold
        // at least ten.
        const size_t city_index = rng.Skewed(10);  // they live near the shop
        const vocab::City& city = vocab::kCities[city_index];
        const std::string& first = Pick(rng, firsts);
        std::string name = first + " " + Pick(rng, surnames) + " " + Pick(rng, surnames);
        SalespersonRef ref{ZeroFilled(i + 1, 5), AsciiFold(first)};
        ZV_RETURN_IF_ERROR(w.Add());
        w.Text(CODIGO_VEN, ref.code);
        // The first three salespeople are always active. Later ones are inactive about one time in
        // ten, and only they take this draw.
        w.Text(ST, i > 2 && rng.PerMille(100) ? "I" : "A");
        w.Text(NOME_VEN, name);
        // 200 to 500 with two decimals, that is a commission of 2.00 to 5.00 in steps of 0.50.
        w.Number(COMISSAO, 200 + static_cast<int64_t>(rng.Below(7)) * 50, 2);
        w.Text(CIDADE_VEN, ToCp1252(city.name));
        w.Text(BAIRRO_VEN, Pick(rng, districts));
        w.Text(END_VEN, "RUA " + Pick(rng, streets) + ", " + std::to_string(rng.Range(1, 999)));
        w.Text(CEP_VEN, Cep(rng, city));
        w.Text(ESTADO_VEN, city.uf);
        w.Text(FONE_VEN, Phone(rng, city, true));
        if (rng.PerMille(800))
            w.Text(EMAIL, MailWord(first, 12) + std::to_string(i + 1) + "@example.com");
        model->salespeople.push_back(std::move(ref));
    }
    return Status::OK();
}

// A fixed list with no random draws. Codes 00001 to 00010 follow the table order, and the weights
// add up to exactly 1000.
Status WriteConditionTable(TableWriter& w, CompanyModel* model) {
    using namespace siestcpg;
    struct Row {
        const char* name;
        bool fixed;
        int parcels, day_of_month, d1, d2, d3, d4, weight;
    };
    // Weights in per mille: most RPS are paid at once.
    static const Row kRows[] = {
        {"À VISTA", false, 1, 0, 0, 0, 0, 0, 550},
        {"30/60 DIAS", false, 2, 0, 30, 60, 0, 0, 100},
        {"7X TODO DIA 10", true, 7, 10, 30, 60, 90, 120, 20},
        {"30 DIAS", false, 1, 0, 30, 0, 0, 0, 120},
        {"30/60/90 DIAS", false, 3, 0, 30, 60, 90, 0, 60},
        {"28/56 DIAS", false, 2, 0, 28, 56, 0, 0, 50},
        {"ENTRADA + 30", false, 2, 0, 0, 30, 0, 0, 40},
        {"30/45/60/75 DIAS", false, 4, 0, 30, 45, 60, 75, 30},
        {"5X TODO DIA 15", true, 5, 15, 30, 60, 90, 120, 20},
        {"CARTÃO 3X", false, 3, 0, 30, 60, 90, 0, 10},
    };
    int n = 0;
    for (const Row& r : kRows) {
        // Only À VISTA satisfies cash(); ENTRADA + 30 has a first day of 0 but two parcels.
        ConditionRef ref;
        ref.code = ZeroFilled(++n, 5);
        ref.parcels = r.parcels;
        ref.fixed_day = r.fixed;
        ref.day_of_month = r.day_of_month;
        ref.days[0] = r.d1;
        ref.days[1] = r.d2;
        ref.days[2] = r.d3;
        ref.days[3] = r.d4;
        ref.weight = r.weight;
        ZV_RETURN_IF_ERROR(w.Add());
        w.Text(CODIGO_CPG, ref.code);
        w.Text(STATUS, "A");
        w.Text(NOME_CPG, ToCp1252(r.name));
        w.Text(FIXO_CPG, r.fixed ? "S" : "N");
        w.Number(PARC_CPG, r.parcels, 0);
        w.Number(DIAF_CPG, r.day_of_month, 0);
        w.Number(DIA1_CPG, r.d1, 0);
        w.Number(DIA2_CPG, r.d2, 0);
        w.Number(DIA3_CPG, r.d3, 0);
        w.Number(DIA4_CPG, r.d4, 0);
        model->conditions.push_back(std::move(ref));
    }
    return Status::OK();
}

Status WriteNatureTable(TableWriter& w) {
    using namespace tipomov;
    struct Row {
        const char *code, *desc, *cfo, *billing, *cst;
    };
    static const Row kRows[] = {
        {kNatureOutput, "SAÍDA DE SERVIÇO", "5933", "S", "53"},
        {kNatureRetread, "REFORMA DE PNEUS", "5124", "S", "52"},
        {kNatureIss, "PRESTAÇÃO DE SERVIÇO ISS", "5933", "B", "53"},
    };
    // Three fixed natures, all stored with sign "-", whose codes come from the kNature constants.
    for (const Row& r : kRows) {
        ZV_RETURN_IF_ERROR(w.Add());
        w.Text(ATIVO_TM, "S");
        w.Text(CODIGO_TM, r.code);
        w.Text(DESC_TM, ToCp1252(r.desc));
        w.Text(SINAL_TM, "-");
        w.Text(COD_CFO_TM, r.cfo);
        w.Text(SOMA_FAT, r.billing);
        w.Text(TP_PRECO, "V");
        w.Text(COD_PIS, "01");
        w.Text(COD_COFINS, "01");
        w.Text(CST_IPI, r.cst);
    }
    return Status::OK();
}

Status WriteCarrierTable(TableWriter& w, const DemoScale& scale, uint64_t seed,
                         CompanyModel* model) {
    using namespace siesttra;
    Prng rng = Prng::Stream(seed, kStreamCarriers);
    WordList cores(vocab::kCompanyCores), firsts(vocab::kFirstNames), surnames(vocab::kSurnames),
        streets(vocab::kStreetNames), districts(vocab::kDistricts);
    for (uint32_t i = 0; i < scale.carriers; ++i) {
        const size_t city_index = rng.Skewed(vocab::kCities.size());
        const vocab::City& city = vocab::kCities[city_index];
        std::string name;
        // About seven carriers in ten are named after a company core; the rest after a person,
        // with " FRETES ME".
        if (rng.PerMille(700))
            name = "TRANSPORTES " + Pick(rng, cores) + " LTDA";
        else
            name = Pick(rng, firsts) + " " + Pick(rng, surnames) + ToCp1252(" FRETES ME");
        // Plates: the old form ABC-1234 or the Mercosul form ABC-1D23.
        std::string plate;
        // Three letters, a dash and a digit, then a letter four times in ten or a digit otherwise,
        // then two digits: "ABC-1D23" or "ABC-1234".
        for (int k = 0; k < 3; ++k) plate.push_back(static_cast<char>('A' + rng.Below(26)));
        plate.push_back('-');
        plate.push_back(static_cast<char>('0' + rng.Below(10)));
        plate.push_back(rng.PerMille(400) ? static_cast<char>('A' + rng.Below(26))
                                          : static_cast<char>('0' + rng.Below(10)));
        plate += ZeroFilled(rng.Below(100), 2);
        std::string code = ZeroFilled(i + 1, 5);
        ZV_RETURN_IF_ERROR(w.Add());
        w.Text(CODIGO_TRA, code);
        w.Text(ST, "A");
        w.Text(NOME_TRA, name);
        w.Text(PLACA_TRA, plate);
        w.Text(PLAUF_TRA, city.uf);
        // Unlike a customer's CGC_CLI, the carrier's CNPJ is stored with its punctuation.
        w.Text(CGC_TRA, FormatCnpj(MakeCnpj(rng.Below(100000000), 1)));
        w.Text(END_TRA, "AV. " + Pick(rng, streets) + ", " + std::to_string(rng.Range(1, 4000)));
        w.Text(CIDADE_TRA, ToCp1252(city.name));
        w.Text(BAIRRO_TRA, Pick(rng, districts));
        w.Text(CEP_TRA, Cep(rng, city));
        w.Text(ESTADO_TRA, city.uf);
        w.Text(FONE_TRA, Phone(rng, city, false));
        // About one carrier in five is exempt; only the others take the 13-digit draw.
        w.Text(INSC_TRA, rng.PerMille(200) ? std::string("ISENTO")
                                           : ZeroFilled(rng.Below(10000000000000ull), 13));
        // Only the code goes into the model.
        model->carriers.push_back(std::move(code));
    }
    return Status::OK();
}

}  // namespace zv
