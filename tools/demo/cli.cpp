/*
 * Turns the demo tool's argument list into DemoOptions and builds its help text. ParseDemoArgs
 * walks the arguments once, left to right. Each recognised option consumes the next argument as
 * its value, which ParseCount must read as a whole unsigned decimal number. The one argument that
 * is not an option becomes the folder. The limits shown in the help text and the limits checked
 * while parsing both come from the kMin/kMax constants, so the two stay in step.
 */
#include "tools/demo/cli.h"

#include <charconv>

namespace zv {

namespace {

// Succeeds only when all of `text` is a decimal number that fits in uint64_t. "12x" fails because
// p stops before end, a sign or a leading space fails inside from_chars, and a value above 2^64-1
// gives result_out_of_range.
bool ParseCount(const std::string& text, uint64_t* out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && p == end;
}

}  // namespace

std::string DemoUsage() {
    return "Uso: zaverovod-demo PASTA [--rps N] [--semente S] [--clientes N] [--itens N]\n"
           "                     [--historico N]\n"
           "\n"
           "Grava em PASTA uma empresa de demonstração completa (reformadora de pneus):\n"
           "cadastros, RPS com itens, movimento de estoque, contas a receber, faturas e\n"
           "cobrança. A pasta é criada se não existir; se já contiver tabelas (.dbf),\n"
           "nada é gravado.\n"
           "\n"
           "  --rps N       número de RPS (padrão 50; de 1 a " +
           std::to_string(kMaxDemoRps) +
           ").\n"
           "                Clientes, itens e movimentos crescem junto: 200000 RPS dão\n"
           "                cerca de 50000 clientes, 5000 itens, 600000 itens de RPS e\n"
           "                quase 1 milhão de movimentos.\n"
           "  --semente S   semente dos dados (padrão 1). A mesma semente e o mesmo\n"
           "                número de RPS geram sempre os mesmos arquivos.\n"
           "  --clientes N  número de clientes, em vez do que o número de RPS dá\n"
           "                (de " + std::to_string(kMinDemoCustomers) + " a " + std::to_string(kMaxDemoCustomers) + ").\n"
           "  --itens N     número de itens (de " + std::to_string(kMinDemoItems) + " a " + std::to_string(kMaxDemoItems) + ").\n"
           "  --historico N movimentos de estoque que não são de RPS desta pasta (compras,\n"
           "                ajustes, RPS antigas), em vez de cerca de 2 por RPS; os\n"
           "                movimentos das RPS (um por item de RPS) vêm além destes.\n"
           "  --ajuda, -h   mostra este texto.\n";
}

// A help flag returns OK at once, skipping the rest of the list. Options read before it stay set,
// but an error met earlier in the list is returned instead. Options may repeat, and the last value
// wins. On error, `options` keeps whatever was stored before the failing argument.
Status ParseDemoArgs(const std::vector<std::string>& args, DemoOptions* options, bool* help) {
    *help = false;
    bool have_folder = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "--ajuda" || a == "-h") {
            *help = true;
            return Status::OK();
        }
        if (a == "--clientes" || a == "--itens" || a == "--historico") {
            if (i + 1 == args.size()) return Status::InvalidArgument("Falta o valor de " + a);
            // The next argument is taken as the value even when it looks like an option, so
            // "--itens --rps" fails in ParseCount rather than as an unknown option.
            const std::string& v = args[++i];
            uint64_t n = 0;
            if (!ParseCount(v, &n))
                return Status::InvalidArgument("Valor inválido para " + a + ": " + v);
            // For --historico the floor is 1, so 0 cannot be given, because DemoOptions reads 0 as
            // "keep the derived size". Every upper bound fits in uint32_t, so the casts below keep
            // n intact.
            const uint64_t lo = a == "--clientes" ? kMinDemoCustomers : a == "--itens" ? kMinDemoItems : 1;
            const uint64_t hi = a == "--clientes" ? kMaxDemoCustomers
                                : a == "--itens"  ? kMaxDemoItems
                                                  : kMaxDemoHistory;
            if (n < lo || n > hi)
                return Status::InvalidArgument("O valor de " + a + " deve estar entre " + std::to_string(lo) +
                                               " e " + std::to_string(hi));
            if (a == "--clientes")
                options->customers = static_cast<uint32_t>(n);
            else if (a == "--itens")
                options->items = static_cast<uint32_t>(n);
            else
                options->history_movements = n;
            continue;
        }
        if (a == "--rps" || a == "--semente") {
            if (i + 1 == args.size()) return Status::InvalidArgument("Falta o valor de " + a);
            const std::string& v = args[++i];
            uint64_t n = 0;
            if (!ParseCount(v, &n))
                return Status::InvalidArgument("Valor inválido para " + a + ": " + v);
            if (a == "--rps") {
                if (n == 0 || n > kMaxDemoRps)
                    return Status::InvalidArgument("O número de RPS deve estar entre 1 e " +
                                                   std::to_string(kMaxDemoRps));
                options->rps = n;
            } else {
                // Any uint64_t is accepted as a seed, zero included.
                options->seed = n;
            }
            continue;
        }
        // A lone "-" does not count as an option and is taken as the folder name.
        if (a.size() > 1 && a[0] == '-') return Status::InvalidArgument("Opção desconhecida: " + a);
        if (have_folder)
            return Status::InvalidArgument("Informe uma única pasta (recebi também " + a + ")");
        options->folder = a;
        have_folder = true;
    }
    if (!have_folder) return Status::InvalidArgument("Informe a pasta da empresa de demonstração");
    return Status::OK();
}

}  // namespace zv
