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
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) != 0) return family;
    // Asked once per process: every font of every band comes here, and each
    // question went through fontconfig's substitution rules (half of the
    // processor time of printing one RPS). The program adds no font files
    // while it runs.
    static const bool use_liberation = !QFontDatabase::hasFamily(QStringLiteral("Arial")) &&
                                       QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"));
    return use_liberation ? QStringLiteral("Liberation Sans") : family;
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

namespace {

// Lines of one paragraph laid out with `mode`.
QStringList LayoutLines(const QString& paragraph, const QFont& font, double width_mm,
                        QTextOption::WrapMode mode) {
    QTextLayout layout(paragraph, font, const_cast<QImage*>(&MeasureDevice()));
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(MmToPx(width_mm));
    }
    layout.endLayout();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString piece = paragraph.mid(line.textStart(), line.textLength());
        // Spaces where a line was broken are not printed; leading ones of the
        // paragraph are.
        if (i + 1 < layout.lineCount()) {
            while (piece.endsWith(QLatin1Char(' '))) piece.chop(1);
        }
        lines << piece;
    }
    return lines;
}

}  // namespace

QStringList BreakLines(const QString& text, const FontSpec& spec, double width_mm, bool wrap,
                       double slack_mm) {
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    if (!wrap || width_mm <= 0) return paragraphs;

    const QFont font = MakeFont(spec);
    const QFontMetricsF metrics(font, &MeasureDevice());
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        // A paragraph that fits the whole box on one line (the padding
        // included) is not broken: a caption a little wider than the space
        // inside the padding would otherwise push the lines under it out of
        // the box.
        if (PxToMm(metrics.horizontalAdvance(paragraph)) <= width_mm + slack_mm) {
            lines << paragraph;
            continue;
        }
        for (const QString& line : LayoutLines(paragraph, font, width_mm, QTextOption::WordWrap)) {
            // A word too long even for the slack is cut where it must be.
            if (PxToMm(metrics.horizontalAdvance(line.trimmed())) > width_mm + slack_mm) {
                lines << LayoutLines(line, font, width_mm, QTextOption::WrapAnywhere);
            } else {
                lines << line;
            }
        }
    }
    return lines;
}

}  // namespace zv::report
