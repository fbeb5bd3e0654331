/*
 * Puts the main window's controls into their design state and keeps the bookkeeping that the
 * handlers and the attached parts share. Features register other windows, parts, listeners, dump
 * keys and plan data here, and the lists are walked in the order of registering. A change of the
 * plan goes through planChanged, which tells the listeners at once or leaves a pending mark for
 * userActionDone to pick up. Numbers read from texts are kept beside the text they came from, so a
 * changed text is noticed at the next read. dump gathers the whole state into one JSON object.
 */
#include "plan/frmmain.h"

#include "plan/numbertext.h"

#include <QJsonArray>
#include <QUuid>

#include <utility>

namespace tablion {

// An id that is not empty is taken as it stands; its form is not checked.
void FrmMain::setPlanId(const QString& id) {
    planId_ = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
}

// The public constructor delegates here first and wires the handlers afterwards, so the writes
// below run none of FrmMain's handlers.
FrmMain::FrmMain(const QLocale& locale, Bare) : Form("frmmain"), locale_(locale) {
    setPlanId({});
    for (int i = 0; i < dayCount; ++i)
        t[i] = std::make_unique<TextBox>(*this, QStringLiteral("t(%1)").arg(i), maxLength::day);
    for (int k = 0; k < 8; ++k)
        e[k] = std::make_unique<Label>(*this, QStringLiteral("e(%1)").arg(k), "0");
    // The array counts from 0, the names and captions from 1: cn[0] is "cn1", week 1. wire()
    // passes k + 1 to cn_Click to match.
    for (int k = 0; k < 8; ++k)
        cn[k] = std::make_unique<MenuItem>(*this, QStringLiteral("cn%1").arg(k + 1),
                                           QStringLiteral("%1-я неделя").arg(k + 1));

    setCaption("Таблион-Калькулятор для пауэрлифтера");

    // Start values of the tags.
    setLiveRecalc(false);
    // keepPlan() takes any tag but "0" for true, an empty one too, so the "0" has to be written
    // out.
    setKeepPlan(false);
    setPeakMarksShown(false);
    tim.tag = "1"; // counts from 1

    // Design state: the slide presets and the file option are hidden.
    for (CheckBox* box : presets())
        box->setVisible(false);
    txff.setVisible(false);

    // The options are given the address of this member list, so the list must stay in place as
    // long as they use it.
    schemes_ = {&opg, &opv, &opn, &txff};
    for (OptionButton* option : schemes_)
        option->setGroup(&schemes_);
    const auto boxes = presets();
    const auto wave = waveControls();
    // The order of the rows matters: scheme() falls back on the first one, and leaveOtherSchemes()
    // hides the panels in this order.
    schemeRows_ = {
        {SchemeKind::Slide, &opg, {boxes.begin(), boxes.end()}, QStringLiteral("Горка"),
         QStringLiteral("%1")},
        {SchemeKind::Wave, &opv, {wave.begin(), wave.end()}, QStringLiteral("Волна"),
         QStringLiteral("%1")},
        {SchemeKind::Own, &opn, {}, QStringLiteral("Собственная схема"), QStringLiteral("%1")},
        {SchemeKind::File, &txff, {}, QString(), QStringLiteral("Схема «%1»")},
    };

    // The Tab order; the window's widgets follow it.
    std::vector<Control*> order;
    for (auto& cell : t)
        order.push_back(cell.get());
    for (Control* c : std::initializer_list<Control*>{&opg, &opv, &opn, &txtmax, &dlmax, &vsc1,
                                                      &vs, &ch1, &ch2, &ch3, &Pic, &cen, &ktab,
                                                      &ku, &txff})
        order.push_back(c);
    setTabOrder(std::move(order));

    // The desktop's usual keys for the file commands, the end and the help.
    op.shortcut = QStringLiteral("Ctrl+O");
    sv.shortcut = QStringLiteral("Ctrl+S");
    ex.shortcut = QStringLiteral("Ctrl+Q");

    nameControls();
}

FrmMain::~FrmMain() {
    // The other windows and the parts made above hold on to the controls: they go first, the
    // last one first.
    windows_.clear();
    // Popping one by one fixes the reverse order, which clear() would not promise. A part whose
    // pointer is also held elsewhere outlives this loop.
    while (!parts_.empty())
        parts_.pop_back();
}

void FrmMain::attach(const QString& name, std::shared_ptr<void> part) {
    parts_.emplace_back(name, std::move(part));
}

// The type is lost on the way in, so the caller must cast back to exactly the type that was
// attached. Of two parts with one name, the first attached is found.
void* FrmMain::part(const QString& name) const {
    for (const auto& [key, part] : parts_)
        if (key == name)
            return part.get();
    return nullptr;
}

void FrmMain::addPlanListener(std::function<void()> listener) {
    planListeners_.push_back(std::move(listener));
}

// The pending mark is cleared before the listeners run, so a change they put off themselves is not
// lost. A listener may also cause a telling inside this one: planTelling_ then goes from 1 to 2,
// back to 1 when the inner one ends, and to 0 at the end of the outer one.
void FrmMain::planChanged() {
    if (inUserAction() || holdingPlan_ > 0) {
        planPending_ = true;
        return;
    }
    planPending_ = false;
    const quint64 outer = std::exchange(planTelling_, ++planTellings_);
    // The loop walks the list itself, so a listener must not add another listener while it is
    // being told.
    for (const auto& listener : planListeners_)
        listener();
    planTelling_ = outer;
}

// planChanged checks its conditions again: while holdingPlan_ is above 0 the change simply stays
// pending.
void FrmMain::userActionDone() {
    if (planPending_)
        planChanged();
}

// ---- The other windows ----

void FrmMain::addWindow(const QString& name, std::function<std::unique_ptr<SubForm>()> make) {
    // Nothing is made yet; the slot stays empty until loadWindow. Holding each Window by pointer
    // keeps its address when the vector grows.
    windows_.push_back(std::make_unique<Window>(Window{name, std::move(make), {}}));
}

const FrmMain::Window* FrmMain::findWindow(const QString& name) const {
    for (const auto& w : windows_)
        if (w->name == name)
            return w.get();
    return nullptr;
}

SubForm* FrmMain::window(const QString& name) const {
    const Window* w = findWindow(name);
    return w ? w->slot.get() : nullptr;
}

SubForm* FrmMain::loadWindow(const QString& name) {
    // The cast takes off a const that findWindow added; the Window itself is not const.
    auto* w = const_cast<Window*>(findWindow(name));
    return w ? &w->slot.loadWith(w->make) : nullptr;
}

void FrmMain::unloadWindow(const QString& name) {
    if (auto* w = const_cast<Window*>(findWindow(name)))
        w->slot.unload();
}

bool FrmMain::isWindow(const QString& name, const Form& form) const {
    const Window* w = findWindow(name);
    return w && w->slot.holds(form);
}

void FrmMain::addDumpKeys(std::function<void(QJsonObject&)> keys) {
    dumpKeys_.push_back(std::move(keys));
}

void FrmMain::addPlanData(PlanData data) {
    planData_.push_back(std::move(data));
}

void FrmMain::setStartDate(const QDate& date) {
    // The Monday of the week that holds the date; a date outside the years a course may start
    // in is no date.
    const bool mayStart = date.isValid() && date.year() >= startYear::first &&
                          date.year() <= startYear::last;
    // dayOfWeek() counts Monday as 1, so a Thursday (4) goes back 3 days and a Monday none. The
    // year was checked on the given date, so the Monday may lie in the year before.
    const QDate monday = mayStart ? date.addDays(1 - date.dayOfWeek()) : QDate();
    // Mondays are compared, so another day of the same week tells nobody, nor does clearing dates
    // that are not set.
    if (monday == start_)
        return;
    start_ = monday;
    planChanged();
}

// The focus moves last, after the Load handler has set the start values.
void FrmMain::open() {
    setLoaded(true);
    notifyForm(*this, Prop::Loaded);
    if (onLoad)
        onLoad();
    setFocus(t[0].get());
}

// A second call does nothing, and the timer is stopped before the observers hear of it.
void FrmMain::unload() {
    if (!loaded())
        return;
    setLoaded(false);
    tim.setRunning(false);
    notifyForm(*this, Prop::Loaded);
}

// The kept copy shares the cell's buffer. While it holds that buffer, an edit of the cell's text
// goes into a new one, so the same address and size mean the same text. An equal text in another
// buffer is compared in full and still not parsed again. The index must be 0..55.
double FrmMain::value(int i) const {
    ReadValue& kept = values_[i];
    const QString& text = t[i]->text();
    // The text the value was read from is most often the cell's own, shared: no comparison.
    if (kept.read && kept.text.constData() == text.constData() && kept.text.size() == text.size())
        return kept.value;
    if (!kept.read || kept.text != text) kept = {text, leadingValue(text), true};
    return kept.value;
}
double FrmMain::slideLastDay() const { return leadingValue(opg.tag); }
QString FrmMain::num(double x) const { return numberText(x, locale_); }
double FrmMain::numOf(const QString& text) const { return numberOf(text, locale_); }
double FrmMain::total() const {
    const QString& text = tabe.caption();
    if (!total_.read || total_.text != text) total_ = {text, numOf(text), true};
    return total_.value;
}

// The bounds are clamped, so -5..60 clears cells 0..55, and a first above last clears nothing.
void FrmMain::clearCells(int first, int last) {
    for (int i = std::max(first, 0); i <= std::min(last, dayCount - 1); ++i)
        t[i]->setText(QString());
}

void FrmMain::cancelAllMarks() {
    for (auto& cell : t)
        cell->setBackColour(colour::windowBackground);
    // The weekday marks go in this order, not the menu's (observers see it), then the peak's.
    const auto days = weekdayItems();
    for (int day : {0, 2, 1, 4, 3, 5, 6})
        days[day]->setChecked(false);
    tbmax.setChecked(false);
}

// A kind without a row gets the slide's, so the reference is valid once the constructor has filled
// the rows.
const FrmMain::Scheme& FrmMain::scheme(SchemeKind kind) const {
    for (const Scheme& row : schemeRows_)
        if (row.kind == kind)
            return row;
    return schemeRows_.front();
}

const FrmMain::Scheme* FrmMain::selectedScheme() const {
    for (const Scheme& row : schemeRows_)
        if (row.option->selected())
            return &row;
    return nullptr;
}

// The kept scheme's own panel is left as it is, not shown, and no option is selected or deselected
// here. With Wave kept, ch1..ch3 are hidden and unchecked; with Slide kept, the six wave controls
// are hidden.
void FrmMain::leaveOtherSchemes(SchemeKind kept) {
    for (const Scheme& row : schemeRows_) {
        if (row.kind == kept)
            continue;
        for (Control* c : row.panel)
            c->setVisible(false);
        if (row.kind == SchemeKind::Slide)
            for (CheckBox* box : presets())
                box->setChecked(false);
    }
}

// ---- The state as JSON ----

QJsonObject FrmMain::dump() const {
    QJsonObject o;
    QJsonArray texts, backs, sums;
    for (const auto& cell : t) {
        texts.append(cell->text());
        backs.append(colour::text(cell->backColour()));
    }
    for (const auto& label : e)
        sums.append(label->caption());
    o["t"] = texts;
    o["tBack"] = backs;
    o["e"] = sums;
    o["tabe"] = tabe.caption();
    o["epstab"] = epstab.caption();
    o["cen"] = cen.text();
    o["ktab"] = ktab.text();
    o["ku"] = ku.text();
    o["txtmax"] = txtmax.text();
    o["dlmax"] = dlmax.text();
    o["vsc1"] = vsc1.value();
    o["vs"] = vs.value();
    // Stays empty while no scheme is selected.
    QString option;
    for (const OptionButton* b : schemes_)
        if (b->selected())
            option = b->name();
    o["option"] = option;
    QJsonObject visible;
    for (const CheckBox* box : presets()) {
        o[box->name()] = box->checked();
        visible[box->name()] = box->visible();
    }
    for (const Control* c : waveControls())
        visible[c->name()] = c->visible();
    visible[txff.name()] = txff.visible();
    o["visible"] = visible;
    QJsonObject checked;
    checked[tbmax.name()] = tbmax.checked();
    for (const MenuItem* m : weekdayItems())
        checked[m->name()] = m->checked();
    o["checked"] = checked;
    QJsonObject tags;
    tags["opn"] = opn.tag;
    tags["sx"] = sx.tag;
    tags["txtmax"] = txtmax.tag;
    tags["opg"] = opg.tag;
    tags["txff"] = txff.tag;
    tags["tim"] = tim.tag;
    o["tag"] = tags;
    o["txffCaption"] = txff.caption();
    o["focus"] = focus() ? focus()->name() : QString();
    o["caret"] = QJsonObject{{"cen", cen.caret()}, {"ktab", ktab.caret()}, {"ku", ku.caret()}};
    QJsonArray chart;
    // A blank chart gives an empty array, not 56 zeros.
    if (!Pic.blank()) {
        QList<int> counts(dayCount, 0);
        for (const Picture::LineStack& s : Pic.drawing()) {
            // A bar's left edge gives its day: x1 = 224 is 224 / 32 = day 7, the Monday of week 2.
            // Stacks on the same day add up.
            const int day = s.x1 / barWidth;
            if (day >= 0 && day < dayCount)
                counts[day] += s.count;
        }
        for (int c : counts)
            chart.append(c);
    }
    o["chart"] = chart;
    o["frmmain"] = QJsonObject{{"enabled", enabled()}, {"loaded", loaded()}};
    // A window that is not loaded still gets its key, with the dump of an unloaded form.
    for (const auto& w : windows_)
        o[w->name] = w->slot.base() ? w->slot.base()->dump() : Form::dumpUnloaded();
    o["timRunning"] = tim.running();
    // The parts come last because they may add to the objects already stored in o; the local
    // visible, checked and tags were copied in and no longer count.
    for (const auto& keys : dumpKeys_)
        keys(o);
    return o;
}

} // namespace tablion
