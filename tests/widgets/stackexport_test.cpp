// The exports of a course of several preparations: the spreadsheet's column per preparation,
// headed by its name, and a course of one written as ever.
#include "export/sheet.h"
#include "export/writers.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"

#include <QtTest>

using namespace tablion;

namespace {

QStringList csvLines(const FrmMain& main) {
    const QByteArray bytes = exporting::csvOf(exporting::sheetOf(main));
    return QString::fromUtf8(bytes.sliced(3)).split(QStringLiteral("\r\n"));
}

} // namespace

class StackExportTest : public QObject {
    Q_OBJECT
private slots:
    void csvColumnPerPreparation();
};

void StackExportTest::csvColumnPerPreparation() {
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    main.t[0]->userEdit("2", 1);
    main.t[1]->userEdit("2", 1);
    const QStringList one = csvLines(main);
    QCOMPARE(one[0], QString("День;Дата;День недели;Неделя;Таб."));
    QCOMPARE(one[1], QString("1;;понедельник;1;2"));
    QCOMPARE(one[3], QString());
    Preparations& course = *preparationsOf(main);
    QVERIFY(course.add(u"Омега-3; \"рыбий\" жир"_qs).ok());
    main.t[2]->userEdit("1", 1);
    const QStringList two = csvLines(main);
    QCOMPARE(two[0], QString("День;Дата;День недели;Неделя;Препарат 1;\"Омега-3; \"\"рыбий\"\" "
                             "жир\";Всего таб."));
    QCOMPARE(two[1], QString("1;;понедельник;1;2;0;2"));
    QCOMPARE(two[3], QString("3;;среда;1;0;1;1"));
    QCOMPARE(two[4], QString());
    QCOMPARE(two[5], QString("Препарат;\"Омега-3; \"\"рыбий\"\" жир\""));
    // The shown one's own days are the window's.
    QVERIFY(course.show(0));
    QCOMPARE(csvLines(main)[3], QString("3;;среда;1;0;1;1"));
}

QTEST_GUILESS_MAIN(StackExportTest)
#include "stackexport_test.moc"
