// The scenario runner: drives a main window's state the way a user would, from a script.
//
// One command a line; blank lines and lines starting with '#' are skipped:
//   type NAME TEXT      types TEXT at the end of a box, one Change per character
//   paste NAME TEXT     replaces a box's text in one Change
//   erase NAME          deletes a box's text
//   click NAME          clicks an option, check box, button, menu item, picture or window
//   focus NAME          moves the input focus into a control
//   scroll NAME N       moves a scroll bar
//   tick NAME           a timer elapses once
//   close NAME          the system closes a window (its close box): frmmain or a loaded
//                       secondary window (frmsv, frmabout, frmstart, frmdate)
//   pick NAME VALUE     picks VALUE in a list (in the calendar kal: a date, YYYY-MM-DD)
//   today DATE          sets the course's clock to DATE (YYYY-MM-DD), or "today system" for
//                       the system's date again; the status and today's frame follow at once
//   dump                prints the whole state as one line of JSON
//   expect PATH JSON    stops with status 1 unless the state at PATH equals JSON, where PATH
//                       is a key of the dump with ".key" and "[index]" steps: e[1], tag.opn
//   undo                takes the last step of the plan's history back (nothing when there is none)
//   redo                brings the last step taken back again
//   answer BUTTON       answers the question the program asks with one of its buttons
//                       ("Сохранить", "Не сохранять", "Отмена", "Восстановить", ...); "click
//                       ex" and "close frmmain" over a modified plan ask before the program ends;
//                       a notice (the recovery file cannot be kept, a file left alone) takes "ОК"
//   state PATH          keeps the recovery file in the state folder PATH instead of the run's
//                       own fresh one, and asks about a recovery file found there, as at start
//   wait MS             lets MS milliseconds pass with the event loop running (the recovery
//                       file is written on a timer)
// The dump adds the history's keys: "modified" (the plan differs from its file), "undo" and
// "redo" (the steps' names, or ""), "title" (the window's title as it shows), "question" (the
// question waiting for an answer, or "") and "recovery" (whether the recovery file exists).
// ${TMPDIR} in a line stands for a temporary folder made for the run. Unless a "state" line names
// another, the state folder is ${TMPDIR}/state, so a run never meets a recovery file it did not
// make.
//
// The start date is set through its dialog, as a user does: "click dnk" opens "Дата начала
// курса" (frmdate), "pick kal 2027-01-06" picks a day, "click ok" / "click bez" / "click otm"
// press "ОК", "Без даты", "Отмена" (Escape and the close box act as "Отмена"). Dump keys:
//   course.start        the Monday of week 1, "YYYY-MM-DD", or "" without a date
//   course.today        today, "YYYY-MM-DD"; course.todayCell its cell, -1 outside the grid
//   course.courseText, course.todayText, course.packsText
//                       the three status texts ("" where a text does not apply)
//   course.packs, course.leftover, course.packCost
//                       packs to buy, tablets left over and the whole-pack cost, as the
//                       program's number texts ("" when the packs cannot be counted)
//   course.tips[i], course.weekTips[w]
//                       the tooltips of cell t(i) and of the header of week w + 1
//   frmdate.loaded, frmdate.kal, frmdate.focus   the dialog and the day picked in it
//
// The course's preparations, by their places in the menu «Препараты» (from 1):
//   prep add NAME         «Добавить препарат…» with NAME typed in its dialog: a new preparation,
//                         shown (refused, with the dialog's reason, when NAME cannot be one)
//   prep show N           shows preparation N (Ctrl+1 … Ctrl+6); next / previous: the one after
//                         or before the one shown (Ctrl+PgDown, Ctrl+PgUp)
//   prep rename N NAME    «Переименовать…»; prep delete N: «Удалить препарат»
//   prep move N up|down   «Переместить выше» / «Переместить ниже»
// Dump keys: preparations.names (in order), preparations.shown (its place, from 0),
// preparations.name (the one shown), preparations.messages (the further lines of the last scheme
// file opened that were skipped), preparations.refused (why the last command was refused, or "").
// course.packsTip: with more than one preparation, the lines the status line's tooltip adds after
// its texts, every preparation's packs ("Креатин: 2 уп. по 60 таб., 1200") and the cost of all
// ("Все препараты: 1230"); [] for a course of one.
// Dump key "skipped": every line of the last scheme file opened that was skipped, one message a
// line («Строка 4 файла пропущена: …»), in the file's order ([] when none was).
//
// The stock is set through its dialog: "click zap" opens "Запас таблеток" (frmzap), "paste nal
// 12,5" and "paste srok 5" fill its boxes, "click ok" / "click otm" press "ОК" and "Отмена".
// The days are marked through a cell's context menu:
//   mark CELL taken|missed   "Принято" or "Пропущено" on t(i) (again: unmarks it); a day after
//                            today is refused, and stock.refusal says why
//   shift CELL               "Сдвинуть остаток на день" on t(i)
// Dump keys:
//   stock.stock, stock.lead  the tablets in hand ("" for none, as a number text) and the days
//   stock.log                one character a day: "-" unmarked, "+" taken, "x" missed
//   stock.runOutDay          the last day the stock covers, from 1 (0: none, or it covers all)
//   stock.runOut, stock.buyBy   its date and the day to buy by, "YYYY-MM-DD" ("" without them)
//   stock.packs, stock.leftover packs still to buy and the tablets left at the end
//   stock.stockText, stock.logText   the texts the status line adds ("" where none applies)
//   stock.refusal            why the last mark or shift did nothing, or ""
//   stock.items.prn, .prp, .sdv  whether the cell's items are on for stock.cell
//   frmzap.loaded, frmzap.nal, frmzap.srok, frmzap.message   the dialog
//
// The runner tablion-scenario adds the exports (tools/scenario/exports.cpp); the file chooser is the
// only step they leave out:
//   export pdf|csv|ics|xlsx PATH [HH:MM]
//                                     writes the plan to PATH as the menu's export does, with a
//                                     reminder at HH:MM for a calendar
//   print PATH                        prints the plan into the PDF file PATH through the printing
//                                     code path
// Dump key "export": the message the last export or print gave ("" when it wrote its file).
//
// It adds the scheme builder too (tools/scenario/builder.cpp): "click kon" opens «Конструктор
// схемы…» (frmkon); its fields S, U, K, P, H, D, M, E, F are the boxes kns, knu, knk, knp, knh,
// knd, knm, kne, knf ("paste knp 5"), "click kndown" turns the step-down on or off, "click
// knw(0)" .. "click knw(6)" a weekday, Monday first; "click primen" applies («Применить»),
// "click otmena" or "close frmkon" cancels. Dump keys:
//   builder.recipe      the recipe the plan was made from, as its file line without CR LF, or ""
//   builder.matches     whether the cells are still what that recipe makes
//   builder.fileFault   why the last open skipped the file's recipe line, or ""
//   frmkon.loaded, frmkon.focus, frmkon.fields.NAME, frmkon.down, frmkon.weekdays[d]
//                       the dialog and what its fields and check boxes hold
//   frmkon.refusals.knr(i)  each field's refusal (i in field order; 9 the weekdays, 10 the
//                       recipe as a whole), or ""; frmkon.off the fields that are off
//   frmkon.summary, frmkon.cut, frmkon.packs, frmkon.date
//                       the preview's texts ("" where one does not apply), the date of day F
//   frmkon.hand, frmkon.over  «план изменён вручную», and that «Применить» replaces the cells
//   frmkon.cells[i]     the preview's tablets on day i; frmkon.apply whether «Применить» is on
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTextStream>

#include <functional>
#include <map>
#include <memory>

namespace tablion {

class Form;
class FrmMain;
class Keeper;

// The window of that name: "frmmain", or a secondary window while it is loaded; null otherwise.
Form* findForm(FrmMain& main, const QString& name);
// Whether name is a secondary window's (frmsv, frmstart, frmabout, frmdate), loaded or not.
bool knownFormName(const QString& name);

class ScenarioRunner {
public:
    // Without a keeper, the runner keeps the plan's history and recovery file itself.
    explicit ScenarioRunner(FrmMain& main, QString tmpDir = {}, Keeper* keeper = nullptr);
    ~ScenarioRunner();

    Keeper& keeper() { return *keeper_; }
    // The window's dump with the history's keys and those of extendDump.
    QJsonObject dump() const;

    // Runs a script; returns 0, 1 when an expectation failed, 2 when a line cannot be carried
    // out. Dumps go to out, the reason of a stop to err as "line N: ...".
    int run(QTextStream& script, QTextStream& out, QTextStream& err);

    // Runs one line; returns an empty text, or what is wrong. Sets *failed for a failed
    // expectation.
    QString runLine(const QString& line, QTextStream& out, bool* failed);

    // Called after every command, for tools that must let the screen catch up.
    std::function<void()> afterCommand;

    // Commands a layer above the core adds, by name: each takes the rest of its line and
    // returns an empty text, or what is wrong.
    std::map<QString, std::function<QString(const QString& rest)>> extraCommands;
    // Adds keys of those layers to the dump.
    std::function<void(QJsonObject& dump)> extendDump;
    // Secondary windows those layers add, by name: the form while it is loaded, else nullptr.
    // Their controls and the windows themselves take the commands as the program's own do.
    std::map<QString, std::function<Form*()>> extraForms;

    static QJsonValue at(const QJsonValue& root, const QString& path, bool* found);

private:
    QString runPrep(const QString& line);
    FrmMain& main_;
    QString lastRefusal_; // why the last "prep" command was refused, or empty
    QString tmpDir_;
    std::unique_ptr<Keeper> ownKeeper_;
    Keeper* keeper_;
};

} // namespace tablion
