#include "printing/report/report_text.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace zv::report {

namespace {

constexpr double kMeasureDpi = 1200.0;

// A paint device whose only use is to tell the fonts its resolution.
const QImage& MeasureDevice() {
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return image;
}

double PxToMm(double px) { return px * 25.4 / kMeasureDpi; }
double MmToPx(double mm) { return mm * kMeasureDpi / 25.4; }

}  // namespace

QString ResolveFamily(const QString& family) {
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 &&
        !QFontDatabase::hasFamily(family) &&
        QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"))) {
        return QStringLiteral("Liberation Sans");
    }
    return family;
}

QFont MakeFont(const FontSpec& spec) {
    QFont font(ResolveFamily(spec.family));
    font.setPointSizeF(spec.size_pt > 0 ? spec.size_pt : 10);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

double LineHeightMm(const FontSpec& spec) {
    return PxToMm(QFontMetricsF(MakeFont(spec), &MeasureDevice()).lineSpacing());
}

double TextWidthMm(const QString& text, const FontSpec& spec) {
    return PxToMm(QFontMetricsF(MakeFont(spec), &MeasureDevice()).horizontalAdvance(text));
}

QStringList BreakLines(const QString& text, const FontSpec& spec, double width_mm, bool wrap) {
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    if (!wrap || width_mm <= 0) return paragraphs;

    const QFont font = MakeFont(spec);
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, const_cast<QImage*>(&MeasureDevice()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(MmToPx(width_mm));
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // Spaces where a line was broken are not printed; leading ones
            // of the paragraph are.
            if (i + 1 < layout.lineCount()) {
                while (piece.endsWith(QLatin1Char(' '))) piece.chop(1);
            }
            lines << piece;
        }
    }
    return lines;
}

}  // namespace zv::report
