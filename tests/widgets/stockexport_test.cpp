// The stock and log as they leave the program: the calendar's event on the day to buy by, read
// back with libical (its date, summary, reminder and a UID of its own that a second export
// keeps), and the printed page's stock and buy-by rows and tick boxes, read back with pdftotext
// -bbox: every word inside the margins and clear of every other.
#include "course/course.h"
#include "export/writers.h"
#include "plan/frmmain.h"
#include "stock/stockpart.h"
#include "support/readback.h"

#include <QTemporaryDir>
#include <QtTest>

#include <libical/ical.h>

#include <memory>

using namespace tablion;
using namespace tablion::exporting;

namespace {

QDate iso(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

struct Event {
    QDate date, end;
    QString summary, uid;
    int alarms = 0;
};

QList<Event> eventsOf(const QByteArray& bytes) {
    QList<Event> events;
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    if (!root) return events;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        Event ev;
        const icaltimetype start = icalcomponent_get_dtstart(e);
        if (start.is_date) ev.date = QDate(start.year, start.month, start.day);
        const icaltimetype end = icalcomponent_get_dtend(e);
        if (end.is_date) ev.end = QDate(end.year, end.month, end.day);
        ev.summary = QString::fromUtf8(icalcomponent_get_summary(e));
        ev.uid = QString::fromUtf8(icalcomponent_get_uid(e));
        ev.alarms = icalcomponent_count_components(e, ICAL_VALARM_COMPONENT);
        events << ev;
    }
    icalcomponent_free(root);
    return events;
}

using Word = test::PdfWord;

// The words of a PDF's first page with their boxes.
QList<Word> wordsOf(const QString& pdf) {
    return test::pdfText(pdf).pages.value(0);
}

} // namespace

class StockExportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void buyEvent();
    void noBuyEvent_data();
    void noBuyEvent();
    void page();

private:
    StockPart& stock() { return StockPart::of(*main_); }

    std::unique_ptr<FrmMain> main_;
    std::unique_ptr<QTemporaryDir> tmp_;
};

// 30 days of a tablet each, packs of 10, from Monday 4 January 2027; 19 tablets in hand.
void StockExportTest::init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    main_ = std::make_unique<FrmMain>(QLocale(QLocale::Russian, QLocale::Russia));
    main_->open();
    for (int i = 0; i < 30; ++i)
        main_->t[i]->userEdit("1", 1);
    main_->ktab.userEdit("10", 2);
    main_->cen.userEdit("100", 3);
    courseOf(*main_).setToday(iso("2027-01-06"));
    courseOf(*main_).setStart(iso("2027-01-04"));
    stock().setStock(19);
}

void StockExportTest::buyEvent() {
    Options options;
    options.remind = QTime(9, 30);
    const std::optional<QByteArray> bytes = icsOf(sheetOf(*main_), options);
    QVERIFY(bytes);
    const QList<Event> events = eventsOf(*bytes);
    QCOMPARE(events.size(), 31);
    const Event& buy = events.last();
    QCOMPARE(buy.summary, QStringLiteral("Таблион: купить 2 уп."));
    QCOMPARE(buy.date, iso("2027-01-19"));
    QCOMPARE(buy.end, iso("2027-01-20"));
    QCOMPARE(buy.alarms, 1);
    QCOMPARE(buy.uid, QStringLiteral("tablion-%1-buy@tablion").arg(main_->planId()));
    for (int k = 0; k < 30; ++k)
        QVERIFY(events[k].uid != buy.uid);
    // Its UID stays when the stock, and with it the day, changes.
    stock().setStock(12);
    const QList<Event> again = eventsOf(*icsOf(sheetOf(*main_), {}));
    QCOMPARE(again.last().uid, buy.uid);
    QCOMPARE(again.last().date, iso("2027-01-12"));
    QCOMPARE(again.last().alarms, 0);
}

void StockExportTest::noBuyEvent_data() {
    QTest::addColumn<double>("stock"); // negative: none given
    QTest::newRow("no stock") << -1.0;
    QTest::newRow("enough for the course") << 30.0;
}

void StockExportTest::noBuyEvent() {
    QFETCH(double, stock);
    this->stock().setStock(stock < 0 ? std::nullopt : std::optional(stock));
    const QList<Event> events = eventsOf(*icsOf(sheetOf(*main_), {}));
    QCOMPARE(events.size(), 30);
    for (const Event& e : events)
        QVERIFY(!e.summary.contains(QStringLiteral("купить")));
}

void StockExportTest::page() {
    QVERIFY(stock().mark(0, stock::Mark::Taken));
    QVERIFY(stock().mark(1, stock::Mark::Missed));
    const QString path = tmp_->filePath("page.pdf");
    QVERIFY(exportTo(Kind::Pdf, sheetOf(*main_), path));
    const QList<Word> words = wordsOf(path);
    QVERIFY(words.size() > 100);
    const double margin = 15 / 25.4 * 72 - 0.5;
    const QRectF inside(margin, margin, 595 - 2 * margin, 842 - 2 * margin);
    QStringList all;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word& a = words[i];
        all << a.text;
        QVERIFY2(inside.contains(a.box), qPrintable(a.text));
        for (qsizetype j = i + 1; j < words.size(); ++j)
            QVERIFY2(!a.box.adjusted(0.1, 0.1, -0.1, -0.1).intersects(words[j].box),
                     qPrintable(a.text + " / " + words[j].text));
    }
    // A label's figure: the last word on its line in its half of the page.
    const auto figureOf = [&words](const QString& label) {
        for (const Word& w : words) {
            if (w.text != label) continue;
            const bool left = w.box.left() < 595 / 2.0;
            const Word* last = &w;
            for (const Word& f : words)
                if ((f.box.left() < 595 / 2.0) == left &&
                    qAbs(f.box.center().y() - w.box.center().y()) < 2 &&
                    f.box.left() > last->box.left())
                    last = &f;
            return last->text;
        }
        return QString();
    };
    QCOMPARE(figureOf(QStringLiteral("наличии")), QStringLiteral("19"));
    // The missed day keeps its tablet: the stock lasts to the 23rd, the day to buy is the 20th.
    QCOMPARE(figureOf(QStringLiteral("Купить")), QStringLiteral("20.01.2027"));
    // The packs count the stock: 11 tablets to buy, two packs of 10.
    QCOMPARE(figureOf(QStringLiteral("Упаковок")), QStringLiteral("2"));
}

QTEST_MAIN(StockExportTest)
#include "stockexport_test.moc"
