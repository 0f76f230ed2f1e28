#include "printing/extenso.h"

#include <cmath>

namespace zv {

namespace {

const char* const kUnidades[20] = {
    "",       "UM",     "DOIS",   "TRES",     "QUATRO", "CINCO",     "SEIS",
    "SETE",   "OITO",   "NOVE",   "DEZ",      "ONZE",   "DOZE",      "TREZE",
    "CATORZE", "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
const char* const kDezenas[10] = {"",         "DEZ",      "VINTE",   "TRINTA",  "QUARENTA",
                                  "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
const char* const kCentenas[10] = {"",           "CENTO",      "DUZENTOS",  "TREZENTOS",
                                   "QUATROCENTOS", "QUINHENTOS", "SEISCENTOS", "SETECENTOS",
                                   "OITOCENTOS", "NOVECENTOS"};

// Words of 0..99.
QString AteNoventaENove(int v) {
    if (v < 20) return QString::fromLatin1(kUnidades[v]);
    QString s = QString::fromLatin1(kDezenas[v / 10]);
    if (v % 10 != 0) s += QStringLiteral(" E ") + QString::fromLatin1(kUnidades[v % 10]);
    return s;
}

}  // namespace

QString ExtensoGrupo(int v) {
    if (v <= 0 || v > 999) return QString();
    if (v < 100) return AteNoventaENove(v);
    if (v == 100) return QStringLiteral("CEM");
    QString s = QString::fromLatin1(kCentenas[v / 100]);
    if (v % 100 != 0) s += QStringLiteral(" E ") + AteNoventaENove(v % 100);
    return s;
}

Status CentavosDoValor(double valor, std::int64_t* centavos) {
    if (std::isnan(valor)) return Status::InvalidArgument("O valor deve ser um número");
    if (valor < 0) return Status::InvalidArgument("O valor deve ser sempre maior ou igual a 0,00");
    const double c = std::round(valor * 100.0);
    if (!(c <= static_cast<double>(kMaxCentavosPorExtenso))) {
        return Status::InvalidArgument("O valor deve ser menor que 1.000.000.000.000,00");
    }
    *centavos = static_cast<std::int64_t>(c);
    return Status::OK();
}

QString ExtensoDeCentavos(std::int64_t centavos, const QString& singular, const QString& plural,
                          TTipoTexto tipo) {
    QString texto;
    if (centavos <= 0 || centavos > kMaxCentavosPorExtenso) {
        texto = QStringLiteral("ZERO ") + plural;
    } else {
        // Everything below is taken from the rounded amount, so that a carry
        // from the cents (0,999 -> 1,00) cannot leave units without currency.
        const std::int64_t inteiro = centavos / 100;
        const int cents = static_cast<int>(centavos % 100);
        const int bilhoes = static_cast<int>(inteiro / 1'000'000'000);
        const int milhoes = static_cast<int>(inteiro / 1'000'000 % 1000);
        const int milhares = static_cast<int>(inteiro / 1000 % 1000);
        const int unidades = static_cast<int>(inteiro % 1000);

        if (inteiro >= 1'000'000'000) {
            texto = ExtensoGrupo(bilhoes) +
                    (bilhoes == 1 ? QStringLiteral(" BILHÃO") : QStringLiteral(" BILHÕES"));
        }
        if (inteiro >= 1'000'000 && milhoes != 0) {
            if (!texto.isEmpty()) texto += QStringLiteral(", ");
            texto += ExtensoGrupo(milhoes) +
                     (milhoes == 1 ? QStringLiteral(" MILHÃO") : QStringLiteral(" MILHÕES"));
        }
        if (inteiro >= 1000 && milhares != 0) {
            if (!texto.isEmpty()) texto += QStringLiteral(", ");
            texto += ExtensoGrupo(milhares) + QStringLiteral(" MIL");
        }
        if (unidades > 0) {
            if (!texto.isEmpty()) texto += QStringLiteral(" E ");
            texto += ExtensoGrupo(unidades);
        }

        if (inteiro == 1) {
            texto += QLatin1Char(' ') + singular;
        } else if (inteiro == 1'000'000 || inteiro == 10'000'000 || inteiro == 100'000'000 ||
                   inteiro == 1'000'000'000) {
            texto += QStringLiteral(" DE ") + plural;
        } else if (inteiro != 0) {
            texto += QLatin1Char(' ') + plural;
        }

        if (cents != 0) {
            if (inteiro > 0) texto += QStringLiteral(" e ");
            texto += ExtensoGrupo(cents) + QLatin1Char(' ') +
                     (cents == 1 ? QStringLiteral("CENTAVO") : QStringLiteral("CENTAVOS"));
            if (inteiro == 0) texto += QStringLiteral(" DE ") + singular;
        }
    }
    return tipo == ttMinuscula ? texto.toLower() : texto.toUpper();
}

}  // namespace zv
