#include "export/workbook.h"

#include "export/page.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>

namespace tablion::exporting {

namespace {

using namespace xlsx;

const char* const sheetName = "План курса";

// "H10" for a row and column from 0.
QByteArray cell(int row, int column) {
    return QByteArray(1, char('A' + column)) + QByteArray::number(row + 1);
}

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
        if (const std::optional<double> x = boxNumber(s))
            number(row, column, *x, format);
        else if (!s.isEmpty())
            text(row, column, s);
    }

    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    lxw_format *bold_, *date_, *money_;
};

void fill(lxw_workbook* book, const Sheet& s) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName);
    Writer w(book, sheet);

    const char* const heads[5] = {"День", "Дата", "День недели", "Неделя", "Таб."};
    for (int c = 0; c < 5; ++c)
        w.text(0, c, QString::fromUtf8(heads[c]), w.bold_);
    for (int i = 0; i < dayCount; ++i) {
        const int row = firstDayRow + i;
        w.number(row, dayColumn, i + 1);
        if (s.startMonday) w.date(row, dateColumn, s.date(i));
        w.text(row, weekdayColumn, weekdayName(i % 7));
        w.number(row, weekColumn, i / 7 + 1);
        w.number(row, tabletsColumn, s.values[size_t(i)]);
    }

    auto at = [](int row) { return cell(row, valueColumn); };
    auto days = [](int first, int last) {
        return cell(firstDayRow + first, tabletsColumn) + ':' +
               cell(firstDayRow + last, tabletsColumn);
    };
    w.text(schemeRow, labelColumn, QStringLiteral("Схема"), w.bold_);
    w.text(schemeRow, valueColumn, s.schemeName);
    for (int k = 0; k < weekCount; ++k) {
        w.text(firstWeekRow + k, labelColumn, QStringLiteral("%1-я неделя").arg(k + 1));
        w.formula(firstWeekRow + k, valueColumn, "=SUM(" + days(7 * k, 7 * k + 6) + ')',
                  s.weekValues[size_t(k)]);
    }
    w.text(totalRow, labelColumn, QStringLiteral("Всего таб."), w.bold_);
    w.formula(totalRow, valueColumn, "=SUM(" + days(0, dayCount - 1) + ')', s.totalValue);

    // The money as the window counts it: a price from 0.1, a pack of at least one tablet, a
    // rate from 0.1 or none.
    w.text(priceRow, labelColumn, QStringLiteral("Цена упаковки, у.е"));
    w.box(priceRow, valueColumn, s.price, w.money_);
    w.text(packSizeRow, labelColumn, QStringLiteral("Кол-во таб в упак."));
    w.box(packSizeRow, valueColumn, s.packSize);
    w.text(rateRow, labelColumn, QStringLiteral("Курс у.е"));
    w.box(rateRow, valueColumn, s.rate);
    const QByteArray total = at(totalRow), price = "N(" + at(priceRow) + ')',
                     perPack = "N(" + at(packSizeRow) + ')', rate = "N(" + at(rateRow) + ')';
    const QByteArray timesRate = "IF(" + rate + ">=0.1," + rate + ",1)";
    w.text(costRow, labelColumn, QStringLiteral("Стоимость курса"), w.bold_);
    w.formula(costRow, valueColumn,
              "=IF(AND(" + price + ">=0.1," + perPack + ">=1," + total + "<>0)," + total + "*(" +
                  price + '/' + perPack + ")*" + timesRate + ",0)",
              s.costValue, w.money_);
    if (!s.packs.isEmpty()) {
        const QByteArray packs = at(packsRow);
        w.text(packsRow, labelColumn, QStringLiteral("Упаковок купить"));
        w.formula(packsRow, valueColumn,
                  "=IF(AND(" + perPack + ">=1," + total + ">0),ROUNDUP(" + total + '/' + perPack +
                      ",0),0)",
                  s.packCount);
        w.text(leftoverRow, labelColumn, QStringLiteral("Останется таб."));
        w.formula(leftoverRow, valueColumn, '=' + packs + '*' + perPack + '-' + total,
                  s.leftoverValue);
        w.text(packsCostRow, labelColumn, QStringLiteral("Стоимость упаковок"));
        const QByteArray cost =
            "=IF(" + price + ">=0.1," + packs + '*' + price + '*' + timesRate + ",\"\")";
        if (s.packsCost.isEmpty())
            w.formulaText(packsCostRow, valueColumn, cost, QString());
        else
            w.formula(packsCostRow, valueColumn, cost, s.packsCostValue, w.money_);
    }
    worksheet_set_column(sheet, dayColumn, weekColumn, 11, nullptr);
    worksheet_set_column(sheet, weekdayColumn, weekdayColumn, 14, nullptr);
    worksheet_set_column(sheet, labelColumn, labelColumn, 22, nullptr);
    worksheet_set_column(sheet, valueColumn, valueColumn, 14, nullptr);

    // The chart of the days, as the window draws it: a column for each day.
    lxw_chart* chart = workbook_add_chart(book, LXW_CHART_COLUMN);
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_categories(series, sheetName, firstDayRow, dayColumn,
                                firstDayRow + dayCount - 1, dayColumn);
    chart_series_set_values(series, sheetName, firstDayRow, tabletsColumn,
                            firstDayRow + dayCount - 1, tabletsColumn);
    chart_series_set_name(series, "Таб.");
    chart_title_set_name(chart, "Таблеток по дням");
    chart_axis_set_name(chart->x_axis, "День");
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    lxw_chart_options place = {};
    place.x_scale = 1.8;
    place.y_scale = 1.2;
    worksheet_insert_chart_opt(sheet, lxw_row_t(firstWeekRow), lxw_col_t(valueColumn + 2), chart,
                               &place);
}

} // namespace

std::optional<QByteArray> xlsxOf(const Sheet& s) {
    // The library writes a file of its own: in a folder of this export's, whose bytes are then
    // written where the user asked, as every export is.
    QTemporaryDir folder;
    if (!folder.isValid()) return std::nullopt;
    const QString path = folder.filePath(QStringLiteral("plan.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return std::nullopt;
    const QByteArray title = pageTitle().toUtf8();
    lxw_doc_properties properties = {};
    properties.title = const_cast<char*>(title.constData());
    workbook_set_properties(book, &properties);
    fill(book, s);
    if (workbook_close(book) != LXW_NO_ERROR) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

} // namespace tablion::exporting
