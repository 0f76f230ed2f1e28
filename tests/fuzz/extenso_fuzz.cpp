// Fuzz target: the amount in words for any double (NaN, infinities,
// negative zero, subnormals, the edges of the accepted range) and for any
// letter case and currency names.
//
// Input: 8 bytes of a double (little-endian), then optionally one byte for
// the letter case and the singular and plural currency names separated by
// a NUL byte.
//
// Properties: an amount is refused with a message, or gives words that
// never are empty, name the currency, and are in the letter case asked
// for; TValorPorExtenso keeps its amount and text on a refusal.
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "printing/eEstenso.h"
#include "printing/extenso.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zv;
    if (size < sizeof(double)) return 0;
    double valor;
    std::memcpy(&valor, data, sizeof valor);
    std::string_view rest = fuzz::AsView(data + sizeof valor, size - sizeof valor);
    TTipoTexto tipo = ttMaiuscula;
    QString singular = QStringLiteral("REAL"), plural = QStringLiteral("REAIS");
    if (!rest.empty()) {
        tipo = (rest[0] & 1) ? ttMinuscula : ttMaiuscula;
        std::string_view s, p;
        fuzz::SplitAt(rest.substr(1), std::string_view("\0", 1), &s, &p);
        singular = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
        plural = QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size()));
    }

    std::int64_t centavos = -1;
    Status st = CentavosDoValor(valor, &centavos);
    if (!st.ok()) {
        fuzz::Check(!st.message().empty(), "recusa sem mensagem");
        fuzz::Check(centavos == -1, "centavos escritos numa recusa");
        fuzz::Check(std::isnan(valor) || valor < 0 || valor >= 999999999999.99,
                    "valor dentro da faixa recusado");
    } else {
        fuzz::Check(centavos >= 0 && centavos <= kMaxCentavosPorExtenso, "centavos fora da faixa");
        const QString texto = ExtensoDeCentavos(centavos, singular, plural, tipo);
        fuzz::Check(!texto.isEmpty(), "extenso vazio");
        fuzz::Check(tipo == ttMinuscula ? texto == texto.toLower() : texto == texto.toUpper(),
                    "extenso fora da caixa pedida");
        const QString moeda = tipo == ttMinuscula ? plural.toLower() : plural.toUpper();
        if (centavos >= 200 && !plural.isEmpty())
            fuzz::Check(texto.contains(moeda), "extenso sem o nome da moeda");
    }
    ExtensoGrupo(static_cast<int>(static_cast<unsigned>(data[0]) | (static_cast<unsigned>(data[1]) << 8)) - 2000);

    TValorPorExtenso extenso;
    extenso.SetMoedaNoSingular(singular);
    extenso.SetMoedaNoPlural(plural);
    extenso.SetTipoDoTexto(tipo);
    (void)extenso.SetValor(12.5);
    const QString antes = extenso.Texto();
    if (!extenso.SetValor(valor).ok()) {
        fuzz::Check(extenso.Valor() == 12.5 && extenso.Texto() == antes, "recusa alterou o valor");
    }
    return 0;
}
