// What the pictures and the icon share: the program's colours, its fonts and the barbell.
// icon.cpp and pictures.cpp draw with these.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace art {

// The main window's own colours, as the user knows them from the calendar.
inline const QColor lavender{0xC0, 0xC0, 0xFF}; // week sums and the scheme caption
inline const QColor navy{0x23, 0x28, 0x9A};     // the header of the calendar page
inline const QColor deepNavy{0x12, 0x15, 0x4F};
inline const QColor tabGreen{0x00, 0x80, 0x00}; // day cells, the total and the cost
inline const QColor peakGreen{0x3C, 0xC8, 0x50};
inline const QColor chartBlue{0x40, 0x40, 0xF0};   // the chart's bars
inline const QColor plateRed{0xD8, 0x32, 0x2A};    // 25 kg
inline const QColor plateYellow{0xF2, 0xBE, 0x1E}; // 15 kg
inline const QColor plateGreen{0x2E, 0xA0, 0x48};  // 10 kg

inline const QString name = QStringLiteral("Таблион");
inline const QString subtitle = QStringLiteral("Калькулятор для пауэрлифтера");
inline const QString version = QStringLiteral("версия 1.0");

// Loads PT Sans from fonts-paratype (Liberation Sans when it is missing); call once after the
// QGuiApplication exists.
void loadFonts();
// The text font at a pixel size.
QFont font(double pixelSize, bool bold);

// A loaded barbell lying horizontally with its bar's centre at (cx, cy). `length` is the whole
// bar's length; `plate` the height of the largest plate. Everything else follows from these.
void drawBarbell(QPainter& p, double cx, double cy, double length, double plate);

// The tablets of day `day` (0…55) in the 8-week slide with 5 at its peak: the chart motif.
int slideDay(int day);

} // namespace art
