// The scheme builder on screen: its item in "Дополнительно" after the start date's, the dialog
// with its fields, refusals and preview, typing that reaches the recipe, «Применить» as the
// default button, and Escape, the close box and «Отмена», which change nothing; the printed
// page's sheet naming the scheme after the builder.
#include "builder/frmkon.h"
#include "builder/ui/builderwindow.h"
#include "export/commandline.h"
#include "export/sheet.h"
#include "export/ui/exportcommands.h"
#include "files/filescheme.h"
#include "history/ui/keeperwindow.h"
#include "windows/ui/accesskeys.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <set>

using namespace tablion;
using namespace tablion::builder;

// Opens the main window with an undo keeper and the builder attached, brings up the builder's
// dialog through its menu action and works it with keys, clicks and closing. The results are read
// in several places: the form behind the dialog, the main window's state, the keeper's history and
// the sheet made for printing. A form exists while the dialog is open and is gone once it has been
// applied or closed. Two tests feed in a scheme file whose recipe line is damaged, one through the
// window and one through the command line, which needs no window.
class BuilderWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        look::setUpApplication();
        // Set after setUpApplication(), so that Fusion is the style in force.
        if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
    }
    void cleanup() {
        // The builder and the keeper were made on the window, so they go before it. Resetting an
        // empty pointer does nothing, which suits the tests that open no window or have already
        // taken it down.
        part.reset();
        keeper.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void itemFollowsTheStartDate() {
        QVERIFY(open());
        const QList<QAction*> items = window->menu("do")->actions();
        qsizetype at = 0;
        while (at < items.size() && items[at]->objectName() != u"kon")
            ++at;
        // Index 0 is refused too, because the item before this one is read below; an index equal
        // to the size means the item was not found.
        QVERIFY(at > 0 && at < items.size());
        QCOMPARE(items[at]->text(), QStringLiteral("Конструктор схемы…"));
        QCOMPARE(items[at - 1]->objectName(), QStringLiteral("dnk"));
        // Its access key is its own in the menu, whatever joins the menu after it.
        QCOMPARE(accessKeys::marked(items[at]), QStringLiteral("Ко&нструктор схемы…"));
        // The letters are compared in lower case. In "Конструктор схемы…" the key is at position
        // 2, the letter "н"; the insertion fails if another item has already taken it. A negative
        // position means an item without a key.
        std::set<QChar> letters;
        for (const QAction* item : items) {
            if (item->isSeparator()) continue;
            const int key = accessKeys::position(item);
            QVERIFY2(key >= 0, qPrintable(item->text()));
            QVERIFY2(letters.insert(item->text()[key].toLower()).second, qPrintable(item->text()));
        }
    }

    void typingReachesTheRecipe() {
        QVERIFY(open());
        BuilderDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Конструктор схемы"));
        QVERIFY(!window->isEnabled());
        QVERIFY(dialog->applyButton()->isDefault());
        QLineEdit* up = dialog->edit(Field::Up);
        // Selecting the text first makes the typed 0 replace the step instead of being added to
        // it.
        up->selectAll();
        QTest::keyClicks(up, "0");
        // The form lives no longer than the dialog, so this reference must not be used after Enter
        // below.
        FrmKon& kon = *part->builder().frmkon();
        QCOMPARE(kon.box(Field::Up).text(), QStringLiteral("0"));
        QVERIFY(!dialog->applyButton()->isEnabled());
        QVERIFY(labelShows(dialog, "с шагом 0 пик не будет достигнут"));
        QCOMPARE(up->accessibleDescription(), QStringLiteral("с шагом 0 пик не будет достигнут"));
        QTest::keyClick(up, Qt::Key_Backspace);
        QTest::keyClicks(up, "1");
        QVERIFY(dialog->applyButton()->isEnabled());
        // With the dialog's starting values the dose is 1, 2 and 3 for three days each (18
        // tablets), 4 for 14 days (56), then 3, 2 and 1 for three days each (18). That is 92
        // tablets in 9 + 14 + 9 = 32 days.
        QVERIFY(labelShows(dialog, "Всего 92 таб., 32 дн., пик 4"));
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        // Enter in a field is the default button's.
        QTest::keyClick(up, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!part->builder().frmkon());
        QVERIFY(window->isEnabled());
        // The cells must add up to what the preview promised, and the whole plan is one named step
        // to undo.
        QCOMPARE(window->state().tabe.caption(), QStringLiteral("92"));
        QCOMPARE(keeper->undoAction()->text(), QStringLiteral("Отменить: Конструктор схемы"));
    }

    void tabFollowsTheRows() {
        QVERIFY(open());
        BuilderDialog* dialog = openDialog();
        QVERIFY(dialog);
        // The chain from S on, round to S again.
        QStringList order;
        QWidget* w = dialog->edit(Field::Start);
        // There are 19 stops, and the twentieth name shows that the chain comes back to the first.
        // Qt's focus chain also runs through widgets that Tab does not stop at, such as labels, so
        // the inner loop steps over those.
        for (int k = 0; k < 20; ++k) {
            order << w->objectName();
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus));
        }
        QCOMPARE(order,
                 QStringList({"kns",    "knu",    "knk",    "knp",    "knh",    "kndown", "knd",
                              "knm",    "kne",    "knf",    "knw(0)", "knw(1)", "knw(2)", "knw(3)",
                              "knw(4)", "knw(5)", "knw(6)", "primen", "otmena", "kns"}));
    }

    void thePartGoesBeforeTheWindowWithItsDialogOpen() {
        QVERIFY(open());
        // The pointer turns null when the dialog is deleted, so it can still be asked after its
        // owner has gone.
        const QPointer<BuilderDialog> dialog = openDialog();
        QVERIFY(dialog);
        part.reset();
        // The dialog let go of its form as the form went, and hid.
        QVERIFY(!dialog || !dialog->isVisible());
        QVERIFY(window->isEnabled());
        keeper.reset();
        window.reset();
        // The dialog may be waiting for a deferred delete; once that is sent, it must not outlive
        // the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
    }

    void closingChangesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
        QTest::newRow("«Отмена»") << "cancel";
    }
    void closingChangesNothing() {
        QFETCH(QString, how);
        QVERIFY(open());
        BuilderDialog* dialog = openDialog();
        QVERIFY(dialog);
        if (how == u"escape")
            QTest::keyClick(dialog->edit(Field::Start), Qt::Key_Escape);
        else if (how == u"close")
            dialog->close();
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>("otmena"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!part->builder().frmkon());
        QVERIFY(!part->dialog());
        QVERIFY(window->isEnabled());
        QCOMPARE(window->state().tabe.caption(), QStringLiteral("0"));
        // A total of 0 alone could hide a step that changed nothing, so the history must be empty
        // as well.
        QVERIFY(!keeper->history().canUndo());
    }

    void thePageNamesTheBuilder() {
        QVERIFY(open());
        // Within this test the name means the main window's form and hides the temporary folder of
        // the same name.
        FrmMain& state = window->state();
        Builder& b = part->builder();
        // Another scheme is chosen first, so the sheet has to put the builder's name in place of
        // that option's.
        state.opg.userClick();
        QVERIFY(b.apply(Recipe()));
        exporting::Sheet sheet = exporting::sheetOf(state);
        QCOMPARE(sheet.schemeName, QStringLiteral("Конструктор"));
        QCOMPARE(sheet.recipe, QStringLiteral("с 1 таб., +1 каждые 3 дн. до 4, держать 14 дн., "
                                              "−1 каждые 3 дн. до 0"));
        QTemporaryDir dir;
        const Result<> printed = exporting::printToPdf(sheet, dir.filePath("page.pdf"));
        QVERIFY2(printed, qPrintable(printed.reason()));
        // Typed over, it is the user's own scheme again.
        state.t[40]->userEdit("2", 1);
        sheet = exporting::sheetOf(state);
        QCOMPARE(sheet.schemeName, QStringLiteral("Собственная схема"));
        QCOMPARE(sheet.recipe, QString());
    }

    void aDamagedRecipeIsToldInAMessageBox() {
        QVERIFY(open());
        QTemporaryDir dir;
        const QString scheme = dir.filePath("plan.met");
        QFile file(scheme);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first line holds three readable cells, and the second a recipe that the builder
        // cannot read. Opening must still succeed: the total is 1 + 2 + 3 = 6, and no recipe is
        // kept.
        file.write("1#2#3#\r\nrecipe=s1 u1\r\n");
        file.close();
        QVERIFY(openScheme(window->state(), scheme));
        QCoreApplication::processEvents();
        auto* box = window->findChild<QMessageBox*>("recipeFault");
        QVERIFY(box && box->isVisible());
        QVERIFY(box->text().contains(QStringLiteral("«recipe=s1 u1»")));
        QCOMPARE(window->state().tabe.caption(), QStringLiteral("6"));
        QVERIFY(!part->builder().recipe());
        box->close();
    }

    void theCommandLineTellsADamagedRecipe() {
        QTemporaryDir dir;
        const QString scheme = dir.filePath("plan.met");
        QFile file(scheme);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1#2#3#\r\nrecipe=s1 u1\r\n");
        file.close();
        QString said;
        QTextStream err(&said);
        // The damaged recipe is told as a warning: the export still returns 0 and writes its file.
        QCOMPARE(exporting::exportScheme(exporting::Kind::Csv, scheme, dir.filePath("plan.csv"),
                                         std::nullopt, err),
                 0);
        // The stream holds text back in a buffer, so the string is complete only after the flush.
        err.flush();
        QCOMPARE(said,
                 QStringLiteral("tablion: строка 2 файла («recipe=s1 u1») — не рецепт конструктора "
                                "схемы; ячейки открыты как есть.\n"));
        QVERIFY(QFile::exists(dir.filePath("plan.csv")));
    }

private:
    // The window comes first because the other two are built on it, and both are attached before
    // start(). The keeper is given a temporary folder to work in.
    bool open() {
        window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
        keeper = std::make_unique<KeeperWindow>(*window, state.path());
        part = std::make_unique<BuilderWindow>(*window);
        window->setTimersLive(false);
        window->start();
        return QTest::qWaitForWindowActive(window.get());
    }
    // Gives null when the dialog is missing or not visible, so a caller's one check covers both.
    BuilderDialog* openDialog() {
        window->actionOf(part->builder().kon)->trigger();
        QCoreApplication::processEvents();
        BuilderDialog* dialog = part->dialog();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    // The text must match in full and be visible, so a message left in a hidden label does not
    // count.
    static bool labelShows(QWidget* dialog, const QString& text) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text() == text && label->isVisible()) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the builder and the keeper go before the window
    // here too, and the folder goes last. The folder is shared by the tests of one run.
    QTemporaryDir state;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<KeeperWindow> keeper;
    std::unique_ptr<BuilderWindow> part;
};

QTEST_MAIN(BuilderWindowTest)
#include "builderwindow_test.moc"
