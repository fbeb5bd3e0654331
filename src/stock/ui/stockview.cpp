#include "stock/ui/stockview.h"

#include "course/ui/courseview.h"
#include "plan/frmmain.h"
#include "stock/frmzap.h"
#include "stock/stockpart.h"
#include "stock/ui/stockdialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace tablion {

namespace {

// A tick or a cross in the top right corner of a cell, drawn in the cell's own text colour, so
// that the cell keeps the colours its highlighting gives it.
class Badge : public QWidget {
public:
    explicit Badge(QLineEdit* cell) : QWidget(cell), cell_(cell) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void setMark(stock::Mark mark) {
        if (mark == mark_) return;
        mark_ = mark;
        setVisible(mark != stock::Mark::None);
        update();
    }
    stock::Mark mark() const { return mark_; }
    void place() {
        // Half the cell's height, in its top right corner inside the frame.
        const int side = std::max(7, cell_->height() / 2);
        setGeometry(cell_->width() - side - 2, 2, side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& colours = cell_->palette();
        QPen pen(colours.color(QPalette::Text), std::max(1.2, width() / 5.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QPainterPath path;
        if (mark_ == stock::Mark::Taken) {
            path.moveTo(r.left(), r.center().y());
            path.lineTo(r.left() + r.width() * 0.4, r.bottom());
            path.lineTo(r.right(), r.top());
        } else {
            path.moveTo(r.topLeft());
            path.lineTo(r.bottomRight());
            path.moveTo(r.topRight());
            path.lineTo(r.bottomLeft());
        }
        painter.drawPath(path);
    }

private:
    QLineEdit* cell_;
    stock::Mark mark_ = stock::Mark::None;
};

// A menu item's caption with its access key marked by "&" before the character at `at`. The
// letters of the cells' items are none of those of the text box's own items in Russian
// ("&Отменить действие", "&Повторить действие", "&Вырезать", "&Копировать", "В&ставить"), nor the
// first letters of the two that have none ("Удалить", "Выделить всё").
QString withAccessKey(const QString& caption, int at) {
    QString text = caption;
    text.insert(at, u'&');
    return text;
}

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

StockView::StockView(MainWindow& window)
    : QObject(&window), window_(window), stock_(StockPart::of(window.state())) {
    setObjectName("stockView");
    FrmMain& state = window_.state();
    auto makeAction = [this](MenuItem& item, int key, QKeySequence keys) {
        auto* action = new QAction(withAccessKey(item.caption(), key), this);
        action->setObjectName(item.name());
        if (!keys.isEmpty()) {
            // Shown in the menu; the cells' own filter runs the keys.
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        return action;
    };
    // The keys are shown by the name on the key, "Enter", which Qt gives the keypad's key.
    prn_ = makeAction(stock_.prn, 1, QKeySequence(Qt::CTRL | Qt::Key_Enter)); // П&ринято
    prp_ = makeAction(stock_.prp, 6,
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)); // Пропущ&ено
    sdv_ = makeAction(stock_.sdv, 1, {}); // С&двинуть остаток на день

    for (int i = 0; i < stock::dayCount; ++i) {
        auto* cell = qobject_cast<QLineEdit*>(window_.widgetOf(*state.t[i]));
        if (!cell) continue;
        cell->installEventFilter(this);
        cells_[i] = cell;
    }
    window_.addBoxMenuItems([this](QLineEdit* box, QMenu* menu) {
        const int i = cellOf(box);
        if (i < 0) return;
        prepareFor(i);
        menu->addSeparator();
        menu->addAction(prn_);
        menu->addAction(prp_);
        menu->addAction(sdv_);
    });
    stock_.addListener([this] { sync(); });
    sync();
}

QAction* StockView::action(const QString& name) const {
    for (QAction* a : {prn_, prp_, sdv_})
        if (a->objectName() == name) return a;
    return nullptr;
}

QWidget* StockView::badge(int i) const {
    if (i < 0 || i >= stock::dayCount || !cells_[i]) return nullptr;
    // Made for the first mark of its cell, or when asked for: a plan without marks makes none
    // of the 56 before the window is first shown.
    if (!badges_[i]) {
        auto* badge = new Badge(cells_[i]);
        badge->setObjectName(QStringLiteral("mark(%1)").arg(i));
        badge->place();
        badges_[i] = badge;
    }
    return badges_[i];
}

int StockView::cellOf(const QObject* widget) const {
    const FrmMain& state = window_.state();
    for (int i = 0; i < stock::dayCount; ++i)
        if (window_.widgetOf(*state.t[i]) == widget) return i;
    return -1;
}

void StockView::prepareFor(int i) {
    stock_.setCell(i);
    prn_->setEnabled(stock_.mayMark(i));
    prp_->setEnabled(stock_.mayMark(i));
    sdv_->setEnabled(stock_.mayShift(i));
}

bool StockView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const int i = cellOf(watched);
        if (i >= 0 && badges_[i]) static_cast<Badge*>(badges_[i])->place();
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (isEnter(key) &&
            (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
            const int i = cellOf(watched);
            if (i < 0) return QObject::eventFilter(watched, event);
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                prepareFor(i);
                // A day after today: the keys say nothing and do nothing.
                QAction* action = mods == Qt::ControlModifier ? prn_ : prp_;
                if (action->isEnabled()) action->trigger();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StockView::sync() {
    if (CourseView* course = courseViewOf(window_))
        course->statusLine()->setExtras(stock_.statusTexts());
    for (int i = 0; i < stock::dayCount; ++i) {
        QWidget* cell = cells_[i];
        if (!cell) continue;
        const stock::Mark marked = stock_.kept().marks[i];
        if (badges_[i] || marked != stock::Mark::None)
            static_cast<Badge*>(badge(i))->setMark(marked);
        // An unmarked cell the view never described keeps the description no one else gives a
        // cell: nothing to look up on a change of the plan.
        if (marked == stock::Mark::None && described_[i].isEmpty()) continue;
        // The description is the cell's tooltip with its mark; unmarked, the tooltip alone. The
        // cells were found once: no look-up of the cell's widget on every change of the plan.
        const QString mark = stock_.markName(i);
        const QString about =
            mark.isEmpty() ? QString() : cell->toolTip() + QStringLiteral(", ") + mark;
        if (about != described_[i] || cell->accessibleDescription() != about) {
            described_[i] = about;
            cell->setAccessibleDescription(about);
        }
    }
}

void StockView::tellRefusal() {
    if (stock_.refusal().isEmpty()) return;
    // Window-modal and open, not run: the window's own loop goes on under it.
    auto* box = new QMessageBox(QMessageBox::Warning, window_.state().caption(), stock_.refusal(),
                                QMessageBox::Ok, &window_);
    box->setObjectName("stockMessage");
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// ---- The main window's side ----

std::unique_ptr<QObject> addStockView(MainWindow& window) {
    // "Запас таблеток…" after "Дата начала курса…".
    StockPart& stock = StockPart::of(window.state());
    MenuItem& zap = stock.zap;
    QAction* action = window.menu("do")->addAction(zap.caption());
    action->setObjectName(zap.name());
    window.bindItem(zap, action);

    auto* view = new StockView(window); // a child of the window
    // The cells' items run as the user's clicks on the state's items.
    for (MenuItem* item : {&stock.prn, &stock.prp, &stock.sdv})
        window.bindItem(*item, view->action(item->name()));
    // After the binding's own, which runs the shift: a refused shift says why.
    QObject::connect(view->action(QStringLiteral("sdv")), &QAction::triggered, view,
                     [view] { view->tellRefusal(); });
    FrmMain& state = window.state();
    window.addPartWindow([&state] { return state.window(QStringLiteral("frmzap")); },
                         [&window](Form& form) {
                             auto* dialog = new StockDialog(static_cast<FrmZap&>(form), &window);
                             dialog->show();
                             dialog->activateWindow();
                             return dialog;
                         });
    return nullptr;
}

} // namespace tablion
