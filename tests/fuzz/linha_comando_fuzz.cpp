// Fuzz target: the command line as the program reads it at start-up: the
// six positional parameters, the start mode, the drive, INI and logo paths
// taken from the program path and the company folder, and the print
// statements that the parameters of the print-and-end mode go into.
//
// Input: the arguments separated by NUL bytes; the first is the program
// path (what ZAVEROVOD_PROGRAMA or the system gives), as main() gets them
// (local 8-bit text).
//
// Properties: the drive and path prefixes are prefixes of whole characters;
// a parameter either is refused with a message or gives a statement the SQL
// parser accepts, holding the record numbers as typed digits only (nothing
// from the command line can leave its place in the statement).
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/inicio.h"
#include "app/linha_comando.h"
#include "data/sql/parser/parser.h"
#include "data/sql/sql_error.h"
#include "printing/instrucoes_notas.h"
#include "tests/fuzz/fuzz_util.h"

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool WholeUtf8Prefix(const std::string& whole, const std::string& prefix) {
    if (!StartsWith(whole, prefix)) return false;
    return prefix.size() == whole.size() ||
           (static_cast<unsigned char>(whole[prefix.size()]) & 0xC0) != 0x80;
}

void CheckStatement(const zv::Status& s, const std::string& sql) {
    if (!s.ok()) {
        zv::fuzz::Check(!s.message().empty(), "recusa sem mensagem");
        return;
    }
    try {
        (void)zv::sql::ParseSelect(sql);
    } catch (const zv::sql::SqlError& e) {
        std::fprintf(stderr, "%s\n%s\n", sql.c_str(), e.status.message().c_str());
        zv::fuzz::Check(false, "instrução da linha de comando recusada pelo analisador");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zv;
    std::string_view rest = fuzz::AsView(data, size);
    QStringList args;
    for (int i = 0; i < 10; ++i) {
        std::string_view arg, after;
        bool more = fuzz::SplitAt(rest, std::string_view("\0", 1), &arg, &after);
        args << QString::fromLocal8Bit(arg.data(), static_cast<qsizetype>(arg.size()));
        if (!more) break;
        rest = after;
    }

    const std::string programa = args[0].toStdString();
    const std::array<std::string, 6> p = ParametrosLinhaComando(args);
    for (size_t i = 0; i < p.size(); ++i)
        fuzz::Check(p[i] == (static_cast<qsizetype>(i + 1) < args.size() ? args[static_cast<qsizetype>(i + 1)].toStdString() : std::string()),
                    "parâmetro diferente do argumento");

    const ModoInicio modo = DecideModoInicio(p[0], p[1]);
    fuzz::Check(modo == ModoInicio::kInterativoIni || !p[0].empty(), "modo com pasta vazia");
    fuzz::Check(WholeUtf8Prefix(programa, UnidadePrograma(programa)), "unidade não é prefixo do programa");
    const std::string ini = CaminhoIni(programa);
    fuzz::Check(ini.size() >= 10 && ini.compare(ini.size() - 10, 10, "QZTAVU.ini") == 0,
                "caminho do INI sem QZTAVU.ini");
    fuzz::Check(WholeUtf8Prefix(programa, ini.substr(0, ini.size() - 10)), "INI fora da pasta do programa");
    const std::string pasta = UnidadePrograma(programa) + p[0];
    const std::string logo = CaminhoLogo(pasta);
    fuzz::Check(WholeUtf8Prefix(pasta, logo.substr(0, logo.size() - 18)), "logo fora da unidade da pasta");

    // Step 8: parameter 2 (or 2 to 4) as the printing window takes them.
    EstadoNotasServicos e;
    e.pesquisa = EstadoNotasServicos::kNumero;
    e.numero = p[1];
    std::string sql;
    Status s = SqlRelNotaServico(e, p, "SINF019", &sql);
    CheckStatement(s, sql);
    if (s.ok()) {
        std::string digits;
        if (NumeroInteiroDigitado(ImpressaoIntervalo(p) ? p[1] : e.numero, "n", &digits).ok())
            fuzz::Check(sql.find("cast( " + digits + " as") != std::string::npos,
                        "número digitado fora da instrução");
    }
    s = SqlFormContinuo(e, p, &sql);
    CheckStatement(s, sql);
    return 0;
}
