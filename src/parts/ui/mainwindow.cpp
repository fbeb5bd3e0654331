// The main window put together: its own controls and menus (windows/ui), then each feature's part
// of it, the WINDOW rows of parts/parts.h in their order. windows/ui calls none of them; the
// running program adds its own after these (main.cpp).
#include "windows/ui/mainwindow.h"
#include "course/ui/courseview.h"
#include "export/ui/exportcommands.h"
#include "files/ui/svdialog.h"
#include "parts/parts.h"
#include "stock/ui/stockview.h"
#include "windows/ui/aboutwindow.h"
#include "windows/ui/helpwindow.h"
#include "windows/ui/splashwindow.h"

namespace tablion {

MainWindow::MainWindow(const QLocale& locale) : MainWindow(locale, Bare{}) {
#define TABLION_PART(f) WindowPart(f),
    const WindowPart parts[] = {
        TABLION_PARTS(TABLION_PART_SKIPPED, TABLION_PART, TABLION_PART_SKIPPED)};
#undef TABLION_PART
    for (const WindowPart& part : parts)
        if (std::unique_ptr<QObject> kept = part(*this)) parts_.push_back(std::move(kept));
    finishBuilding();
}

} // namespace tablion
