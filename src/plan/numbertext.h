// Numbers held as text.
//
// The plan lives in the controls as text and every number is read again whenever it is needed:
// leadingValue reads the number at the start of anything the user typed ("." is the only decimal
// point, whatever the locale), numberText writes a number the way the program shows it (with the
// locale's decimal separator), and numberOf reads back a whole text the program wrote itself.
#pragma once

#include <QLocale>
#include <QStringView>

namespace tablion {

// The number at the start of text; 0 when there is none. Blanks are skipped anywhere.
// A number too large for a double reads as the largest double of its sign.
double leadingValue(QStringView text);

// The default text of x: whole numbers below 10^15 as plain digits, anything else with at most
// 15 significant digits and the locale's decimal separator, in exponent form ("1E+15") when too
// large or too small.
QString numberText(double x, const QLocale& locale);

// The locale-aware reading of a whole text (blanks around it allowed). Returns 0 and sets *ok to
// false when the text is not a number.
double numberOf(QStringView text, const QLocale& locale, bool* ok = nullptr);

} // namespace tablion
