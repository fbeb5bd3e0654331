#include "stack/preparations.h"

#include "files/filescheme.h"
#include "plan/frmmain.h"
#include "stack/stackfile.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace tablion {

namespace {

const QString partName = QStringLiteral("preparations");

QJsonObject planJson(const Plan& p) {
    QJsonArray days;
    for (const QString& day : p.days)
        days.append(day);
    return {{"days", days},
            {"price", p.price},
            {"perPack", p.perPack},
            {"scheme", int(p.scheme)},
            {"slidePreset", p.slidePreset},
            {"slideTicked", p.slideTicked},
            {"wavePeak", p.wavePeak},
            {"waveWeeks", p.waveWeeks},
            {"peakBar", p.peakBar},
            {"weeksBar", p.weeksBar}};
}

Plan planOf(const QJsonObject& o) {
    Plan p;
    const QJsonArray days = o.value("days").toArray();
    for (int k = 0; k < dayCount && k < days.size(); ++k)
        p.days[k] = days[k].toString();
    p.price = o.value("price").toString();
    p.perPack = o.value("perPack").toString();
    const int scheme = o.value("scheme").toInt();
    if (scheme >= int(SchemeKind::Own) && scheme <= int(SchemeKind::File))
        p.scheme = SchemeKind(scheme);
    p.slidePreset = std::clamp(o.value("slidePreset").toInt(-1), -1, 2);
    if (p.scheme != SchemeKind::Slide) p.slidePreset = -1;
    p.slideTicked = o.value("slideTicked").toBool(true);
    p.wavePeak = o.value("wavePeak").toString();
    p.waveWeeks = o.value("waveWeeks").toString();
    p.peakBar = o.value("peakBar").toInt(Plan().peakBar);
    p.weeksBar = o.value("weeksBar").toInt(Plan().weeksBar);
    return p;
}

// What a preparation's parts keep (its stock, its recipe), as the history compares it.
QString keptText(const QJsonObject& item) {
    const QJsonObject kept = item.value(QLatin1StringView("kept")).toObject();
    // Most keep nothing: no document is written for that.
    if (kept.isEmpty()) return QStringLiteral("{}");
    return QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact));
}

// The course's content as the history compares it, from the value saved gives and the shown
// plan's content (56 cells, price, pack size, rate): every preparation's name, cells, price,
// pack size and what its parts keep in order, then the rate, the same whichever is shown.
QStringList courseContent(const QStringList& shown, const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    const QJsonArray list = o.value(QLatin1StringView("list")).toArray();
    const int at = o.value(QLatin1StringView("shown")).toInt();
    QStringList out;
    out.reserve(list.size() * (dayCount + 4) + 1);
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject item = list[i].toObject();
        out << item.value(QLatin1StringView("name")).toString();
        if (i == at) {
            out += shown.mid(0, dayCount + 2);
        } else {
            const Plan p = planOf(item.value("plan").toObject());
            for (const QString& day : p.days)
                out << day;
            out << p.price << p.perPack;
        }
        out << keptText(item);
    }
    out << shown.value(dayCount + 2);
    return out;
}

// The highlighting as the menu «Дополнительно» ticks it.
Highlight highlightOf(const FrmMain& main) {
    Highlight h;
    const auto days = main.weekdayItems();
    for (size_t day = 0; day < days.size(); ++day)
        h.weekdays[day] = days[day]->checked();
    h.peak = main.tbmax.checked();
    return h;
}

} // namespace

Preparations::Preparations(FrmMain& main) : main_(main) {}

const Stack& Preparations::stack() const {
    stack_.setPlan(stack_.shown(), main_.plan());
    stack_.setHighlight(highlightOf(main_));
    return stack_;
}

void Preparations::showShown() {
    Plan p = stack_.shownPreparation().plan;
    p.id = main_.planId();
    // Showing a plan cancels the marks, as opening a file does; the highlighting is the course's,
    // so the switch marks it again: the same weekdays, and the peak of the plan now shown.
    const Highlight h = stack_.highlight();
    main_.showPlan(p);
    for (int day = 0; day < int(h.weekdays.size()); ++day)
        if (h.weekdays[size_t(day)]) main_.weekday_Click(day);
    if (h.peak) {
        main_.setPeakMarksShown(false);
        main_.tbmax_Click();
        // A plan without tablets has no peak to mark; the item stays ticked for the next one.
        main_.tbmax.setChecked(true);
    }
}

void Preparations::keepShown() const {
    kept_[size_t(shown())] = shownValues();
}

QJsonObject Preparations::shownValues() const {
    QJsonObject kept = kept_[size_t(shown())];
    for (const PartValue& part : parts_) {
        const QJsonValue v = part.get();
        if (v.isUndefined()) continue;
        // A preparation without a value of its own keeps none: the course's state is then the
        // same as a file read gives it.
        if (v == part.none)
            kept.remove(part.name);
        else
            kept[part.name] = v;
    }
    return kept;
}

// After the preparation's plan is shown: what a part's change is heard by reads the course, whose
// shown plan is the window's.
void Preparations::showKept() {
    const QJsonObject& kept = kept_[size_t(shown())];
    for (const PartValue& part : parts_)
        part.set(kept.contains(part.name) ? kept.value(part.name) : QJsonValue());
}

void Preparations::keep(PartValue part) {
    // A part made again (a window's builder after another) takes the place of the one before.
    for (PartValue& kept : parts_)
        if (kept.name == part.name) {
            kept = std::move(part);
            return;
        }
    parts_.push_back(std::move(part));
}

void Preparations::setValueOf(int i, const QString& name, const QJsonValue& value) {
    const auto part = std::find_if(parts_.begin(), parts_.end(),
                                   [&name](const PartValue& p) { return p.name == name; });
    if (i < 0 || i >= count() || part == parts_.end()) return;
    if (i == shown()) {
        part->set(value);
        return;
    }
    if (value == part->none)
        kept_[size_t(i)].remove(name);
    else
        kept_[size_t(i)][name] = value;
    saved_.reset();
}

QJsonValue Preparations::valueOf(int i, const QString& name) const {
    if (i < 0 || i >= count()) return {};
    if (i == shown())
        for (const PartValue& part : parts_)
            if (part.name == name) return part.get();
    return kept_[size_t(i)].value(name);
}

void Preparations::changed() {
    saved_.reset();
    written_.reset(); // a file read after this is no longer the one just saved
    for (const auto& heard : onChanged)
        heard();
}

bool Preparations::show(int i) {
    stack();
    keepShown();
    if (!stack_.show(i)) return false;
    showShown();
    showKept();
    changed();
    return true;
}

Result<> Preparations::add(const QString& name) {
    stack();
    keepShown();
    if (Result<> added = stack_.add(name); !added) return added;
    kept_.emplace_back();
    showShown();
    showKept();
    changed();
    return {};
}

Result<> Preparations::rename(int i, const QString& name) {
    if (i < 0 || i >= stack_.count()) return Result<>::failure(QString());
    if (Result<> renamed = stack_.rename(i, name); !renamed) return renamed;
    changed();
    return {};
}

bool Preparations::remove(int i) {
    stack();
    keepShown();
    const bool wasShown = i == stack_.shown();
    if (!stack_.remove(i)) return false;
    kept_.erase(kept_.begin() + i);
    if (wasShown) {
        showShown();
        showKept();
    }
    changed();
    return true;
}

bool Preparations::move(int i, int by) {
    stack();
    keepShown();
    if (!stack_.move(i, by)) return false;
    std::swap(kept_[size_t(i)], kept_[size_t(i + by)]);
    changed();
    return true;
}

void Preparations::step(const QString& name, const std::function<void()>& change) {
    if (stepper)
        stepper(name, change);
    else
        change();
}

Result<QByteArray> Preparations::fileBytes(bool shownChecked) const {
    // The course has one id, the window's: a first preparation not shown may hold none (a plan
    // the history restored keeps no id), and the file's id line is the first one's.
    Stack course = stack();
    Plan first = course.at(0).plan;
    first.id = main_.planId();
    course.setPlan(0, first);
    if (const std::optional<stackfile::Flaw> flaw =
            stackfile::findFlaw(course, main_.locale(), shownChecked ? course.shown() : -1))
        return Result<QByteArray>::failure(
            QStringLiteral("Схема не сохранена: в препарате «%1» есть то, что нельзя записать в "
                           "файл схемы. Покажите его, исправьте и сохраните снова.")
                .arg(course.at(flaw->preparation).name));
    Result<QByteArray> bytes = stackfile::encode(course);
    if (!bytes) return bytes;
    written_ = Written{*bytes, course.shown()};
    Result<QByteArray> parts = partLines();
    if (!parts) return parts;
    return bytes.take() + parts.take();
}

Result<QByteArray> Preparations::partLines() const {
    keepShown();
    QByteArray bytes;
    // The first preparation's lines are the part's own, as a plan alone has them.
    for (const PartValue& part : parts_)
        bytes += part.lines(kept_.front().value(part.name));
    for (int i = 1; i < count(); ++i)
        for (const PartValue& part : parts_)
            for (const QByteArray& line :
                 part.lines(kept_[size_t(i)].value(part.name)).split('\n')) {
                if (line.trimmed().isEmpty()) continue;
                Result<QByteArray> encoded = met::encode(
                    stackfile::partLine(stack_.at(i).name, QString::fromLatin1(line.trimmed())));
                if (!encoded) return encoded;
                bytes += encoded.take();
            }
    return bytes;
}

void Preparations::readPartLines(QByteArrayView bytes) {
    QHash<QString, int> seen; // a preparation's part line and its number
    for (const stackfile::PartLine& line : stackfile::partLines(bytes, messages_)) {
        const int i = stack_.indexOf(line.name);
        const auto part = std::find_if(parts_.begin(), parts_.end(), [&line](const PartValue& p) {
            return std::any_of(p.keys.begin(), p.keys.end(),
                               [&line](const QString& key) { return line.line.startsWith(key); });
        });
        const QString key = line.line.section(u'=', 0, 0);
        // A part's line of a preparation is read once, as the file's own lines are.
        const QString once = line.name + u',' + key;
        QString why;
        if (i < 0)
            why = QStringLiteral("в курсе нет препарата «%1».").arg(line.name);
        else if (i == 0)
            why = QStringLiteral("препарат «%1» первый, его строки пишутся без «prep=».")
                      .arg(line.name);
        else if (part == parts_.end())
            why = QStringLiteral("у препарата «%1» нет строк «%2».").arg(line.name, key);
        else if (seen.contains(once))
            why = QStringLiteral("строка «%1%2=…» уже была, в строке %3.")
                      .arg(stackfile::partPrefix.toString(), once)
                      .arg(seen.value(once));
        if (why.isEmpty()) {
            QJsonValue value = kept_[size_t(i)].value(part->name);
            if (const QString fault = part->readLine(line.line.toLatin1(), value); fault.isEmpty())
                kept_[size_t(i)][part->name] = value;
            else
                why = QStringLiteral("препарат «%1», %2.").arg(line.name, fault);
            seen.insert(once, line.number);
        }
        if (!why.isEmpty()) messages_ << stackfile::skipped(line.number, why);
    }
}

void Preparations::read(QByteArrayView bytes) {
    stackfile::Read r = stackfile::read(bytes, main_.plan(), main_.locale());
    stack_ = std::move(r.stack);
    messages_ = std::move(r.messages);
    // The first preparation's values are read by their parts, as a plan alone's.
    kept_.assign(size_t(stack_.count()), {});
    readPartLines(bytes);
    // The file just saved, read again as the file scheme: the one the user was on stays shown.
    // Its lines come first, the other parts' after them.
    const std::optional<Written> written = std::exchange(written_, std::nullopt);
    if (written && bytes.startsWith(written->bytes) && written->shown > 0 &&
        written->shown < stack_.count()) {
        stack_.show(written->shown);
        showShown();
        showKept();
    }
    changed();
}

QJsonValue Preparations::saved() const {
    if (!saved_) {
        // The shown one's plan is the controls'; the others' are kept here.
        QJsonArray list;
        for (int i = 0; i < stack_.count(); ++i) {
            QJsonObject o{{"name", stack_.at(i).name}};
            if (i != stack_.shown()) {
                o["plan"] = planJson(stack_.at(i).plan);
                if (!kept_[size_t(i)].isEmpty()) o["kept"] = kept_[size_t(i)];
            }
            list.append(o);
        }
        saved_ = QJsonObject{{"shown", stack_.shown()}, {"list", list}};
    }
    // The shown one's values are its parts' (which the history restores beside): with them the
    // course's content is the same whichever preparation is shown.
    const QJsonObject shownKept = shownValues();
    if (shownKept.isEmpty()) return *saved_;
    QJsonObject o = saved_->toObject();
    QJsonArray list = o.value("list").toArray();
    QJsonObject item = list[shown()].toObject();
    item["kept"] = shownKept;
    list[shown()] = item;
    o["list"] = list;
    return o;
}

void Preparations::restore(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    const QJsonArray list = o.value("list").toArray();
    const int shown = o.value("shown").toInt();
    std::vector<Preparation> found;
    std::vector<QJsonObject> kept;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject item = list[i].toObject();
        found.push_back({item.value("name").toString(),
                         i == shown ? Plan{} : planOf(item.value("plan").toObject())});
        // The shown one's are its parts' own, which the history restores beside.
        kept.push_back(i == shown ? QJsonObject() : item.value("kept").toObject());
    }
    Result<Stack> made = Stack::of(std::move(found));
    if (!made || shown < 0 || shown >= made->count()) return; // not a course: kept as it is
    Stack course = made.take();
    course.show(shown);
    stack_ = std::move(course);
    kept_ = std::move(kept);
    stack(); // the shown one's plan, and the course's start and rate, are the window's
    changed();
}

QJsonObject Preparations::dump() const {
    return {{"names", QJsonArray::fromStringList(stack_.names())},
            {"shown", stack_.shown()},
            {"name", stack_.shownPreparation().name},
            {"messages", QJsonArray::fromStringList(messages_)}};
}

void attachPreparations(FrmMain& main) {
    auto part = std::make_shared<Preparations>(main);
    Preparations* preparations = part.get();
    main.attach(partName, std::move(part));
    schemeFiles(main).schemeFileBytes = [preparations](const Plan&) {
        return preparations->fileBytes(true); // the save has looked at the shown plan
    };
    // The course is content of the plan: undo, the modified flag and the recovery file keep it;
    // the scheme file's lines are written by fileBytes, before the other parts' lines.
    main.addPlanData({partName, [preparations] { return preparations->saved(); },
                      [preparations](const QJsonValue& v) { preparations->restore(v); },
                      [] { return QByteArray(); },
                      [preparations](QByteArrayView file) {
                          preparations->read(file);
                          return preparations->messages();
                      },
                      courseContent});
    // The first one's name, and a line of fields for each further one.
    LineKeys& keys = schemeFiles(main).lineKeys;
    keys.add(stackfile::namePrefix.toString());
    keys.add([](QStringView line) { return line.contains(u'#'); });
    // Each further one's lines of what the parts keep.
    keys.add(stackfile::isPartLine);
    main.addDumpKeys([preparations](QJsonObject& o) { o[partName] = preparations->dump(); });
}

Preparations* preparationsOf(const FrmMain& main) {
    return static_cast<Preparations*>(main.part(partName));
}

} // namespace tablion
