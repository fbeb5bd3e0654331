#include "export/sheet.h"

#include "builder/builder.h"
#include "course/calendar.h"
#include "course/course.h"
#include "plan/frmmain.h"
#include "plan/numbertext.h"

namespace tablion::exporting {

int Sheet::lastDay() const {
    for (int i = dayCount - 1; i >= 0; --i)
        if (values[size_t(i)] != 0) return i;
    return -1;
}

QDate Sheet::date(int day) const {
    return startMonday ? course::dayDate(*startMonday, day) : QDate();
}

QString Sheet::num(double x) const {
    return numberText(x, locale);
}

QString weekdayName(int weekday) {
    static const char* const names[7] = {"понедельник", "вторник", "среда",      "четверг",
                                         "пятница",     "суббота", "воскресенье"};
    return QString::fromUtf8(names[weekday % 7]);
}

QString weekdayShort(int weekday) {
    static const char* const names[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    return QString::fromUtf8(names[weekday % 7]);
}

Sheet sheetOf(const FrmMain& main) {
    Sheet s;
    s.locale = main.locale();
    if (main.txff.selected())
        s.schemeName = main.txff.caption();
    else if (main.opg.selected())
        s.schemeName = QStringLiteral("Горка");
    else if (main.opv.selected())
        s.schemeName = QStringLiteral("Волна");
    else
        s.schemeName = QStringLiteral("Собственная схема");
    // A plan the builder made, not typed over since: its own scheme is named after the builder.
    if (const builder::Builder* built = builder::Builder::of(main); built && built->matches()) {
        s.recipe = builder::words(*built->recipe());
        if (main.opn.selected()) s.schemeName = QStringLiteral("Конструктор");
    }

    for (int i = 0; i < dayCount; ++i) {
        const TextBox& cell = *main.t[size_t(i)];
        s.cells[size_t(i)] = cell.text();
        s.values[size_t(i)] = main.value(i);
        s.colours[size_t(i)] = cell.backColour();
    }
    for (int w = 0; w < weekCount; ++w)
        s.weekSums[size_t(w)] = main.e[size_t(w)]->caption();
    s.total = main.tabe.caption();
    s.totalValue = main.numOf(s.total);
    s.price = main.cen.text();
    s.packSize = main.ktab.text();
    s.rate = main.ku.text();
    s.cost = main.epstab.caption();

    const Course& dated = main.course();
    if (dated.start().isValid()) {
        s.startMonday = dated.start();
        s.courseDates = dated.courseText();
    }
    if (const std::optional<course::Packs>& packs = dated.packs()) {
        s.packs = QString::number(packs->packs);
        s.leftover = dated.leftoverText();
        s.packsCost = dated.costText();
    }
    return s;
}

} // namespace tablion::exporting
