// zaverovod-dbf: maintenance of a company's data files for support staff.
#include <iostream>
#include <string>
#include <vector>

#include "tools/dbf/commands.h"
#include "tools/dbf/sql_command.h"

namespace {

void Usage() {
    std::cerr << "Uso:\n"
                 "  zaverovod-dbf estrutura ARQUIVO\n"
                 "  zaverovod-dbf listar ARQUIVO\n"
                 "  zaverovod-dbf aplicar PASTA LOTE\n"
                 "  zaverovod-dbf verificar PASTA [TABELA]\n"
                 "  zaverovod-dbf reindexar PASTA TABELA\n"
                 "  zaverovod-dbf rps PASTA\n"
                 "  zaverovod-dbf sql PASTA \"instrução\"\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        Usage();
        return 2;
    }
    const std::string& cmd = args[0];
    zv::Status s;
    std::ios::sync_with_stdio(false);
    if (cmd == "estrutura" && args.size() == 2) {
        s = zv::DescribeTable(args[1], std::cout);
    } else if (cmd == "listar" && args.size() == 2) {
        s = zv::ListTable(args[1], std::cout);
    } else if (cmd == "aplicar" && args.size() == 3) {
        s = zv::ApplyBatch(args[1], args[2], std::cout);
    } else if (cmd == "verificar" && (args.size() == 2 || args.size() == 3)) {
        s = zv::VerifyIndexes(args[1], args.size() == 3 ? args[2] : std::string(), std::cout);
    } else if (cmd == "reindexar" && args.size() == 3) {
        s = zv::ReindexCommand(args[1], args[2], std::cout);
    } else if (cmd == "sql" && args.size() == 3) {
        s = zv::RunSqlCommand(args[1], args[2], std::cout);
    } else if (cmd == "rps" && args.size() == 2) {
        s = zv::ListRps(args[1], std::cout);
    } else {
        Usage();
        return 2;
    }
    std::cout.flush();
    if (!s.ok()) {
        std::cerr << "zaverovod-dbf: " << s.message() << '\n';
        return 1;
    }
    return 0;
}
