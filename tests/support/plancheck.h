// What must hold between the day cells and everything the main window derives from them, and
// between the plan's history and the states it was in: the checks a random run makes after every
// action it takes.
//
//   derivedFromCells  the week sums, the total, the chart, the cost and the packs are what the
//                     cells and the money boxes make, worked out here on their own
//   StatesSeen        every state a run has been in, by a fingerprint of its snapshot: an undo
//                     must bring back one of them
#pragma once

#include "course/calendar.h"
#include "course/course.h"
#include "history/snapshot.h"
#include "plan/frmmain.h"
#include "plan/limits.h"
#include "plan/numbertext.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tablion::test {

namespace detail {

inline bool near(double a, double b) {
    return a == b || std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

} // namespace detail

// An empty text when the week sums, the total, the chart, the cost and the packs agree with the
// cells and the money boxes as they are; else what disagrees.
inline QString derivedFromCells(const FrmMain& m, const QLocale& locale) {
    using detail::near;
    // A cell counts in whole tenths of what its text starts with.
    long long tenths[56];
    for (int i = 0; i < 56; ++i)
        tenths[i] = std::llround(std::clamp(leadingValue(m.t[i]->text()) * 10, -1e15, 1e15));
    long long all = 0;
    for (int w = 0; w < 8; ++w) {
        long long week = 0;
        for (int i = 7 * w; i < 7 * w + 7; ++i)
            week += tenths[i];
        all += week;
        const double shown = numberOf(m.e[w]->caption(), locale);
        if (!near(shown, double(week) / 10))
            return QStringLiteral("week %1 shows %2, its cells make %3")
                .arg(w + 1)
                .arg(m.e[w]->caption())
                .arg(double(week) / 10);
    }
    const double total = numberOf(m.tabe.caption(), locale);
    if (!near(total, double(all) / 10))
        return QStringLiteral("the total shows %1, the cells make %2")
            .arg(m.tabe.caption())
            .arg(double(all) / 10);

    // One bar a day, as high as the day's tablets; none for a day below zero.
    std::vector<Picture::LineStack> bars;
    for (int i = 0; i < 56; ++i) {
        const double v = double(tenths[i]) / 10;
        if (v < 0) continue;
        const double top = FrmMain::baseLine - v * FrmMain::barScale;
        bars.push_back({FrmMain::barWidth * i, FrmMain::barWidth * (i + 1), top,
                        int(std::floor(FrmMain::baseLine - top)) + 1});
    }
    const std::vector<Picture::LineStack>& drawn = m.Pic.drawing();
    bool chartAgrees = drawn.size() == bars.size();
    for (size_t k = 0; chartAgrees && k < bars.size(); ++k)
        chartAgrees = drawn[k].x1 == bars[k].x1 && drawn[k].x2 == bars[k].x2 &&
                      near(drawn[k].yTop, bars[k].yTop) && drawn[k].count == bars[k].count;
    if (!chartAgrees) return QStringLiteral("the chart is not the cells' bars");

    // The cost of the tablets, and the whole packs to buy.
    const double price = leadingValue(m.cen.text());
    const double perPack = leadingValue(m.ktab.text());
    const double rate = leadingValue(m.ku.text());
    QString cost = QStringLiteral("0");
    if (price >= money::minPrice && perPack >= money::minPerPack && total != 0) {
        double c = total * (price / perPack);
        if (rate >= money::minRate) c *= rate;
        cost = std::isfinite(c) ? numberText(c, locale) : QStringLiteral("—");
    }
    if (m.epstab.caption() != cost)
        return QStringLiteral("the cost shows %1, the boxes make %2").arg(m.epstab.caption(), cost);
    // The packs count the tablets in hand, when the user has given them.
    const std::optional<course::Packs> packs =
        course::packsFor(total, perPack, price, rate, courseOf(m).inHand().value_or(0));
    const std::optional<course::Packs>& shown = courseOf(m).packs();
    if (packs.has_value() != shown.has_value() ||
        (packs && (packs->packs != shown->packs || !near(packs->leftover, shown->leftover) ||
                   !near(packs->cost, shown->cost))))
        return QStringLiteral("the packs to buy are %1, the total %2 makes %3")
            .arg(shown ? QStringLiteral("%1 (%2 left, %3)")
                             .arg(shown->packs)
                             .arg(shown->leftover)
                             .arg(shown->cost)
                       : QStringLiteral("none"))
            .arg(total)
            .arg(packs ? QStringLiteral("%1 (%2 left, %3)")
                             .arg(packs->packs)
                             .arg(packs->leftover)
                             .arg(packs->cost)
                       : QStringLiteral("none"));
    return {};
}

// The states a run has been in.
class StatesSeen {
public:
    void add(const Snapshot& shot) { seen_.insert(fingerprint(shot)); }
    bool contains(const Snapshot& shot) const { return seen_.count(fingerprint(shot)) > 0; }
    void clear() { seen_.clear(); }

    // A 64-bit hash of everything a snapshot holds: two states the run tells apart differ in it
    // but for a chance far below what a run of a million actions could meet.
    static size_t fingerprint(const Snapshot& shot) {
        size_t h = 0;
        auto mix = [&h](size_t x) { h = (h ^ x) * 0x100000001b3ULL + (h >> 29); };
        for (const ControlState& c : shot.controls) {
            mix(qHash(c.tag, 1));
            mix(qHash(c.text, 2));
            mix(c.back);
            mix(size_t(c.caret) << 32 | unsigned(c.value));
            mix(size_t(c.visible) | size_t(c.enabled) << 1 | size_t(c.on) << 2);
            mix(c.drawing.size());
            for (const Picture::LineStack& line : c.drawing) {
                mix(size_t(line.x1) << 32 | unsigned(line.x2));
                mix(qHash(line.yTop));
                mix(size_t(line.count));
            }
        }
        for (const QJsonValue& v : shot.extras)
            mix(v.isString() ? qHash(v.toString(), 3)
                             : qHash(QJsonDocument(QJsonObject{{"v", v}}).toJson()));
        return h;
    }

private:
    std::unordered_set<size_t> seen_;
};

} // namespace tablion::test
