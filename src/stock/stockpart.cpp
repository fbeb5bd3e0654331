/*
 * Holds the shown plan's stock, lead days, marks and current cell, and works out from them when
 * the tablets run out, when to buy and what the status line says. Changes to what is kept go
 * through setKept, which drops the cached JSON, informs the course and then tells the listeners;
 * the derived values are computed afresh on each call from the window's boxes and the course's
 * dates. attachStock joins the part to the main window, its files, history and dump, and to the
 * list of preparations if there is one. buyFor repeats the buying sums for a plan that is not on
 * screen.
 */
#include "stock/stockpart.h"

#include "course/calendar.h"
#include "course/course.h"
#include "files/filescheme.h"
#include "plan/frmmain.h"
#include "plan/limits.h"
#include "plan/numbertext.h"
#include "stack/preparations.h"
#include "stock/frmzap.h"

#include <QJsonArray>

namespace tablion {

// The three day items act on cell_, so setCell has to run before one of them is clicked. Their
// results are dropped here because mark and shift leave the reason in refusal_.
StockPart::StockPart(FrmMain& main)
    : zap(main, "zap", QStringLiteral("Запас таблеток…")),
      prn(main, "prn", QStringLiteral("Принято")), prp(main, "prp", QStringLiteral("Пропущено")),
      sdv(main, "sdv", QStringLiteral("Сдвинуть остаток на день")), main_(main) {
    zap.onClick = [this] { main_.loadWindow(QStringLiteral("frmzap")); };
    prn.onClick = [this] { (void)mark(cell_, stock::Mark::Taken); };
    prp.onClick = [this] { (void)mark(cell_, stock::Mark::Missed); };
    sdv.onClick = [this] { (void)shift(cell_); };
    main_.addPlanListener([this] {
        toldIn_ = main_.planTelling();
        changed();
    });
    // The course follows the plan too, and is told first: a change of the plan that moves the
    // course is passed on once, at this part's own turn, when the course has settled.
    courseOf(main_).addListener([this] {
        // For example, in telling 7 the course's call comes while toldIn_ is still 6 and is
        // dropped; the plan listener then sets 7 and passes the change on once. Later course calls
        // within telling 7 go through, as do those made when planTelling gives 0.
        if (const quint64 telling = main_.planTelling(); telling != 0 && telling != toldIn_) return;
        changed();
    });
}

// The reference points into the cache, which setKept resets, so a caller that needs the value
// after a change must copy it.
const QJsonValue& StockPart::keptJson() const {
    if (!keptJson_) keptJson_ = stock::toJson(kept_);
    return *keptJson_;
}

// The part is looked up by name and cast unchecked, so attachStock must have run for this window
// first.
StockPart& StockPart::of(const FrmMain& main) {
    return *static_cast<StockPart*>(main.part(QStringLiteral("stock")));
}

void StockPart::setKept(const stock::Kept& kept) {
    // An equal value ends here, so listeners are not called and the cached JSON stays in use.
    if (kept == kept_) return;
    // kept_ and the cache are brought up to date before the course is called, so whatever reads
    // this part during that call finds the new state.
    kept_ = kept;
    keptJson_.reset();
    // The course's packs count the tablets in hand.
    courseOf(main_).setInHand(kept_.stock);
    changed();
}

void StockPart::setStock(std::optional<double> tablets) {
    stock::Kept kept = kept_;
    // No value stays no value and is not turned into 0: without a stock there are no packs, dates
    // or stock text, while 0 is a stock that has run out.
    kept.stock = tablets ? std::optional(stock::stockOf(*tablets)) : std::nullopt;
    setKept(kept);
}

void StockPart::setLead(int days) {
    stock::Kept kept = kept_;
    kept.lead = std::clamp(days, 0, stock::maxLead);
    setKept(kept);
}

void StockPart::setCell(int i) {
    // An index outside the course leaves the former cell in place, so cell_ can always index the
    // days.
    if (i < 0 || i >= stock::dayCount) return;
    cell_ = i;
}

bool StockPart::mayMark(int i) const {
    const Course& course = courseOf(main_);
    return stock::mayMark(i, course.start(), course.today());
}

Result<> StockPart::mark(int i, stock::Mark mark) {
    const Course& course = courseOf(main_);
    // The mark is toggled on a copy, which becomes the kept state if toggle succeeds; a refusal
    // leaves the plan and its listeners untouched.
    stock::Kept kept = kept_;
    Result<> done = stock::toggle(kept.marks, i, mark, course.start(), course.today());
    refusal_ = done.reason();
    if (done) setKept(kept);
    return done;
}

Result<> StockPart::shift(int i) {
    // The days are moved in a copy of the plan. If that is refused, the method returns before any
    // box is touched. The marks are not moved along: this method changes the day texts alone.
    Plan plan = main_.plan();
    Result<> done = stock::shiftRest(plan.days, values(), i);
    refusal_ = done.reason();
    if (!done) return done;
    // A generated plan becomes the user's own, numbers kept, as when one of its cells is entered.
    main_.t_GotFocus(i);
    {
        // The pause lasts for this block, so it is over when calc() runs on the moved days. Boxes
        // whose text is already right are not set again.
        FrmMain::RecalcPause pause(main_);
        for (int k = i; k < stock::dayCount; ++k)
            if (main_.t[k]->text() != plan.days[k]) main_.t[k]->setText(plan.days[k]);
    }
    main_.calc();
    return done;
}

// ---- What follows ----

stock::Values StockPart::values() const {
    stock::Values v{};
    for (int i = 0; i < stock::dayCount; ++i)
        v[i] = main_.value(i);
    return v;
}

// The total is the whole course's tablets, whatever the marks say, unlike runOut, which takes the
// marks into account. Values of 0 or less add nothing.
std::optional<stock::Packs> StockPart::packs() const {
    if (!kept_.stock) return std::nullopt;
    double total = 0;
    for (double v : values())
        if (v > 0) total += v;
    return stock::packsFor(total, *kept_.stock, leadingValue(main_.ktab.text()),
                           leadingValue(main_.cen.text()), leadingValue(main_.ku.text()));
}

// A missing stock counts as 0 here, which looks the same as an empty box of tablets. Users of the
// result therefore test kept_.stock as well, as runOutDate, stockText and dump do.
stock::RunOut StockPart::runOut() const {
    return stock::runOut(stock::needs(values(), kept_.marks), kept_.stock.value_or(0));
}

QDate StockPart::runOutDate() const {
    const QDate start = courseOf(main_).start();
    if (!kept_.stock || !start.isValid()) return {};
    const stock::RunOut out = runOut();
    return out.enough ? QDate() : course::dayDate(start, out.lastDay);
}

// Counts the lead back from the last covered day: with a run-out on 22.01 and a lead of 3, the day
// to buy by is 19.01. An invalid run-out date is passed on as invalid.
QDate StockPart::buyByDate() const {
    const QDate out = runOutDate();
    return out.isValid() ? out.addDays(-kept_.lead) : QDate();
}

// 0 has two meanings: nothing needs buying, or the packs could not be worked out. Ask packs() to
// tell them apart.
int StockPart::buyPacks() const {
    const std::optional<stock::Packs> p = packs();
    return p ? p->packs : 0;
}

stock::Counts StockPart::counts() const {
    const Course& course = courseOf(main_);
    if (!course.start().isValid()) return {};
    const qint64 days = course.start().daysTo(course.today());
    // Day indexes start at 0, so on the start day last is 0. Long after the course it is held at
    // the final index, and the limit is applied before narrowing to int. A start in the future
    // makes it negative.
    const int last = int(std::min<qint64>(days, stock::dayCount - 1));
    return stock::counts(values(), kept_.marks, last);
}

QString StockPart::stockText() const {
    if (!kept_.stock) return {};
    const stock::RunOut out = runOut();
    // Enough for the course: the packs say «Докупать не нужно».
    if (out.enough) return {};
    const QDate start = courseOf(main_).start();
    // Without a date the text gives a number of days, both ends counted: firstDay 2 and lastDay 19
    // make 18. When lastDay lies before firstDay the result is held at 0.
    if (!start.isValid()) return stock::lastsDaysText(std::max(0, out.lastDay - out.firstDay + 1));
    return stock::lastsUntilText(course::dayDate(start, out.lastDay)) + QStringLiteral(", ") +
           stock::buyByText(buyByDate());
}

QString StockPart::logText() const {
    // A plan whose log was never begun says nothing of it.
    if (kept_.marks == stock::Marks{}) return {};
    const stock::Counts c = counts();
    // Marks can exist while the counts are zero, for instance when the course has no start date
    // and counts() returns an empty result.
    if (c.days == 0 && c.missed == 0) return {};
    const QString missed = stock::missedText(c);
    return stock::takenText(c) + (missed.isEmpty() ? QString() : QStringLiteral(", ") + missed);
}

QStringList StockPart::statusTexts() const {
    QStringList texts;
    for (const QString& text : {stockText(), logText()})
        if (!text.isEmpty()) texts << text;
    return texts;
}

QString StockPart::markName(int i) const {
    if (i < 0 || i >= stock::dayCount) return {};
    switch (kept_.marks[i]) {
    case stock::Mark::Taken:
        return QStringLiteral("принято");
    case stock::Mark::Missed:
        return QStringLiteral("пропущено");
    case stock::Mark::None:
        break;
    }
    return {};
}

// Listeners are called in the order they were added and cannot be removed, so whatever one
// captures must stay valid as long as this part may call it.
void StockPart::addListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
}

void StockPart::changed() {
    for (const auto& listener : listeners_)
        listener();
}

bool StockPart::mayShift(int i) const {
    // The range is tested first because it guards the array access. No date is checked here: the
    // Missed mark alone decides.
    return i >= 0 && i < stock::dayCount && kept_.marks[i] == stock::Mark::Missed;
}

QJsonObject StockPart::dump() const {
    QJsonObject o;
    o["stock"] = kept_.stock ? main_.num(*kept_.stock) : QString();
    o["lead"] = kept_.lead;
    QString log;
    for (stock::Mark m : kept_.marks)
        log += QLatin1Char(stock::markChar(m));
    o["log"] = log;
    const stock::RunOut out = runOut();
    o["runOutDay"] = kept_.stock && !out.enough ? out.lastDay + 1 : 0; // from 1; 0: none
    o["runOut"] = runOutDate().toString(Qt::ISODate);
    o["buyBy"] = buyByDate().toString(Qt::ISODate);
    const std::optional<stock::Packs> p = packs();
    o["packs"] = p ? QString::number(p->packs) : QString();
    o["leftover"] = p ? main_.num(p->leftover) : QString();
    o["stockText"] = stockText();
    o["logText"] = logText();
    o["cell"] = cell_;
    o["refusal"] = refusal_;
    o["items"] =
        QJsonObject{{"prn", mayMark(cell_)}, {"prp", mayMark(cell_)}, {"sdv", mayShift(cell_)}};
    return o;
}

// Follows runOut, packs and buyByDate step by step, but reads the numbers from the plan's own
// texts instead of the window's boxes. A change to those methods has to be made here too, or the
// shown preparation and the others will disagree.
stock::Buy stock::buyFor(const Plan& plan, const Kept& kept) {
    if (!kept.stock || !plan.start.isValid()) return {};
    Values values{};
    double total = 0;
    for (int i = 0; i < dayCount; ++i) {
        values[size_t(i)] = leadingValue(plan.days[size_t(i)]);
        if (values[size_t(i)] > 0) total += values[size_t(i)];
    }
    const RunOut out = runOut(needs(values, kept.marks), *kept.stock);
    const std::optional<Packs> p = packsFor(total, *kept.stock, leadingValue(plan.perPack),
                                            leadingValue(plan.price), leadingValue(plan.rate));
    if (out.enough || !p || p->packs == 0) return {};
    return {course::dayDate(plan.start, out.lastDay).addDays(-kept.lead), p->packs};
}

// ---- The main window's side ----

void attachStock(FrmMain& main) {
    auto part = std::make_shared<StockPart>(main);
    // The plain pointer is taken before the move, since part is empty afterwards. The callbacks
    // below capture it, so they rely on main keeping the part alive.
    StockPart* stock = part.get();
    main.attach(QStringLiteral("stock"), std::move(part));
    // Each preparation has its stock and log: the course keeps the others' and writes the
    // lines of every one.
    Preparations* course = preparationsOf(main);
    if (course)
        course->keep({QStringLiteral("stock"), stock::lineKeys(), stock::toJson(stock::Kept{}),
                      [stock] { return stock->keptJson(); },
                      [stock](const QJsonValue& v) { stock->setKept(stock::fromJson(v)); },
                      [](const QJsonValue& v) { return stock::lines(stock::fromJson(v)); },
                      [](QByteArrayView line, QJsonValue& value) {
                          // The line is applied to a Kept rebuilt from the JSON, so values from
                          // earlier lines survive. On a fault value is not rewritten and the
                          // reason goes back to the caller.
                          stock::Kept kept = stock::fromJson(value);
                          const QString why = stock::readLine(line, kept);
                          if (why.isEmpty()) value = stock::toJson(kept);
                          return why;
                      }});
    // The shown one's in the history; with a course, its content and its lines are the course's
    // (the first preparation's lines read here are given to it).
    FrmMain::PlanData data{
        QStringLiteral("stock"),
        [stock] { return stock->keptJson(); },
        [stock](const QJsonValue& v) { stock->setKept(stock::fromJson(v)); },
        [stock, course] { return course ? QByteArray() : stock::lines(stock->kept()); },
        [stock, course, none = stock::toJson(stock::Kept{})](QByteArrayView file) {
            stock::Read read = stock::readLines(file);
            // A file without the stock's lines, the most common, keeps what a new plan keeps.
            if (course)
                course->setValueOf(0, QStringLiteral("stock"),
                                   read.kept == stock::Kept{} ? none : stock::toJson(read.kept));
            else
                stock->setKept(read.kept);
            return read.faults;
        },
        nullptr};
    // With a course, this data reports no content of its own, just as its line writer above gives
    // no bytes, so the stock is not handled twice.
    if (course)
        data.contentOf = [](const QStringList&, const QJsonValue&) { return QStringList(); };
    main.addPlanData(std::move(data));
    // The course's packs of a preparation not shown count its own tablets in hand.
    if (course)
        courseOf(main).inHandOfPreparation = [course](int k) {
            // A preparation without a stock counts as having 0 tablets in hand.
            return stock::fromJson(course->valueOf(k, QStringLiteral("stock"))).stock.value_or(0);
        };
    // The keys come from lineKeys, the same constants that the reader and the writer use, so the
    // scheme files' list cannot drift from them.
    for (const QString& key : stock::lineKeys())
        schemeFiles(main).lineKeys.add(key);
    main.addWindow(QStringLiteral("frmzap"),
                   [&main, stock] { return std::make_unique<FrmZap>(main, *stock); });
    main.addDumpKeys([stock](QJsonObject& o) { o["stock"] = stock->dump(); });
}

} // namespace tablion
