// zaverovod-demo: writes a sample company folder.
// Exit status: 0 written, 1 generation failed, 2 bad command line.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "data/table/index_build.h"
#include "tools/demo/cli.h"
#include "tools/demo/demo_company.h"

int main(int argc, char** argv) {
    // The program name is left out, as ParseDemoArgs expects.
    std::vector<std::string> args(argv + 1, argv + argc);
    zv::DemoOptions options;
    bool help = false;
    zv::Status s = zv::ParseDemoArgs(args, &options, &help);
    // Checked before the status, because a help request returns OK. Help prints the usage to
    // stdout with exit 0; errors print it to stderr with exit 2.
    if (help) {
        std::cout << zv::DemoUsage();
        return 0;
    }
    if (!s.ok()) {
        std::cerr << "zaverovod-demo: " << s.message() << "\n\n" << zv::DemoUsage();
        return 2;
    }
    // Every table gets the index files the suite keeps for it.
    options.after_table = [](const zv::TableSchema& schema, const std::string& path) {
        return zv::BuildStandardIndexes(path, schema.name);
    };
    // The time reported covers table writing and index building alike.
    const auto start = std::chrono::steady_clock::now();
    zv::DemoReport report;
    s = zv::GenerateDemoCompany(options, &report);
    if (!s.ok()) {
        std::cerr << "zaverovod-demo: " << s.message() << '\n';
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "Empresa de demonstração gravada em " << options.folder << " (" << options.rps
              << " RPS, semente " << options.seed << ")\n";
    // One line per closed table, in writing order, with its record count including deleted
    // records.
    for (const auto& [name, count] : report.tables)
        std::cout << "  " << name << ".dbf\t" << count << " registros\n";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", seconds);
    std::cout << "Tempo: " << buf << " s\n";
    return 0;
}
