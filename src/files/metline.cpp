#include "files/metline.h"

#include "plan/numbertext.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QUuid>

#include <algorithm>

namespace tablion::met {

namespace {

const char* const codePage = "windows-1251";

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// The code page keeps ASCII as it is, so a text of ASCII alone is converted without the
// converter; asking once whether the converter is there keeps such a text failing where any
// other would.
bool codePageKnown() {
    static const bool known =
        QStringEncoder(codePage).isValid() && QStringDecoder(codePage).isValid();
    return known;
}

// Blanks around, a sign, digits with at most one ".", at least one digit.
bool isPlainNumber(QStringView text) {
    text = text.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

bool encodable(QStringView text) {
    if (isAscii(text)) return true;
    QStringEncoder encoder(codePage);
    (void)QByteArray(encoder.encode(text));
    return !encoder.hasError();
}

// text cut to at most length characters, never keeping half of a character that takes two
// code units.
QStringView cutView(QStringView text, int length) {
    if (text.size() <= length) return text;
    qsizetype n = length;
    if (n > 0 && text[n - 1].isHighSurrogate()) --n;
    return text.left(n);
}

// Whether a day cell keeps text, a field already cut to the cell's length.
bool keeps(QStringView text, const QLocale& locale) {
    // Digits alone have the same value in every locale, read either way below: only their
    // being all zeros matters.
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit))
        return !std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'0'; });
    bool ok = false;
    double value = numberOf(text, locale, &ok);
    if (!ok) {
        if (!isPlainNumber(text)) return false;
        value = leadingValue(text);
    }
    return value != 0;
}

// The text written for field of a plan (0..55 a day, 56 cen, 57 ktab, 58 ku).
QStringView fieldText(const Plan& plan, int field) {
    if (field < dayCount) {
        if (field < plan.days.size() && !plan.days[field].isEmpty()) return plan.days[field];
        return u"0";
    }
    return field == dayCount ? plan.cen : field == dayCount + 1 ? plan.ktab : plan.ku;
}

} // namespace

Plan fieldsOf(const tablion::Plan& plan) {
    Plan fields;
    fields.days.reserve(dayCount);
    for (const QString& day : plan.days)
        fields.days << day;
    fields.cen = plan.price;
    fields.ktab = plan.perPack;
    fields.ku = plan.rate;
    return fields;
}

QString line(const Plan& plan) {
    qsizetype size = fieldCount - 1;
    for (int field = 0; field < fieldCount; ++field)
        size += fieldText(plan, field).size();
    // Written in place: the fields and their separators fill the line exactly.
    QString s(size, Qt::Uninitialized);
    QChar* out = s.data();
    for (int field = 0; field < fieldCount; ++field) {
        if (field > 0) *out++ = u'#';
        const QStringView text = fieldText(plan, field);
        out = std::copy(text.begin(), text.end(), out);
    }
    return s;
}

std::optional<Flaw> findFlaw(const Plan& plan, const QLocale& locale) {
    for (int field = 0; field < fieldCount; ++field) {
        const QStringView text = fieldText(plan, field);
        if (field == 0) {
            // The reader skips leading spaces, then takes a quote as the start of a quoted field.
            qsizetype i = 0;
            while (i < text.size() && text[i] == u' ')
                ++i;
            if (i < text.size() && text[i] == u'"')
                return Flaw{Flaw::LeadingQuote, field, QStringLiteral("\"")};
        }
        // Characters are tried one by one against the code page only when the field holds one
        // it lacks.
        const bool whole = encodable(text);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const qsizetype width = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QStringView symbol = text.mid(i, width);
            if (c == u'\r' || c == u'\n') return Flaw{Flaw::LineBreak, field, symbol.toString()};
            // A comma anywhere cuts the line on reading; a "#" anywhere shifts the fields after
            // it.
            if (c == u',' || c == u'#')
                return Flaw{Flaw::Separator, field, symbol.toString()};
            if (!whole && c.unicode() >= 0x80 && !encodable(symbol))
                return Flaw{Flaw::CodePage, field, symbol.toString()};
            i += width - 1;
        }
        // A day the reader does not take as the number the window counts ("1e", "5-") would
        // come back as another value.
        // Digits alone within the cell's length are read back as they are.
        if (field < dayCount && text.size() <= dayLength &&
            std::all_of(text.begin(), text.end(), isDigit))
            continue;
        if (field < dayCount &&
            leadingValue(QStringView(dayText(text, locale))) != leadingValue(text))
            return Flaw{Flaw::Misread, field, text.toString()};
    }
    return std::nullopt;
}

Result<QByteArray> encode(const QString& line) {
    if (isAscii(line) && codePageKnown()) {
        QByteArray bytes(line.size() + 2, Qt::Uninitialized);
        char* out = bytes.data();
        for (const QChar c : line)
            *out++ = char(c.unicode());
        out[0] = '\r';
        out[1] = '\n';
        return bytes;
    }
    QStringEncoder encoder(codePage);
    QByteArray bytes = encoder.encode(line);
    if (encoder.hasError() || !encoder.isValid())
        return Result<QByteArray>::failure(QStringLiteral(
            "Схема не сохранена: текст нельзя записать в кодировке Windows-1251."));
    bytes += "\r\n";
    return bytes;
}

QString decode(QByteArrayView bytes) {
    // Some editors put a byte-order mark before a file they save, and then write it in UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError()) return text;
    }
    if (isAscii(bytes) && codePageKnown()) return QString::fromLatin1(bytes);
    QStringDecoder decoder(codePage);
    return decoder.decode(bytes);
}

QString notScheme(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    if (bytes.isEmpty()) return {};
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    const QByteArrayView first = bytes.first(end);
    if (std::any_of(first.begin(), first.end(),
                    [](char c) { return uchar(c) < 0x20 && c != '\t'; }))
        return QStringLiteral("в его первой строке есть знаки, которых в файле схемы не бывает.");
    if (!first.contains('#'))
        return QStringLiteral("в его первой строке нет полей, разделённых знаком «#».");
    return {};
}

QString firstField(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && text[i] == u'"') {
        const qsizetype close = text.indexOf(u'"', i + 1);
        return (close < 0 ? text.mid(i + 1) : text.mid(i + 1, close - i - 1)).toString();
    }
    qsizetype end = i;
    while (end < text.size() && text[end] != u',' && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return text.mid(i, end - i).toString();
}

Fields split(QStringView line) {
    Fields f;
    f.days.reserve(dayCount);
    qsizetype pos = 0;
    while (int(f.days.size()) < dayCount && pos < line.size()) {
        const qsizetype hash = line.indexOf(u'#', pos);
        if (hash < 0) break;
        f.days.push_back(line.mid(pos, hash - pos).toString());
        pos = hash + 1;
    }
    if (int(f.days.size()) == dayCount) {
        const qsizetype first = line.indexOf(u'#', pos);
        if (first >= 0) {
            f.cen = line.mid(pos, first - pos).toString();
            const qsizetype second = line.indexOf(u'#', first + 1);
            if (second >= 0) f.ktab = line.mid(first + 1, second - first - 1).toString();
        }
    }
    f.ku = line.mid(line.lastIndexOf(u'#') + 1).toString();
    return f;
}

QString dayText(QStringView field, const QLocale& locale) {
    const QStringView text = cutView(field, dayLength);
    return keeps(text, locale) ? text.toString() : QString();
}

QString dayText(const QString& field, const QLocale& locale) {
    return keeps(cutView(field, dayLength), locale) ? cut(field, dayLength) : QString();
}

QString cut(QStringView text, int length) {
    return cutView(text, length).toString();
}

QString cut(const QString& text, int length) {
    return text.size() <= length ? text : cutView(text, length).toString();
}

QByteArray startLine(const QDate& monday) {
    return "start=" + monday.toString(Qt::ISODate).toLatin1() + "\r\n";
}

Start readStartLine(QByteArrayView bytes) {
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    if (end >= bytes.size()) return {};
    qsizetype begin = end + 1;
    if (bytes[end] == '\r' && begin < bytes.size() && bytes[begin] == '\n') ++begin;
    qsizetype stop = begin;
    while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n')
        ++stop;
    const QByteArrayView second = bytes.sliced(begin, stop - begin);
    if (!second.startsWith("start=")) return {};
    // "start=" and exactly ten characters: digits, with hyphens in the ISO places.
    const QByteArrayView iso = second.sliced(6);
    bool form = iso.size() == 10;
    for (qsizetype k = 0; form && k < iso.size(); ++k) {
        const bool hyphen = k == 4 || k == 7;
        form = hyphen ? iso[k] == '-' : iso[k] >= '0' && iso[k] <= '9';
    }
    if (!form)
        return {{},
                QStringLiteral("строка «%1» — не дата начала курса: нужна дата в виде "
                               "ГГГГ-ММ-ДД.")
                    .arg(decode(second.first(std::min<qsizetype>(second.size(), 40))))};
    const QString text = QString::fromLatin1(iso);
    const int year = iso.sliced(0, 4).toInt();
    const QDate date(year, iso.sliced(5, 2).toInt(), iso.sliced(8, 2).toInt());
    if (!date.isValid())
        return {{},
                QStringLiteral("даты начала курса «%1» не бывает: такого дня нет в календаре.")
                    .arg(text)};
    if (year < startYear::first || year > startYear::last)
        return {{},
                QStringLiteral("дата начала курса «%1» вне годов, которые пишутся в календарь: "
                               "курс может начаться с %2 по %3 год.")
                    .arg(text)
                    .arg(startYear::first)
                    .arg(startYear::last)};
    return {date, {}};
}

QDate readStart(QByteArrayView bytes) {
    return readStartLine(bytes).date;
}

QByteArray idLine(const QString& id) {
    return "id=" + id.toLatin1() + "\r\n";
}

QString readId(QByteArrayView bytes) {
    // The lines after the first, whatever ends them.
    qsizetype begin = 0;
    bool first = true;
    while (begin < bytes.size()) {
        qsizetype end = begin;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView line = bytes.sliced(begin, end - begin);
        if (!first && line.size() == 39 && line.startsWith("id=")) {
            const QString id = QString::fromLatin1(line.sliced(3));
            if (QUuid::fromString(id).toString(QUuid::WithoutBraces) == id) return id;
        }
        first = false;
        begin = end + 1;
        if (end < bytes.size() && bytes[end] == '\r' && begin < bytes.size() &&
            bytes[begin] == '\n')
            ++begin;
    }
    return {};
}

} // namespace tablion::met
