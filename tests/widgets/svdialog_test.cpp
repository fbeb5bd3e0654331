// The scheme file dialog's window, offscreen: its controls at their designed places, captions
// per mode, the lists and the name box bound both ways, the message line for a failure, and the
// window staying usable while the main window is disabled.
#include "files/frmsv.h"
#include "files/ui/svdialog.h"
#include "plan/frmmain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tablion;

// Each test drives two objects side by side: the FrmSv form loaded in main_, which holds the
// state, and the window createSvDialog builds over it. Tests change one and read the other, so a
// broken binding shows in either direction. init() makes a fresh folder tree, home folder and main
// form, openDialog() loads the form and its window, and cleanup() takes everything down whether or
// not the test closed the dialog itself.
class SvDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again for each data row, so a scheme saved
    // or a folder entered in one row cannot reach the next.
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        // The tests compare this path with the one the folder list reports and with the chain of
        // folders from "/", so symbolic links in the temporary path are resolved once, here.
        root_ = QDir(tmp_->path()).canonicalPath();
        QDir dir(root_);
        for (const char* folder : {"home", "schemes", "schemes/old", "schemes/new"})
            QVERIFY(dir.mkpath(folder));
        // The .txt file is there to be left out: fileListAndNameBox expects two entries from these
        // three files.
        for (const char* file : {"schemes/plan.met", "schemes/курс 2.met", "schemes/x.txt"}) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first field is what the tests look for after opening: main_->t[0] then reads
            // "1".
            f.write("1#2#3\r\n");
        }
        // The dialog starts in the home folder, and driveList expects to find it as the current
        // entry. HOME must therefore point into the temporary tree before openDialog() runs; the
        // old value is kept for cleanup().
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(dir.filePath("home")));

        main_ = std::make_unique<FrmMain>(QLocale("ru_RU"));
        main_->open();
        // Stands in for the main window, disabled as the real one is while the dialog is open.
        mainWindow_ = std::make_unique<QWidget>();
        mainWindow_->resize(400, 300);
        mainWindow_->show();
    }

    // The order matters. The form is unloaded first if a test left it open, then the window goes
    // while the form's owner main_ and the parent mainWindow_ still exist, and the folder goes
    // last. Where a test has already closed the dialog, the check skips the unloading, and
    // deleting a null dialog_ does nothing.
    void cleanup() {
        if (frmsvOf(*main_)) unloadFrmSv(*main_);
        delete dialog_;
        mainWindow_.reset();
        main_.reset();
        qputenv("HOME", oldHome_);
        tmp_.reset();
    }

    // The places are given in twips, 15 to a pixel, and every number here divides evenly by 15.
    // For "drv" 120, 120, 1455, 315 becomes a box at 8, 8 that is 97 wide and 21 high; a new row
    // should keep to multiples of 15, or the division cuts off the rest.
    void controlsAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("drv") << "drv" << QRect(120, 120, 1455, 315);
        QTest::newRow("dir") << "dir" << QRect(120, 480, 3375, 1665);
        QTest::newRow("File") << "File" << QRect(3600, 480, 1695, 1650);
        QTest::newRow("lfa") << "lfa" << QRect(120, 2280, 1335, 255);
        QTest::newRow("svfile") << "svfile" << QRect(1560, 2280, 1935, 285);
        // This starts at 3480 twips while the name box before it ends at 1560 + 1935 = 3495, so
        // the two overlap by 15 twips, one pixel, by design.
        QTest::newRow("ras") << "ras" << QRect(3480, 2310, 495, 255);
        QTest::newRow("canc") << "canc" << QRect(240, 2640, 1095, 375);
        QTest::newRow("Save") << "Save" << QRect(2040, 2640, 1095, 375);
    }
    void controlsAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        openDialog(false);
        auto* w = dialog_->findChild<QWidget*>(name);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->geometry(),
                 QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
        // 360 by 208 pixels, the size while no message is shown; failureIsShownBelowTheButtons
        // relies on the same height to see the window grow.
        QCOMPARE(dialog_->size(), QSize(5400 / 15, 3120 / 15));
    }

    void captionsFitAndFollowTheMode_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::newRow("save") << false << "Сохранить схему..."
                              << "Сохранить";
        QTest::newRow("open") << true << "Открыть схему..."
                              << "Открыть";
    }
    void captionsFitAndFollowTheMode() {
        QFETCH(bool, open);
        QFETCH(QString, title);
        QFETCH(QString, button);
        openDialog(open);
        QCOMPARE(dialog_->windowTitle(), title);
        auto* save = dialog_->findChild<QPushButton*>("Save");
        QCOMPARE(save->text(), button);
        QCOMPARE(dialog_->findChild<QPushButton*>("canc")->text(), QStringLiteral("Отмена"));
        auto* lfa = dialog_->findChild<QLabel*>("lfa");
        auto* ras = dialog_->findChild<QLabel*>("ras");
        QCOMPARE(lfa->text(), QStringLiteral("Название схемы:"));
        QCOMPARE(ras->text(), QStringLiteral(".MET"));
        QVERIFY(ras->font().bold());
        // A size hint can ask for more than the fixed designed height, so six pixels over are let
        // pass: a label of 17 pixels may have a hint of up to 23.
        for (QWidget* w : std::initializer_list<QWidget*>{lfa, ras, save})
            QVERIFY2(w->sizeHint().height() <= w->height() + 6, qPrintable(w->objectName()));
        QVERIFY(lfa->fontMetrics().horizontalAdvance(lfa->text()) <= lfa->width());
        // The ".MET" label shows whole beside the name box that overlaps its edge.
        const int rasText = ras->fontMetrics().horizontalAdvance(ras->text());
        // The label is 495 / 15 = 33 pixels wide, so its bold text may take 31. One of the two
        // spared pixels is the one under the name box.
        QVERIFY(rasText <= ras->width() - 2);
        // The button is 73 pixels wide and its text must stay under 65, which leaves room for the
        // frame. The longer caption, that of saving, is the one that would fail first.
        QVERIFY(save->fontMetrics().horizontalAdvance(save->text()) < save->width() - 8);
        QVERIFY(!(dialog_->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(dialog_->windowFlags() & Qt::WindowMinimizeButtonHint));
        // The icon is checked only when the image is among the resources linked into this test.
        if (QFile::exists(":/windows/images/tablion.png")) QVERIFY(!dialog_->windowIcon().isNull());
        shot(open ? "svdialog-open.png" : "svdialog-save.png");
    }

    void usableWhileTheMainWindowIsDisabled() {
        openDialog(false);
        QVERIFY(!main_->enabled());
        QVERIFY(!mainWindow_->isEnabled());
        QVERIFY(dialog_->isEnabled());
        // Disabling the main window again does not reach the dialog either.
        mainWindow_->setEnabled(true);
        // Qt hands a parent's disabled state down to child widgets but not to children that are
        // windows. The dialog stays usable only as long as it is a window of its own, not a widget
        // placed inside the main one.
        mainWindow_->setEnabled(false);
        QVERIFY(dialog_->isEnabled());
    }

    void directoryListFromTheRootDown() {
        openDialog(false);
        auto* tree = dialog_->findChild<QTreeWidget*>("dir");
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_ + "/schemes"));
        // The chain of open folders from "/", the current one selected, its subfolders under it.
        QTreeWidgetItem* item = tree->topLevelItem(0);
        QVERIFY(item);
        QCOMPARE(item->text(0), QStringLiteral("/"));
        QStringList chain;
        // Walks down the first children until the item whose stored path is the current folder.
        // With the folder /tmp/abc/schemes the chain becomes tmp, abc, schemes, which joined
        // equals the path without its leading slash. Running out of children also ends the loop,
        // so a wrong tree fails the comparison below and does not hang or crash.
        while (item->childCount() > 0 && item->data(0, Qt::UserRole).toString() != sv.dir.path()) {
            item = item->child(0);
            chain << item->text(0);
        }
        QCOMPARE(chain.join(u'/'), (root_ + "/schemes").mid(1));
        QCOMPARE(tree->currentItem(), item);
        // Both subfolders made by init() are listed, sorted by name although "old" was created
        // first.
        QCOMPARE(item->childCount(), 2);
        QCOMPARE(item->child(0)->text(0), QStringLiteral("new"));
        QCOMPARE(item->child(1)->text(0), QStringLiteral("old"));

        // A double-click enters a subfolder.
        QTreeWidgetItem* old = item->child(1);
        // The click goes to a point in the viewport, so the row has to be scrolled into view
        // first; a long temporary path can push it out of the small list.
        tree->scrollToItem(old);
        doubleClick(tree->viewport(), tree->visualItemRect(old).center());
        QCOMPARE(sv.dir.path(), root_ + "/schemes/old");
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("old"));
        QCOMPARE(tree->currentItem()->childCount(), 0);

        // And one on a folder above goes back up.
        QTreeWidgetItem* up = tree->currentItem()->parent();
        // The parent was taken from currentItem() after the move, so the test does not lean on
        // items from before the folder changed.
        tree->scrollToItem(up);
        doubleClick(tree->viewport(), tree->visualItemRect(up).center());
        QCOMPARE(sv.dir.path(), root_ + "/schemes");
    }

    void fileListAndNameBox() {
        openDialog(true);
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_ + "/schemes"));
        auto* files = dialog_->findChild<QListWidget*>("File");
        auto* name = dialog_->findChild<QLineEdit*>("svfile");
        QCOMPARE(files->count(), 2);
        QCOMPARE(files->item(0)->text(), QStringLiteral("plan.met"));
        QCOMPARE(files->item(1)->text(), QStringLiteral("курс 2.met"));
        // A click on the file puts its name without the ending into the form, and the form puts it
        // into the name box.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(files->item(0)).center());
        QCOMPARE(sv.svfile.text(), QStringLiteral("plan"));
        QCOMPARE(name->text(), QStringLiteral("plan"));

        name->setFocus();
        // Moves the cursor behind "plan" without selecting, so the typed text is added and does
        // not replace the name.
        name->end(false);
        QTest::keyClicks(name, "-copy");
        QCOMPARE(sv.svfile.text(), QStringLiteral("plan-copy"));
        // Each key goes to the form and the form's text comes back to the box; the cursor must
        // still stand after the last letter typed, 4 + 5 = 9.
        QCOMPARE(name->cursorPosition(), 9);
    }

    void driveList() {
        openDialog(false);
        auto* combo = dialog_->findChild<QComboBox*>("drv");
        FrmSv& sv = *frmsvOf(*main_);
        QCOMPARE(combo->count(), sv.drv.items().size());
        QCOMPARE(combo->itemData(0).toString(), QStringLiteral("/"));
        // The home folder is offered like a drive: the entry's data holds the full path, its text
        // just the last folder's name.
        QCOMPARE(combo->currentData().toString(), root_ + "/home");
        QCOMPARE(combo->currentText(), QStringLiteral("home"));
        combo->setFocus();
        // The Home key moves a combo box to its first entry, which was checked above to be "/".
        // Choosing a drive must also move the folder list there.
        QTest::keyClick(combo, Qt::Key_Home); // the user picks "/"
        QCOMPARE(sv.drv.drive(), QStringLiteral("/"));
        QCOMPARE(sv.dir.path(), QStringLiteral("/"));
    }

    void failureIsShownBelowTheButtons() {
        openDialog(true);
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_ + "/schemes"));
        auto* name = dialog_->findChild<QLineEdit*>("svfile");
        auto* message = dialog_->findChild<QLabel*>("message");
        QVERIFY(!message->isVisible());
        name->setFocus();
        QTest::keyClicks(name, "no such");
        QTest::mouseClick(dialog_->findChild<QPushButton*>("Save"), Qt::LeftButton);
        // A failed open keeps the form loaded and the window up, so the user can correct the name.
        QVERIFY(frmsvOf(*main_));
        QVERIFY(dialog_->isVisible());
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(),
                 QStringLiteral("Схема не открыта: файла «no such.met» нет в этой папке."));
        // Nothing designed is covered, and the whole message is inside the window.
        for (QWidget* w : dialog_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != message && w->isVisible())
                QVERIFY2(!w->geometry().intersects(message->geometry()),
                         qPrintable(w->objectName()));
        QVERIFY(dialog_->rect().contains(message->geometry()));
        // The wrapped text needs this much height at the label's width; a smaller label would cut
        // off its last line even though its box lies inside the window.
        QVERIFY(message->height() >= message->heightForWidth(message->width()));
        QVERIFY(dialog_->height() > 3120 / 15);
        shot("svdialog-message.png");

        // A long reason wraps, and the window grows to show all of it.
        const int oneLine = dialog_->height();
        // Set straight on the form, since only the layout is under test: the window must follow
        // any change of the caption, whatever action caused it.
        sv.message.setCaption(QStringLiteral(
            "Схема не сохранена: знак «,» в ячейке «56-й День» нельзя записать в файл схемы. "
            "Исправьте ячейку и сохраните снова."));
        QVERIFY(dialog_->height() > oneLine);
        QVERIFY(dialog_->rect().contains(message->geometry()));
        QVERIFY(message->height() >= message->heightForWidth(message->width()));
        QVERIFY(message->geometry().top() >
                dialog_->findChild<QPushButton*>("Save")->geometry().bottom());
        shot("svdialog-long-message.png");

        // Going into another folder clears it.
        QVERIFY(sv.dir.userPick("old"));
        QVERIFY(!message->isVisible());
    }

    void messageShowsNamesAsPlainText() {
        openDialog(true);
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_ + "/schemes"));
        // The name holds markup and a lone ampersand. Under Qt's automatic text format a label
        // could take it for rich text and show something other than what was typed.
        const QString typed = QStringLiteral("<h1>a & <i>b");
        sv.svfile.userEdit(typed, int(typed.size()));
        sv.Save.userClick();
        auto* message = dialog_->findChild<QLabel*>("message");
        QVERIFY(message->isVisible());
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(),
                 "Схема не открыта: файла «" + typed + ".met» нет в этой папке.");
        // Drawn as text: the markup is as wide as its characters, no heading.
        QVERIFY(message->sizeHint().height() < 3 * message->fontMetrics().height());
        shot("svdialog-plain-message.png");
    }

    void buttonsAndCloseUnload_data() {
        QTest::addColumn<int>("how"); // 0 Отмена, 1 Escape, 2 system close, 3 a good open
        QTest::newRow("cancel") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("close") << 2;
        QTest::newRow("open") << 3;
    }
    // All four ways must end alike: form unloaded, main form enabled, window hidden and no longer
    // observing the form. Only the good open also leaves a scheme selected in main_.
    void buttonsAndCloseUnload() {
        QFETCH(int, how);
        openDialog(true);
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_ + "/schemes"));
        switch (how) {
        case 0:
            QTest::mouseClick(dialog_->findChild<QPushButton*>("canc"), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(dialog_, Qt::Key_Escape);
            break;
        case 2:
            dialog_->close();
            break;
        default:
            sv.File.userPick("plan.met");
            QTest::mouseClick(dialog_->findChild<QPushButton*>("Save"), Qt::LeftButton);
            QCOMPARE(main_->txff.caption(), QStringLiteral("plan.met"));
            break;
        }
        QVERIFY(!frmsvOf(*main_));
        QVERIFY(main_->enabled());
        // The window is asked after it has closed, so closing may hide it at once but must not
        // delete it before this line is reached.
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(sv.observer(), nullptr);
        QCOMPARE(main_->txff.selected(), how == 3);
        if (how == 3) QCOMPARE(main_->t[0]->text(), QStringLiteral("1"));
    }

    void enterConfirms_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("save") << false;
        QTest::newRow("open") << true;
    }
    void enterConfirms() {
        // Enter in the name box presses the confirming button, the dialog's default one.
        QFETCH(bool, open);
        openDialog(open);
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_ + "/schemes"));
        auto* save = dialog_->findChild<QPushButton*>("Save");
        QVERIFY(save->isDefault());
        QVERIFY(!dialog_->findChild<QPushButton*>("canc")->isDefault());
        auto* name = dialog_->findChild<QLineEdit*>("svfile");
        name->setFocus();
        // Opening needs a file that init() made, while saving takes a name not yet in the folder,
        // so that finding the file afterwards proves this save wrote it.
        QTest::keyClicks(name, open ? "plan" : "new plan");
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(!frmsvOf(*main_));
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(main_->txff.caption(), QString(open ? "plan.met" : "new plan.met"));
        QVERIFY(main_->txff.selected());
        if (!open) QVERIFY(QFile::exists(root_ + "/schemes/new plan.met"));
    }

    // Return in the folder list must be used up there. If it went on to the dialog's default
    // button, the scheme would be saved under the name typed below.
    void enterInTheFolderListOnlyEntersTheFolder() {
        openDialog(false);
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_ + "/schemes"));
        auto* name = dialog_->findChild<QLineEdit*>("svfile");
        name->setFocus();
        QTest::keyClicks(name, "kept");
        auto* tree = dialog_->findChild<QTreeWidget*>("dir");
        tree->setFocus();
        // Remembered so the next check can tell that the Down key went to a child of the current
        // folder and not to a sibling.
        QTreeWidgetItem* current = tree->currentItem();
        QTest::keyClick(tree, Qt::Key_Down); // onto the first subfolder, "new"
        QCOMPARE(tree->currentItem()->parent(), current);
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(sv.dir.path(), root_ + "/schemes/new");
        QVERIFY(frmsvOf(*main_));
        QVERIFY(dialog_->isVisible());
        QVERIFY(!QFile::exists(root_ + "/schemes/new/kept.met"));
    }

    void doubleClickOnAFile_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("open: opens it") << true;
        QTest::newRow("save: picks it") << false;
    }
    void doubleClickOnAFile() {
        QFETCH(bool, open);
        openDialog(open);
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_ + "/schemes"));
        auto* files = dialog_->findChild<QListWidget*>("File");
        // Item 0 is plan.met in both modes; the mode alone decides whether the double-click
        // confirms or just fills in the name.
        doubleClick(files->viewport(), files->visualItemRect(files->item(0)).center());
        if (open) {
            QVERIFY(!frmsvOf(*main_));
            QVERIFY(!dialog_->isVisible());
            QCOMPARE(main_->txff.caption(), QStringLiteral("plan.met"));
            QVERIFY(main_->txff.selected());
            QCOMPARE(main_->t[0]->text(), QStringLiteral("1"));
        } else {
            // Saving over a file asks for the button.
            QCOMPARE(sv.svfile.text(), QStringLiteral("plan"));
            QVERIFY(frmsvOf(*main_));
            QVERIFY(dialog_->isVisible());
            QVERIFY(!main_->txff.selected());
        }
    }

    // A file and a folder named in an old disk's code page show their letters and open by their
    // bytes.
    void aNameNotInUtf8ShowsItsLetters() {
        // The names are handled as bytes with plain system calls, because a QString path would be
        // encoded anew on its way to the disk and could not carry these bytes.
        const QByteArray folder = QFile::encodeName(root_) + "/schemes";
        QCOMPARE(::rename((folder + "/plan.met").constData(), (folder + "/\xef\xeb\xe0\xed.met").constData()), 0);
        QCOMPARE(::mkdir((folder + "/\xf1\xf2\xe0\xf0\xfb\xe5").constData(), 0755), 0);
        openDialog(true);
        FrmSv& sv = *frmsvOf(*main_);
        QVERIFY(sv.dir.userPick(root_ + "/schemes"));
        auto* files = dialog_->findChild<QListWidget*>("File");
        // Still two: the rename took plan.met away, so the file with the other name stands in its
        // place.
        QCOMPARE(files->count(), 2);
        QCOMPARE(files->item(1)->text(), QStringLiteral("план.met")); // sorted as it reads
        auto* tree = dialog_->findChild<QTreeWidget*>("dir");
        QVERIFY(tree);
        QVERIFY(!tree->findItems(QStringLiteral("старые"), Qt::MatchExactly | Qt::MatchRecursive)
                     .isEmpty());
        shot("svdialog-old-code-page.png");
        // Opening succeeds only if the form goes back from the shown letters to the bytes on disk.
        // The "1" read below shows that the contents came from that file.
        doubleClick(files->viewport(), files->visualItemRect(files->item(1)).center());
        QVERIFY(!frmsvOf(*main_));
        QCOMPARE(main_->txff.caption(), QStringLiteral("план.met"));
        QCOMPARE(main_->t[0]->text(), QStringLiteral("1"));
        // Names the temporary folder cannot remove by their text.
        ::unlink((folder + "/\xef\xeb\xe0\xed.met").constData());
        ::rmdir((folder + "/\xf1\xf2\xe0\xf0\xfb\xe5").constData());
    }

private:
    // What a real double-click sends: press, release, double-click, release.
    static void doubleClick(QWidget* w, QPoint pos) {
        // The position is in the widget's own coordinates. Callers pass a list's viewport, since
        // visualItemRect() measures from there.
        QTest::mousePress(w, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
    }

    // Goes through the main form's own buttons, so the form is loaded in the mode a user would
    // get. The window can be created only after that, because it is built over the loaded form.
    void openDialog(bool open) {
        if (open)
            main_->op.userClick();
        else
            main_->sv.userClick();
        QVERIFY(frmsvOf(*main_));
        mainWindow_->setEnabled(main_->enabled());
        dialog_ = createSvDialog(*frmsvOf(*main_), mainWindow_.get());
        QVERIFY(dialog_);
        // Geometry, focus and clicks are dependable only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    }

    // Pictures of the dialog for looking at: TABLION_SHOT_DIR=folder.
    void shot(const QString& file) {
        // Without the variable nothing is written. With it the folder must already exist, as
        // saving a picture does not create one and the test would fail.
        const QString folder = qEnvironmentVariable("TABLION_SHOT_DIR");
        if (!folder.isEmpty()) QVERIFY(dialog_->grab().save(QDir(folder).filePath(file)));
    }

    std::unique_ptr<QTemporaryDir> tmp_;
    QString root_;
    QByteArray oldHome_;
    std::unique_ptr<FrmMain> main_;
    std::unique_ptr<QWidget> mainWindow_;
    // Becomes null by itself if the dialog is deleted elsewhere, for instance together with its
    // parent window, so cleanup() cannot delete it twice.
    QPointer<QWidget> dialog_;
};

QTEST_MAIN(SvDialogTest)
#include "svdialog_test.moc"
