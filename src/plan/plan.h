// The plan as a value: what the user has planned, apart from any window.
//
// A Plan holds the 56 day texts, the money boxes' texts, the start date, its id and the scheme
// that made it with that scheme's own parameters; everything else the window shows (the week sums,
// the total, the chart, the cost, the packs to buy) is derived from it. FrmMain gives its plan
// (FrmMain::plan) and shows one (FrmMain::showPlan); the scheme files, the history and the course
// read and write the plan through it.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <array>

namespace tablion {

// The days of a plan: eight weeks, t(0)..t(55), index 7 x week + weekday (Monday = 0).
inline constexpr int dayCount = 56;

// The money boxes' captions, as the window writes them beside the boxes and the printed page and
// the spreadsheet beside their values; a step of the history and a field of a scheme file call
// the price by its short name.
namespace moneyCaption {
inline constexpr QStringView price = u"Цена упаковки, у.е";
inline constexpr QStringView priceName = u"Цена упаковки";
inline constexpr QStringView perPack = u"Кол-во таб в упак.";
inline constexpr QStringView rate = u"Курс у.е";
} // namespace moneyCaption

// The scheme that made a plan: the own scheme, the slide («Горка»), the wave («Волна») or the
// file scheme (a plan read from a scheme file).
enum class SchemeKind { Own, Slide, Wave, File };

struct Plan {
    std::array<QString, dayCount> days; // as the cells hold them; "" for an empty day
    QString price;                      // the pack price (cen)
    QString perPack;                    // tablets per pack (ktab)
    QString rate;                       // the currency rate (ku)
    QDate start;                        // the Monday of week 1; invalid for a plan without dates
    // The plan's own id (FrmMain::planId); empty: a new one when it is shown.
    QString id;

    SchemeKind scheme = SchemeKind::Own;
    int slidePreset = -1; // the slide's preset, 0..2 (ch1..ch3); -1 for any other scheme
    QString wavePeak;     // the wave's peak and duration as typed (txtmax, dlmax); empty for
    QString waveWeeks;    // any other scheme
    // Whether the preset's box is ticked: unticking it keeps the slide's last day, no box ticked.
    bool slideTicked = true;
    // The wave's scroll bars (vsc1, vs): a typed peak or duration leaves them where they were.
    int peakBar = 0;
    int weeksBar = 8;

    bool operator==(const Plan& other) const = default;
};

} // namespace tablion
