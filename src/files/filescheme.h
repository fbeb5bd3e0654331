// The scheme files of the main window: the commands "Открыть схему" and "Сохранить схему", the
// file scheme txff, and savef, opf and openScheme, which write and read a ".met" file
// (filescheme.cpp). What the layers above join to them (the history, the desktop, the parts'
// own lines) is SchemeFiles, which main keeps as its part "schemeFiles" (addSvDialogState,
// files/frmsv.h, attaches it); parts/frmmain.cpp wires the handlers.
#pragma once

#include "controls/result.h"
#include "files/linekeys.h"
#include "plan/plan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tablion {

class FrmMain;

struct SchemeFiles {
    // Runs the change of an open that has read its file, as one piece of the plan's history
    // (history/): the history makes it a step of its own, after which the plan is what the file
    // holds, unless a user's action that it is part of (the dialog's open) is the step. Unset,
    // the change just runs.
    std::function<void(const QString& name, const std::function<void()>& change)> fileOpened;
    // Told, after an open that succeeded, why the file's start line was skipped (it is not a
    // date a course may start on), in Russian, without a capital: the plan opened undated.
    std::function<void(const QString& reason)> onStartSkipped;
    // Told, after an open that succeeded, of each line of the file that was skipped, in the
    // file's order, in Russian: the rest of the file opened.
    std::function<void(const QString& message)> onLineSkipped;
    // Lines of their own that layers above keep in a scheme file, after the first line and the
    // start line: savef writes what each write gives (whole lines ended by CR LF, or nothing),
    // and opf hands each read the file's bytes once the cells and the date are read.
    struct FileLines {
        std::function<QByteArray()> write;
        std::function<void(QByteArrayView file)> read;
    };
    std::vector<FileLines> fileLines;
    // The lines those parts read, by their keys: opf skips, with a message, a line no part names,
    // and hands the readers the file without it.
    LineKeys lineKeys;
    // When set, the bytes a save writes, given the plan shown (which the save has found
    // writable): a layer above may write more than the plan alone. A failure says why the scheme
    // was not saved. Unset, the plan's own lines are written.
    std::function<Result<QByteArray>(const Plan& shown)> schemeFileBytes;
    // Told of every scheme file opened or saved, by its full path (the desktop's recent files).
    std::function<void(const QString& path)> onSchemeFile;
    // The folder a scheme was last opened from or saved to, in this run or an earlier one, or
    // empty; asked when the scheme dialog opens, which starts there when the file scheme has no
    // folder of its own.
    std::function<QString()> lastFolder;

    // The file the dialog has just read to open it, for opf to take instead of reading it again.
    std::optional<QByteArray> openedFile;
    QStringList skippedLines; // what opf skipped of the file's lines, for openScheme to tell
    QStringList lastSkipped;  // what the last open told of them, in the file's order
};

// The scheme files' part of main.
SchemeFiles& schemeFiles(const FrmMain& main);

// ---- The handlers ----
void op_Click(FrmMain& main); // "Открыть схему": the dialog in its open mode
void sv_Click(FrmMain& main); // "Сохранить схему": the dialog, with the file scheme's name
void txff_Click(FrmMain& main); // the file scheme: the file is read again

// Writes the plan to path, or says why the file could not be written (the old file, if any,
// is then left as it was).
Result<> savef(FrmMain& main, const QString& path);
// Reads the file scheme (the file named by the tag of txff) into the window; the bytes the
// dialog has just read for it when they are handed over, else the file.
void opf(FrmMain& main);
// Opens the scheme file at path as the scheme dialog's open does: only a file that can be
// read becomes the file scheme, selected and captioned with the file's name, and is read into
// the window. When it cannot be read, nothing changes and the result says why.
Result<> openScheme(FrmMain& main, const QString& path);

} // namespace tablion
