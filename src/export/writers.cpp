#include "export/writers.h"

#include "export/page.h"
#include "files/names.h"

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>

#include <libical/ical.h>

#include <cstdlib>

namespace tablion::exporting {

std::optional<Kind> kindOf(const QString& name) {
    if (name == u"pdf") return Kind::Pdf;
    if (name == u"csv") return Kind::Csv;
    if (name == u"ics") return Kind::Ics;
    return std::nullopt;
}

QString suffixOf(Kind kind) {
    switch (kind) {
    case Kind::Pdf:
        return QStringLiteral("pdf");
    case Kind::Csv:
        return QStringLiteral("csv");
    case Kind::Ics:
        break;
    }
    return QStringLiteral("ics");
}

QString filterOf(Kind kind) {
    switch (kind) {
    case Kind::Pdf:
        return QStringLiteral("Документ PDF (*.pdf)");
    case Kind::Csv:
        return QStringLiteral("Таблица CSV (*.csv)");
    case Kind::Ics:
        break;
    }
    return QStringLiteral("Календарь iCalendar (*.ics)");
}

// ---- The spreadsheet ----

QString csvField(const QString& text) {
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray csvOf(const Sheet& s) {
    QString out;
    auto row = [&out](const QStringList& fields) {
        QStringList cells;
        for (const QString& f : fields)
            cells << csvField(f);
        out += cells.join(u';') + QStringLiteral("\r\n");
    };
    row({"День", "Дата", "День недели", "Неделя", "Таб."});
    for (int i = 0; i <= s.lastDay(); ++i) {
        const QDate date = s.date(i);
        row({QString::number(i + 1), date.isValid() ? date.toString("dd.MM.yyyy") : QString(),
             weekdayName(i % 7), QString::number(i / 7 + 1), s.num(s.values[size_t(i)])});
    }
    out += QStringLiteral("\r\n");
    for (int w = 0; w < weekCount; ++w)
        row({QStringLiteral("%1-я неделя").arg(w + 1), s.weekSums[size_t(w)]});
    row({"Всего таб.", s.total});
    row({"Цена упаковки, у.е", s.price});
    row({"Кол-во таб в упак.", s.packSize});
    row({"Курс у.е", s.rate});
    row({"Стоимость курса", s.cost});
    if (!s.packs.isEmpty()) {
        row({"Упаковок купить", s.packs});
        row({"Останется таб.", s.leftover});
        row({"Стоимость упаковок", s.packsCost});
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

// ---- The calendar ----

QString eventSummary(const Sheet& s, int day) {
    return QStringLiteral("Таблион: %1 таб.").arg(s.num(s.values[size_t(day)]));
}

QString eventUid(const Sheet& s, int day) {
    const QDate monday = s.startMonday.value_or(QDate());
    return QStringLiteral("tablion-%1-day%2@tablion")
        .arg(monday.toString("yyyyMMdd"))
        .arg(day + 1, 2, 10, QChar(u'0'));
}

namespace {

icaltimetype icalDate(QDate d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.is_date = 1;
    return t;
}

// A property of a date, written "NAME;VALUE=DATE:yyyymmdd".
icalproperty* dateProperty(icalproperty* property) {
    icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATE));
    return property;
}

} // namespace

std::optional<QByteArray> icsOf(const Sheet& s, const Options& options) {
    if (!s.startMonday) return std::nullopt;
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(
        calendar, icalproperty_new_prodid("-//Tablion//Таблион " TABLION_VERSION "//RU"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(calendar, icalproperty_new_method(ICAL_METHOD_PUBLISH));

    const icaltimetype stamp = icaltime_from_timet_with_zone(time_t(options.now.toSecsSinceEpoch()),
                                                             0, icaltimezone_get_utc_timezone());
    for (int i = 0; i < dayCount; ++i) {
        if (s.values[size_t(i)] == 0) continue;
        const QDate date = s.date(i);
        const QByteArray summary = eventSummary(s, i).toUtf8();
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(event,
                                   icalproperty_new_uid(eventUid(s, i).toUtf8().constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event, dateProperty(icalproperty_new_dtstart(icalDate(date))));
        icalcomponent_add_property(event,
                                   dateProperty(icalproperty_new_dtend(icalDate(date.addDays(1)))));
        icalcomponent_add_property(event, icalproperty_new_summary(summary.constData()));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        if (options.remind) {
            // The alarm is set from the start of the day, so it rings at that time of the day
            // wherever the calendar is.
            icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icalcomponent_add_property(alarm, icalproperty_new_description(summary.constData()));
            icaltriggertype trigger = icaltriggertype_from_int(0);
            trigger.duration =
                icaldurationtype_from_int(options.remind->msecsSinceStartOfDay() / 60000 * 60);
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            icalcomponent_add_component(event, alarm);
        }
        icalcomponent_add_component(calendar, event);
    }
    char* text = icalcomponent_as_ical_string_r(calendar);
    QByteArray bytes(text);
    std::free(text);
    icalcomponent_free(calendar);
    return bytes;
}

// ---- The PDF ----

QByteArray pdfOf(const Sheet& s, const Options& options) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(pageTitle());
        writer.setCreator(QStringLiteral("Таблион " TABLION_VERSION));
        setUpPage(writer);
        paintSheet(writer, s, options.now);
    }
    return buffer.data();
}

// ---- Files ----

Result<> refusal(Kind kind, const Sheet& s) {
    if (s.empty())
        return Result<>::failure(
            QStringLiteral("План пуст: в нём нет ни одной таблетки, экспортировать нечего."));
    if (kind == Kind::Ics && !s.startMonday)
        return Result<>::failure(
            QStringLiteral("Календарь не записан: у плана нет даты начала курса."));
    return {};
}

QString failureText(const files::WriteFailure& failure) {
    using files::FailureKind;
    // Names from the disk as a message shows them: a long one cut to its ends.
    files::WriteFailure f = failure;
    f.path = files::shown(f.path);
    f.name = files::shown(f.name);
    f.folder = files::shown(f.folder);
    const QString kept = f.kept ? QStringLiteral(" Прежний файл не изменён.") : QString();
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
    case FailureKind::NoName:
    case FailureKind::Folder:
    case FailureKind::BrokeOff:
        break;
    }
    return QStringLiteral("Файл «%1» не записан в папку «%2»: не хватило места или диск "
                          "недоступен.%3")
        .arg(f.name, f.folder, kept);
}

Result<> writeFile(const QString& path, const QByteArray& bytes) {
    return files::writeFile(path, bytes, failureText);
}

Result<> exportTo(Kind kind, const Sheet& s, const QString& path, const Options& options) {
    if (Result<> can = refusal(kind, s); !can) return can;
    QByteArray bytes;
    switch (kind) {
    case Kind::Pdf:
        bytes = pdfOf(s, options);
        break;
    case Kind::Csv:
        bytes = csvOf(s);
        break;
    case Kind::Ics:
        bytes = *icsOf(s, options);
        break;
    }
    return writeFile(path, bytes);
}

} // namespace tablion::exporting
