/*
 * Turns a plan's stock, lead days and day marks into text lines and JSON values, and reads both
 * back. A file goes through readLines to readLine and on to the small reader for the key found;
 * fromJson shares the log reader with that path. readLines and fromJson start from a default Kept
 * and let a bad value leave its field alone, but the line path reports the damage while the JSON
 * path stays silent. No plan data is held between calls. A new key has to be added to lineKeys,
 * lines and readLine together.
 */
#include "stock/stockline.h"

#include "files/filelines.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace tablion::stock {

namespace {

const QByteArray stockKey = "stock=";
const QByteArray leadKey = "lead=";
const QByteArray logKey = "log=";

// Any fraction is written as ".5": 12.5 has the floor 12 and gives "12.5", while 12 gives "12".
// The value must be 0 or more, as the floor of a negative half lies below it.
QByteArray numberText(double tablets) {
    const double whole = std::floor(tablets);
    QByteArray text = QByteArray::number(qint64(whole));
    if (tablets > whole) text += ".5";
    return text;
}

// "12" or "12.5", at most maxStock.
std::optional<double> readStock(const QByteArray& text) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,5}(\\.[05])?$"));
    if (!form.match(QString::fromLatin1(text)).hasMatch()) return std::nullopt;
    const double value = text.toDouble();
    if (value > maxStock) return std::nullopt;
    return value;
}

std::optional<int> readLead(const QByteArray& text) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,2}$"));
    if (!form.match(QString::fromLatin1(text)).hasMatch()) return std::nullopt;
    const int value = text.toInt();
    if (value > maxLead) return std::nullopt;
    return value;
}

// Takes the log whole or not at all: one character too few, or one unknown character, gives
// nothing, so half-read marks never reach the caller.
std::optional<Marks> readLog(const QByteArray& text) {
    if (text.size() != dayCount) return std::nullopt;
    Marks marks{};
    for (int i = 0; i < dayCount; ++i) {
        const std::optional<Mark> mark = markOf(text[i]);
        if (!mark) return std::nullopt;
        marks[i] = *mark;
    }
    return marks;
}

// number from 1; why without its point.
QString skipped(int number, const QByteArray& line, const QString& why) {
    // The line as it reads; a long damaged line is shown by its start.
    return met::skippedLine(
        number, QStringLiteral("«%1» — %2.").arg(met::quoted(QString::fromLatin1(line)), why));
}

} // namespace

char markChar(Mark mark) {
    switch (mark) {
    case Mark::Taken:
        return '+';
    case Mark::Missed:
        return 'x';
    case Mark::None:
        break;
    }
    return '-';
}

// The inverse of markChar. "-" is a known mark, None, while an unknown character gives nullopt;
// readLog relies on that difference.
std::optional<Mark> markOf(char c) {
    switch (c) {
    case '-':
        return Mark::None;
    case '+':
        return Mark::Taken;
    case 'x':
        return Mark::Missed;
    default:
        return std::nullopt;
    }
}

QStringList lineKeys() {
    return {QString::fromLatin1(stockKey), QString::fromLatin1(leadKey),
            QString::fromLatin1(logKey)};
}

QByteArray lines(const Kept& kept) {
    QByteArray bytes;
    // A stock of 0 is written as "stock=0", because it is a number the user gave; an absent stock
    // leaves the line out.
    if (kept.stock) bytes += stockKey + numberText(*kept.stock) + "\r\n";
    if (kept.lead != defaultLead) bytes += leadKey + QByteArray::number(kept.lead) + "\r\n";
    if (kept.marks != Marks{}) {
        QByteArray log(dayCount, '-');
        for (int i = 0; i < dayCount; ++i)
            log[i] = markChar(kept.marks[i]);
        bytes += logKey + log + "\r\n";
    }
    return bytes;
}

QString readLine(QByteArrayView text, Kept& kept) {
    const QByteArray line = text.toByteArray();
    if (line.startsWith(stockKey)) {
        // kept is assigned after the value has parsed, so a damaged line leaves the earlier value
        // standing. If a key comes twice, the later good line wins.
        if (const auto v = readStock(line.mid(stockKey.size()))) {
            kept.stock = *v;
            return {};
        }
        return QStringLiteral("запас не число таблеток от 0 до 99 999, целое или с половиной");
    }
    if (line.startsWith(leadKey)) {
        if (const auto v = readLead(line.mid(leadKey.size()))) {
            kept.lead = *v;
            return {};
        }
        return QStringLiteral("срок покупки не число дней от 0 до 56");
    }
    if (line.startsWith(logKey)) {
        if (const auto v = readLog(line.mid(logKey.size()))) {
            kept.marks = *v;
            return {};
        }
        return QStringLiteral("отметки не 56 знаков «-», «+» или «x»");
    }
    // A line with none of the three keys is no fault, so the caller gets no message for it.
    return {};
}

Read readLines(QByteArrayView file) {
    Read read;
    // CR LF is folded before a lone CR. The other way round it would become two line ends, and the
    // line numbers in the messages would run ahead.
    const QList<QByteArray> all =
        file.toByteArray().replace("\r\n", "\n").replace('\r', '\n').split('\n');
    for (qsizetype k = 1; k < all.size(); ++k) {
        const QByteArray& line = all[k];
        // A line with «#» holds a plan's fields (a further preparation named «stock=…», say),
        // never one of these lines.
        if (line.contains('#')) continue;
        if (const QString why = readLine(line, read.kept); !why.isEmpty())
            read.faults << skipped(int(k) + 1, line, why);
    }
    return read;
}

QJsonValue toJson(const Kept& kept) {
    QJsonObject o;
    // Null stands for no stock; fromJson tells it from a stock of 0 with isDouble.
    o.insert(QLatin1StringView("stock"), kept.stock ? QJsonValue(*kept.stock) : QJsonValue());
    o.insert(QLatin1StringView("lead"), kept.lead);
    QString log(dayCount, u'-');
    for (int i = 0; i < dayCount; ++i)
        log[i] = QLatin1Char(markChar(kept.marks[i]));
    o.insert(QLatin1StringView("log"), log);
    return o;
}

Kept fromJson(const QJsonValue& value) {
    Kept kept;
    const QJsonObject o = value.toObject();
    if (const QJsonValue stock = o.value(QLatin1StringView("stock")); stock.isDouble())
        kept.stock = stockOf(stock.toDouble());
    // A missing or non-integer value gives the default, and one out of range leaves the default
    // that kept began with.
    const int lead = o.value(QLatin1StringView("lead")).toInt(defaultLead);
    if (lead >= 0 && lead <= maxLead) kept.lead = lead;
    if (const auto marks = readLog(o.value(QLatin1StringView("log")).toString().toLatin1()))
        kept.marks = *marks;
    return kept;
}

} // namespace tablion::stock
