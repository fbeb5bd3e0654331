/*
 * Turns a recipe's numbers into 56 daily amounts, and into the Russian texts that describe the
 * result or refuse it. generate asks refusals first and lays out the course only when that list is
 * empty. refusals does the same layout as its own last test, once the numbers are known to be in
 * range. The layout has two stages: intakes lists the amounts without regard to the calendar, then
 * place puts them one by one on the days whose weekday is chosen. No state is kept between calls.
 */
#include "builder/recipe.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tablion::builder {

namespace {

// The recipe's amounts, one a day the course takes tablets on, at most limit of them: the steps
// up, the peak, the steps down.
std::vector<int> intakes(const Recipe& r, int limit) {
    // Both loops below end because a step lasts at least one day: refusals keeps upEvery and
    // downEvery at 1 or more.
    std::vector<int> out;
    auto take = [&](int amount, int days) {
        for (int k = 0; k < days && int(out.size()) < limit; ++k)
            out.push_back(amount);
    };
    int amount = r.start;
    // With start 1, up 1, upEvery 3 and peak 4 this gives 1 1 1 2 2 2 3 3 3 and stops on reaching
    // 4, so the days at the peak come from hold alone.
    while (amount < r.peak && int(out.size()) < limit) {
        take(amount, r.upEvery);
        // The last rise may be shorter than up: from 3 by 2 towards a peak of 4 gives 4, not 5.
        amount = std::min(amount + r.up, r.peak);
    }
    take(r.peak, r.hold);
    if (r.stepDown) {
        amount = r.peak;
        while (amount > r.end && int(out.size()) < limit) {
            // The amount is lowered before it is taken, so the first falling step already lies
            // below the peak. From 4 by 1 to 0 the steps are 3, 2, 1 and 0, and the zeros are
            // entries like the rest.
            amount = std::max(amount - r.down, r.end);
            take(amount, r.downEvery);
        }
    }
    return out;
}

// The recipe laid onto the 56 days (its fields in their ranges).
Course place(const Recipe& r) {
    Course course;
    std::vector<int> days; // the days, from the first, that take tablets
    // firstDay counts from 1 and i from 0. Day 1 is a Monday here, as weekdays[0] is Monday.
    for (int i = r.firstDay - 1; i < dayCount; ++i)
        if (r.weekdays[size_t(i % 7)]) days.push_back(i);
    // More intakes than the days hold tell whether anything is left over.
    const std::vector<int> all = intakes(r, int(days.size()) + dayCount);
    // Amounts past the last usable day set cut only when they are above 0: a tail of zeros loses
    // no tablets. At most 56 zeros (start 0, upEvery 56) come before the first tablet, so the
    // longer list still shows a loss.
    for (size_t k = 0; k < all.size(); ++k) {
        if (k < days.size())
            course.amounts[size_t(days[k])] = all[k];
        else if (all[k] > 0)
            course.cut = true;
    }
    return course;
}

// In the order of Recipe::weekdays. words reads the bytes as UTF-8.
const char* const weekdayShort[7] = {"пн", "вт", "ср", "чт", "пт", "сб", "вс"};

} // namespace

// Weekdays and Whole hold no number and give 0. Callers loop over the first numberFieldCount
// fields by index.
int Recipe::number(Field field) const {
    switch (field) {
    case Field::Start:
        return start;
    case Field::Up:
        return up;
    case Field::UpEvery:
        return upEvery;
    case Field::Peak:
        return peak;
    case Field::Hold:
        return hold;
    case Field::Down:
        return down;
    case Field::DownEvery:
        return downEvery;
    case Field::End:
        return end;
    case Field::FirstDay:
        return firstDay;
    default:
        return 0;
    }
}

// Stores any value unchecked; refusals judges it later. Weekdays and Whole are ignored.
void Recipe::setNumber(Field field, int value) {
    switch (field) {
    case Field::Start:
        start = value;
        break;
    case Field::Up:
        up = value;
        break;
    case Field::UpEvery:
        upEvery = value;
        break;
    case Field::Peak:
        peak = value;
        break;
    case Field::Hold:
        hold = value;
        break;
    case Field::Down:
        down = value;
        break;
    case Field::DownEvery:
        downEvery = value;
        break;
    case Field::End:
        end = value;
        break;
    case Field::FirstDay:
        firstDay = value;
        break;
    default:
        break;
    }
}

Range rangeOf(Field field, const Recipe& r) {
    switch (field) {
    case Field::UpEvery:
    case Field::DownEvery:
    case Field::FirstDay:
        return {1, dayCount};
    case Field::Hold:
        return {0, dayCount};
    case Field::Peak:
        // The peak may not lie below the start: start 5 gives 5..99. A start that is itself out of
        // range counts as 0, so the peak is not refused for the start's mistake.
        return {r.start >= 0 && r.start <= maxAmount ? r.start : 0, maxAmount};
    case Field::End: {
        // The peak limits the end only when it is valid itself. With start 5 and peak 3 the end
        // may go up to 99, and the refusal stays with the peak.
        const Range peak = rangeOf(Field::Peak, r);
        return {0, r.peak >= peak.min && r.peak <= peak.max ? r.peak : maxAmount};
    }
    default:
        return {0, maxAmount};
    }
}

std::vector<Refusal> refusals(const Recipe& r) {
    std::vector<Refusal> out;
    for (int f = 0; f < numberFieldCount; ++f) {
        const auto field = Field(f);
        const bool falling =
            field == Field::Down || field == Field::DownEvery || field == Field::End;
        // Values left in the step-down's fields do not block a recipe that has it switched off.
        if (falling && !r.stepDown) continue;
        const Range range = rangeOf(field, r);
        const int value = r.number(field);
        // The chain gives a field at most one refusal. A step of 0 is refused only where there is
        // a way to go: with start 4 and peak 4, up may be 0.
        if (value < range.min || value > range.max) {
            out.push_back(
                {field,
                 QStringLiteral("нужно целое число от %1 до %2").arg(range.min).arg(range.max)});
        } else if (field == Field::Up && value == 0 && r.peak > r.start) {
            out.push_back({field, QStringLiteral("с шагом 0 пик не будет достигнут")});
        } else if (field == Field::Down && value == 0 && r.end < r.peak) {
            out.push_back({field, QStringLiteral("с шагом 0 конец не будет достигнут")});
        }
    }
    if (std::none_of(r.weekdays.begin(), r.weekdays.end(), [](bool on) { return on; }))
        out.push_back({Field::Weekdays, QStringLiteral("не выбран ни один день недели")});
    // place needs valid fields, so it runs only when nothing else was refused. Valid numbers can
    // still give no tablets: firstDay 56 is a Sunday, and with Sunday off no day is left.
    if (out.empty() && place(r).total() == 0)
        out.push_back({Field::Whole, QStringLiteral("по рецепту не выходит ни одной таблетки")});
    return out;
}

std::optional<int> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    // Three digits at most keep the value within 999, so the sum below cannot overflow. " 14 "
    // gives 14 and "-3" gives nothing; the field's range is not tested here.
    if (t.isEmpty() || t.size() > 3) return std::nullopt;
    int value = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

int Course::total() const {
    return std::accumulate(amounts.begin(), amounts.end(), 0);
}
int Course::days() const {
    return int(std::count_if(amounts.begin(), amounts.end(), [](int a) { return a > 0; }));
}
int Course::peak() const {
    // The array has dayCount elements, so there is a greatest one. It is the peak of the days as
    // laid out, which a cut course may keep below the recipe's.
    return *std::max_element(amounts.begin(), amounts.end());
}

Result<Course> generate(const Recipe& r) {
    // Only the first refusal, in field order, reaches the caller.
    if (const std::vector<Refusal> why = refusals(r); !why.empty())
        return Result<Course>::failure(why.front().reason);
    return place(r);
}

QString summaryText(const Course& course) {
    return QStringLiteral("Всего %1 таб., %2 дн., пик %3")
        .arg(course.total())
        .arg(course.days())
        .arg(course.peak());
}

QString packsText(const Course& course, double packSize) {
    if (!std::isfinite(packSize) || packSize < 1 || course.total() <= 0) return {};
    // Part of a pack counts as a whole one: 98 tablets by 30 is 3.27, so 4 packs.
    const double packs = std::ceil(course.total() / packSize);
    return QStringLiteral("Купить %1 уп. по %2 таб.")
        .arg(QString::number(packs, 'f', 0), QString::number(packSize, 'g', 6));
}

QString words(const Recipe& r) {
    QStringList parts;
    parts << QStringLiteral("с %1 таб.").arg(r.start);
    if (r.peak > r.start)
        parts << QStringLiteral("+%1 каждые %2 дн. до %3").arg(r.up).arg(r.upEvery).arg(r.peak);
    parts << QStringLiteral("держать %1 дн.").arg(r.hold);
    // A step-down to the peak itself has no step: the course ends with the hold.
    if (r.stepDown && r.end < r.peak)
        parts << QStringLiteral("−%1 каждые %2 дн. до %3").arg(r.down).arg(r.downEvery).arg(r.end);
    if (r.firstDay > 1) parts << QStringLiteral("с %1-го дня").arg(r.firstDay);
    // The weekdays are named only when at least one is off, as in "по пн, ср".
    if (std::find(r.weekdays.begin(), r.weekdays.end(), false) != r.weekdays.end()) {
        QStringList days;
        for (int d = 0; d < 7; ++d)
            if (r.weekdays[size_t(d)]) days << QString::fromUtf8(weekdayShort[d]);
        parts << QStringLiteral("по ") + days.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace tablion::builder
