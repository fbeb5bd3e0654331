// The module of the writers that need libraries of their own (export/writermodule.h): the
// calendar through libical and the workbook through libxlsxwriter. Its code uses the program's
// own functions of tablion::exporting, which the program keeps visible to it.
#pragma once

#include "export/writers.h"

namespace tablion::exporting {

// The calendar of the plan: nothing when the plan is undated or its days go past what
// iCalendar holds.
std::optional<QByteArray> calendarBytes(const Sheet& sheet, const Options& options);
// The workbook of the plan: nothing when libxlsxwriter could not write it.
std::optional<QByteArray> workbookBytes(const Sheet& sheet);

} // namespace tablion::exporting
