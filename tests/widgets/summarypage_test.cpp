// The printed course of several preparations, read back from its PDF with pdftotext -bbox: a
// page for each preparation, named, then the summary page with the 56 days, a column for each
// and the day's total, each one's packs and cost and the cost of all. With the longest names and
// the longest figures every word stays inside the margins and apart from every other; a course
// of one is its one page, as ever.
#include "course/calendar.h"
#include "course/course.h"
#include "export/sheet.h"
#include "export/ui/exportcommands.h"
#include "export/writers.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"
#include "support/files.h"
#include "support/readback.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace tablion;

namespace {

using Word = test::PdfWord;
using Words = QList<Word>;

// The words of every page of a PDF with their boxes, in points; the page size of the first.
QList<Words> pagesOf(const QString& pdf, QSizeF* size) {
    test::PdfText text = test::pdfText(pdf);
    *size = text.page;
    return text.pages;
}

// The words of a page in lines: those whose middles lie within a point of one another, left to
// right, joined without blanks (a group separator is a blank too).
QStringList linesOf(const Words& words) {
    std::multimap<double, const Word*> byMiddle;
    for (const Word& w : words)
        byMiddle.emplace(w.box.center().y(), &w);
    QStringList lines;
    std::vector<const Word*> line;
    double at = -100;
    auto flush = [&] {
        std::sort(line.begin(), line.end(),
                  [](const Word* a, const Word* b) { return a->box.left() < b->box.left(); });
        QString text;
        for (const Word* w : line)
            text += w->text;
        if (!line.empty()) lines << text.remove(QChar(0x00A0));
        line.clear();
    };
    for (const auto& [middle, w] : byMiddle) {
        if (middle - at > 1) flush();
        at = middle;
        line.push_back(w);
    }
    flush();
    return lines;
}

// Names of 24 characters, the longest a preparation has: in words, in one word of the widest
// letters, in Latin capitals.
QString longName(int k) {
    static const char* const starts[] = {"Омега-3 жирные кислоты", "Ш",     "Витамин D3 и K2", "W",
                                         "Магний хелат с B6",      "Железо"};
    return QString::fromUtf8(starts[k]).leftJustified(24, k == 3 ? u'W' : u'Ш');
}

} // namespace

class SummaryPageTest : public QObject {
    Q_OBJECT
private slots:
    void pagesStayInsideAndApart_data();
    void pagesStayInsideAndApart();
};

void SummaryPageTest::pagesStayInsideAndApart_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("dated");
    QTest::newRow("one") << 1 << true;
    QTest::newRow("two, dated") << 2 << true;
    QTest::newRow("six, dated") << 6 << true;
    QTest::newRow("six, undated") << 6 << false;
}

void SummaryPageTest::pagesStayInsideAndApart() {
    QFETCH(int, count);
    QFETCH(bool, dated);
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
             "pdftotext is missing: bash tools/deps.sh test");
    QTemporaryDir tmp;
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    if (dated) courseOf(main).setStart(QDate(2027, 12, 27));
    Preparations& course = *preparationsOf(main);
    // Preparation k takes 90 + k tablets every day, one a pack, at the longest price and rate:
    // the longest figures, each preparation's its own.
    for (int k = 0; k < count; ++k) {
        QCOMPARE(longName(k).size(), 24);
        if (count > 1)
            QVERIFY(k == 0 ? course.rename(0, longName(0)).ok() : course.add(longName(k)).ok());
        const QString day = QString::number(90 + k);
        for (auto& cell : main.t)
            cell->userEdit(day, 2);
        main.cen.userEdit("999999", 6);
        main.ktab.userEdit("1", 1);
        if (k == 0) main.ku.userEdit("999999", 6);
    }
    const exporting::Sheet sheet = exporting::sheetOf(main);
    const QString path = tmp.filePath("course.pdf");
    QVERIFY(exporting::exportTo(exporting::Kind::Pdf, sheet, path));

    QSizeF size;
    const QList<Words> pages = pagesOf(path, &size);
    QCOMPARE(size, QSizeF(595, 842));
    // A page for each preparation, and the summary after them.
    QCOMPARE(pages.size(), count == 1 ? 1 : count + 1);
    const double margin = 15 / 25.4 * 72 - 0.5;
    const QRectF inside(margin, margin, 595 - 2 * margin, 842 - 2 * margin);
    for (qsizetype n = 0; n < pages.size(); ++n) {
        const Words& words = pages[n];
        QVERIFY(words.size() > 150);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const Word& a = words[i];
            QVERIFY2(inside.contains(a.box),
                     qPrintable(QString("page %1: %2").arg(n + 1).arg(a.text)));
            for (qsizetype j = i + 1; j < words.size(); ++j) {
                const Word& b = words[j];
                QVERIFY2(!a.box.adjusted(0.1, 0.1, -0.1, -0.1).intersects(b.box),
                         qPrintable(QString("page %1: %2 / %3").arg(n + 1).arg(a.text, b.text)));
            }
        }
        const QStringList lines = linesOf(words);
        // Each preparation's page is named; a course of one's is not.
        if (n < count) QCOMPARE(lines.filter("Препарат:").size(), count == 1 ? 0 : 1);
    }
    // The printer prints the same pages.
    const QString printed = tmp.filePath("printed.pdf");
    QVERIFY(exporting::printToPdf(sheet, printed));
    QCOMPARE(pagesOf(printed, &size).size(), pages.size());
    if (count == 1) return;

    // The summary: the days, and each preparation's total, packs, tablets a pack, tablets left
    // and cost on one line, then the cost of all.
    const QStringList lines = linesOf(pages.last());
    // The first day and the last, each with every preparation's tablets and the day's total.
    for (const int day : {0, 55}) {
        QString row = QString::number(day + 1) + exporting::weekdayShort(day % 7);
        if (dated) row += course::fullDate(sheet.date(day));
        double total = 0;
        for (const exporting::Sheet::Preparation& p : sheet.preparations) {
            row += sheet.num(p.values[size_t(day)]);
            total += p.values[size_t(day)];
        }
        row += sheet.num(total);
        QVERIFY2(lines.contains(row), qPrintable(row + "\n" + lines.join("\n")));
    }
    double all = 0;
    for (const exporting::Sheet::Preparation& p : sheet.preparations) {
        const QString figures = sheet.num(p.total) + p.packs + "1" + "0" +
                                sheet.money(p.packsCostValue).remove(QChar(0x00A0));
        QVERIFY2(lines.filter(figures).size() == 1, qPrintable(figures));
        QCOMPARE(p.packs, QString::number(56 * (90 + &p - sheet.preparations.data())));
        all += p.packsCostValue;
    }
    const QString total = "Всепрепараты" +
                          sheet.num(56.0 * (90 * count + count * (count - 1) / 2)) +
                          sheet.money(all).remove(QChar(0x00A0));
    QVERIFY2(lines.contains(total), qPrintable(total + "\n" + lines.join("\n")));
}

QTEST_MAIN(SummaryPageTest)
#include "summarypage_test.moc"
