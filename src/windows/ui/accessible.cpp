#include "windows/ui/accessible.h"

#include "windows/ui/aboutwindow.h"
#include "windows/ui/chartwidget.h"
#include "windows/ui/imagewidget.h"
#include "windows/ui/numberlabel.h"
#include "windows/ui/splashwindow.h"

#include <QAccessibleWidget>

namespace tablion::accessible {

namespace {

// A caption showing a computed number: its name says what the number is, its value is the
// number shown.
class NumberAccessible : public QAccessibleWidget {
public:
    explicit NumberAccessible(NumberLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const NumberLabel*>(widget());
        // The whole number, also where the label shows it cut short.
        if (t == QAccessible::Value) return label->number();
        if (t == QAccessible::Name && label->accessibleName().isEmpty()) return label->number();
        return QAccessibleWidget::text(t);
    }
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

QAccessibleInterface* factory(const QString& className, QObject* object) {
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

void install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

} // namespace tablion::accessible
