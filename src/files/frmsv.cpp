#include "files/frmsv.h"
#include "files/filescheme.h"

#include "files/names.h"
#include "plan/frmmain.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QStorageInfo>

#include <algorithm>

namespace tablion {

namespace {

QString cleanAbsolute(const QString& path) {
    return files::absolute(path);
}

bool readableFolder(const QString& path) {
    return files::isReadableFolder(path);
}

// Whether name matches a pattern of "*" (any characters) and "?" (one), in any case. The name
// may hold bytes that are not UTF-8 (files/names.h), which no regular expression takes.
bool matches(QStringView name, QStringView pattern) {
    qsizetype n = 0, p = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' ||
                    pattern.mid(p, 1).compare(name.mid(n, 1), Qt::CaseInsensitive) == 0)) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// The names of a folder in the order the lists show them: by name as it reads, in any case, as
// the locale sorts.
QStringList sorted(QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = QString::localeAwareCompare(files::letters(a).toLower(),
                                                      files::letters(b).toLower());
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

QJsonArray jsonList(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

} // namespace

// ---- DriveList ----

DriveList::DriveList(Form& form, QString name) : ListControl(form, std::move(name), true) {
    drives_ << QStringLiteral("/");
    // Removable drives are mounted under these folders; their roots stand for drive letters.
    static const QStringList mountPlaces = {"/media/", "/run/media/", "/mnt/"};
    QStringList mounted;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || !volume.isReady()) continue;
        for (const QString& place : mountPlaces)
            if (root.startsWith(place) && !mounted.contains(root)) mounted << root;
    }
    mounted.sort();
    drives_ << mounted;
    if (!drives_.contains(home())) drives_ << home();
}

QString DriveList::home() {
    return cleanAbsolute(QDir::homePath());
}

bool DriveList::userPick(const QString& value) {
    if (!acceptsInput()) return false;
    const QString drive = value == u"~" ? home() : QDir::cleanPath(value);
    if (!drives_.contains(drive)) return false;
    // The drive shown, picked again, shows its own root folder.
    if (drive == drive_) {
        if (onChange) onChange();
        return true;
    }
    setDrive(drive);
    return true;
}

void DriveList::setDrive(const QString& drive) {
    if (drive_ == drive) return;
    drive_ = drive;
    notify(Prop::Items);
    if (onChange) onChange();
}

void DriveList::restore(const QString& drive) {
    if (drive_ == drive) return;
    drive_ = drive;
    notify(Prop::Items);
}

QString DriveList::driveOf(const QString& folder) const {
    QString best = QStringLiteral("/");
    for (const QString& drive : drives_) {
        const bool holds = folder == drive || drive == u"/" ||
                           folder.startsWith(drive.endsWith(u'/') ? drive : drive + u'/');
        if (holds && drive.size() > best.size()) best = drive;
    }
    return best;
}

// ---- DirList ----

DirList::DirList(Form& form, QString name) : ListControl(form, std::move(name), true) {}

QStringList DirList::ancestors() const {
    QStringList list{QStringLiteral("/")};
    qsizetype slash = 0;
    while ((slash = path_.indexOf(u'/', slash + 1)) > 0)
        list << path_.left(slash);
    if (path_ != u"/") list << path_;
    return list;
}

QStringList DirList::items() const {
    QStringList list = ancestors();
    for (const QString& name : subfolders_)
        list << filePath(name);
    return list;
}

QString DirList::filePath(const QString& name) const {
    return path_.endsWith(u'/') ? path_ + name : path_ + u'/' + name;
}

bool DirList::setPath(const QString& path) {
    const QString clean = cleanAbsolute(path);
    if (!readableFolder(clean)) return false;
    // Names are the bytes they are on disk: one from an old disk's code page opens by it.
    const QStringList subfolders = sorted(files::entries(clean, files::Entries::Folders));
    const bool changed = clean != path_;
    if (!changed && subfolders == subfolders_) return true;
    path_ = clean;
    subfolders_ = subfolders;
    notify(Prop::Items);
    if (changed && onChange) onChange();
    return true;
}

bool DirList::userPick(const QString& value) {
    if (!acceptsInput() || value.isEmpty()) return false;
    QString target;
    if (value == u"..") {
        target = path_ == u"/" ? path_ : files::folderOf(path_);
    } else if (QDir::isAbsolutePath(value)) {
        target = value;
    } else {
        target = filePath(value);
        if (!subfolders_.contains(value) && !files::isFolder(target)) return false;
    }
    if (!setPath(target) && onUnreadable) onUnreadable(cleanAbsolute(target));
    return true;
}

// ---- FileList ----

FileList::FileList(Form& form, QString name, QString pattern)
    : ListControl(form, std::move(name), true), pattern_(std::move(pattern)) {}

void FileList::setPath(const QString& path) {
    // The pattern is matched in any case, as on Windows, where schemes named "plan.MET" come
    // from; the name listed is the file's own, by its bytes, and it opens by it.
    QStringList names =
        readableFolder(path) ? files::entries(path, files::Entries::Files) : QStringList();
    names.removeIf([&](const QString& name) { return !matches(name, pattern_); });
    names = sorted(names);
    const bool keepPick = names.contains(picked_);
    if (path == path_ && names == files_ && keepPick) return;
    path_ = path;
    files_ = names;
    if (!keepPick) picked_.clear();
    notify(Prop::Items);
}

bool FileList::userPick(const QString& value) {
    if (!acceptsInput() || !files_.contains(value)) return false;
    if (picked_ != value) {
        picked_ = value;
        notify(Prop::Items);
    }
    if (onClick) onClick();
    return true;
}

// ---- FrmSv ----

// ---- Loading the dialog ----

FrmSv* frmsvOf(const FrmMain& main) {
    return static_cast<FrmSv*>(main.window(QStringLiteral("frmsv")));
}
bool isFrmSv(const FrmMain& main, const Form& form) {
    return main.isWindow(QStringLiteral("frmsv"), form);
}
QString frmsvTag(const FrmMain& main) {
    const FrmSv* sv = frmsvOf(main);
    return sv ? sv->tag : QStringLiteral("0");
}
FrmSv& loadFrmSv(FrmMain& main) {
    return *static_cast<FrmSv*>(main.loadWindow(QStringLiteral("frmsv")));
}
void unloadFrmSv(FrmMain& main) {
    main.unloadWindow(QStringLiteral("frmsv"));
}

SchemeFiles& schemeFiles(const FrmMain& main) {
    return *static_cast<SchemeFiles*>(main.part(QStringLiteral("schemeFiles")));
}

void addSvDialogState(FrmMain& main) {
    main.attach(QStringLiteral("schemeFiles"), std::make_shared<SchemeFiles>());
    main.addWindow(QStringLiteral("frmsv"), [&main] { return std::make_unique<FrmSv>(main); });
    main.addDumpKeys([&main](QJsonObject& o) {
        QJsonObject tags = o["tag"].toObject();
        tags["frmsv"] = frmsvTag(main);
        o["tag"] = tags;
        o["skipped"] = QJsonArray::fromStringList(schemeFiles(main).lastSkipped);
    });
}

FrmSv::FrmSv(FrmMain& main) : SubForm(main, "frmsv"), main_(main) {
    tag = "0";
    setCaption("Сохранить схему...");
    drv.onChange = [this] { drv_Change(); };
    dir.onChange = [this] { dir_Change(); };
    dir.onUnreadable = [this](const QString& path) {
        message.setCaption(QStringLiteral("Папка «%1» недоступна.").arg(files::shown(path)));
    };
    File.onClick = [this] { File_Click(); };
    canc.onClick = [this] { canc_Click(); };
    Save.onClick = [this] { Save_Click(); };
    setTabOrder({&drv, &dir, &File, &svfile, &canc, &Save});

    drv.accessibleName = QStringLiteral("Диск");
    dir.accessibleName = QStringLiteral("Папка");
    File.accessibleName = QStringLiteral("Файлы схем в папке");
    svfile.accessibleName = QStringLiteral("Название схемы");
    // The buttons are called by their captions.
}

void FrmSv::loading() {
    // The dialog starts in the folder of the file scheme, else in the folder used last, else in
    // the home folder; when none of them can be read, at the root. The drive list shows the drive
    // that holds the folder shown.
    QStringList starts;
    if (!main_.schemePath().isEmpty()) starts << files::folderOf(main_.schemePath());
    const SchemeFiles& hooks = schemeFiles(main_);
    if (const QString last = hooks.lastFolder ? hooks.lastFolder() : QString(); !last.isEmpty())
        starts << last;
    starts << DriveList::home() << QStringLiteral("/");
    for (const QString& folder : starts)
        if (dir.setPath(folder)) break;
    showDriveOfFolder();
    File.setPath(dir.path());
    message.setCaption(QString());
    setFocus(&svfile);
}

void FrmSv::drv_Change() {
    if (dir.setPath(drv.drive())) {
        shownDrive_ = drv.drive();
        return;
    }
    // A drive that cannot be read: say so and stay where the dialog was.
    message.setCaption(QStringLiteral("Диск «%1» недоступен.").arg(files::shown(drv.drive())));
    if (!shownDrive_.isEmpty()) drv.restore(shownDrive_);
}

void FrmSv::showDriveOfFolder() {
    drv.restore(drv.driveOf(dir.path()));
    shownDrive_ = drv.drive();
}

void FrmSv::dir_Change() {
    showDriveOfFolder();
    File.setPath(dir.path());
    message.setCaption(QString());
}

void FrmSv::File_Click() {
    // The name as it reads: typed back, it names the file picked.
    const QString& name = File.picked();
    svfile.setText(files::letters(name.left(std::max<qsizetype>(0, name.size() - 4))));
}

void FrmSv::canc_Click() {
    unload();
}

QJsonObject FrmSv::dump() const {
    QJsonObject o;
    o["loaded"] = loaded();
    o["caption"] = caption();
    o["save"] = Save.caption();
    o["svfile"] = svfile.text();
    o["drive"] = drv.drive();
    o["dir"] = dir.path();
    o["folders"] = jsonList(dir.subfolders());
    o["files"] = jsonList(File.items());
    o["message"] = message.caption();
    return o;
}

} // namespace tablion
