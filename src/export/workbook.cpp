/*
 * Places the workbook's sums and delegates its bytes to the writers' module.
 */
#include "export/workbook.h"

#include "export/writermodule.h"

namespace tablion::exporting {

xlsx::Layout xlsx::layoutOf(int count) {
    Layout l;
    if (count <= 1) return l;
    l.preparations = count;
    // For 3 preparations the tablets take columns 4 to 6, the total 7, the labels 9 and the values
    // 10.
    l.totalColumn = tabletsColumn + count;
    // One column apart from the tablets, as for one preparation.
    l.labelColumn = l.totalColumn + 2;
    l.valueColumn = l.labelColumn + 1;
    l.top = 1;
    l.preparationRow = schemeRow;
    return l;
}

std::optional<QByteArray> xlsxOf(const Sheet& s) {
    const Result<const WriterModule*> module = writerModule();
    if (!module) return std::nullopt;
    return (*module)->workbook(s);
}

} // namespace tablion::exporting
