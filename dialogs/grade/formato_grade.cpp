/*
 * Turns cell values into Brazilian display text. Dates use fixed patterns. FormataNumero picks a
 * ';' section by sign, and AplicaSecao cuts it at the placeholders into prefix, digits and suffix.
 * It prints with the most decimals asked for, trims back to the required ones and adds thousands
 * points.
 */
#include "dialogs/grade/formato_grade.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace zv {

namespace {

bool Marcador(QChar c) { return c == '0' || c == '#' || c == ',' || c == '.'; }

// 1234567 -> "1.234.567"
QString AgrupaMilhares(const QString& inteiros) {
    QString saida;
    const int n = inteiros.size();
    for (int i = 0; i < n; ++i) {
        // A point goes before each digit that starts a trailing run whose length is a multiple of
        // three: for "1234567" (n = 7) that is i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0) saida += '.';
        saida += inteiros[i];
    }
    return saida;
}

QString AplicaSecao(double valor_absoluto, const QString& secao) {
    int inicio = 0;
    while (inicio < secao.size() && !Marcador(secao[inicio])) ++inicio;
    int fim = secao.size();
    while (fim > inicio && !Marcador(secao[fim - 1])) --fim;
    const QString prefixo = secao.left(inicio);
    const QString sufixo = secao.mid(fim);
    const QString digitos = secao.mid(inicio, fim - inicio);
    // A section with no placeholder at all comes back as its own text, whatever the value.
    if (digitos.isEmpty()) return prefixo + sufixo;

    const bool milhares = digitos.contains(',');
    const int ponto = digitos.indexOf('.');
    int min_dec = 0, max_dec = 0;
    if (ponto >= 0) {
        for (int i = ponto + 1; i < digitos.size(); ++i) {
            if (digitos[i] == '0') { ++min_dec; ++max_dec; }
            else if (digitos[i] == '#') ++max_dec;
        }
    }
    // QString::number always writes '.', so the split below looks for it; "0.0#" on 2.5 prints
    // "2.50", the trim leaves "5", giving "2,5".
    QString texto = QString::number(valor_absoluto, 'f', max_dec);
    QString inteiros = texto, decimais;
    if (const int p = texto.indexOf('.'); p >= 0) {
        inteiros = texto.left(p);
        decimais = texto.mid(p + 1);
    }
    while (decimais.size() > min_dec && decimais.endsWith('0')) decimais.chop(1);
    // "#,##0" shows 0 as "0"; a format with no "0" before the point drops it.
    const QString parte_inteira = ponto >= 0 ? digitos.left(ponto) : digitos;
    // With "#.00", 0.5 thus shows as ",50".
    if (inteiros == "0" && !parte_inteira.contains('0')) inteiros.clear();
    if (milhares) inteiros = AgrupaMilhares(inteiros);
    QString numero = inteiros;
    if (!decimais.isEmpty()) numero += ',' + decimais;
    return prefixo + numero + sufixo;
}

}  // namespace

QString FormataNumero(double valor, const QString& formato) {
    if (formato.isEmpty()) {
        // Whole values below 1e15 print through qint64, so no exponent or ".0" appears; the rest
        // use 15 significant digits.
        if (valor == std::floor(valor) && std::fabs(valor) < 1e15)
            return QString::number(static_cast<qint64>(valor));
        return QString::number(valor, 'g', 15).replace('.', ',');
    }
    const QStringList secoes = formato.split(';');
    if (valor < 0) {
        // The negative section receives the absolute value, so it must carry its own sign.
        if (secoes.size() > 1 && !secoes[1].isEmpty()) return AplicaSecao(-valor, secoes[1]);
        const QString texto = AplicaSecao(-valor, secoes[0]);
        // "-0,00" is shown as "0,00".
        if (!texto.contains(QRegularExpression("[1-9]"))) return texto;
        return '-' + texto;
    }
    return AplicaSecao(valor, secoes[0]);
}

QString FormataValor(const QVariant& valor, const QString& formato) {
    if (!valor.isValid() || valor.isNull()) return QString();
    switch (valor.metaType().id()) {
        case QMetaType::QDate:
            return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return FormataNumero(valor.toDouble(), formato);
        default:
            return valor.toString();
    }
}

}  // namespace zv
