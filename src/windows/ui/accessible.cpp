#include "windows/ui/accessible.h"

#include "windows/ui/aboutwindow.h"
#include "windows/ui/chartwidget.h"
#include "windows/ui/imagewidget.h"
#include "windows/ui/numberlabel.h"
#include "windows/ui/splashwindow.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace tablion::accessible {

namespace {

// A caption showing a computed number: its name says what the number is; its value, its text
// and the value and text interfaces give the number whole (also where the label shows it cut
// short), so a screen reader can read it and follow its changes.
class NumberAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleValueInterface {
public:
    explicit NumberAccessible(NumberLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return number();
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return number();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    // ---- The text: the number, read only ----
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        return number().mid(start, end < 0 ? -1 : end - start);
    }
    int characterCount() const override { return int(number().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // ---- The value: the number as a number, where it is one ----
    QVariant currentValue() const override {
        QString digits = number();
        digits.replace(u',', u'.');
        bool ok = false;
        const double value = digits.toDouble(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }

private:
    const QString& number() const { return static_cast<const NumberLabel*>(widget())->number(); }
};

// The chart: described, whenever asked, by what it shows.
class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(ChartWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    QString text(QAccessible::Text t) const override {
        const auto* chart = static_cast<const ChartWidget*>(widget());
        if (t == QAccessible::Description && chart->describe) return chart->describe();
        return QAccessibleWidget::text(t);
    }
};

const char* const namedByWhatItIs = "tablionNamedByWhatItIs";

// A drop-down list called by what it is: Qt's own interface for a list that cannot be typed in
// gives the item shown as its name, where its caption would be beside it; this one gives its
// accessible name as the name, the item shown as the value, the items' list as its child, and
// opens or closes the list as its action.
class NamedListAccessible : public QAccessibleWidget {
public:
    explicit NamedListAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object &&
        object->property(namedByWhatItIs).toBool())
        return new NamedListAccessible(static_cast<QComboBox*>(object));
    if (className == QLatin1String(NumberLabel::staticMetaObject.className()))
        return new NumberAccessible(static_cast<NumberLabel*>(object));
    if (className == QLatin1String(ChartWidget::staticMetaObject.className()))
        return new ChartAccessible(static_cast<ChartWidget*>(object));
    if (className == QLatin1String(SplashWindow::staticMetaObject.className()) ||
        className == QLatin1String(AboutWindow::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == QLatin1String(ImageWidget::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void nameByWhatItIs(QComboBox* list) {
    list->setProperty(namedByWhatItIs, true);
}

void install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

} // namespace tablion::accessible
