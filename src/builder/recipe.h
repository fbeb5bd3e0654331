// The scheme builder's recipe and its generator, as pure functions: a recipe in, the 56 day
// amounts out, or a refusal that says in Russian which field is wrong and why.
//
// A recipe climbs from S tablets by U every K days up to the peak P, holds the peak H days, then
// (unless the step-down is off) steps down by D every M days to E tablets, each step of the
// step-down M days long, its last one at E; at E = 0 the course ends there. It starts on day F;
// the days before it stay empty. Only the weekdays chosen take tablets: the other days get none
// and are not counted in any step. What does not fit into the 56 days is cut at day 56.
// builder/builder.h keeps the recipe a plan was made from; builder/frmkon.h edits one.
#pragma once

#include "controls/result.h"
#include "plan/plan.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tablion::builder {

using tablion::dayCount;
inline constexpr int maxAmount = 99; // a day cell holds two characters

// The fields of a recipe, in the window's order. Weekdays is the seven check boxes, Whole the
// recipe as a whole (one that gives no tablets).
enum class Field {
    Start,
    Up,
    UpEvery,
    Peak,
    Hold,
    Down,
    DownEvery,
    End,
    FirstDay,
    Weekdays,
    Whole
};
inline constexpr int numberFieldCount = 9; // Start .. FirstDay, each a whole number
inline constexpr int fieldCount = 11;

struct Recipe {
    int start = 1;   // S: tablets on the first day
    int up = 1;      // U: added at each rising step
    int upEvery = 3; // K: days of each rising step
    int peak = 4;    // P
    int hold = 14;   // H: days at the peak
    bool stepDown = true;
    int down = 1;      // D: taken off at each falling step
    int downEvery = 3; // M: days of each falling step
    int end = 0;       // E: the last step's tablets; 0 ends the course
    int firstDay = 1;  // F: 1..56
    std::array<bool, 7> weekdays{true, true, true, true, true, true, true}; // Monday first

    // A number field's value (Start .. FirstDay).
    int number(Field field) const;
    void setNumber(Field field, int value);

    bool operator==(const Recipe&) const = default;
};

// The least and greatest value a number field takes, given the other fields (P from S, E up to
// P; a field they depend on that is out of its own range counts as 0 for S and 99 for P).
struct Range {
    int min, max;
};
Range rangeOf(Field field, const Recipe& recipe);

struct Refusal {
    Field field;
    QString reason; // Russian, without a capital: shown next to the field
};
// Every refusal of a recipe, in field order; none when it can be built. The step-down's fields
// are not looked at while it is off. A recipe that gives no tablets is refused as a Whole.
std::vector<Refusal> refusals(const Recipe& recipe);

// The whole number a field's text holds: digits only (blanks around allowed), at most three;
// nothing for any other text. The window takes the field's value from it.
std::optional<int> wholeNumber(const QString& text);

// What a recipe makes.
struct Course {
    std::array<int, dayCount> amounts{}; // tablets on each day, t(0)..t(55)
    bool cut = false;                    // tablets of the recipe fell beyond day 56

    int total() const;
    int days() const; // days with tablets
    int peak() const;
    bool operator==(const Course&) const = default;
};

// The course of a recipe, or the reason of its first refusal.
Result<Course> generate(const Recipe& recipe);

// The texts of the preview.
// "Всего 98 таб., 32 дн., пик 4"
QString summaryText(const Course& course);
inline const QString cutText = QStringLiteral("не помещается: обрезано на 56-м дне");
// "Купить 4 уп. по 30 таб." for a pack size of at least one tablet, else empty.
QString packsText(const Course& course, double packSize);

// The recipe in words, for the printed page: "с 1 таб., +1 каждые 3 дн. до 4, держать 14 дн.,
// −1 каждые 3 дн. до 0", then the first day and the weekdays where they are not day 1 and every
// day.
QString words(const Recipe& recipe);

} // namespace tablion::builder
