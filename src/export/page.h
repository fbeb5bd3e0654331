// The printed page of a plan: one layout, painted by one function on any paged device, so that
// the printer (QPrinter, through the print preview) and the PDF (QPdfWriter) show the same page.
// A4 portrait, in PT Sans; every text is drawn as text and the chart as rectangles, so the PDF
// stays searchable and vector throughout.
#pragma once

#include "export/sheet.h"

#include <QDateTime>

class QPagedPaintDevice;

namespace tablion::exporting {

// "Таблион — план курса"
QString pageTitle();
// Sets the device to A4 portrait with the page's margins.
void setUpPage(QPagedPaintDevice& device);
// Paints the page of the plan; printed is the date of printing shown in the footer.
void paintSheet(QPagedPaintDevice& device, const Sheet& sheet, const QDateTime& printed);

} // namespace tablion::exporting
