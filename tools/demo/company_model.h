// What the RPS stream needs to know about the company's registers, kept in
// memory while the register tables are written: codes as stored in the
// files and the few attributes that steer the invented business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// How big each part of the company is for a given number of RPS. With
// 200,000 RPS this gives 50,000 customers, 5,000 items and 396,000 history
// movements; service lines average three per RPS (about 600,000), so MOVIM
// holds just under 1,000,000 rows.
struct DemoScale {
    uint64_t rps = 0;
    uint32_t customers = 0;  // CLIENTES records, deleted duplicates included
    uint32_t items = 0;
    uint32_t salespeople = 0;
    uint32_t carriers = 0;
    uint32_t suppliers = 0;          // codes used by purchase movements only
    uint64_t history_movements = 0;  // MOVIM rows that belong to no RPS here
    uint32_t span_days = 0;          // calendar days the RPS are spread over
};

DemoScale ScaleFor(uint64_t rps);

// Item groups: what VR_REFORMA (retreading) and VR_SERVICO add up.
enum ItemGroup : uint8_t { kGroupRetread = 0, kGroupRepair = 1, kGroupGeneral = 2, kGroupCount };

struct CustomerRef {
    std::string code;  // right-aligned in 5
    uint32_t number = 0;
    bool company = false;  // has a CNPJ (may have tax withheld on RPS)
};

struct ItemRef {
    std::string code;  // right-aligned in 5
    ItemGroup group = kGroupRetread;
    uint8_t size = 0;         // index into vocab::kTyreSizes
    bool hourly = false;      // sold by the hour: half hours allowed
    int64_t price_cents = 0;  // always a multiple of 10 cents
    int32_t weight_dg = 0;    // weight of one retreaded tyre (group 00001)
};

struct SalespersonRef {
    std::string code;  // zero-filled in 5
    std::string user;  // upper-case ASCII first name, the RPS's USUARIO
};

struct ConditionRef {
    std::string code;  // zero-filled in 5
    int parcels = 1;
    bool fixed_day = false;  // instalments fall on day_of_month of later months
    int day_of_month = 0;
    int days[4] = {0, 0, 0, 0};  // otherwise: days after the RPS date
    int weight = 0;              // how often the shop uses it (per mille)
    bool cash() const { return parcels == 1 && days[0] == 0; }
};

struct CompanyModel {
    std::vector<CustomerRef> customers;  // the live ones, which RPS may name
    std::vector<ItemRef> items;
    std::vector<uint32_t> items_by_group[kGroupCount];
    std::vector<SalespersonRef> salespeople;
    std::vector<ConditionRef> conditions;
    std::vector<std::string> carriers;  // codes, zero-filled in 5
    uint32_t first_supplier = 0;        // supplier codes follow the customers'
};

}  // namespace zv
