/*
 * Shows the program's guide in a window of its own when F1 is pressed. addHelpWindow hangs a
 * HelpCommand on the main window; its shortcut builds the HelpWindow on the first press and brings
 * the same one back on later presses. The guide is a top-level window without a parent, so the
 * command closes it when the main window signals its ending and deletes it in its own destructor.
 * helpWindowOf reaches the guide by finding the command among the main window's children.
 */
#include "windows/ui/helpwindow.h"

#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tablion {

// F1 of a main window and the guide it opens; a child of the main window, which deletes the guide
// with it.
class HelpCommand : public QObject {
public:
    explicit HelpCommand(MainWindow& window) : QObject(&window) {
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &window);
        // With this as the context object, Qt drops the connection when the command is destroyed,
        // so the lambda never runs on a dead help_.
        connect(f1, &QShortcut::activated, this, [this, &window] {
            if (!help_) help_ = new HelpWindow(&window);
            // On a guide that is already open show() changes nothing; raise() and activateWindow()
            // are what bring it out from behind other windows.
            help_->show();
            help_->raise();
            help_->activateWindow();
        });
        // The guide closes when the program ends.
        connect(&window, &MainWindow::ending, this, [this] {
            // Closing only hides the guide. Left open, this top-level window would outlive the
            // main one on screen and could keep Qt from quitting at the last window closed.
            if (help_) help_->close();
        });
    }
    // No parent widget deletes the guide, so it is done here; the pointer is null if F1 was never
    // pressed, and deleting null does nothing.
    ~HelpCommand() override { delete help_.data(); }

    // Null until the first F1; after that the guide is returned even while it is closed, so test
    // its visibility separately.
    QWidget* help() const { return help_; }

private:
    QPointer<HelpWindow> help_;
};

// Returns null because the main window already owns the command as its parent; handing it out in
// the unique_ptr too would give it two owners. Call it once per window: two shortcuts on the same
// key are ambiguous to Qt, and neither would fire activated.
std::unique_ptr<QObject> addHelpWindow(MainWindow& window) {
    new HelpCommand(window);
    return nullptr;
}

QWidget* helpWindowOf(const MainWindow& window) {
    // HelpCommand has no Q_OBJECT, so qobject_cast could not tell it from other children;
    // dynamic_cast can.
    for (const QObject* child : window.children())
        if (const auto* command = dynamic_cast<const HelpCommand*>(child)) return command->help();
    return nullptr;
}

namespace {

// The colours of the main window: its captions' blue, its grey face.
constexpr Colour headingColour = 0x00C00000;

} // namespace

// The h2, h3 and td.key selectors in the constructor's style sheet style this markup, so a renamed
// tag or class must change in both places.
QString HelpWindow::guide() {
    return QStringLiteral(
        "<h2>Таблион — краткая справка</h2>"
        "<h3>План</h3>"
        "<p>Таблион планирует курс приема таблеток длительностью до восьми недель. Календарь "
        "главного окна — 56 дней: столбцы — недели (1н … 8н), строки — дни недели. В клетку дня "
        "вписывается число таблеток, можно с долей (.5 — половина). Под каждой неделей видна ее "
        "сумма, за ними — итог на курс и график по дням. Цена упаковки, число таблеток в "
        "упаковке и, если цена не в рублях, курс у.е. дают стоимость курса.</p>"
        "<h3>Схемы</h3>"
        "<p>«Собственная» — план, вписанный вручную. «Горка» растет на одну таблетку в неделю до "
        "пика в 3, 4 или 5 таблеток и так же спускается. «Волна» растет на одну таблетку в день "
        "до выбранного пика; ее длительность задается в неделях. Меню «Дополнительно» выделяет "
        "цветом дни пика и выбранные дни недели, меню «Очистить» стирает недели или весь "
        "план.</p>"
        "<h3>Файлы</h3>"
        "<p>«Файл → Сохранить схему» записывает план в файл схемы (.met), «Файл → Открыть "
        "схему» читает его снова. Схему открывают и двойным щелчком в файловом менеджере, "
        "перетаскиванием в окно и из «Файл → Последние схемы». Любое изменение можно отменить и "
        "повторить (меню «Правка»); перед выходом программа спрашивает о несохраненном плане, а "
        "план, не сохраненный из-за сбоя, предлагает вернуть при следующем запуске.</p>"
        "<h3>Дата начала курса</h3>"
        "<p>«Дополнительно → Дата начала курса…» привязывает план к календарю: неделя с этой "
        "датой становится первой, подсказки дней показывают их даты, сегодняшний день обведен "
        "рамкой, а строка состояния показывает даты курса, таблетки на сегодня и упаковки, "
        "которые нужно купить. Дата хранится в файле схемы.</p>"
        "<h3>Печать и экспорт</h3>"
        "<p>«Файл → Печать…» печатает план на листе A4, пункты «Файл → Экспорт в …» записывают "
        "его в PDF, в таблицу (CSV), в книгу Excel (XLSX) и в календарь (одно событие на каждый "
        "день с таблетками, по желанию с напоминанием; нужна дата начала курса). Без окна то же "
        "делает команда</p>"
        "<pre>    tablion --export pdf|csv|ics|xlsx СХЕМА.met ФАЙЛ</pre>"
        "<h3>Клавиши</h3>"
        "<table cellspacing='0' cellpadding='2'>"
        "<tr><td class='key'><b>Tab</b>, <b>Shift+Tab</b></td>"
        "<td>к следующему и предыдущему полю</td></tr>"
        "<tr><td class='key'><b>Стрелки</b></td><td>выбор схемы среди кнопок схем</td></tr>"
        "<tr><td class='key'><b>Alt</b> и буква</td>"
        "<td>меню и его пункт (буквы подчеркнуты, пока нажата Alt)</td></tr>"
        "<tr><td class='key'><b>F10</b></td><td>первое меню</td></tr>"
        "<tr><td class='key'><b>Ctrl+O</b>, <b>Ctrl+S</b></td>"
        "<td>открыть и сохранить схему</td></tr>"
        "<tr><td class='key'><b>Ctrl+P</b></td><td>печать</td></tr>"
        "<tr><td class='key'><b>Ctrl+Z</b></td><td>отменить</td></tr>"
        "<tr><td class='key'><b>Ctrl+Shift+Z</b>, <b>Ctrl+Y</b></td><td>повторить</td></tr>"
        "<tr><td class='key'><b>Ctrl+Q</b></td><td>выход</td></tr>"
        "<tr><td class='key'><b>F1</b></td><td>эта справка; <b>Escape</b> закрывает ее</td></tr>"
        "</table>");
}

// mainWindow serves only to place the guide and is not made its parent.
HelpWindow::HelpWindow(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window), text_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("help"));
    // A closed guide stays in memory, so the next F1 shows the same window with its text already
    // loaded.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Справка - Таблион"));
    setWindowIcon(look::icon());
    setFont(look::font(9.75, false));
    look::keepDesignColours(this);
    resize(look::px(8400), look::px(7200));

    text_->setObjectName(QStringLiteral("helpText"));
    text_->setAccessibleName(QStringLiteral("Справка"));
    // A clicked link would only emit anchorClicked and never replace the guide with another page.
    text_->setOpenLinks(false);
    // Must come before setHtml: the document applies its default style sheet while it reads HTML,
    // and text already loaded would keep its old look.
    text_->document()->setDefaultStyleSheet(
        QStringLiteral("h2, h3 { color: %1; } h2 { margin-bottom: 4px; } "
                       "td.key { padding-right: 12px; }")
            .arg(look::toQColor(headingColour).name()));
    text_->setHtml(guide());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(look::px(120), look::px(120), look::px(120), look::px(120));
    layout->addWidget(text_);

    look::placeOver(this, mainWindow);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget, unlike QDialog, does not close on Escape by itself. The key must come
    // without modifiers: Shift+Escape goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tablion
