#include "export/ui/exportcommands.h"

#include "course/course.h"
#include "course/frmdate.h"
#include "export/page.h"
#include "export/ui/printmodule.h"
#include "files/names.h"
#include "files/safewrite.h"
#include "plan/frmmain.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tablion::exporting {

namespace {

void setUp(QPagedPaintDevice& printer) {
    setUpPage(printer);
}

} // namespace

Result<> printToPdf(const Sheet& sheet, const QString& path) {
    if (Result<> can = refusal(Kind::Pdf, sheet); !can) return can;
    // The printer writes its file as it goes: it prints into a file of its own beside the old
    // one, whose whole page then goes to path as every export does, so that a failure keeps the
    // old file byte for byte.
    // A file the write would refuse (a pipe, a read-only file) is refused before anything is
    // printed.
    if (Result<> refused = files::checkTarget(path, failureText); !refused) return refused;
    const Result<const PrintModule*> module = printModule();
    if (!module)
        return Result<>::failure(QStringLiteral("Файл «%1» не записан: %2.")
                                     .arg(files::shown(files::lastPart(path)), module.reason()));
    QTemporaryFile printed(QFileInfo(path).absolutePath() + QStringLiteral("/.tablion-XXXXXX.pdf"));
    if (!printed.open()) return Result<>::failure(failureText(files::failureOf(path, false)));

    const QDateTime now = QDateTime::currentDateTime();
    const bool printedWhole = (*module)->toPdf(
        printed.fileName(), pageTitle(), QStringLiteral("Таблион " TABLION_VERSION), setUp,
        [&sheet, now](QPagedPaintDevice& printer) { paintSheet(printer, sheet, now); });

    // A write that broke off leaves a page without its end.
    const QByteArray bytes = printed.readAll();
    if (!printedWhole || !bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF"))
        return Result<>::failure(failureText(files::failureOf(path, true)));
    return writeFile(path, bytes);
}

namespace {

// The folder itself, or the nearest one above it that Qt's file dialog can show: the dialog
// neither lists nor enters a folder whose name is not UTF-8, and opened on one it would fall back
// to the current folder.
QString shownFolder(QString folder) {
    while (QString::fromUtf8(files::bytesOf(folder)) != folder)
        folder = files::folderOf(folder);
    return folder;
}

} // namespace

QString suggestedPath(const FrmMain& main, Kind kind) {
    return suggestedPath(main, sheetOf(main), kind);
}

QString suggestedPath(const FrmMain& main, const Sheet& sheet, Kind kind) {
    const bool fromFile = main.txff.selected() && !main.schemePath().isEmpty();
    const QString folder =
        fromFile ? shownFolder(files::folderOf(main.schemePath())) : QDir::homePath();
    QString name =
        fromFile ? QFileInfo(main.txff.caption()).completeBaseName() : sheet.schemeName;
    if (name.isEmpty()) name = QStringLiteral("План");
    return QDir(folder).filePath(name + u'.' + suffixOf(kind));
}

Result<> exportPlan(const FrmMain& main, Kind kind, const QString& path, const Options& options) {
    return exportPlan(main, sheetOf(main), kind, path, options);
}

Result<> exportPlan(const FrmMain& main, const Sheet& sheet, Kind kind, const QString& path,
                    const Options& options) {
    // The export never takes the place of the scheme file the window has open.
    if (Result<> over = notOverScheme(main.schemePath(), path); !over) return over;
    return exportTo(kind, sheet, path, options);
}

ExportCommands::ExportCommands(MainWindow& window)
    : QObject(&window), main_(window.state()), window_(&window) {}

void ExportCommands::addTo(QMenu* menu, QAction* before) {
    // The file commands' separator stays above them; their own sets them off from "Выход".
    auto add = [this, menu, before](const QString& name, const QString& text, auto action) {
        auto* a = new QAction(text, menu);
        a->setObjectName(name);
        menu->insertAction(before, a);
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    add(QStringLiteral("print"), QStringLiteral("Печать…"), [this] {
        print();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    for (const Format& f : formats())
        add(f.action.toString(), f.command.toString() + u'…',
            [this, kind = f.kind] { exportFile(kind); });
    menu->insertSeparator(before)->setObjectName("exportSeparator");
}

void ExportCommands::tell(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Таблион"), text, QMessageBox::Ok,
                    window_);
    box.setObjectName("exportMessage");
    // A failure names the file and its folder: they show as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.exec();
}

void ExportCommands::print() {
    const Sheet sheet = sheetOf(main_);
    if (const Result<> can = refusal(Kind::Pdf, sheet); !can) {
        tell(can.reason());
        return;
    }
    const Result<const PrintModule*> module = printModule();
    if (!module) {
        tell(QStringLiteral("План не напечатан: %1.").arg(module.reason()));
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    (*module)->preview(window_, pageTitle(), QStringLiteral("Печать плана"), setUp,
                       [&sheet, now](QPagedPaintDevice& printer) {
                           setUpPage(printer);
                           paintSheet(printer, sheet, now);
                       });
}

bool ExportCommands::askReminder(std::optional<QTime>* remind) {
    QDialog dialog(window_);
    dialog.setObjectName("reminderDialog");
    dialog.setWindowTitle(QStringLiteral("Экспорт в календарь"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Каждый день курса станет событием календаря.")));
    auto* row = new QHBoxLayout;
    auto* check = new QCheckBox(QStringLiteral("Напоминать в"));
    check->setObjectName("remind");
    auto* time = new QTimeEdit(QTime(8, 0));
    time->setObjectName("remindTime");
    time->setAccessibleName(QStringLiteral("Время напоминания")); // for screen readers
    time->setDisplayFormat("HH:mm");
    time->setEnabled(false);
    connect(check, &QCheckBox::toggled, time, &QWidget::setEnabled);
    row->addWidget(check);
    row->addWidget(time);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Далее…"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    *remind = check->isChecked() ? std::optional<QTime>(time->time()) : std::nullopt;
    return true;
}

bool ExportCommands::askStartDate() {
    Course& course = courseOf(main_);
    course.dnk.userClick();
    // The dialog is the dated course's own window; while it is open the main window waits, as it
    // does for every other window of the program.
    if (!course.frmdate()) return course.start().isValid();
    if (!window_->windowOf(course.frmdate())) {
        // No window shows it: there is nothing to wait for.
        course.unloadFrmDate();
        tell(refusal(Kind::Ics, sheetOf(main_)).reason());
        return false;
    }
    // Waited for until its window closes, whichever way the dialog ends.
    QEventLoop loop;
    connect(window_, &MainWindow::subFormChanged, &loop, [&loop, &course](const Form*, bool) {
        if (!course.frmdate()) loop.quit();
    });
    if (course.frmdate()) loop.exec();
    return course.start().isValid();
}

void ExportCommands::exportFile(Kind kind) {
    Sheet sheet = sheetOf(main_);
    if (sheet.empty()) {
        tell(refusal(kind, sheet).reason());
        return;
    }
    Options options;
    if (kind == Kind::Ics) {
        // An undated plan asks for its start date first; cancelled, nothing is exported.
        if (!sheet.startMonday) {
            if (!askStartDate()) return;
            sheet = sheetOf(main_); // dated now
        }
        if (!askReminder(&options.remind)) return;
    }

    QFileDialog dialog(window_, format(kind).command.toString());
    dialog.setObjectName("exportDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filterOf(kind));
    dialog.setDefaultSuffix(suffixOf(kind));
    const QString suggested = suggestedPath(main_, sheet, kind);
    dialog.setDirectory(QFileInfo(suggested).absolutePath());
    dialog.selectFile(QFileInfo(suggested).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

    options.now = QDateTime::currentDateTime();
    if (const Result<> written =
            exportPlan(main_, sheet, kind, dialog.selectedFiles().constFirst(), options);
        !written)
        tell(written.reason());
}

} // namespace tablion::exporting

namespace tablion {

std::unique_ptr<QObject> addExportCommands(MainWindow& window) {
    // Between "Сохранить схему" and "Выход", set off by separators.
    if (QMenu* file = window.menu("f"))
        (new exporting::ExportCommands(window))->addTo(file, window.actionOf(window.state().ex));
    return nullptr;
}

} // namespace tablion
