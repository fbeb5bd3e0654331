#include "files/metline.h"

#include "plan/numbertext.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace tablion::met {

namespace {

const char* const codePage = "windows-1251";

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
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
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) return true;
    QStringEncoder encoder(codePage);
    (void)QByteArray(encoder.encode(text));
    return !encoder.hasError();
}

} // namespace

QString line(const Plan& plan) {
    QString s;
    for (int i = 0; i < dayCount; ++i) {
        const QString day = i < plan.days.size() ? plan.days[i] : QString();
        if (i > 0) s += u'#';
        s += day.isEmpty() ? QStringLiteral("0") : day;
    }
    s += u'#' + plan.cen + u'#' + plan.ktab + u'#' + plan.ku;
    return s;
}

std::optional<Flaw> findFlaw(const Plan& plan) {
    auto fieldText = [&](int field) -> QString {
        if (field < dayCount) {
            const QString day = field < plan.days.size() ? plan.days[field] : QString();
            return day.isEmpty() ? QStringLiteral("0") : day;
        }
        return field == dayCount ? plan.cen : field == dayCount + 1 ? plan.ktab : plan.ku;
    };
    for (int field = 0; field < fieldCount; ++field) {
        const QString text = fieldText(field);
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
            const QString symbol = text.mid(i, width);
            if (c == u'\r' || c == u'\n') return Flaw{Flaw::LineBreak, field, symbol};
            if (field < dayCount && (c == u',' || c == u'#'))
                return Flaw{Flaw::Separator, field, symbol};
            if (!whole && c.unicode() >= 0x80 && !encodable(symbol))
                return Flaw{Flaw::CodePage, field, symbol};
            i += width - 1;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> encode(const QString& line) {
    QStringEncoder encoder(codePage);
    QByteArray bytes = encoder.encode(line);
    if (encoder.hasError() || !encoder.isValid()) return std::nullopt;
    bytes += "\r\n";
    return bytes;
}

QString decode(QByteArrayView bytes) {
    QStringDecoder decoder(codePage);
    return decoder.decode(bytes);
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
    const QString text = cut(field, dayLength);
    bool ok = false;
    double value = numberOf(text, locale, &ok);
    if (!ok) {
        if (!isPlainNumber(text)) return {};
        value = leadingValue(text);
    }
    return value == 0 ? QString() : text;
}

QString cut(QStringView text, int length) {
    if (text.size() <= length) return text.toString();
    qsizetype n = length;
    // Never keep half of a character that takes two code units.
    if (n > 0 && text[n - 1].isHighSurrogate()) --n;
    return text.left(n).toString();
}

} // namespace tablion::met
