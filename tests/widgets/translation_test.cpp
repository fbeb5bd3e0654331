// What look::setUpApplication sets up for the whole program: Qt's own texts, such as the context
// menu of a text box, speak Russian like the program, and the windows carry the desktop entry's id
// (and on X11 the class the entry names).
#include "windows/ui/look.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void contextMenuOfATextBoxIsRussian() {
        tablion::look::setUpApplication();
        QLineEdit box;
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().remove(u'&').section(u'\t', 0, 0);
        QVERIFY2(texts.contains("Копировать"), qPrintable(texts.join(", ")));
        QVERIFY2(texts.contains("Вставить"), qPrintable(texts.join(", ")));
    }

    void windowsCarryTheDesktopEntrysId() {
        tablion::look::setUpApplication();
        QCOMPARE(QGuiApplication::desktopFileName(), tablion::look::desktopEntryId);
        // The id is the name of the entry the package installs.
        const QString entry = QFINDTESTDATA("../../dist/" + tablion::look::desktopEntryId +
                                            ".desktop");
        QVERIFY2(QFileInfo(entry).isFile(), qPrintable(entry));
        // On X11 the windows' class is the application's name, and the entry names that class.
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        QVERIFY2(lines.contains("StartupWMClass=" + tablion::look::applicationName),
                 qPrintable(lines.join(u'\n')));
    }
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
