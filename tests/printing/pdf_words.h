// Words of a PDF with their places in millimetres, as pdftotext -bbox
// reports them.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <vector>

namespace zv::test {

inline constexpr double kPtPerMm = 72.0 / 25.4;

struct Word {
    QString text;
    QRectF rect_mm;  // from the page's top-left corner
    int page;
};

// Words of `pdf` with their boxes, as pdftotext -bbox reports them.
// Returns false (and the test skips) when pdftotext is not installed.
inline bool ReadWords(const QString& pdf, std::vector<Word>* words) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) return false;
    const QString html = pdf + ".html";
    QProcess proc;
    proc.start(tool, {"-bbox", pdf, html});
    EXPECT_TRUE(proc.waitForFinished(30000));
    EXPECT_EQ(proc.exitCode(), 0);
    QFile f(html);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    int page = -1;
    static const QRegularExpression re(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        const double x0 = m.captured(1).toDouble() / kPtPerMm, y0 = m.captured(2).toDouble() / kPtPerMm;
        const double x1 = m.captured(3).toDouble() / kPtPerMm, y1 = m.captured(4).toDouble() / kPtPerMm;
        words->push_back(Word{m.captured(5), QRectF(QPointF(x0, y0), QPointF(x1, y1)), page});
    }
    return true;
}

inline const Word* Find(const std::vector<Word>& words, const QString& text, int page = 0) {
    for (const Word& w : words)
        if (w.text == text && w.page == page) return &w;
    return nullptr;
}

}  // namespace zv::test
