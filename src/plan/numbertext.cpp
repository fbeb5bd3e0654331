#include "plan/numbertext.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

namespace tablion {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

double leadingValue(QStringView text) {
    // Digits alone, what a cell most often holds, are the whole number they spell (exactly: a
    // double holds every whole number of fifteen digits).
    if (!text.isEmpty() && text.size() <= 15 && std::all_of(text.begin(), text.end(), isDigit)) {
        long long whole = 0;
        for (const QChar c : text)
            whole = whole * 10 + (c.unicode() - u'0');
        return double(whole);
    }
    // Gather the mantissa's characters, skipping blanks, into a plain number text; the exponent
    // is added up on its own.
    std::string s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };

    skipBlanks();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool digits = false;
    bool point = false;
    // The decimal order of the first non-zero digit tells an overflow from an underflow.
    bool nonZero = false;
    long long order = 0;
    for (;; ++i) {
        skipBlanks();
        if (i >= n)
            break;
        const QChar c = text[i];
        if (isDigit(c)) {
            s += char(c.unicode());
            digits = true;
            if (!nonZero && c != u'0') {
                nonZero = true;
                order = point ? order - 1 : 0;
            } else if (nonZero && !point) {
                ++order;
            } else if (!nonZero && point) {
                --order;
            }
        } else if (c == u'.' && !point) {
            s += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;

    constexpr long long exponentLimit = 1000000; // far beyond the range of a double
    long long exponent = 0;
    skipBlanks();
    if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        ++i;
        skipBlanks();
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        for (;; ++i) {
            skipBlanks();
            if (i >= n || !isDigit(text[i]))
                break;
            exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), exponentLimit);
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (!nonZero)
        return 0.0;

    // from_chars reads the point whatever the C library's locale is; strtod would take the
    // locale's separator, a comma on a Russian desktop, and read "12.5" as 12.
    s += 'e';
    s += std::to_string(exponent);
    double value = 0;
    const std::from_chars_result result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = order + exponent > 0 ? DBL_MAX : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

QString numberText(double x, const QLocale& locale) {
    if (std::isnan(x))
        return QStringLiteral("0");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    if (x == std::trunc(x) && std::fabs(x) < 1e15)
        return QString::number(qint64(x));

    // %G switches to exponent form below 1E-04 and from 1E+15 on, with 15 significant digits.
    QString s = QString::asprintf("%.15G", x);
    const QString point = locale.decimalPoint();
    if (point != u".")
        s.replace(u'.', point);
    return s;
}

double numberOf(QStringView text, const QLocale& locale, bool* ok) {
    const QStringView t = text.trimmed();
    bool good = false;
    double value = t.isEmpty() ? 0.0 : locale.toDouble(t, &good);
    if (!good)
        value = 0.0;
    if (ok)
        *ok = good;
    return value;
}

} // namespace tablion
