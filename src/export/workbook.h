// The plan as an Excel workbook (XLSX), written with libxlsxwriter: one sheet "План курса" with a
// row for each of the 56 days (its number, its date as a date cell when the plan is dated, the
// weekday, the week and the tablets as a number), beside them the week sums, the total and the
// money, where every figure the program computes is a formula the spreadsheet computes again
// (with the program's result kept as its value), and a native column chart of the 56 days.
// A course of several preparations has a column of tablets for each, headed by its name, and the
// day's total beside them; the sums and the money are the shown one's, its name above them; the
// chart stacks a series for each preparation.
#pragma once

#include "export/sheet.h"

#include <QByteArray>

#include <optional>

namespace tablion::exporting {

// The rows and columns of the sheet, from 0, for whoever reads it back.
namespace xlsx {
inline constexpr int firstDayRow = 1; // row 0 holds the headers
inline constexpr int dayColumn = 0, dateColumn = 1, weekdayColumn = 2, weekColumn = 3,
                     tabletsColumn = 4;
inline constexpr int labelColumn = 6, valueColumn = 7;
inline constexpr int schemeRow = 0, firstWeekRow = 1, totalRow = 9, priceRow = 11, packSizeRow = 12,
                     rateRow = 13, costRow = 14, packsRow = 15, leftoverRow = 16, packsCostRow = 17;
// Where the columns and the rows of the sums are in the sheet of a course of count
// preparations; for one (count of 1 or less) the places above.
struct Layout {
    int preparations = 1; // columns of tablets, from tabletsColumn
    int totalColumn = -1; // the day's total; -1 for one preparation
    int labelColumn = xlsx::labelColumn, valueColumn = xlsx::valueColumn;
    int top = 0;             // what the rows of the sums above are moved down by
    int preparationRow = -1; // the shown preparation's name; -1 for one
    int row(int sumsRow) const { return sumsRow + top; }
};
Layout layoutOf(int count);
} // namespace xlsx

// The bytes of the workbook, written by the writers' module (export/writermodule.h); nothing when
// libxlsxwriter could not write it, or the module is missing (exportTo then says so).
std::optional<QByteArray> xlsxOf(const Sheet& sheet);

} // namespace tablion::exporting
