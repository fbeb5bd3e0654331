#include "export/module/module.h"

#include <libical/ical.h>

#include <cstdlib>

namespace tablion::exporting {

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

// An all-day event on date, with the reminder when one is asked.
icalcomponent* dayEvent(const QString& uid, const QDate& date, const QByteArray& summary,
                        const icaltimetype& stamp, const Options& options) {
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, dateProperty(icalproperty_new_dtstart(icalDate(date))));
    // The last day iCalendar holds has no day after it: without an end, an event of a date
    // is that one day.
    if (calendarHolds(date.addDays(1)))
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
    return event;
}

} // namespace

std::optional<QByteArray> calendarBytes(const Sheet& s, const Options& options) {
    if (!s.startMonday || !calendarHolds(s.date(s.courseLastDay()))) return std::nullopt;
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(
        calendar, icalproperty_new_prodid("-//Tablion//Таблион " TABLION_VERSION "//RU"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    // No METHOD: the file is a calendar to import, not a message of scheduling, which would need
    // an organizer for each event.

    const icaltimetype stamp = icaltime_from_timet_with_zone(time_t(options.now.toSecsSinceEpoch()),
                                                             0, icaltimezone_get_utc_timezone());
    for (int i = 0; i < dayCount; ++i) {
        bool taken = s.values[size_t(i)] != 0;
        for (const Sheet::Preparation& p : s.preparations)
            taken = taken || p.values[size_t(i)] != 0;
        if (!taken) continue;
        icalcomponent_add_component(
            calendar,
            dayEvent(eventUid(s, i), s.date(i), eventSummary(s, i).toUtf8(), stamp, options));
    }
    // The day to buy by, with the packs to buy then, as one more day's event of its own; with
    // more than one preparation, one for each that needs buying.
    if (s.preparations.empty()) {
        if (s.buyBy.isValid() && s.buyPacks > 0 && calendarHolds(s.buyBy))
            icalcomponent_add_component(
                calendar,
                dayEvent(buyEventUid(s), s.buyBy, buyEventSummary(s).toUtf8(), stamp, options));
    }
    for (int k = 0; k < int(s.preparations.size()); ++k) {
        const Sheet::Preparation& p = s.preparations[size_t(k)];
        if (p.buyBy.isValid() && p.buyPacks > 0 && calendarHolds(p.buyBy))
            icalcomponent_add_component(calendar,
                                        dayEvent(buyEventUid(s, k), p.buyBy,
                                                 buyEventSummary(s, k).toUtf8(), stamp, options));
    }
    char* text = icalcomponent_as_ical_string_r(calendar);
    QByteArray bytes(text);
    std::free(text);
    icalcomponent_free(calendar);
    return bytes;
}

} // namespace tablion::exporting
