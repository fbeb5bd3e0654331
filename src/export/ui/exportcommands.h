// The "Файл" menu's commands that take the plan out of the program: "Печать…", "Экспорт в
// PDF…", "Экспорт в таблицу (CSV)…", "Экспорт в календарь (iCalendar)…" and "Экспорт в Excel
// (XLSX)…".
//
// Printing goes through the print module (export/ui/printmodule.h), opened on the first print:
// its preview and its printer into a PDF file (which the scenario runner prints through) are
// painted by the page of export/page.h, the one printing path; the exports pick a name with QFileDialog and write
// it with exporting::exportTo. The window's part addExportCommands puts them in the main
// window's "Файл" menu between "Сохранить схему" and "Выход", set off by separators. Failures
// and refusals are told in a message box; nothing is written then, and the plan is never changed.
// The scheme file the window has open is never replaced by an export.
#pragma once

#include "export/writers.h"

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace tablion {

class FrmMain;
class MainWindow;

namespace exporting {

// Prints the plan into a PDF file through the print module's printer.
Result<> printToPdf(const Sheet& sheet, const QString& path);

// The folder and name the export's file dialog starts with: the scheme file's folder (or the
// home folder; the nearest folder above it when its name is not UTF-8, which the dialog cannot
// show) and the scheme's name with the kind's suffix.
QString suggestedPath(const FrmMain& main, Kind kind);
// The same for the sheet an export has already made of main.
QString suggestedPath(const FrmMain& main, const Sheet& sheet, Kind kind);

// What a menu export writes once its name is picked: the plan to path, unless path is the scheme
// file the window has open.
Result<> exportPlan(const FrmMain& main, Kind kind, const QString& path, const Options& options);
// The same for the sheet the export has already made of main.
Result<> exportPlan(const FrmMain& main, const Sheet& sheet, Kind kind, const QString& path,
                    const Options& options);

class ExportCommands : public QObject {
public:
    explicit ExportCommands(MainWindow& window);

    // Puts the five commands and a separator into the menu before the given item.
    void addTo(QMenu* menu, QAction* before);

    void print();
    void exportFile(Kind kind);

private:
    // The reminder for a calendar; false when the user cancels.
    bool askReminder(std::optional<QTime>* remind);
    // Opens the dated course's dialog "Дата начала курса" and waits for it; true when a start
    // date is set afterwards.
    bool askStartDate();
    void tell(const QString& text);

    FrmMain& main_;
    MainWindow* window_;
};

} // namespace exporting

// The window's part: the commands in "Файл".
std::unique_ptr<QObject> addExportCommands(MainWindow& window);

} // namespace tablion
