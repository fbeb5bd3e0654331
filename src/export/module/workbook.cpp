/*
 * Builds a spreadsheet of the plan through libxlsxwriter and returns the bytes of the file.
 * workbookBytes opens a workbook in a temporary folder, has fill lay out its one sheet, closes the
 * workbook, which is what writes the file, and reads it back. fill works through a Writer, which
 * holds the sheet and the shared cell formats, and takes its places from a Layout. Sums and costs
 * go in as formulas over the day and box cells, each stored with the program's own figure, so a
 * cell changed in the spreadsheet recomputes the rest.
 */
#include "export/module/module.h"
#include "export/page.h"
#include "export/workbook.h"
#include "plan/plan.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace tablion::exporting {

namespace {

using namespace xlsx;

// Names the sheet and is repeated in the chart's ranges; the two must agree or the chart finds no
// data.
const char* const sheetName = "План курса";

// "H10" for a row and column from 0.
QByteArray cell(int row, int column) {
    // A single letter is made, so the column must be 0 to 25: 25 gives Z.
    return QByteArray(1, char('A' + column)) + QByteArray::number(row + 1);
}

// Borrows the workbook and the sheet. The formats belong to the workbook, which frees them when it
// is closed, so there is no destructor and a Writer must not be used after workbook_close.
class Writer {
public:
    Writer(lxw_workbook* book, lxw_worksheet* sheet) : book_(book), sheet_(sheet) {
        bold_ = workbook_add_format(book);
        format_set_bold(bold_);
        // The short date of the spreadsheet's own language.
        date_ = workbook_add_format(book);
        format_set_num_format_index(date_, 14);
        money_ = workbook_add_format(book);
        format_set_num_format(money_, "#,##0.00");
    }

    void text(int row, int column, const QString& s, lxw_format* format = nullptr) {
        worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), s.toUtf8().constData(),
                               format);
    }
    void number(int row, int column, double x, lxw_format* format = nullptr) {
        worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), x, format);
    }
    void date(int row, int column, const QDate& d) {
        // A date cell holds the years from 1900 on; any other date goes as its ISO text.
        if (d.year() < 1900 || d.year() > 9999) {
            text(row, column, d.toString(Qt::ISODate));
            return;
        }
        lxw_datetime when = {d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &when, date_);
    }
    // A formula with the program's own result as its value until the spreadsheet computes it.
    void formula(int row, int column, const QByteArray& f, double result,
                 lxw_format* format = nullptr) {
        // An infinity or NaN has no form as a number in the file, so a dash is stored as text
        // instead; the formula stays the same.
        if (std::isfinite(result))
            worksheet_write_formula_num(sheet_, lxw_row_t(row), lxw_col_t(column), f.constData(),
                                        format, result);
        else
            worksheet_write_formula_str(sheet_, lxw_row_t(row), lxw_col_t(column), f.constData(),
                                        format, "—");
    }
    void formulaText(int row, int column, const QByteArray& f, const QString& result) {
        worksheet_write_formula_str(sheet_, lxw_row_t(row), lxw_col_t(column), f.constData(),
                                    nullptr, result.toUtf8().constData());
    }
    // A box of the window: its number when it holds one, else its text; nothing when empty.
    void box(int row, int column, const QString& s, lxw_format* format = nullptr) {
        // The format goes to a number only. Words typed into the box stay text, which the cost
        // formulas read through N() as 0.
        if (const std::optional<double> x = boxNumber(s))
            number(row, column, *x, format);
        else if (!s.isEmpty())
            text(row, column, s);
    }

    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    lxw_format *bold_, *date_, *money_;
};

// The column of the shown preparation's tablets.
int shownColumn(const Sheet& s) {
    // The first preparation of that name wins: a match at k = 2 gives tabletsColumn + 2. With no
    // preparations, or no match, the first tablets column serves.
    for (size_t k = 0; k < s.preparations.size(); ++k)
        if (s.preparations[k].name == s.shownName) return tabletsColumn + int(k);
    return tabletsColumn;
}

void fill(lxw_workbook* book, const Sheet& s) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName);
    Writer w(book, sheet);
    const Layout l = layoutOf(int(s.preparations.size()));

    const char* const heads[5] = {"День", "Дата", "День недели", "Неделя", "Таб."};
    for (int c = 0; c < tabletsColumn; ++c)
        w.text(0, c, QString::fromUtf8(heads[c]), w.bold_);
    // Without preparations a single column carries the sheet's own values.
    if (s.preparations.empty()) w.text(0, tabletsColumn, QString::fromUtf8(heads[4]), w.bold_);
    for (size_t k = 0; k < s.preparations.size(); ++k)
        w.text(0, tabletsColumn + int(k), s.preparations[k].name, w.bold_);
    if (l.totalColumn >= 0) w.text(0, l.totalColumn, QStringLiteral("Всего таб."), w.bold_);
    // i counts the days from 0: i = 9 is day 10, weekday index 9 % 7 = 2 and week 9 / 7 + 1 = 2.
    for (int i = 0; i < dayCount; ++i) {
        const int row = firstDayRow + i;
        w.number(row, dayColumn, i + 1);
        if (s.startMonday) w.date(row, dateColumn, s.date(i));
        w.text(row, weekdayColumn, weekdayName(i % 7));
        w.number(row, weekColumn, i / 7 + 1);
        if (s.preparations.empty()) w.number(row, tabletsColumn, s.values[size_t(i)]);
        // Added up only to be the stored result of the row's SUM formula.
        double day = 0;
        for (size_t k = 0; k < s.preparations.size(); ++k) {
            w.number(row, tabletsColumn + int(k), s.preparations[k].values[size_t(i)]);
            day += s.preparations[k].values[size_t(i)];
        }
        if (l.totalColumn >= 0)
            w.formula(row, l.totalColumn,
                      "=SUM(" + cell(row, tabletsColumn) + ':' +
                          cell(row, tabletsColumn + l.preparations - 1) + ')',
                      day);
    }

    const int labelColumn = l.labelColumn, valueColumn = l.valueColumn;
    // The rows below go through l.row, so formulas name their cells by at() to follow wherever the
    // layout puts them.
    auto at = [&](int row) { return cell(l.row(row), valueColumn); };
    const int shown = shownColumn(s);
    // Days from 0, both ends included: the second week is days(7, 13). The range lies in the shown
    // preparation's column, so the week sums and the total are of that preparation alone.
    auto days = [shown](int first, int last) {
        return cell(firstDayRow + first, shown) + ':' + cell(firstDayRow + last, shown);
    };
    if (l.preparationRow >= 0) {
        w.text(l.preparationRow, labelColumn, QStringLiteral("Препарат"), w.bold_);
        w.text(l.preparationRow, valueColumn, s.shownName);
    }
    w.text(l.row(schemeRow), labelColumn, QStringLiteral("Схема"), w.bold_);
    w.text(l.row(schemeRow), valueColumn, s.schemeName);
    for (int k = 0; k < weekCount; ++k) {
        w.text(l.row(firstWeekRow + k), labelColumn, QStringLiteral("%1-я неделя").arg(k + 1));
        w.formula(l.row(firstWeekRow + k), valueColumn, "=SUM(" + days(7 * k, 7 * k + 6) + ')',
                  s.weekValues[size_t(k)]);
    }
    w.text(l.row(totalRow), labelColumn, QStringLiteral("Всего таб."), w.bold_);
    w.formula(l.row(totalRow), valueColumn, "=SUM(" + days(0, dayCount - 1) + ')', s.totalValue);

    // The money as the window counts it: a price from 0.1, a pack of at least one tablet, a
    // rate from 0.1 or none.
    w.text(l.row(priceRow), labelColumn, moneyCaption::price.toString());
    w.box(l.row(priceRow), valueColumn, s.price, w.money_);
    w.text(l.row(packSizeRow), labelColumn, moneyCaption::perPack.toString());
    w.box(l.row(packSizeRow), valueColumn, s.packSize);
    w.text(l.row(rateRow), labelColumn, moneyCaption::rate.toString());
    w.box(l.row(rateRow), valueColumn, s.rate);
    // N() turns text or an empty cell into 0, so a box without a number fails the tests below
    // instead of spreading an error.
    const QByteArray total = at(totalRow), price = "N(" + at(priceRow) + ')',
                     perPack = "N(" + at(packSizeRow) + ')', rate = "N(" + at(rateRow) + ')';
    // A rate below 0.1 or missing counts as 1 and leaves the price as it is.
    const QByteArray timesRate = "IF(" + rate + ">=0.1," + rate + ",1)";
    w.text(l.row(costRow), labelColumn, QStringLiteral("Стоимость курса"), w.bold_);
    // With 56 tablets, a price of 100, packs of 28 and no rate: 56 * (100 / 28) * 1 = 200. The
    // conditions also keep the division from an empty pack size.
    w.formula(l.row(costRow), valueColumn,
              "=IF(AND(" + price + ">=0.1," + perPack + ">=1," + total + "<>0)," + total + "*(" +
                  price + '/' + perPack + ")*" + timesRate + ",0)",
              s.costValue, w.money_);
    if (!s.packs.isEmpty()) {
        const QByteArray packs = at(packsRow);
        w.text(l.row(packsRow), labelColumn, QStringLiteral("Упаковок купить"));
        // Part of a pack is bought whole: 56 tablets in packs of 30 round up to 2 packs, and the
        // next row leaves 2 * 30 - 56 = 4.
        w.formula(l.row(packsRow), valueColumn,
                  "=IF(AND(" + perPack + ">=1," + total + ">0),ROUNDUP(" + total + '/' + perPack +
                      ",0),0)",
                  s.packCount);
        w.text(l.row(leftoverRow), labelColumn, QStringLiteral("Останется таб."));
        w.formula(l.row(leftoverRow), valueColumn, '=' + packs + '*' + perPack + '-' + total,
                  s.leftoverValue);
        w.text(l.row(packsCostRow), labelColumn, QStringLiteral("Стоимость упаковок"));
        const QByteArray cost =
            "=IF(" + price + ">=0.1," + packs + '*' + price + '*' + timesRate + ",\"\")";
        // The formula gives empty text when there is no price, so the stored result is empty text
        // too, not a zero.
        if (s.packsCost.isEmpty())
            w.formulaText(l.row(packsCostRow), valueColumn, cost, QString());
        else
            w.formula(l.row(packsCostRow), valueColumn, cost, s.packsCostValue, w.money_);
    }
    // The order matters: the weekday column lies inside this range, and its own width has to come
    // after to replace the common one.
    worksheet_set_column(sheet, dayColumn, weekColumn, 11, nullptr);
    worksheet_set_column(sheet, weekdayColumn, weekdayColumn, 14, nullptr);
    // A preparation's column as wide as its name, within reason.
    for (size_t k = 0; k < s.preparations.size(); ++k) {
        const int column = tabletsColumn + int(k);
        // Two characters of margin, then the limits: 5 letters give 9, 12 give 14, 40 give 26.
        const double width = std::clamp(s.preparations[k].name.size() + 2.0, 9.0, 26.0);
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    }
    if (l.totalColumn >= 0)
        worksheet_set_column(sheet, lxw_col_t(l.totalColumn), lxw_col_t(l.totalColumn), 11,
                             nullptr);
    worksheet_set_column(sheet, lxw_col_t(labelColumn), lxw_col_t(labelColumn), 22, nullptr);
    worksheet_set_column(sheet, lxw_col_t(valueColumn), lxw_col_t(valueColumn), 14, nullptr);

    // The chart of the days, as the window draws it: a column for each day; with several
    // preparations, each one's part of the day's column, named in the legend.
    const bool several = !s.preparations.empty();
    // True for a single preparation as well; only a sheet without any gets the plain columns.
    lxw_chart* chart =
        workbook_add_chart(book, several ? LXW_CHART_COLUMN_STACKED : LXW_CHART_COLUMN);
    for (int k = 0; k < l.preparations; ++k) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, sheetName, firstDayRow, dayColumn,
                                    firstDayRow + dayCount - 1, dayColumn);
        // The range covers the day rows only. Taking in the heading or the total column would draw
        // them as data.
        chart_series_set_values(series, sheetName, firstDayRow, lxw_col_t(tabletsColumn + k),
                                firstDayRow + dayCount - 1, lxw_col_t(tabletsColumn + k));
        // A preparation's series is named by its column's head: a name that starts with "="
        // would be taken for a formula.
        if (several)
            chart_series_set_name_range(series, sheetName, 0, lxw_col_t(tabletsColumn + k));
        else
            chart_series_set_name(series, "Таб.");
    }
    chart_title_set_name(chart, "Таблеток по дням");
    chart_axis_set_name(chart->x_axis, "День");
    chart_legend_set_position(chart, several ? LXW_CHART_LEGEND_BOTTOM : LXW_CHART_LEGEND_NONE);
    lxw_chart_options place = {};
    place.x_scale = 1.8;
    place.y_scale = 1.2;
    // Starts level with the first week's sum and leaves one column free after the values.
    worksheet_insert_chart_opt(sheet, lxw_row_t(l.row(firstWeekRow)), lxw_col_t(valueColumn + 2),
                               chart, &place);
}

} // namespace

// Past workbook_new, each path has to reach workbook_close, which frees the workbook as well as
// writing it; fill therefore has no early return.
std::optional<QByteArray> workbookBytes(const Sheet& s) {
    // The library writes a file of its own: in a folder of this export's, whose bytes are then
    // written where the user asked, as every export is.
    QTemporaryDir folder;
    if (!folder.isValid()) return std::nullopt;
    const QString path = folder.filePath(QStringLiteral("plan.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return std::nullopt;
    // Kept in a variable because properties only points into it: the bytes must live until
    // workbook_set_properties has read them.
    const QByteArray title = pageTitle().toUtf8();
    lxw_doc_properties properties = {};
    properties.title = const_cast<char*>(title.constData());
    workbook_set_properties(book, &properties);
    fill(book, s);
    // Nothing can be read before this call, and book is freed by it even when it reports an error.
    if (workbook_close(book) != LXW_NO_ERROR) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The bytes are read before the locals go. file, declared after folder, is destroyed first, so
    // it is closed by the time the folder is removed.
    return file.readAll();
}

} // namespace tablion::exporting
