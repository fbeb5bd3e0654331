/*
 * Holds the course as an ordered list of named preparations and the index of the one shown. Names
 * given to of, add or rename all go through the same nameFault check, so they stay unique and
 * writable in the scheme file. Each plan carries a start and a rate, but these belong to the
 * course: of, add and setPlan copy them across so the plans agree. A refused change leaves the
 * list and the shown index as they were.
 */
#include "stack/stack.h"

#include <QHash>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <utility>

namespace tablion {

namespace {

// Whether the scheme file's code page holds every character of text.
bool encodable(const QString& text) {
    // Asked of every name at every course read or made, mostly the same few: each name's
    // answer is kept (the converter is looked up by its name each time it is made).
    thread_local QHash<QString, bool> known;
    if (const auto found = known.constFind(text); found != known.constEnd()) return *found;
    QStringEncoder encoder("windows-1251");
    (void)QByteArray(encoder.encode(text));
    // The conversion to QByteArray above is what runs the encoder, so hasError means something
    // only after it.
    const bool fits = encoder.isValid() && !encoder.hasError();
    // Bounds the cache; a dropped answer is simply worked out again.
    if (known.size() >= 64) known.clear();
    known.insert(text, fits);
    return fits;
}

} // namespace

QString defaultPreparationName(int n) {
    // Every course made starts with the first one's: the names are made once.
    static const std::array<QString, maxPreparations + 1> names = [] {
        // Slot 0 stays empty so that n indexes the array directly.
        std::array<QString, maxPreparations + 1> made;
        for (int k = 1; k <= maxPreparations; ++k)
            made[size_t(k)] = QStringLiteral("Препарат %1").arg(k);
        return made;
    }();
    if (n >= 1 && n <= maxPreparations) return names[size_t(n)];
    return QStringLiteral("Препарат %1").arg(n);
}

// Returns an empty string for a usable name. The name at index except is not compared, so a
// preparation can be renamed to the name it already has.
QString nameFault(const QString& name, const QStringList& names, int except) {
    if (name.isEmpty()) return QStringLiteral("Имя препарата не может быть пустым.");
    if (name.size() > maxNameLength)
        return QStringLiteral("Имя препарата длиннее %1 знаков.").arg(maxNameLength);
    for (const QChar c : name) {
        // A comma ends the name in a "prep=" line, and a line containing "#" is taken for a
        // preparation's fields.
        if (c == u'#' || c == u',')
            return QStringLiteral("В имени препарата не может быть знака «%1».").arg(c);
        if (c == u'\r' || c == u'\n') return QStringLiteral("Имя препарата пишется в одну строку.");
    }
    if (name.trimmed() != name)
        return QStringLiteral("Имя препарата не может начинаться или кончаться пробелом.");
    if (!encodable(name))
        return QStringLiteral("В имени препарата есть знаки, которых нет в кодировке "
                              "Windows-1251 файла схемы.");
    for (int i = 0; i < names.size(); ++i)
        if (i != except && names[i] == name)
            return QStringLiteral("Препарат «%1» уже есть в курсе.").arg(name);
    return {};
}

Stack::Stack() {
    items_.push_back({defaultPreparationName(1), Plan{}});
}

Result<Stack> Stack::of(std::vector<Preparation> preparations) {
    if (preparations.empty() || int(preparations.size()) > maxPreparations)
        return Result<Stack>::failure(
            QStringLiteral("В курсе от 1 до %1 препаратов.").arg(maxPreparations));
    Stack s;
    s.items_.clear();
    for (Preparation& p : preparations) {
        // s holds only the preparations already taken, so the second of two equal names is the one
        // refused.
        if (const QString fault = tablion::nameFault(p.name, s.names()); !fault.isEmpty())
            return Result<Stack>::failure(fault);
        s.items_.push_back(std::move(p));
    }
    // The first preparation's start and rate replace those of the others.
    s.setStart(s.items_.front().plan.start);
    s.setRate(s.items_.front().plan.rate);
    return s;
}

QStringList Stack::names() const {
    QStringList list;
    for (const Preparation& p : items_)
        list << p.name;
    return list;
}

int Stack::indexOf(const QString& name) const {
    return int(names().indexOf(name));
}

bool Stack::show(int i) {
    if (i < 0 || i >= count() || i == shown_) return false;
    shown_ = i;
    return true;
}

void Stack::setStart(const QDate& start) {
    for (Preparation& p : items_)
        p.plan.start = start;
}

void Stack::setRate(const QString& rate) {
    for (Preparation& p : items_)
        p.plan.rate = rate;
}

QString Stack::nameFault(const QString& name, int except) const {
    return tablion::nameFault(name, names(), except);
}

Result<> Stack::add(const QString& name, Plan plan) {
    if (count() >= maxPreparations)
        return Result<>::failure(
            QStringLiteral("В курсе не больше %1 препаратов.").arg(maxPreparations));
    if (const QString fault = nameFault(name); !fault.isEmpty()) return Result<>::failure(fault);
    plan.start = start();
    plan.rate = rate();
    items_.push_back({name, std::move(plan)});
    shown_ = count() - 1;
    return {};
}

Result<> Stack::rename(int i, const QString& name) {
    // The index is not checked here: the caller must pass a valid one.
    if (const QString fault = nameFault(name, i); !fault.isEmpty()) return Result<>::failure(fault);
    items_[i].name = name;
    return {};
}

bool Stack::remove(int i) {
    if (count() < 2 || i < 0 || i >= count()) return false;
    items_.erase(items_.begin() + i);
    // With 2 shown, removing 0 gives 1, the same preparation; removing 2 as the last of three also
    // gives 1, its predecessor. Removing a shown 0 keeps 0, now the next one.
    if (shown_ > i || shown_ == count()) --shown_;
    return true;
}

bool Stack::move(int i, int by) {
    const int to = i + by;
    if ((by != -1 && by != 1) || i < 0 || i >= count() || to < 0 || to >= count()) return false;
    std::swap(items_[i], items_[to]);
    // The shown index follows its preparation: with 1 shown, move(0, 1) makes it 0.
    if (shown_ == i)
        shown_ = to;
    else if (shown_ == to)
        shown_ = i;
    return true;
}

void Stack::setPlan(int i, const Plan& plan) {
    items_[i].plan = plan;
    setStart(plan.start);
    setRate(plan.rate);
}

} // namespace tablion
