// The scheme builder on a main window's state: applying a recipe, the recipe's line in the
// scheme file (written after the start line, read back, a damaged one skipped with its reason),
// and the recipe in the history's undo and in the recovery file.
#include "builder/builder.h"
#include "builder/frmkon.h"
#include "builder/recipeline.h"
#include "files/filescheme.h"
#include "history/keeper.h"
#include "plan/frmmain.h"
#include "support/files.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablion;
using namespace tablion::builder;

namespace {

// Rebuilds the expected first line from what the window shows: an empty cell is written as 0, and
// each field but the last is followed by '#'. Comparing with this instead of a fixed text ties the
// file to the window's state.
QByteArray firstLine(const FrmMain& m) {
    QByteArray line;
    for (const auto& cell : m.t)
        line += (cell->text().isEmpty() ? QByteArray("0") : cell->text().toLatin1()) + '#';
    return line + m.cen.text().toLatin1() + '#' + m.ktab.text().toLatin1() + '#' +
           m.ku.text().toLatin1() + "\r\n";
}

} // namespace

// Each test makes its own FrmMain and attaches a Builder to it. The savers and readers are given
// the window alone, so the recipe has to reach the file through what the Builder attached.
class BuilderPlanTest : public QObject {
    Q_OBJECT

private slots:
    void theLineFollowsTheStartLine() {
        QTemporaryDir dir;
        FrmMain m(QLocale("ru_RU"));
        m.open();
        Builder b(m);
        // A default recipe is valid and gives the line "s1 u1 k3 p4 h14 d1 m3 e0 f1" with the
        // whole week.
        QVERIFY(b.apply(Recipe()));
        m.setStartDate(QDate(2027, 1, 4));
        const QString path = dir.filePath("a.met");
        QVERIFY(savef(m, path));
        // After the start line and the plan's id.
        QCOMPARE(test::readAll(path), firstLine(m) + "start=2027-01-04\r\n" + "id=" +
                                          m.planId().toLatin1() + "\r\n" +
                                          "recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111\r\n");
        // Undated, the recipe's line comes right after the first.
        m.setStartDate(QDate());
        // Clearing the date also removes the id line, so the recipe moves up to the second line.
        QVERIFY(savef(m, path));
        QCOMPARE(test::readAll(path),
                 firstLine(m) + "recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111\r\n");
    }

    void aPlanWithoutARecipeIsSavedAsBefore() {
        QTemporaryDir dir;
        FrmMain m(QLocale("ru_RU"));
        m.open();
        Builder b(m);
        // A Builder is attached but no recipe was applied, so a plan typed by hand must gain no
        // extra line.
        m.t[0]->userEdit("3", 1);
        const QString path = dir.filePath("a.met");
        QVERIFY(savef(m, path));
        QCOMPARE(test::readAll(path), firstLine(m));
    }

    void openingReadsTheRecipeOrSaysWhyNot_data() {
        QTest::addColumn<QByteArray>("more"); // the lines after the first
        // The line expected from dump() afterwards, without its line end; empty when no recipe is
        // to be taken.
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<bool>("fault");
        QTest::newRow("recipe") << QByteArray("recipe=s2 u0 k1 p2 h3 f1 w1111111\r\n")
                                << "recipe=s2 u0 k1 p2 h3 f1 w1111111" << false;
        QTest::newRow("dated recipe")
            << QByteArray("start=2027-01-04\r\nrecipe=s2 u0 k1 p2 h3 f1 w1111111\r\n")
            << "recipe=s2 u0 k1 p2 h3 f1 w1111111" << false;
        QTest::newRow("none") << QByteArray("start=2027-01-04\r\n") << "" << false;
        // Five weekdays instead of seven spoil the form; the next row has the right form and a
        // refused k of 0. Both must be reported as faults.
        QTest::newRow("damaged") << QByteArray("recipe=s2 u0 k1 p2 h3 f1 w11111\r\n") << "" << true;
        QTest::newRow("refused") << QByteArray("recipe=s2 u0 k0 p2 h3 f1 w1111111\r\n") << ""
                                 << true;
    }
    void openingReadsTheRecipeOrSaysWhyNot() {
        QFETCH(QByteArray, more);
        QFETCH(QString, recipe);
        QFETCH(bool, fault);
        QTemporaryDir dir;
        FrmMain m(QLocale("ru_RU"));
        m.open();
        Builder b(m);
        QStringList told;
        b.onFileFault = [&](const QString& why) { told << why; };
        // A recipe left over from the plan before must be replaced, or cleared when the file has
        // none or a damaged one.
        b.setRecipe(Recipe()); // the plan shown had one
        const QString path = dir.filePath("b.met");
        // Three days of 2 tablets and 53 empty cells, which is just what s2 p2 h3 gives. That is
        // why matches() is true in the rows with a recipe.
        QByteArray line = "2#2#2#";
        for (int i = 3; i < 56; ++i)
            line += "0#";
        QVERIFY(test::writeAll(path, line + "10#20#\r\n" + more));
        QVERIFY(openScheme(m, path));
        // The cells open as they are, whatever the recipe's line holds.
        QCOMPARE(m.tabe.caption(), "6");
        QCOMPARE(m.ktab.text(), "20");
        QCOMPARE(b.dump().value("recipe").toString(), recipe);
        QCOMPARE(b.matches(), !recipe.isEmpty());
        // A fault is told once, and fileFault() keeps it as well; a missing line is not a fault.
        QCOMPARE(told.size(), fault ? 1 : 0);
        QCOMPARE(b.fileFault().isEmpty(), !fault);
        if (fault) QVERIFY(told.front().startsWith(QStringLiteral("строка 2 файла («recipe=")));
    }

    void undoAndRecoveryKeepTheRecipe() {
        QTemporaryDir dir;
        FrmMain m(QLocale("ru_RU"));
        m.open();
        Keeper keeper(m, dir.filePath("state"));
        Builder b(m);
        // The first click opens the dialog. The hold is edited there, and the click on primen
        // applies the recipe and closes it.
        b.kon.userClick();
        FrmKon* kon = b.frmkon();
        QVERIFY(kon);
        kon->box(Field::Hold).userEdit("5", 1);
        kon->primen.userClick();
        QVERIFY(!b.frmkon());
        QCOMPARE(keeper.history().undoName(), "Конструктор схемы");
        // Applying writes many cells, yet it must be a single step for undo.
        QCOMPARE(keeper.history().undoCount(), 1);
        // These are tablets, not days: 18 on the rise, 5 * 4 = 20 at the peak and 18 on the fall.
        QCOMPARE(m.tabe.caption(), "56");
        const QString line = "recipe=s1 u1 k3 p4 h5 d1 m3 e0 f1 w1111111";
        // Taken now, while the recipe is applied, because the undo below removes it from this
        // window. The copy is restored into the second window later.
        const QJsonObject content = keeper.recoveryContent();
        QCOMPARE(content.value("extras").toObject().value("recipe").toString(), line);

        QVERIFY(keeper.history().undo());
        // Undo takes back the recipe together with the cells, and redo returns it.
        QVERIFY(!b.recipe());
        QCOMPARE(m.tabe.caption(), "0");
        QVERIFY(keeper.history().redo());
        QCOMPARE(b.dump().value("recipe").toString(), line);

        // Another window recovers the plan with its recipe.
        FrmMain other(QLocale("ru_RU"));
        other.open();
        Keeper otherKeeper(other);
        Builder otherBuilder(other);
        QVERIFY(otherKeeper.restore(content));
        QCOMPARE(otherBuilder.dump().value("recipe").toString(), line);
        // Both parts must arrive, the cells and the recipe, for the two to agree.
        QVERIFY(otherBuilder.matches());
        QCOMPARE(other.tabe.caption(), "56");
    }

    void cancelChangesNothing() {
        FrmMain m(QLocale("ru_RU"));
        m.open();
        Keeper keeper(m);
        Builder b(m);
        b.kon.userClick();
        // The edit stays in the dialog's own box. Cancelling must leave the window enabled,
        // without a recipe and without a step in the history.
        b.frmkon()->box(Field::Start).userEdit("3", 1);
        b.frmkon()->otmena.userClick();
        QVERIFY(!b.frmkon());
        QVERIFY(m.enabled());
        QVERIFY(!b.recipe());
        QCOMPARE(keeper.history().undoCount(), 0);
    }
};

// The windows here are state objects driven by calls such as userClick(), so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(BuilderPlanTest)
#include "builderplan_test.moc"
