/*
 * Turns a plan's sheet into the bytes of a chosen format and puts them into a file. exportTo leads
 * the way: refusal checks the plan, the kind's row in formats() supplies the function that makes
 * the bytes, and writeFile stores them; a failure at one step is returned as text and the later
 * steps do not run. CSV and PDF are made here, while the calendar and the workbook come from the
 * writers' module. Event summaries and UIDs are built from the sheet alone, so an unchanged plan
 * gives the same ones again.
 */
#include "export/writers.h"

#include "export/page.h"
#include "export/workbook.h"
#include "export/writermodule.h"
#include "files/names.h"
#include "plan/numbertext.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>

#include <cmath>

namespace tablion::exporting {

std::optional<Kind> kindOf(const QString& name) {
    // The match is exact and case-sensitive: "pdf" is found, "PDF" gives nullopt.
    for (const Format& f : formats())
        if (name == f.word) return f.kind;
    return std::nullopt;
}

QString suffixOf(Kind kind) {
    return format(kind).word.toString();
}

QString filterOf(Kind kind) {
    return format(kind).filter.toString();
}

const Format& format(Kind kind) {
    for (const Format& f : formats())
        if (f.kind == kind) return f;
    // A kind without a row would fall back to the first row, PDF, so a new Kind needs its row in
    // formats().
    return formats().front();
}

QString formatWords() {
    QStringList words;
    for (const Format& f : formats())
        words << f.word.toString();
    return words.join(u'|');
}

QString formatKinds() {
    QStringList kinds;
    for (const Format& f : formats())
        kinds << f.fileKind.toString();
    // The last kind is split off to be joined with "или" instead of a comma. takeLast() needs a
    // non-empty list, which formats() provides; with a single format the result is that word
    // alone.
    const QString last = kinds.takeLast();
    if (kinds.isEmpty()) return last;
    return kinds.join(QStringLiteral(", ")) + QStringLiteral(" или ") + last;
}

// ---- The spreadsheet ----

const QLocale& csvLocale() {
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian;
}

QString csvField(const QString& text) {
    // A text a spreadsheet would take for a formula keeps a leading apostrophe, which shows it
    // as text, and is quoted.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    const bool formula = !text.isEmpty() && formulaStarts.contains(text[0]);
    // A comma forces quotes too, though the rows here are split by semicolons; a program that
    // splits at commas then still sees one field.
    if (!formula && !text.contains(u';') && !text.contains(u',') && !text.contains(u'"') &&
        !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    // The apostrophe goes in first, then inner quotes are doubled, then the outer ones are added:
    // =A"1 becomes "'=A""1".
    QString quoted = formula ? u'\'' + text : text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvNumber(double x) {
    return numberText(x, csvLocale());
}

QString csvMoney(double x) {
    return moneyText(x, csvLocale());
}

QByteArray csvOf(const Sheet& s) {
    QString out;
    out.reserve(4096); // a plan of eight weeks takes about two thousand characters
    // Numbers go as they are; the rest is text, quoted as it needs.
    struct Field {
        QString text;
        // Tells row to write the text as it is. csvField would treat a number that starts with a
        // minus as a formula and put an apostrophe before it.
        bool number = false;
    };
    auto text = [](const QString& t) { return Field{t, false}; };
    auto number = [](double x) { return Field{csvNumber(x), true}; };
    // A sum that is infinite or not a number is no figure for a spreadsheet, so it goes through
    // csvField as text.
    auto money = [](double x) { return Field{csvMoney(x), std::isfinite(x)}; };
    // A money box's text is its number when it is one, and the text as typed otherwise.
    auto box = [](const QString& t, bool isMoney) {
        if (const std::optional<double> x = boxNumber(t))
            return Field{isMoney ? csvMoney(*x) : csvNumber(*x), true};
        return Field{t, false};
    };
    // Each row goes straight onto the table, its fields between semicolons.
    auto row = [&out](const QList<Field>& fields) {
        for (qsizetype k = 0; k < fields.size(); ++k) {
            if (k > 0) out += u';';
            const Field& f = fields[k];
            out += f.number ? f.text : csvField(f.text);
        }
        out += QStringLiteral("\r\n");
    };
    // With more than one preparation, a column of tablets for each, headed by its name, and the
    // day's total; the sums and money below are the shown one's, named first.
    QList<Field> head{text("День"), text("Дата"), text("День недели"), text("Неделя")};
    if (s.preparations.empty()) head << text("Таб.");
    for (const Sheet::Preparation& p : s.preparations)
        head << text(p.name);
    if (!s.preparations.empty()) head << text("Всего таб.");
    row(head);
    // i counts days from 0 and courseLastDay() is itself included. For i = 7 the row says day 8,
    // week 2, with the same weekday as day 0.
    for (int i = 0; i <= s.courseLastDay(); ++i) {
        // ISO dates read as dates in a spreadsheet of any language.
        const QDate date = s.date(i);
        // An invalid date leaves an empty field, so the columns after it stay in place.
        QList<Field> fields{number(i + 1),
                            text(date.isValid() ? date.toString(Qt::ISODate) : QString()),
                            text(weekdayName(i % 7)), number(i / 7 + 1)};
        if (s.preparations.empty()) fields << number(s.values[size_t(i)]);
        // The day's total is summed here from the preparations' values, so it agrees with the
        // columns beside it.
        double day = 0;
        for (const Sheet::Preparation& p : s.preparations) {
            fields << number(p.values[size_t(i)]);
            day += p.values[size_t(i)];
        }
        if (!s.preparations.empty()) fields << number(day);
        row(fields);
    }
    out += QStringLiteral("\r\n");
    if (!s.shownName.isEmpty()) row({text("Препарат"), text(s.shownName)});
    // All weekCount weeks get a row, even when the course's last day falls earlier, so the block
    // below the days keeps its shape.
    for (int w = 0; w < weekCount; ++w)
        row({text(QStringLiteral("%1-я неделя").arg(w + 1)), number(s.weekValues[size_t(w)])});
    row({text("Всего таб."), number(s.totalValue)});
    row({text(moneyCaption::price.toString()), box(s.price, true)});
    row({text(moneyCaption::perPack.toString()), box(s.packSize, false)});
    row({text(moneyCaption::rate.toString()), box(s.rate, false)});
    row({text("Стоимость курса"), money(s.costValue)});
    // The pack rows appear only when packs holds text. When packsCost is empty its row stays with
    // an empty field, and packsCostValue is not written.
    if (!s.packs.isEmpty()) {
        row({text("Упаковок купить"), number(s.packCount)});
        row({text("Останется таб."), number(s.leftoverValue)});
        row({text("Стоимость упаковок"),
             s.packsCost.isEmpty() ? text(QString()) : money(s.packsCostValue)});
    }
    // The byte-order mark goes in as raw bytes before the encoded text; spreadsheets recognise
    // UTF-8 by it.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

// ---- The calendar ----

QString eventSummary(const Sheet& s, int day) {
    // A course of several: every preparation of the day, by name.
    if (!s.preparations.empty()) {
        QStringList parts;
        // Preparations without tablets that day are left out. A day with none at all would leave
        // just the prefix, so the day passed should hold tablets.
        for (const Sheet::Preparation& p : s.preparations)
            if (p.values[size_t(day)] != 0) parts << p.name + u' ' + s.num(p.values[size_t(day)]);
        return QStringLiteral("Таблион: ") + parts.join(QStringLiteral(", "));
    }
    return QStringLiteral("Таблион: %1 таб.").arg(s.num(s.values[size_t(day)]));
}

QString eventUid(const Sheet& s, int day) {
    // Counted from 1 and padded to two digits: day 0 gives "01", day 55 gives "56".
    const QString day2 = QStringLiteral("%1").arg(day + 1, 2, 10, QChar(u'0'));
    if (!s.planId.isEmpty()) return QStringLiteral("tablion-%1-day%2@tablion").arg(s.planId, day2);
    // Without a plan id the UID hangs on the start Monday, so moving the start gives the events
    // new UIDs instead of moving them.
    const QDate monday = s.startMonday.value_or(QDate());
    return QStringLiteral("tablion-%1-day%2@tablion").arg(monday.toString("yyyyMMdd"), day2);
}

bool calendarHolds(const QDate& date) {
    // Both ends are included: the last day of lastCalendarYear is held, the next one is not.
    return date >= QDate(1, 1, 1) && date <= QDate(lastCalendarYear, 12, 31);
}

QString buyEventSummary(const Sheet& s) {
    return QStringLiteral("Таблион: купить %1 уп.").arg(s.buyPacks);
}

QString buyEventUid(const Sheet& s) {
    if (!s.planId.isEmpty()) return QStringLiteral("tablion-%1-buy@tablion").arg(s.planId);
    const QDate monday = s.startMonday.value_or(QDate());
    return QStringLiteral("tablion-%1-buy@tablion").arg(monday.toString("yyyyMMdd"));
}

QString buyEventSummary(const Sheet& s, int preparation) {
    const Sheet::Preparation& p = s.preparations[size_t(preparation)];
    // The name is filled in last, because a later arg() would search it for place markers such as
    // "%1".
    return QStringLiteral("Таблион: купить %1 уп. — %2").arg(p.buyPacks).arg(p.name);
}

QString buyEventUid(const Sheet& s, int preparation) {
    QString uid = buyEventUid(s);
    // The number goes in before "@": preparation 1 turns "-buy@" into "-buy2@". Preparation 0
    // keeps the plain UID, so adding a second preparation to a course does not change the first
    // one's event.
    if (preparation > 0) uid.insert(uid.indexOf(u'@'), QString::number(preparation + 1));
    return uid;
}

std::optional<QByteArray> icsOf(const Sheet& s, const Options& options) {
    const Result<const WriterModule*> module = writerModule();
    // exportTo opens the module before it calls this, so there a nullopt means that the calendar
    // writer gave nothing. A direct caller cannot tell that from a module that did not open.
    if (!module) return std::nullopt;
    return (*module)->calendar(s, options);
}

// ---- The PDF ----

QByteArray pdfOf(const Sheet& s, const Options& options) {
    // Declared outside the block because the writer holds a pointer to it. The writer is destroyed
    // before data() is read, so nothing more can be added to the bytes returned.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(pageTitle());
        writer.setCreator(QStringLiteral("Таблион " TABLION_VERSION));
        // QPdfWriter applies page settings to pages not yet begun, so the setup has to come before
        // the painting.
        setUpPage(writer);
        paintSheet(writer, s, options.now);
    }
    return buffer.data();
}

// ---- Files ----

Result<> refusal(Kind kind, const Sheet& s) {
    // An empty plan is refused for every kind, the two cases after it only for a calendar. The
    // start date is checked second, so the third check has a dated plan to work with.
    if (s.empty())
        return Result<>::failure(
            QStringLiteral("План пуст: в нём нет ни одной таблетки, экспортировать нечего."));
    if (kind == Kind::Ics && !s.startMonday)
        return Result<>::failure(
            QStringLiteral("Календарь не записан: у плана нет даты начала курса."));
    // The last day of the course is the one tested, so a course that starts in the year 3000 and
    // ends in 3001 is refused whole, with no part of it written.
    if (const QDate last = s.date(s.courseLastDay()); kind == Kind::Ics && !calendarHolds(last))
        return Result<>::failure(
            QStringLiteral("Календарь не записан: в iCalendar нет дат после %1 года, а курс "
                           "кончается %2.")
                .arg(lastCalendarYear)
                .arg(last.toString("d.MM.yyyy")));
    return {};
}

QString failureText(const files::WriteFailure& failure) {
    using files::FailureKind;
    // Names from the disk as a message shows them: a long one cut to its ends.
    files::WriteFailure f = failure;
    f.path = files::shown(f.path);
    f.name = files::shown(f.name);
    f.folder = files::shown(f.folder);
    // Begins with a space and may be empty, so it can follow a sentence's full stop directly in
    // the messages below.
    const QString kept = f.kept ? QStringLiteral(" Прежний файл не изменён.") : QString();
    // Has to be told before the next check, which takes an empty f.name for a folder.
    if (f.kind == FailureKind::NoName)
        return QStringLiteral("Файл не записан: не задано имя файла.");
    // A path that ends with "/" names a folder, whether it is there or not.
    if (f.kind == FailureKind::Folder || f.name.isEmpty())
        return QStringLiteral("Файл не записан: «%1» — это папка.")
            .arg(QDir::toNativeSeparators(f.path));
    switch (f.kind) {
    case FailureKind::NotRegular:
        return QStringLiteral("Файл «%1» не записан: это не обычный файл, и заменить его нельзя.")
            .arg(f.name);
    case FailureKind::ReadOnly:
        // arg() with several arguments fills the places in one pass, so a "%2" inside a file's
        // name stays as it is.
        return QStringLiteral("Файл «%1» не записан: он только для чтения.%2").arg(f.name, kept);
    case FailureKind::NameTooLong:
        return QStringLiteral("Файл «%1» не записан: имя слишком длинное для этой файловой "
                              "системы.")
            .arg(f.name);
    case FailureKind::FolderMissing:
        return QStringLiteral("Файл «%1» не записан: папки «%2» нет.").arg(f.name, f.folder);
    case FailureKind::NotAFolder:
        return QStringLiteral("Файл «%1» не записан: «%2» — не папка.").arg(f.name, f.folder);
    case FailureKind::FolderTakesNoFile:
        return QStringLiteral("Файл «%1» не записан: в папку «%2» нельзя записать.%3")
            .arg(f.name, f.folder, kept);
    case FailureKind::TooLarge:
        return QStringLiteral("Файл «%1» не записан: он больше, чем этой программе разрешено "
                              "записывать (ограничение размера файла).%2")
            .arg(f.name, kept);
    // NoName and Folder have already returned above; of these three, BrokeOff is the one that
    // reaches the general message below.
    case FailureKind::NoName:
    case FailureKind::Folder:
    case FailureKind::BrokeOff:
        break;
    }
    return QStringLiteral("Файл «%1» не записан в папку «%2»: не хватило места или диск "
                          "недоступен.%3")
        .arg(f.name, f.folder, kept);
}

Result<> notOverScheme(const QString& scheme, const QString& path) {
    // An empty scheme means there is no scheme file to protect, so any path passes and sameFile is
    // not asked.
    if (scheme.isEmpty() || !files::sameFile(scheme, path)) return {};
    return Result<>::failure(QStringLiteral("Файл «%1» не записан: это сам файл схемы, из которого "
                                            "пишется план.")
                                 .arg(files::shown(files::lastPart(path))));
}

Result<> writeFile(const QString& path, const QByteArray& bytes) {
    // failureText is handed over as a function: files::writeFile finds out what went wrong, and
    // the wording stays here.
    return files::writeFile(path, bytes, failureText);
}

const std::vector<Format>& formats() {
    // The values follow the order of Format's fields. Lambdas adapt the writers whose parameters
    // or return type differ from bytes; icsOf already fits. The table is static, so the references
    // that format() returns stay valid.
    static const std::vector<Format> rows = {
        {Kind::Pdf, u"pdf", u"Документ PDF (*.pdf)", u"Экспорт в PDF", u"exportPdf", u"PDF",
         [](const Sheet& s, const Options& o) -> std::optional<QByteArray> { return pdfOf(s, o); },
         u"документ PDF не удалось составить"},
        {Kind::Csv, u"csv", u"Таблица CSV (*.csv)", u"Экспорт в таблицу (CSV)", u"exportCsv",
         u"таблицы (csv)",
         [](const Sheet& s, const Options&) -> std::optional<QByteArray> { return csvOf(s); },
         u"таблицу не удалось составить"},
        {Kind::Ics, u"ics", u"Календарь iCalendar (*.ics)", u"Экспорт в календарь (iCalendar)",
         u"exportIcs", u"календаря (ics)", icsOf, u"календарь не удалось составить"},
        {Kind::Xlsx, u"xlsx", u"Книга Excel (*.xlsx)", u"Экспорт в Excel (XLSX)", u"exportXlsx",
         u"книги Excel (xlsx)", [](const Sheet& s, const Options&) { return xlsxOf(s); },
         u"книгу Excel не удалось составить"},
    };
    return rows;
}

Result<> exportTo(Kind kind, const Sheet& s, const QString& path, const Options& options) {
    // Comes first because the functions in bytes expect a plan that has passed it: an undated one
    // does not get as far as the calendar writer.
    if (Result<> can = refusal(kind, s); !can) return can;
    const Format& f = format(kind);
    // Without the module of its writer the format is not made at all, and the message says why.
    if (needsWriterModule(kind))
        if (const Result<const WriterModule*> module = writerModule(); !module)
            return Result<>::failure(
                QStringLiteral("Файл «%1» не записан: %2.")
                    .arg(files::shown(files::lastPart(path)), module.reason()));
    // The whole export is made in memory before the path is written to, so a format that cannot be
    // made leaves the file there as it was.
    const std::optional<QByteArray> bytes = f.bytes(s, options);
    if (!bytes)
        return Result<>::failure(QStringLiteral("Файл «%1» не записан: %2.")
                                     .arg(files::shown(files::lastPart(path)), f.unmade.toString()));
    return writeFile(path, *bytes);
}

} // namespace tablion::exporting
