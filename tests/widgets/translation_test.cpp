// Qt's own texts, such as the context menu of a text box, speak Russian like the program.
#include "windows/ui/look.h"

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
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
