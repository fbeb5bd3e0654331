// The plan as it leaves the program: what the printed page, the PDF, the spreadsheet and the
// calendar show, taken from the main window's state once, so that each export is a pure
// function of it (and a test can build one by hand).
//
// Everything is kept as the window shows it: the cells' texts and colours, the sums and money
// texts in the window's number text, and beside them the numbers they stand for, which the
// spreadsheets write in their own convention. The dated fields (start Monday, packs) are empty
// when the plan has no start date or the pack size allows no count.
#pragma once

#include "controls/controls.h"
#include "plan/plan.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tablion {

class FrmMain;

namespace exporting {

using tablion::dayCount; // plan/plan.h
inline constexpr int weekCount = 8;

struct Sheet {
    QLocale locale{QLocale::Russian, QLocale::Russia};
    QString schemeName; // a file name, or "Собственная схема", "Горка", "Волна", "Конструктор"
    // The scheme builder's recipe in words, when the cells are still what it makes; else empty.
    QString recipe;

    std::array<QString, dayCount> cells{};  // t(0)..t(55) as typed
    std::array<double, dayCount> values{};  // what each cell counts
    std::array<Colour, dayCount> colours{}; // each cell's background
    std::array<QString, weekCount> weekSums{};
    std::array<double, weekCount> weekValues{};
    QString total = QStringLiteral("0"); // tabe
    double totalValue = 0;
    QString price, packSize, rate;      // the money boxes' texts
    QString cost = QStringLiteral("0"); // epstab
    double costValue = 0;               // not finite when epstab shows "—"

    QString planId;                   // the plan's own id, in its calendar's UIDs
    std::optional<QDate> startMonday; // the Monday of week 1
    QString courseDates;              // "Курс: 4.01.2027 – 21.02.2027", empty when undated
    // Empty when no count of packs can be given; the cost is empty too when there is nothing to
    // pay for, as the window's status line shows it.
    QString packs, leftover, packsCost;
    int packCount = 0;
    double leftoverValue = 0, packsCostValue = 0;

    // The log and the stock: each day's mark ('-' none, '+' taken, 'x' missed), which the page
    // shows in the day's box to tick by hand; the tablets in hand as a number text (empty when
    // none is given) and the day to buy by with the packs to buy then (invalid, 0: nothing to
    // buy, or no date).
    std::array<char, dayCount> marks{};
    QString stock;
    QDate buyBy;
    int buyPacks = 0;

    // With more than one preparation, every one's name and tablets a day, in the course's order
    // (the one shown among them, as the window shows it); empty for a course of one. Its packs
    // are counted as the status line counts them (course::packsOf), in the fields named as the
    // sheet's own, each with its own tablets in hand.
    struct Preparation {
        QString name;
        std::array<double, dayCount> values{};
        double total = 0;
        QString packs, leftover, packsCost;
        int packCount = 0;
        double leftoverValue = 0, packsCostValue = 0;
        // Its day to buy by and the packs to buy then (invalid, 0: nothing to buy, or no date).
        QDate buyBy{};
        int buyPacks = 0;
    };
    std::vector<Preparation> preparations;
    QString shownName; // the preparation the window shows, with more than one
    // With more than one preparation, the printed page of each, in the course's order: its plan
    // as the window shows it when shown, its name in shownName, its own marks, stock and recipe;
    // the course's dates are the sheet's. Empty for a course of one, whose page is the sheet
    // itself.
    std::vector<Sheet> pages;

    Sheet() {
        colours.fill(colour::windowBackground);
        marks.fill('-');
    }

    // Whether no preparation of the course holds a tablet.
    bool empty() const;
    // The cost of the packs of every preparation that has one; not finite beyond the range of
    // numbers. paid tells whether any has.
    double allPacksCost(bool* paid = nullptr) const;
    // The last day (0..55) that holds tablets; -1 when none does.
    int lastDay() const;
    // The last day that holds tablets of any preparation; lastDay for a course of one.
    int courseLastDay() const;
    // The date of day i; invalid when undated.
    QDate date(int day) const;
    // The number text of x in the sheet's locale.
    QString num(double x) const;
    // Money in the sheet's locale, as moneyText writes it.
    QString money(double x) const;
};

// Money as every export shows it: rounded to two decimals and grouped as the locale groups it
// ("111 123,33"); "—" for a value beyond the range of numbers.
QString moneyText(double x, const QLocale& locale);

// The number that the whole of a box's text is ("450.50", "12", ".5", blanks allowed), as the
// window reads it; nothing when the box is empty or holds anything but a number.
std::optional<double> boxNumber(const QString& text);

// The plan of a window's state.
Sheet sheetOf(const FrmMain& main);
// How many sheets sheetOf has made in this process (an export makes one).
quint64 sheetsMade();

// The weekday names, Monday first: "понедельник" and "Пн".
QString weekdayName(int weekday);
QString weekdayShort(int weekday);

} // namespace exporting
} // namespace tablion
