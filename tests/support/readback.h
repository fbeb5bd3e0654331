// What the tests share to read back a file the program wrote with the tools others read it with:
// the words of a PDF with their boxes as pdftotext -bbox finds them, and the Python that
// python3-openpyxl installs into.
#pragma once

#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tablion::test {

struct PdfWord {
    QRectF box; // in points, from the page's top left corner
    QString text;
};

struct PdfText {
    QSizeF page; // the first page's size, in points
    QList<QList<PdfWord>> pages;
};

// The words of every page of pdf; nothing when pdftotext fails.
inline PdfText pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    PdfText result;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return result;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                                         R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    if (const QRegularExpressionMatch m = page.match(html); m.hasMatch())
        result.page = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    for (const QString& text : html.split(QStringLiteral("<page ")).mid(1)) {
        QList<PdfWord> words;
        for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            words << PdfWord{QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                             m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&"))};
        }
        result.pages << words;
    }
    return result;
}

// The Debian Python, where python3-openpyxl installs; another python3 on the path may lack it.
inline QString python() {
    for (const QString& p :
         {QString("/usr/bin/python3"), QStandardPaths::findExecutable("python3")})
        if (!p.isEmpty() && QFileInfo(p).isExecutable()) return p;
    return {};
}

} // namespace tablion::test
