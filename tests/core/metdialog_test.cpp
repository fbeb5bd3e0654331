// The scheme file dialog frmsv, headless: where it starts, its drive, directory and file lists,
// what picking in them does, and how it stays usable when a drive or folder cannot be read.
#include "files/filescheme.h"
#include "files/frmsv.h"
#include "files/metfile.h"
#include "files/names.h"
#include "plan/frmmain.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tablion;
using namespace tablion::test;

namespace {

// Opening with WriteOnly creates the file empty, or empties one already there; the QFile closes it
// on leaving. A failed QVERIFY returns from this helper alone, so the test is marked failed while
// its caller runs on.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// A scheme line whose first day holds day.
QByteArray schemeLine(const QByteArray& day) {
    // The 55 further days each add "#0", so "6" gives 6#0#0 and so on, 56 cells in all. Of the
    // closing "###" the first ends the last cell and the other two end an empty price and an empty
    // pack.
    QByteArray s = day;
    for (int i = 1; i < 56; ++i)
        s += "#0";
    return s + "###\r\n";
}

} // namespace

// Every test, and every data row, gets its own folder tree, its own HOME and its own main window.
// The tests drive the dialog through its controls as a user would, then check the lists, the
// message line, the main window and the disk.
class MetDialogTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and each data row. HOME is pointed into the
    // temporary tree before the window is made, so no test depends on the real home folder.
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        // Links in the temporary path are resolved here, because the tests compare the dialog's
        // paths with root_ as plain text.
        root_ = QDir(tmp_->path()).canonicalPath();
        QDir dir(root_);
        // The names are chosen for the list checks: B2 shows that sorting ignores case, .hidden
        // must not be listed, and c.met is a folder that a filter by extension alone would take
        // for a scheme.
        for (const char* folder : {"home", "b", "a", "B2", ".hidden", "a/inner", "c.met"})
            QVERIFY(dir.mkpath(folder));
        // upper.MET tests the extension in capitals, while notes.txt and .secret.met must stay out
        // of the file list. All are empty; a test that opens one for its contents writes them
        // first.
        for (const char* file :
             {"plan.met", "Big.met", "upper.MET", "notes.txt", ".secret.met", "a/other.met"})
            touch(dir.filePath(file));
        QVERIFY(QFile::link(dir.filePath("plan.met"), dir.filePath("linked.met")));
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(dir.filePath("home")));
        main_ = std::make_unique<FrmMain>(QLocale("ru_RU"));
        main_->open();
    }

    // The order matters: the window goes while its folders still exist, then HOME is put back, and
    // the tree is removed before QTemporaryDir is destroyed, which then finds nothing left to
    // remove.
    void cleanup() {
        main_.reset();
        qputenv("HOME", oldHome_);
        // Names on disk that QDir cannot spell are removed by their bytes.
        QVERIFY(removeTree(tmp_->path()));
        tmp_.reset();
    }

    void startsInTheHomeFolder() {
        main_->sv.userClick();
        FrmSv* sv = frmsvOf(*main_);
        QVERIFY(sv);
        // The main window is disabled for as long as the dialog is open; the end of the test
        // checks that Cancel enables it again.
        QVERIFY(!main_->enabled());
        const QString home = root_ + "/home";
        QCOMPARE(sv->drv.drive(), home);
        QCOMPARE(sv->dir.path(), home);
        QCOMPARE(sv->File.path(), home);
        QCOMPARE(sv->drv.items().first(), QStringLiteral("/"));
        QCOMPARE(sv->drv.items().last(), home);
        QCOMPARE(sv->caption(), QStringLiteral("Сохранить схему..."));
        QCOMPARE(sv->Save.caption(), QStringLiteral("Сохранить"));
        // The tag tells the dialog's two uses apart: "0" when it saves, "1" when it opens, as the
        // next test checks.
        QCOMPARE(sv->tag, QStringLiteral("0"));
        QCOMPARE(sv->message.caption(), QString());
        sv->canc.userClick();
        QVERIFY(!frmsvOf(*main_));
        QVERIFY(main_->enabled());
    }

    void startsAtTheRootWithoutAHome() {
        // HOME changes after init has already opened the main window, so this also shows that the
        // home folder is looked up no earlier than the click that opens the dialog. A missing home
        // is no error: the start is "/" without a message.
        qputenv("HOME", QFile::encodeName(root_ + "/nowhere"));
        main_->op.userClick();
        FrmSv* sv = frmsvOf(*main_);
        QVERIFY(sv);
        QCOMPARE(sv->dir.path(), QStringLiteral("/"));
        QCOMPARE(sv->drv.drive(), QStringLiteral("/"));
        QCOMPARE(sv->message.caption(), QString());
        QCOMPARE(sv->caption(), QStringLiteral("Открыть схему..."));
        QCOMPARE(sv->Save.caption(), QStringLiteral("Открыть"));
        QCOMPARE(sv->tag, QStringLiteral("1"));
    }

    void listsAFolder() {
        FrmSv& sv = openIn(root_);
        // From the root down, then the subfolders, sorted, without hidden ones.
        QStringList ancestors{"/"};
        QString path;
        // Builds the path one part at a time: for /tmp/x the list becomes "/", "/tmp", "/tmp/x".
        // SkipEmptyParts drops the empty piece before the leading slash.
        for (const QString& part : root_.split(u'/', Qt::SkipEmptyParts))
            ancestors << (path += u'/' + part);
        QCOMPARE(sv.dir.ancestors(), ancestors);
        // Sorted without regard to case, so B2 follows b. The folder c.met belongs here and must
        // be missing from the file list below.
        QCOMPARE(sv.dir.subfolders(), (QStringList{"a", "b", "B2", "c.met", "home"}));
        // The folder list holds the ancestors and the subfolders in one run, so its size is the
        // ancestors plus the five folders above.
        QCOMPARE(sv.dir.items().size(), ancestors.size() + 5);
        QCOMPARE(sv.dir.items().last(), root_ + "/home");
        // Scheme files only, the extension in any case: not folders, not other extensions, not
        // hidden files.
        QCOMPARE(sv.File.items(), (QStringList{"Big.met", "linked.met", "plan.met", "upper.MET"}));
        QCOMPARE(sv.dump().value("files").toArray().size(), 4);
    }

    // In the columns, %1 stands for the temporary folder and an empty dir means that the dialog
    // stays where it was. A name that is no subfolder is refused with false and no message.
    void picksFolders_data() {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("dir"); // relative to the temporary folder; "/" itself
        QTest::addColumn<QString>("message");
        QTest::newRow("subfolder by name") << "a" << true << "a"
                                           << "";
        // A hidden folder is missing from the list, yet can be entered by its name.
        QTest::newRow("hidden subfolder by name") << ".hidden" << true << ".hidden"
                                                  << "";
        QTest::newRow("nested name") << "a/inner" << true << "a/inner"
                                     << "";
        QTest::newRow("absolute path") << "%1/b" << true << "b"
                                       << "";
        QTest::newRow("path with dots") << "%1/a/../b/." << true << "b"
                                        << "";
        QTest::newRow("up") << ".." << true << ".."
                            << "";
        QTest::newRow("root") << "/" << true << "/"
                              << "";
        QTest::newRow("not a subfolder") << "nothing" << false << ""
                                         << "";
        QTest::newRow("a file by name") << "plan.met" << false << ""
                                        << "";
        QTest::newRow("empty") << "" << false << ""
                               << "";
        // An absolute path is accepted as a pick even when it cannot be entered: the result is
        // true, the folder stays as it was and the message says why.
        QTest::newRow("missing path") << "%1/gone" << true << ""
                                      << "Папка «%1/gone» недоступна.";
        QTest::newRow("a file by path") << "%1/plan.met" << true << ""
                                        << "Папка «%1/plan.met» недоступна.";
    }
    void picksFolders() {
        QFETCH(QString, pick);
        QFETCH(bool, picked);
        QFETCH(QString, dir);
        QFETCH(QString, message);
        FrmSv& sv = openIn(root_);
        // Puts a name in the box first, so that the check after the folder pick can tell a kept
        // text from an empty one.
        sv.File.userPick("plan.met");
        QCOMPARE(sv.svfile.text(), QStringLiteral("plan"));
        // replace() changes its string in place, so it works on a copy of the fetched value.
        QCOMPARE(sv.dir.userPick(QString(pick).replace("%1", root_)), picked);
        // "/" and ".." are worked out apart, since neither is a path below root_. For an empty
        // dir, cleanPath takes the last slash off and leaves root_ itself.
        const QString expected = dir == u"/"    ? dir
                                 : dir == u".." ? QFileInfo(root_).absolutePath()
                                                : QDir::cleanPath(root_ + u'/' + dir);
        QCOMPARE(sv.dir.path(), expected);
        QCOMPARE(sv.File.path(), expected);
        QCOMPARE(sv.message.caption(), QString(message).replace("%1", root_));
        QCOMPARE(sv.svfile.text(), QStringLiteral("plan")); // the name box keeps its text
        // The dialog is still usable: the next folder can be entered and the message goes.
        QVERIFY(sv.dir.userPick(root_ + "/a"));
        QCOMPARE(sv.dir.path(), root_ + "/a");
        QCOMPARE(sv.File.items(), QStringList{"other.met"});
        QCOMPARE(sv.message.caption(), QString());
    }

    // Where the dialog starts: in the folder of the file scheme, else in the folder used last,
    // else in the home folder; the drive list shows the drive that holds the folder.
    void startFolder_data() {
        QTest::addColumn<QString>("scheme"); // the file scheme's file, under the root, or empty
        QTest::addColumn<QString>("last");   // the folder used last, under the root, or empty
        QTest::addColumn<QString>("folder");
        QTest::newRow("the file scheme's") << "a/other.met" << "b" << "a";
        // A scheme path whose folder is gone is passed over silently for the folder used last; the
        // test expects no message in any row.
        QTest::newRow("the file scheme's, gone") << "gone/x.met" << "b" << "b";
        QTest::newRow("the last one") << "" << "b" << "b";
        QTest::newRow("the last one, gone") << "" << "gone" << "home";
        QTest::newRow("the home folder") << "" << "" << "home";
        // home/x.met is never created: only the folder of the scheme's path counts for the start.
        QTest::newRow("in the home folder") << "home/x.met" << "" << "home";
    }

    void startFolder() {
        QFETCH(QString, scheme);
        QFETCH(QString, last);
        QFETCH(QString, folder);
        // Sets the path alone and opens nothing, so the rows need no readable scheme.
        if (!scheme.isEmpty()) main_->setSchemePath(root_ + "/" + scheme);
        if (!last.isEmpty())
            schemeFiles(*main_).lastFolder = [this, last] { return root_ + "/" + last; };
        main_->op.userClick();
        FrmSv* sv = frmsvOf(*main_);
        QVERIFY(sv);
        QCOMPARE(sv->dir.path(), root_ + "/" + folder);
        QCOMPARE(sv->File.path(), root_ + "/" + folder);
        // Folders a and b lie outside the home folder, so the drive that holds them is "/".
        QCOMPARE(sv->drv.drive(), folder == u"home" ? root_ + "/home" : QStringLiteral("/"));
        QCOMPARE(sv->message.caption(), QString());
    }

    void theDriveFollowsTheFolder() {
        FrmSv& sv = openIn(root_);
        QCOMPARE(sv.drv.drive(), QStringLiteral("/"));
        QVERIFY(sv.dir.userPick("home"));
        // The home folder lies under "/" as well, but the drive shown is the nearer of the two.
        QCOMPARE(sv.drv.drive(), root_ + "/home");
        QVERIFY(sv.dir.userPick(".."));
        QCOMPARE(sv.drv.drive(), QStringLiteral("/"));
        // The drive shown, picked again, shows its root.
        QVERIFY(sv.drv.userPick("/"));
        QCOMPARE(sv.dir.path(), QStringLiteral("/"));
    }

    void picksFiles() {
        FrmSv& sv = openIn(root_);
        QVERIFY(sv.File.userPick("Big.met"));
        QCOMPARE(sv.svfile.text(), QStringLiteral("Big"));
        QCOMPARE(sv.File.picked(), QStringLiteral("Big.met"));
        // A name that is not in the file list is refused, and a refused pick leaves the name box
        // as it was.
        QVERIFY(!sv.File.userPick("notes.txt"));
        QVERIFY(!sv.File.userPick("missing.met"));
        QCOMPARE(sv.svfile.text(), QStringLiteral("Big"));
        // Entering another folder drops the pick.
        QVERIFY(sv.dir.userPick("a"));
        // Only the pick is dropped: the text in the name box outlives a change of folder, as
        // picksFolders checks.
        QCOMPARE(sv.File.picked(), QString());
    }

    void picksDrives() {
        FrmSv& sv = openIn(root_ + "/a");
        // Only entries of the drive list can be picked, and root_ is an ordinary folder. "~" is
        // accepted as a short name for the home drive.
        QVERIFY(!sv.drv.userPick(root_));
        QVERIFY(sv.drv.userPick("/"));
        QCOMPARE(sv.dir.path(), QStringLiteral("/"));
        QVERIFY(sv.drv.userPick("~"));
        QCOMPARE(sv.dir.path(), root_ + "/home");
        QCOMPARE(sv.drv.drive(), root_ + "/home");
    }

    void anUnreadableDriveLeavesTheDialogUsable() {
        FrmSv& sv = openIn(root_ + "/a");
        QVERIFY(sv.drv.userPick("/"));
        // The home drive goes away while the dialog is open.
        QVERIFY(QDir(root_ + "/home").removeRecursively());
        // The pick itself is accepted because the drive is still in the list; reading it then
        // fails. The drive and the folder both stay at "/", so the two lists keep agreeing with
        // each other.
        QVERIFY(sv.drv.userPick("~"));
        QCOMPARE(sv.message.caption(), "Диск «" + root_ + "/home» недоступен.");
        QCOMPARE(sv.drv.drive(), QStringLiteral("/"));
        QCOMPARE(sv.dir.path(), QStringLiteral("/"));
        QVERIFY(sv.dir.userPick(root_));
        QCOMPARE(sv.message.caption(), QString());
        QCOMPARE(sv.File.items().size(), 4);
    }

    // The root's path already ends in a slash, so joining with another one would give "//x.met";
    // any other folder needs the slash added.
    void filePathsJoinWithOneSeparator() {
        FrmSv& sv = openIn("/");
        QCOMPARE(sv.dir.filePath("x.met"), QStringLiteral("/x.met"));
        QVERIFY(sv.dir.userPick(root_));
        QCOMPARE(sv.dir.filePath("x.met"), root_ + "/x.met");
    }

    void saveProposesTheLastName() {
        FrmSv& sv = openIn(root_);
        sv.svfile.userEdit("курс 2", 6);
        sv.Save.userClick();
        QVERIFY(!frmsvOf(*main_));
        // The extension is added to a name typed without one, and taken off again when the next
        // dialog proposes the name.
        QVERIFY(QFile::exists(root_ + "/курс 2.met"));
        main_->sv.userClick();
        QCOMPARE(frmsvOf(*main_)->svfile.text(), QStringLiteral("курс 2"));
        // The dialog starts again in the folder of the file scheme, where the file was saved.
        QCOMPARE(frmsvOf(*main_)->dir.path(), root_);
    }

    void emptyNameDoesNothing() {
        FrmSv& sv = openIn(root_);
        const QJsonObject before = main_->dump();
        sv.Save.userClick();
        QCOMPARE(frmsvOf(*main_), &sv);
        QCOMPARE(main_->dump(), before);
        // Three, not four: Big.met, linked.met and plan.met. The case-sensitive filter leaves out
        // upper.MET, .secret.met is hidden and c.met is a folder.
        QCOMPARE(QDir(root_).entryList({"*.met"}, QDir::Files | QDir::CaseSensitive).size(), 3);
    }

    // Opening a scheme reads its file once: what the dialog read to check it is what opens.
    void anOpenReadsTheFileOnce() {
        const QString path = root_ + "/once.met";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(schemeLine("6")) > 0);
        f.close();
        // Non-blocking, so that the read loop below ends once the queue is empty instead of
        // waiting for more. The watch starts after the file is written and before the dialog
        // opens: the test's own open is not counted, but one made by listing or picking would be.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // Closes are watched as well: two opens in a row would come as one event.
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(path).constData(),
                                    IN_OPEN | IN_CLOSE) >= 0);
        main_->op.userClick();
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_));
        QVERIFY(sv.File.userPick("once.met"));
        sv.Save.userClick();
        QVERIFY(!frmsvOf(*main_));
        QCOMPARE(main_->t[0]->text(), QStringLiteral("6"));
        int opens = 0;
        // The bytes are read as inotify_event structures, so the buffer needs their alignment.
        alignas(inotify_event) char events[4096];
        for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                opens += (event->mask & IN_OPEN) ? 1 : 0;
                // Events vary in length: each is a fixed header followed by len bytes of name, and
                // stepping by the header alone would land inside a name.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        ::close(watch);
        QCOMPARE(opens, 1);
    }

    void opensAWindowsNameByItsOwnName() {
        QFile f(root_ + "/upper.MET");
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(schemeLine("5")) > 0);
        f.close();
        main_->op.userClick();
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_));
        QVERIFY(sv.File.userPick("upper.MET"));
        // The box shows the name without its extension, so opening has to find upper.MET from
        // "upper" and not look for upper.met alone.
        QCOMPARE(sv.svfile.text(), QStringLiteral("upper"));
        sv.Save.userClick();
        QVERIFY(!frmsvOf(*main_));
        QCOMPARE(main_->txff.caption(), QStringLiteral("upper.MET"));
        // The label shows the bare file name while its tag holds the full path.
        QCOMPARE(main_->txff.tag, root_ + "/upper.MET");
        QCOMPARE(main_->t[0]->text(), QStringLiteral("5"));
        // The save that follows proposes the name and writes the same file back.
        main_->t[1]->userEdit("3", 1);
        main_->sv.userClick();
        QCOMPARE(frmsvOf(*main_)->svfile.text(), QStringLiteral("upper"));
        QVERIFY(frmsvOf(*main_)->dir.userPick(root_));
        frmsvOf(*main_)->Save.userClick();
        QVERIFY(!frmsvOf(*main_));
        // Saving under the proposed name must not leave a second file that differs only in the
        // case of its extension.
        QVERIFY(!QFile::exists(root_ + "/upper.met"));
        QVERIFY(readAll(root_ + "/upper.MET").startsWith("5#3#0#"));
    }

    void namesNotInTheEncodingAreListedByTheirBytes() {
        // Bytes that are not UTF-8, as a file and as a folder copied from another system: listed
        // by those bytes, and opened by them.
        const QByteArray folder = QFile::encodeName(root_);
        // The file is made under a plain name and then renamed by its bytes, as QDir cannot spell
        // the final name. Its content, "7#", is far short of a full line, and still opens with 7
        // in the first cell.
        QVERIFY(writeAll(QString::fromLatin1(folder + "/x"), "7#"));
        QCOMPARE(::rename((folder + "/x").constData(), (folder + "/bad\xff.met").constData()), 0);
        QCOMPARE(::mkdir((folder + "/dir\xfe").constData(), 0755), 0);
        FrmSv& sv = openIn(root_);
        const QString bad = files::nameOf("bad\xff.met");
        QCOMPARE(sv.File.items(),
                 (QStringList{bad, "Big.met", "linked.met", "plan.met", "upper.MET"}));
        QCOMPARE(sv.dir.subfolders(),
                 (QStringList{"a", "b", "B2", "c.met", files::nameOf("dir\xfe"), "home"}));
        // letters() gives the name for reading, with the byte FF shown as "я", while nameOf()
        // gives the form that still leads to the file. Lists and paths use the second, captions
        // the first.
        QCOMPARE(files::letters(bad), QStringLiteral("badя.met"));
        // A file whose name holds the replacement character itself is a name like any other.
        touch(root_ + QStringLiteral("/\uFFFD.met"));
        // Leaves the folder and enters it again, so that the list takes in the file just made.
        QVERIFY(sv.dir.userPick(root_ + "/a"));
        QVERIFY(sv.dir.userPick(root_));
        QVERIFY(sv.File.items().contains(QStringLiteral("\uFFFD.met")));
        // Into the folder by its name, back, and the file opens.
        QVERIFY(sv.dir.userPick(files::nameOf("dir\xfe")));
        QCOMPARE(sv.dir.path(), root_ + "/" + files::nameOf("dir\xfe"));
        sv.canc.userClick();
        FrmSv& open = dialog(true);
        QVERIFY(open.dir.userPick(root_ + "/" + files::nameOf("dir\xfe")));
        QVERIFY(open.dir.userPick(".."));
        QCOMPARE(open.dir.path(), root_);
        QVERIFY(open.File.userPick(bad));
        open.Save.userClick();
        QVERIFY(!frmsvOf(*main_));
        QCOMPARE(main_->t[0]->text(), QStringLiteral("7"));
        QCOMPARE(main_->txff.caption(), QStringLiteral("badя.met"));
        QCOMPARE(main_->schemePath(), root_ + "/" + bad);
        // Saved again, by the name the dialog shows, it is the same file.
        main_->t[1]->userEdit("5", 1);
        main_->sv.userClick();
        // The box holds only the readable name, so saving has to lead it back to the file with the
        // odd byte. Taken literally, it would create a new file badя.met, which is checked below.
        QCOMPARE(frmsvOf(*main_)->svfile.text(), QStringLiteral("badя"));
        frmsvOf(*main_)->Save.userClick();
        QVERIFY(!frmsvOf(*main_));
        QCOMPARE(main_->schemePath(), root_ + "/" + bad);
        QVERIFY(!files::exists(root_ + QStringLiteral("/badя.met")));
        const Result<QByteArray> saved = met::readFile(root_ + "/" + bad);
        QVERIFY(saved);
        QVERIFY(saved->startsWith("7#5#"));
        // Names the temporary folder cannot remove by their text.
        ::unlink((folder + "/bad\xff.met").constData());
        ::rmdir((folder + "/dir\xfe").constData());
    }

    // Ten names in both uses make twenty rows. None leaves a file name once the extension, dots
    // and spaces are set aside, or else it holds a slash, such as "a/", which points at a folder
    // that exists.
    void aNameIsAName_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("name");
        for (const bool open : {false, true})
            for (const char* name : {"/", ".", "..", "...", " ", " . ", ".met", "a/", "a/..",
                                     ". .met"})
                QTest::addRow("%s «%s»", open ? "open" : "save", name) << open << QString(name);
    }
    void aNameIsAName() {
        QFETCH(bool, open);
        QFETCH(QString, name);
        FrmSv& sv = dialog(open);
        QVERIFY(sv.dir.userPick(root_));
        // Taken before the attempt and with hidden entries included, so that a file created as
        // ".met" would show up in the comparison at the end.
        const QStringList files = QDir(root_).entryList(QDir::AllEntries | QDir::Hidden);
        sv.svfile.userEdit(name, int(name.size()));
        sv.Save.userClick();
        // The same dialog is still open, so the name can be corrected in place.
        QCOMPARE(frmsvOf(*main_), &sv);
        QCOMPARE(sv.message.caption(), (open ? QStringLiteral("Схема не открыта: «")
                                             : QStringLiteral("Схема не сохранена: «")) +
                                           name + QStringLiteral("» — не имя файла."));
        QCOMPARE(QDir(root_).entryList(QDir::AllEntries | QDir::Hidden), files);
        QVERIFY(!main_->txff.visible());
    }

    // An extension already typed is kept in its own case, and .met is added only where there is
    // none. When opening, "upper" finds upper.MET although no upper.met exists.
    void aNameTypedWithItsExtensionKeepsIt_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("save plan.met") << false << "new.met" << "new.met";
        QTest::newRow("save in capitals") << false << "NEW.MET" << "NEW.MET";
        QTest::newRow("save without") << false << "new" << "new.met";
        QTest::newRow("open plan.met") << true << "plan.met" << "plan.met";
        QTest::newRow("open upper.MET") << true << "upper.MET" << "upper.MET";
        QTest::newRow("open upper") << true << "upper" << "upper.MET";
    }
    void aNameTypedWithItsExtensionKeepsIt() {
        QFETCH(bool, open);
        QFETCH(QString, typed);
        QFETCH(QString, file);
        FrmSv& sv = dialog(open);
        QVERIFY(sv.dir.userPick(root_));
        sv.svfile.userEdit(typed, int(typed.size()));
        sv.Save.userClick();
        QVERIFY2(!frmsvOf(*main_), qPrintable(sv.message.caption()));
        QCOMPARE(main_->txff.caption(), file);
        QCOMPARE(main_->txff.tag, root_ + u'/' + file);
        QVERIFY(QFileInfo(root_ + u'/' + file).isFile());
        // Catches an extension added twice, such as new.met.met.
        QVERIFY(!QFileInfo::exists(root_ + u'/' + file + ".met"));
    }

private:
    // The scheme dialog as "Открыть схему" (open) or "Сохранить схему" shows it.
    FrmSv& dialog(bool open) {
        (open ? main_->op : main_->sv).userClick();
        return *frmsvOf(*main_);
    }
    // Always the save dialog; tests of opening call dialog(true) and pick the folder themselves.
    FrmSv& openIn(const QString& folder) {
        FrmSv& sv = dialog(false);
        // QVERIFY returns without a value, which does not fit a function returning a reference, so
        // a refused folder ends the whole run. An absolute path that cannot be read is not caught
        // here, as userPick() accepts it and only sets the message.
        if (!sv.dir.userPick(folder)) qFatal("cannot enter %s", qPrintable(folder));
        return sv;
    }

    std::unique_ptr<QTemporaryDir> tmp_;
    QString root_;
    QByteArray oldHome_;
    // Made after HOME is set and destroyed first in cleanup, so the window lives entirely within
    // the temporary tree.
    std::unique_ptr<FrmMain> main_;
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(MetDialogTest)
#include "metdialog_test.moc"
