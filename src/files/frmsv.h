// The scheme file dialog frmsv, headless: one window for "Открыть схему" and "Сохранить схему".
//
// Its tag says which command runs ("1" open, otherwise save). The user picks a drive (drv), a
// folder (dir) and a scheme file (File), or types a name (svfile), and confirms with Save. It is
// main's window "frmsv", which addSvDialogState registers and loadFrmSv loads; while it is loaded
// the main window is disabled. A save or open that fails leaves the dialog open with the reason in
// message. The handlers that touch the plan (Save) live with the file scheme in
// files/filescheme.cpp; files/ui/svdialog.* shows it.
#pragma once

#include "controls/subform.h"

#include <functional>

namespace tablion {

class FrmMain;

// The drive list. Without drive letters it offers the file-system root "/", the roots of
// mounted removable drives and the user's home folder.
class DriveList : public ListControl {
public:
    DriveList(Form& form, QString name);

    QStringList items() const override { return drives_; }
    // A drive by its path; "~" stands for the home folder.
    bool userPick(const QString& value) override;

    const QString& drive() const { return drive_; }
    // Changes the drive; Change runs if it changed.
    void setDrive(const QString& drive);
    // Puts the drive back without raising Change (after the new one could not be read).
    void restore(const QString& drive);
    // The drive that holds a folder: the one of the drives whose path is the longest start of it.
    QString driveOf(const QString& folder) const;
    static QString home();

    std::function<void()> onChange;

private:
    QStringList drives_;
    QString drive_;
};

// The directory list: the path of a folder, shown from the root down, and its subfolders.
class DirList : public ListControl {
public:
    DirList(Form& form, QString name);

    // The full paths from the root down to the folder, then the full paths of its subfolders.
    QStringList items() const override;
    // An absolute path, a subfolder's name, or "..". A folder that cannot be read is reported
    // through onUnreadable and the list stays where it was.
    bool userPick(const QString& value) override;

    const QString& path() const { return path_; }
    QStringList ancestors() const; // "/" first, the folder itself last
    const QStringList& subfolders() const { return subfolders_; } // names
    // Enters the folder; false, changing nothing, when it is not a folder that can be read.
    // Change runs when the path changed.
    bool setPath(const QString& path);
    // The full path of a file named name in this folder.
    QString filePath(const QString& name) const;

    std::function<void()> onChange;
    std::function<void(const QString& path)> onUnreadable;

private:
    QString path_ = QStringLiteral("/");
    QStringList subfolders_;
};

// The file list: the names of the scheme files in a folder.
class FileList : public ListControl {
public:
    FileList(Form& form, QString name, QString pattern);

    QStringList items() const override { return files_; }
    bool userPick(const QString& value) override; // a name shown; Click runs

    const QString& path() const { return path_; }
    const QString& pattern() const { return pattern_; }
    void setPath(const QString& path); // always reads the folder again
    const QString& picked() const { return picked_; }

    std::function<void()> onClick;

private:
    QString path_;
    QString pattern_;
    QStringList files_;
    QString picked_;
};

class FrmSv : public SubForm {
public:
    explicit FrmSv(FrmMain& main);

    DriveList drv{*this, "drv"};
    DirList dir{*this, "dir"};
    FileList File{*this, "File", "*.met"};
    Label lfa{*this, "lfa", "Название схемы:"};
    TextBox svfile{*this, "svfile", 0}; // the scheme name without its extension
    Label ras{*this, "ras", ".MET"};
    Button canc{*this, "canc", "Отмена"};
    Button Save{*this, "Save", "Сохранить"}; // "Открыть" in open mode
    Label message{*this, "message"};         // why the last save or open failed, or empty

    // The tag: "1" for "Открыть схему", otherwise "Сохранить схему".
    bool openMode() const { return tag == u"1"; }
    void setOpenMode() { tag = QStringLiteral("1"); }

    QJsonObject dump() const override;

    // ---- Event handlers ----
    void drv_Change();
    void dir_Change();
    void File_Click();
    void canc_Click();
    void Save_Click(); // files/filescheme.cpp

private:
    void loading() override;
    void showDriveOfFolder(); // the drive list follows the folder shown, raising nothing

    FrmMain& main_;
    QString shownDrive_; // the drive whose folder dir shows
};

// Registers the scheme file dialog with main, attaches the scheme files' part (files/filescheme.h)
// and adds the dialog's tag to main's dump (under "frmsv").
void addSvDialogState(FrmMain& main);

// The dialog while loaded; nullptr otherwise.
FrmSv* frmsvOf(const FrmMain& main);
// Whether form is the dialog, still loaded or just unloaded.
bool isFrmSv(const FrmMain& main, const Form& form);
// Its tag: its mode, "1" open, otherwise save ("0" while not loaded).
QString frmsvTag(const FrmMain& main);
FrmSv& loadFrmSv(FrmMain& main); // loads it if needed
void unloadFrmSv(FrmMain& main);

} // namespace tablion
