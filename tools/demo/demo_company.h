// GenerateDemoCompany: writes a complete sample company folder for a tyre
// retreading shop (registers, RPS, stock movements, receivables), for
// demonstrations, tests and benchmarks.
//
// The output depends only on the options' size and seed: the same pair
// gives byte-identical files on every platform (own random numbers, header
// dates taken from the data, never from the clock).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/util/date.h"
#include "data/util/status.h"
#include "tools/demo/company_model.h"
#include "tools/demo/schemas.h"

namespace zv {

struct DemoOptions {
    std::string folder;  // created when missing
    uint64_t rps = 50;
    uint64_t seed = 1;
    // Sizes that replace the ones ScaleFor(rps) derives; 0 keeps the
    // derived size. customers and items are bounded by their five-character
    // codes (kMaxDemoCustomers, kMaxDemoItems).
    uint32_t customers = 0;
    uint32_t items = 0;
    uint64_t history_movements = 0;  // MOVIM rows of no RPS in this folder
    // Called after each table is written and closed, with its schema and
    // path; this is where the table's index files are to be built. A
    // failure stops the generation and is returned as it is.
    std::function<Status(const TableSchema&, const std::string& dbf_path)> after_table;
};

// Table name and record count (deleted records included), in writing order.
struct DemoReport {
    DemoScale scale;
    std::vector<std::pair<std::string, uint64_t>> tables;
};

// The last day of the data, and the "last update" date of every header.
Date DemoLastDay();

inline constexpr uint64_t kMaxDemoRps = 5000000;
inline constexpr uint32_t kMinDemoCustomers = 20, kMaxDemoCustomers = 99000;
inline constexpr uint32_t kMinDemoItems = 16, kMaxDemoItems = 30000;
inline constexpr uint64_t kMaxDemoHistory = 50000000;

// ScaleFor(options.rps) with the sizes the options set instead.
DemoScale ScaleForOptions(const DemoOptions& options);

// Creates `folder` when it does not exist. InvalidArgument, touching
// nothing, when it is not a folder or already holds DBF tables (of any
// name): the generator never writes over a company's data.
Status PrepareDemoFolder(const std::string& folder);

// Writes every table of DemoTables() into options.folder. On failure the
// tables written so far stay in the folder and the message names the table.
Status GenerateDemoCompany(const DemoOptions& options, DemoReport* report);

}  // namespace zv
