#include "plan/numbertext.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tablion {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

double leadingValue(QStringView text) {
    // Gather the number's characters, skipping blanks, into a plain C number text.
    std::string s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };

    skipBlanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            s += '-';
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (;; ++i) {
        skipBlanks();
        if (i >= n)
            break;
        const QChar c = text[i];
        if (isDigit(c)) {
            s += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            s += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;

    skipBlanks();
    if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        ++i;
        std::string exponent = "e";
        skipBlanks();
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            exponent += char(text[i].unicode());
            ++i;
        }
        bool expDigits = false;
        for (;; ++i) {
            skipBlanks();
            if (i >= n || !isDigit(text[i]))
                break;
            // Leading zeros carry no weight; keep the rest short enough for strtod.
            if (exponent.size() < 12)
                exponent += char(text[i].unicode());
            expDigits = true;
        }
        if (expDigits)
            s += exponent;
    }

    double value = std::strtod(s.c_str(), nullptr);
    if (std::isinf(value))
        value = std::copysign(DBL_MAX, value);
    return value;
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
