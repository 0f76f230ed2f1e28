#include "printing/report/report_template.h"

namespace zv::report {

namespace {

Status Malformed(const QString& text, const char* why) {
    return Status::InvalidArgument(
        QStringLiteral("Texto do relatório inválido (%1): \"%2\"").arg(QString::fromUtf8(why), text)
            .toStdString());
}

}  // namespace

Status ParseTemplate(const QString& text, std::vector<TemplatePiece>* pieces) {
    std::vector<TemplatePiece> out;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        const int close = text.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0) return Malformed(text, "colchete sem fechamento");
        QString inner = text.mid(i + 1, close - i - 1).trimmed();
        i = close + 1;

        TemplatePiece piece;
        const int bar = inner.lastIndexOf(QLatin1Char('|'));
        if (bar >= 0) {
            const QString f = inner.mid(bar + 1).trimmed().toUpper();
            inner = inner.left(bar).trimmed();
            if (f == QLatin1String("N")) piece.format = Format::kNumber;
            else if (f == QLatin1String("M")) piece.format = Format::kMoney;
            else if (f == QLatin1String("D")) piece.format = Format::kDate;
            else return Malformed(text, "formato desconhecido");
        }
        if (inner.startsWith(QLatin1Char('#'))) {
            const int colon = inner.indexOf(QLatin1Char(':'));
            const QString word = inner.mid(1, colon < 0 ? -1 : colon - 1).trimmed().toUpper();
            const QString arg = colon < 0 ? QString() : inner.mid(colon + 1).trimmed();
            using K = TemplatePiece::Kind;
            const struct {
                const char* word;
                K kind;
                bool needs_arg;
            } kWords[] = {{"VALUE", K::kValue, true}, {"SUM", K::kSum, true},
                          {"COUNT", K::kCount, false}, {"PAGE", K::kPage, false},
                          {"PAGES", K::kPages, false}, {"TODAY", K::kToday, false},
                          {"LINE", K::kLine, false},  {"FIRST", K::kFirst, true}};
            bool known = false;
            for (const auto& w : kWords) {
                if (word != QLatin1String(w.word)) continue;
                if (w.needs_arg != !arg.isEmpty()) return Malformed(text, "argumento");
                piece.kind = w.kind;
                piece.text = arg;
                known = true;
            }
            if (!known) return Malformed(text, "palavra desconhecida");
        } else {
            if (inner.isEmpty()) return Malformed(text, "nome vazio");
            piece.kind = TemplatePiece::Kind::kField;
            piece.text = inner;
        }
        if (!literal.isEmpty()) {
            out.push_back(TemplatePiece{TemplatePiece::Kind::kLiteral, literal, std::nullopt});
            literal.clear();
        }
        out.push_back(std::move(piece));
    }
    if (!literal.isEmpty()) {
        out.push_back(TemplatePiece{TemplatePiece::Kind::kLiteral, literal, std::nullopt});
    }
    *pieces = std::move(out);
    return Status::OK();
}

}  // namespace zv::report
