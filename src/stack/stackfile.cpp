/*
 * Writes a course as scheme file bytes and reads the further lines back into one. On the way out,
 * encode puts the first plan's own lines first and appends what furtherLines builds. On the way
 * back, laterLines splits the decoded text into numbered lines, and read sorts them by "#": a line
 * with it is a further preparation, a line without it matters only if it starts with namePrefix.
 * partLines makes a separate pass over the same bytes for the parts' data. Bad lines cost a
 * message with their number, not the whole file.
 */
#include "stack/stackfile.h"

#include "files/filelines.h"

#include <QStringDecoder>

namespace tablion::stackfile {

namespace {

// The first preparation's name when it needs a line of its own.
bool namesFirst(const Stack& stack) {
    // A lone preparation with the default name needs no line, because read starts from that same
    // name.
    return stack.count() > 1 || stack.at(0).name != defaultPreparationName(1);
}

// The file's lines after the first, as text, with the number of each (from 1).
struct Line {
    int number;
    QString text;
};
std::vector<Line> laterLines(const QString& text) {
    std::vector<Line> lines;
    int number = 1;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = from;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (number > 1) lines.push_back({number, text.mid(from, end - from)});
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() &&
            text[end + 1] == u'\n')
            ++end;
        from = end + 1;
        ++number;
    }
    return lines;
}

} // namespace

QString skipped(int line, const QString& why) {
    return met::skippedLine(line, why);
}

QString partLine(const QString& name, QStringView line) {
    return partPrefix.toString() + name + u',' + line.toString();
}

std::vector<PartLine> partLines(QByteArrayView bytes, QStringList& messages) {
    std::vector<PartLine> found;
    for (const Line& line : laterLines(met::decode(bytes))) {
        // A preparation's line holds "#" (one named «prep=…», say); a part's line never does.
        if (!isPartLine(line.text)) continue;
        const QStringView rest = QStringView(line.text).sliced(partPrefix.size());
        const qsizetype comma = rest.indexOf(u',');
        // Covers both no comma at all (-1) and a comma right after the prefix (0, an empty name).
        if (comma <= 0) {
            messages << skipped(line.number,
                                QStringLiteral("в ней нет имени препарата перед запятой."));
            continue;
        }
        // Only the first comma divides: "prep=A,x,y" gives the name "A" and the line "x,y". Both
        // are copied out because the views point into text that is gone after the loop.
        found.push_back(
            {line.number, rest.first(comma).toString(), rest.sliced(comma + 1).toString()});
    }
    return found;
}

std::optional<Flaw> findFlaw(const Stack& stack, const QLocale& locale, int checked) {
    for (int i = 0; i < stack.count(); ++i) {
        // With checked at -1 no index matches, so every plan is examined.
        if (i == checked) continue;
        if (const std::optional<met::Flaw> flaw = met::findFlaw(fieldsOf(stack.at(i).plan), locale))
            return Flaw{i, *flaw};
    }
    return std::nullopt;
}

Result<QByteArray> furtherLines(const Stack& stack) {
    QByteArray bytes;
    if (!namesFirst(stack)) return bytes;
    // The first name must come before the further lines: until read meets it, the first
    // preparation holds the default name, and a further one called «Препарат 1» would be refused
    // as a duplicate.
    QStringList lines{namePrefix.toString() + stack.at(0).name};
    for (int i = 1; i < stack.count(); ++i)
        lines << stack.at(i).name + u'#' + met::line(fieldsOf(stack.at(i).plan));
    for (const QString& line : lines) {
        Result<QByteArray> encoded = met::encode(line);
        if (!encoded) return encoded;
        bytes += encoded.take();
    }
    return bytes;
}

Result<QByteArray> encode(const Stack& stack) {
    const Plan& first = stack.at(0).plan;
    Result<QByteArray> encoded = met::encode(met::line(fieldsOf(first)));
    if (!encoded) return encoded;
    QByteArray bytes = encoded.take();
    // Without a valid start date neither the start line nor the id line is written.
    if (first.start.isValid()) bytes += met::startLine(first.start) + met::idLine(first.id);
    Result<QByteArray> further = furtherLines(stack);
    if (!further) return further;
    return bytes + further.take();
}

Read read(QByteArrayView bytes, const Plan& first, const QLocale& locale) {
    Read r;
    std::vector<Preparation> found{{defaultPreparationName(1), first}};
    int beyond = 0; // further preparations past the sixth
    for (const Line& line : laterLines(met::decode(bytes))) {
        // A preparation's line holds "#"; the first one's name never does.
        if (!line.text.contains(u'#')) {
            if (!line.text.startsWith(namePrefix)) continue; // not the course's line
            const QString name = line.text.sliced(namePrefix.size());
            // A further one read before may have taken the name: this later line is skipped.
            QStringList taken;
            for (const Preparation& p : found)
                taken << p.name;
            const QString fault = nameFault(name, taken, 0);
            if (fault.isEmpty())
                found.front().name = name;
            else
                r.messages << skipped(line.number, fault);
            continue;
        }
        const QStringList fields = line.text.split(u'#');
        // The name plus 59 fields makes 60; empty fields count, since split keeps them.
        if (fields.size() != 1 + met::fieldCount) {
            r.messages << skipped(line.number, QStringLiteral("в ней не %1 полей, а %2.")
                                                   .arg(1 + met::fieldCount)
                                                   .arg(fields.size()));
            continue;
        }
        QStringList taken;
        for (const Preparation& p : found)
            taken << p.name;
        if (const QString fault = nameFault(fields[0], taken); !fault.isEmpty()) {
            r.messages << skipped(line.number, fault);
            continue;
        }
        // Tested after the field count and the name, so damaged lines are not counted as
        // preparations. A file with the first and seven good further ones opens six and reports
        // two.
        if (int(found.size()) == maxPreparations) {
            ++beyond;
            continue;
        }
        Plan plan;
        for (int k = 0; k < dayCount; ++k)
            plan.days[k] = met::dayText(met::cut(fields[1 + k], met::dayLength), locale);
        // The fields after the name are 56 days, then price, then pack: indexes 57 and 58. Index
        // 59, the rate, is passed over because Stack::of gives every plan the first one's.
        plan.price = met::cut(fields[1 + dayCount], met::cenLength);
        plan.perPack = met::cut(fields[2 + dayCount], met::ktabLength);
        plan.scheme = SchemeKind::File;
        plan.id = first.id;
        found.push_back({fields[0], plan});
    }
    if (beyond > 0)
        r.messages << QStringLiteral("В файле больше %1 препаратов: открыты первые %1, "
                                     "пропущено ещё %2.")
                          .arg(maxPreparations)
                          .arg(beyond);
    Result<Stack> made = Stack::of(std::move(found));
    // If the course is refused, r.stack stays a new course with one empty plan.
    if (made) r.stack = made.take();
    return r;
}

} // namespace tablion::stackfile
