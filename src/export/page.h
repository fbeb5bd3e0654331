// The printed page of a plan: one layout, painted by one function on any paged device, so that
// the printer (QPrinter, through the print preview) and the PDF (QPdfWriter) show the same page.
// A4 portrait, in PT Sans; every text is drawn as text and the chart as rectangles, so the PDF
// stays searchable and vector throughout. A course of several preparations prints the page of
// each (Sheet::pages), then a summary page of them all: the 56 days with a column for each and
// the day's total, and each one's packs and cost with the cost of all.
#pragma once

#include "export/sheet.h"

#include <QDateTime>

class QPagedPaintDevice;

namespace tablion::exporting {

// "Таблион — план курса"
QString pageTitle();
// Sets the device to A4 portrait with the page's margins.
void setUpPage(QPagedPaintDevice& device);
// Paints the page of the plan, or the pages of the course and its summary; printed is the date
// of printing shown in every page's footer.
void paintSheet(QPagedPaintDevice& device, const Sheet& sheet, const QDateTime& printed);

} // namespace tablion::exporting
