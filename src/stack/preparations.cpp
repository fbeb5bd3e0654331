#include "stack/preparations.h"

#include "files/filescheme.h"
#include "plan/frmmain.h"
#include "stack/stackfile.h"

#include <QJsonArray>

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
            {"wavePeak", p.wavePeak},
            {"waveWeeks", p.waveWeeks}};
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
    p.wavePeak = o.value("wavePeak").toString();
    p.waveWeeks = o.value("waveWeeks").toString();
    return p;
}

// The course's content as the history compares it, from the value saved gives and the shown
// plan's content (56 cells, price, pack size, rate): every preparation's name, cells, price and
// pack size in order, then the rate, the same whichever is shown.
QStringList courseContent(const QStringList& shown, const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    const QJsonArray list = o.value("list").toArray();
    const int at = o.value("shown").toInt();
    QStringList out;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject item = list[i].toObject();
        out << item.value("name").toString();
        if (i == at) {
            out += shown.mid(0, dayCount + 2);
            continue;
        }
        const Plan p = planOf(item.value("plan").toObject());
        for (const QString& day : p.days)
            out << day;
        out << p.price << p.perPack;
    }
    out << shown.value(dayCount + 2);
    return out;
}

} // namespace

Preparations::Preparations(FrmMain& main) : main_(main) {}

const Stack& Preparations::stack() const {
    stack_.setPlan(stack_.shown(), main_.plan());
    return stack_;
}

void Preparations::showShown() {
    Plan p = stack_.shownPreparation().plan;
    p.id = main_.planId();
    main_.showPlan(p);
}

void Preparations::changed() {
    saved_.reset();
    written_.reset(); // a file read after this is no longer the one just saved
    for (const auto& heard : onChanged)
        heard();
}

bool Preparations::show(int i) {
    stack();
    if (!stack_.show(i)) return false;
    showShown();
    changed();
    return true;
}

Result<> Preparations::add(const QString& name) {
    stack();
    if (Result<> added = stack_.add(name); !added) return added;
    showShown();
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
    const bool wasShown = i == stack_.shown();
    if (!stack_.remove(i)) return false;
    if (wasShown) showShown();
    changed();
    return true;
}

bool Preparations::move(int i, int by) {
    stack();
    if (!stack_.move(i, by)) return false;
    changed();
    return true;
}

void Preparations::step(const QString& name, const std::function<void()>& change) {
    if (stepper)
        stepper(name, change);
    else
        change();
}

Result<QByteArray> Preparations::fileBytes() const {
    const Stack& course = stack();
    if (const std::optional<stackfile::Flaw> flaw = stackfile::findFlaw(course, main_.locale()))
        return Result<QByteArray>::failure(
            QStringLiteral("Схема не сохранена: в препарате «%1» есть то, что нельзя записать в "
                           "файл схемы. Покажите его, исправьте и сохраните снова.")
                .arg(course.at(flaw->preparation).name));
    Result<QByteArray> bytes = stackfile::encode(course);
    if (bytes) written_ = Written{*bytes, course.shown()};
    return bytes;
}

void Preparations::read(QByteArrayView bytes) {
    stackfile::Read r = stackfile::read(bytes, main_.plan(), main_.locale());
    stack_ = std::move(r.stack);
    messages_ = std::move(r.messages);
    // The file just saved, read again as the file scheme: the one the user was on stays shown.
    // Its lines come first, the other parts' after them.
    const std::optional<Written> written = std::exchange(written_, std::nullopt);
    if (written && bytes.startsWith(written->bytes) && written->shown > 0 &&
        written->shown < stack_.count()) {
        stack_.show(written->shown);
        showShown();
    }
    changed();
}

QJsonValue Preparations::saved() const {
    if (saved_) return *saved_;
    // The shown one's plan is the controls'; the others' are kept here.
    QJsonArray list;
    for (int i = 0; i < stack_.count(); ++i) {
        QJsonObject o{{"name", stack_.at(i).name}};
        if (i != stack_.shown()) o["plan"] = planJson(stack_.at(i).plan);
        list.append(o);
    }
    saved_ = QJsonObject{{"shown", stack_.shown()}, {"list", list}};
    return *saved_;
}

void Preparations::restore(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    const QJsonArray list = o.value("list").toArray();
    const int shown = o.value("shown").toInt();
    std::vector<Preparation> found;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject item = list[i].toObject();
        found.push_back({item.value("name").toString(),
                         i == shown ? Plan{} : planOf(item.value("plan").toObject())});
    }
    Result<Stack> made = Stack::of(std::move(found));
    if (!made || shown < 0 || shown >= made->count()) return; // not a course: kept as it is
    Stack course = made.take();
    course.show(shown);
    stack_ = std::move(course);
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
        return preparations->fileBytes();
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
    main.addDumpKeys([preparations](QJsonObject& o) { o[partName] = preparations->dump(); });
}

Preparations* preparationsOf(const FrmMain& main) {
    return static_cast<Preparations*>(main.part(partName));
}

} // namespace tablion
