/*
 * Sizes, prepares and writes a demo company folder. GenerateDemoCompany checks the RPS count and
 * makes sure the folder exists and holds no .dbf file. A Generator then writes the register tables
 * one by one, followed by the six RPS tables together. The register writers fill a CompanyModel
 * (items, customers, salespeople, conditions, carriers) that WriteRpsTables reads afterwards, so
 * they must run before it. Every table passes through Close, which records its name and count in
 * the DemoReport and then calls the caller's after_table hook.
 */
#include "tools/demo/demo_company.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "data/platform/path.h"
#include "tools/demo/master_tables.h"
#include "tools/demo/rps_tables.h"
#include "tools/demo/table_writer.h"

namespace zv {

DemoScale ScaleFor(uint64_t rps) {
    auto clamp = [](uint64_t v, uint64_t lo, uint64_t hi) { return std::min(std::max(v, lo), hi); };
    DemoScale s;
    s.rps = rps;
    // Customer codes have five characters; the suppliers' codes follow them.
    s.customers = static_cast<uint32_t>(clamp(rps / 4, 20, 99000));
    s.items = static_cast<uint32_t>(clamp(rps / 40, 16, 30000));
    // For 200,000 RPS this gives 13 salespeople, 8 carriers, 28 suppliers and 396,000 history
    // rows. The span of 10,000 days is clamped to 3,700.
    s.salespeople = static_cast<uint32_t>(clamp(3 + rps / 20000, 3, 99));
    s.carriers = static_cast<uint32_t>(clamp(4 + rps / 50000, 4, 99));
    s.suppliers = static_cast<uint32_t>(clamp(18 + rps / 20000, 18, 999));
    // Two history rows per RPS, a little less so that 200,000 RPS keep
    // MOVIM under a million rows and CODIGO_MOV (six characters) unique.
    s.history_movements = 2 * rps - rps / 50;
    // About 80 RPS a working day in a big shop: 200,000 RPS cover ten years.
    s.span_days = static_cast<uint32_t>(clamp(rps / 20, 30, 3700));
    return s;
}

DemoScale ScaleForOptions(const DemoOptions& options) {
    DemoScale s = ScaleFor(options.rps);
    // A zero in an option keeps the size ScaleFor derived.
    if (options.customers) s.customers = options.customers;
    if (options.items) s.items = options.items;
    if (options.history_movements) s.history_movements = options.history_movements;
    return s;
}

Date DemoLastDay() { return Date::FromYmd(2026, 3, 31); }

Status PrepareDemoFolder(const std::string& folder) {
    if (folder.empty())
        return Status::InvalidArgument("Informe a pasta da empresa de demonstração");
    std::filesystem::path host;
    ZV_RETURN_IF_ERROR(HostPath(folder, &host));
    std::error_code ec;
    // exists returns false when it reports an error, so that case goes on to create_directories.
    if (std::filesystem::exists(host, ec)) {
        if (!std::filesystem::is_directory(host, ec))
            return Status::InvalidArgument(folder + " não é uma pasta");
        // When the folder cannot be opened, the error-code form yields the end iterator, so the
        // loop is skipped and ec is reported after it.
        for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
            std::string ext = entry.path().extension().string();
            // Extensions are compared in lower case, so a file named X.DBF also blocks the write.
            // Files with other extensions do not.
            std::transform(ext.begin(), ext.end(), ext.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (ext == ".dbf")
                return Status::InvalidArgument(
                    "A pasta " + folder + " já contém tabelas (" +
                    entry.path().filename().string() +
                    "). Nada foi gravado: escolha uma pasta vazia ou nova.");
        }
        if (ec)
            return Status::IOError("Não foi possível ler a pasta " + folder + ": " + ec.message());
        return Status::OK();
    }
    // create_directories returns false when it created nothing, and the folder did not exist at
    // this point, so false also counts as a failure.
    if (!std::filesystem::create_directories(host, ec) || ec)
        return Status::IOError("Não foi possível criar a pasta " + folder +
                               (ec ? ": " + ec.message() : std::string()));
    return Status::OK();
}

namespace {

class Generator {
public:
    // The report is reset before anything is written, so after a failed run it lists only the
    // tables closed so far.
    Generator(const DemoOptions& options, DemoReport* report)
        : options_(options), report_(report), scale_(ScaleForOptions(options)) {
        report_->scale = scale_;
        report_->tables.clear();
    }

    Status Run() {
        const uint64_t seed = options_.seed;
        ZV_RETURN_IF_ERROR(
            Single(kDadossis, [&](TableWriter& w) { return WriteCompanyTable(w, seed); }));
        ZV_RETURN_IF_ERROR(Single(kSigrupo, [&](TableWriter& w) { return WriteGroupTable(w); }));
        ZV_RETURN_IF_ERROR(Single(
            kItem, [&](TableWriter& w) { return WriteItemTable(w, scale_, seed, &model_); }));
        ZV_RETURN_IF_ERROR(Single(kClientes, [&](TableWriter& w) {
            return WriteCustomerTable(w, scale_, seed, &model_);
        }));
        // Set only after the customer table is written, from the full customer count (deleted
        // duplicates included), and before WriteRpsTables reads the model.
        model_.first_supplier = scale_.customers + 1;
        ZV_RETURN_IF_ERROR(Single(kVendedor, [&](TableWriter& w) {
            return WriteSalespersonTable(w, scale_, seed, &model_);
        }));
        ZV_RETURN_IF_ERROR(
            Single(kSiestcpg, [&](TableWriter& w) { return WriteConditionTable(w, &model_); }));
        ZV_RETURN_IF_ERROR(Single(kTipomov, [&](TableWriter& w) { return WriteNatureTable(w); }));
        ZV_RETURN_IF_ERROR(Single(kSiesttra, [&](TableWriter& w) {
            return WriteCarrierTable(w, scale_, seed, &model_);
        }));

        // The RPS tables grow together, one RPS at a time.
        const TableSchema* schemas[] = {&kSinfserv, &kSisernsv, &kMovim,
                                        &kSirbmov,  &kSifatura, &kCobranca};
        std::unique_ptr<TableWriter> writers[6];
        // All six writers are opened before any RPS is written, because WriteRpsTables appends to
        // each of them RPS by RPS. They are closed in this array order, which is also their order
        // in the report.
        for (int i = 0; i < 6; ++i) ZV_RETURN_IF_ERROR(Open(*schemas[i], &writers[i]));
        RpsWriters w{writers[0].get(), writers[1].get(), writers[2].get(),
                     writers[3].get(), writers[4].get(), writers[5].get()};
        ZV_RETURN_IF_ERROR(WriteRpsTables(w, scale_, model_, seed, DemoLastDay()));
        for (int i = 0; i < 6; ++i) ZV_RETURN_IF_ERROR(Close(writers[i].get()));
        return Status::OK();
    }

private:
    template <typename Fill>
    Status Single(const TableSchema& schema, Fill fill) {
        std::unique_ptr<TableWriter> w;
        ZV_RETURN_IF_ERROR(Open(schema, &w));
        Status s = fill(*w);
        if (!s.ok()) return s.WithContext("Tabela " + schema.name);
        return Close(w.get());
    }

    Status Open(const TableSchema& schema, std::unique_ptr<TableWriter>* out) {
        return TableWriter::Create(options_.folder, schema, DemoLastDay(), out);
    }

    Status Close(TableWriter* w) {
        // The count is read before Finish and stored only once Finish succeeds. The hook runs
        // last, so it sees a finished file, and an error from it ends the run.
        const uint64_t count = w->count();
        ZV_RETURN_IF_ERROR(w->Finish());
        report_->tables.emplace_back(w->schema().name, count);
        // Index files of the table are built here, once the table is
        // complete and closed.
        if (options_.after_table) ZV_RETURN_IF_ERROR(options_.after_table(w->schema(), w->path()));
        return Status::OK();
    }

    // Held by reference, so the Generator must not outlive the options it was built from.
    const DemoOptions& options_;
    DemoReport* report_;
    DemoScale scale_;
    CompanyModel model_;
};

}  // namespace

Status GenerateDemoCompany(const DemoOptions& options, DemoReport* report) {
    // Checked before the folder is touched, so a bad count creates nothing.
    if (options.rps == 0 || options.rps > kMaxDemoRps)
        return Status::InvalidArgument("O número de RPS deve estar entre 1 e " +
                                       std::to_string(kMaxDemoRps));
    ZV_RETURN_IF_ERROR(PrepareDemoFolder(options.folder));
    Generator g(options, report);
    return g.Run();
}

}  // namespace zv
