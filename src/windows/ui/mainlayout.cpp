// The main window's controls at their designed places, its decoration (headers, day names, the
// written sum and the money captions, painted with the lines on the client area) and its menus.
#include "windows/ui/accesskeys.h"
#include "windows/ui/boxstyle.h"
#include "windows/ui/chartwidget.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"
#include "windows/ui/numberlabel.h"
#include "windows/ui/wrapcheckbox.h"

#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <utility>
#include <vector>

namespace tablion {

namespace {

using look::twipRect;

// A straight line of the design, in twips.
struct Line {
    int x1, y1, x2, y2;
    Colour colour;
    int width; // pixels
};

const std::vector<Line>& designLines() {
    static const std::vector<Line> lines = {
        // The sigma sign before the week sums.
        {480, 4005, 240, 4005, colour::windowText, 2},
        {240, 4005, 360, 4125, colour::windowText, 2},
        {360, 4125, 240, 4245, colour::windowText, 2},
        {240, 4245, 480, 4245, colour::windowText, 2},
        // From the caption "Схемы:" to the options and round the scheme panel.
        {5640, 360, 6120, 360, colour::buttonShadow, 1},   // sw
        {5640, 360, 6120, 720, 0x0000FF00, 1},             // sq
        {5280, 720, 5280, 480, 0x0000FF00, 1},             // s
        {4560, 360, 4680, 360, colour::buttonShadow, 1},   // st
        {4560, 360, 4560, 3720, 0x00FF0000, 1},            // sr
        {4560, 3720, 7800, 3720, colour::buttonShadow, 1}, // sd
        // Above the money row.
        {240, 4380, 6000, 4380, colour::inactiveCaption, 1}, // sek
    };
    return lines;
}

// The window's client area: its face, the lines drawn on it and its fixed captions, all under
// the controls. A caption is painted as a plain word-wrapped label would paint it.
class DesignSurface : public QWidget {
public:
    DesignSurface(const std::vector<MainWindow::Caption>& captions, QWidget* parent)
        : QWidget(parent), captions_(captions) {
        // Every paint covers what it is given, background and all, drawn or copied.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // The lines and captions never change while the window lives. A paint of the whole area (the
    // window's first) draws them straight onto the window; a paint of a part of it copies that
    // part from a picture of the whole area, drawn once when such a paint first needs it, so
    // that nothing of the design under a changed label is drawn again. The picture is made
    // again when what it was drawn with changes: the size, the screen's scale, the palette, the
    // style, enabled or not.
    void paintEvent(QPaintEvent* event) override {
        const qreal ratio = devicePixelRatioF();
        const bool pictureCurrent = !picture_.isNull() && picture_.devicePixelRatio() == ratio &&
                                    picture_.size() == size() * ratio &&
                                    pictureEnabled_ == isEnabled();
        if (!pictureCurrent && event->rect() == rect()) {
            picture_ = QPixmap();
            QPainter painter(this);
            drawDesign(painter, isEnabled());
            return;
        }
        if (!pictureCurrent) drawPicture(ratio);
        QPainter painter(this);
        for (const QRect& r : event->region())
            painter.drawPixmap(r, picture_,
                               QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    }

    void resizeEvent(QResizeEvent* event) override {
        picture_ = QPixmap();
        QWidget::resizeEvent(event);
    }

    void changeEvent(QEvent* event) override {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::EnabledChange:
            picture_ = QPixmap();
            break;
        default:
            break;
        }
        QWidget::changeEvent(event);
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            for (const MainWindow::Caption& caption : captions_)
                if (!caption.toolTip.isEmpty() && caption.rect.contains(help->pos())) {
                    QToolTip::showText(help->globalPos(), caption.toolTip, this, caption.rect);
                    return true;
                }
        }
        return QWidget::event(event);
    }

private:
    void drawPicture(qreal ratio) {
        picture_ = QPixmap(size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        pictureEnabled_ = isEnabled();
        QPainter painter(&picture_);
        drawDesign(painter, pictureEnabled_);
    }

    void drawDesign(QPainter& painter, bool enabled) const {
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        // The client area's Text role is the day cells' green (they inherit it); the design's
        // lines in the window-text colour are drawn in its plain text colour.
        QPalette lineColours = palette();
        lineColours.setColor(QPalette::Text, lineColours.color(QPalette::WindowText));
        for (const Line& line : designLines()) {
            const bool straight = line.x1 == line.x2 || line.y1 == line.y2;
            painter.setRenderHint(QPainter::Antialiasing, !straight);
            QPen pen(look::toQColor(line.colour, lineColours), line.width);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            // A line of width 1 lies on its pixel row; a wider one is centred on it.
            const qreal half = line.width % 2 ? 0.5 : 0.0;
            const QPointF offset(half, half);
            painter.drawLine(QPointF(look::twipPoint(line.x1, line.y1)) + offset,
                             QPointF(look::twipPoint(line.x2, line.y2)) + offset);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPalette colours = palette();
        for (const MainWindow::Caption& caption : captions_) {
            painter.setClipRect(caption.rect); // as the caption's own widget would be
            painter.setFont(caption.font);
            colours.setColor(QPalette::WindowText, look::toQColor(caption.colour));
            style()->drawItemText(&painter, caption.rect, caption.flags, colours, enabled,
                                  caption.text, QPalette::WindowText);
        }
    }

    const std::vector<MainWindow::Caption>& captions_;
    QPixmap picture_;
    bool pictureEnabled_ = true;
};

// Every control keeps its designed place and size: resizing the window moves nothing, and a
// changed text never asks the window to lay anything out again.
void place(QWidget* widget, QRect rect) {
    widget->setGeometry(rect);
    widget->setFixedSize(rect.size());
}

// The client area carries the face and text colours most of its controls show (the day cells'
// bold face and green text); a control sets its own only where it differs, the rest inherit.
constexpr Colour cellText = 0x00008000;

// A computed number too wide for its box even in the narrow face is condensed down to this share
// of the narrow face's width before it is cut short; the total keeps this many pixels before the
// caption after it.
constexpr double leastCondensed = 0.6;
constexpr int clearOfUnit = 3;
constexpr Colour plainText = 0x00000000;

void setFace(QWidget* widget, double points, bool bold) {
    const QFont face = look::font(points, bold);
    if (widget->parentWidget() && widget->parentWidget()->font() == face) return;
    widget->setFont(face);
}

// The text of a box, and the marks of an option or a check box, show in the Text role.
void setBoxText(QWidget* widget, Colour colour) {
    QPalette p = widget->palette();
    const QColor c = look::toQColor(colour);
    if (p.color(QPalette::Text) == c) return;
    p.setColor(QPalette::Text, c);
    widget->setPalette(p);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect rect,
                  double points, bool bold, Colour textColour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(label, rect);
    setFace(label, points, bold);
    look::setTextColour(label, textColour);
    return label;
}

// A caption that shows a computed number, on one line.
NumberLabel* makeNumber(QWidget* parent, const QString& name, const QString& text, QRect rect,
                        double points, Colour textColour, Qt::Alignment alignment) {
    auto* label = new NumberLabel(look::font(points, true), parent);
    label->setObjectName(name);
    label->setAlignment(alignment | Qt::AlignTop);
    place(label, rect);
    look::setTextColour(label, textColour);
    label->setNumber(text); // once its box has its size
    return label;
}

QLineEdit* makeBox(QWidget* parent, const TextBox& state, QRect rect, double points, bool bold,
                   bool centred, Colour text = plainText) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(state.name());
    place(box, rect);
    box->setMaxLength(state.maxLength());
    setFace(box, points, bold);
    setBoxText(box, text);
    box->setTextMargins(0, 0, 0, 0);
    // A key repaints the whole box: its panel is copied where it was drawn over the same pixels.
    box->setStyle(boxStyle::style());
    if (centred) box->setAlignment(Qt::AlignCenter);
    return box;
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption, QRect rect,
                         double points, bool bold, Colour back) {
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    // The four options are one exclusive group, announced as radio buttons; the binding lets
    // the state leave none selected.
    place(option, rect);
    setFace(option, points, bold);
    setBoxText(option, plainText);
    look::setBackground(option, back);
    return option;
}

QScrollBar* makeBar(QWidget* parent, const QString& name, QRect rect, const ScrollBar& bar) {
    auto* scroll = new QScrollBar(Qt::Horizontal, parent);
    scroll->setObjectName(name);
    place(scroll, rect);
    scroll->setRange(bar.min(), bar.max());
    scroll->setValue(bar.value());
    scroll->setSingleStep(1);
    scroll->setPageStep(1);
    scroll->setFocusPolicy(Qt::StrongFocus);
    // A scroll bar inverts its keys by default (made for vertical bars, where Up lowers the
    // value); here the right arrow key raises the value, like the right arrow button.
    scroll->setInvertedControls(false);
    return scroll;
}

} // namespace

void MainWindow::buildCaptions() {
    auto caption = [this](const QString& name, const QString& text, QRect rect, double points,
                          Colour textColour) {
        // As a plain word-wrapped label lays out its text.
        constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
        captions_.push_back({name, text, rect, look::font(points, true), flags, textColour, {}});
        return &captions_.back();
    };

    static const char* const weekTips[8] = {"Первая неделя",    "Вторая неделя", "Третья неделя",
                                            "Четвертая неделя", "Пятая неделя",  "Шестая неделя",
                                            "Седьмая неделя",   "Восьмая неделя"};
    static const Colour weekColours[8] = {colour::buttonText, 0x0000C000,        0x000040C0,
                                          0x00C0C000,         0x00FF0000,        0x00800080,
                                          0x00FF8080,         colour::buttonText};
    for (int w = 0; w < 8; ++w)
        caption(QStringLiteral("v(%1)").arg(w), QStringLiteral("%1н").arg(w + 1),
                twipRect(720 + 480 * w, 240, 255, 255), 8.25, weekColours[w])
            ->toolTip = QString::fromUtf8(weekTips[w]);

    static const char* const dayNames[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    static const Colour dayColours[7] = {colour::buttonText, 0x0000C000, 0x000040C0, 0x0000C000,
                                         0x00C00000,         0x00800080, 0x00808000};
    for (int d = 0; d < 7; ++d)
        caption(QStringLiteral("L(%1)").arg(d), QString::fromUtf8(dayNames[d]),
                twipRect(240, 600 + 480 * d, 375, 255), 9.75, dayColours[d]);

    // The written sum: "=" e(0) "+" e(1) ... "+" e(7) "=" tabe "Таб."
    caption("v(16)", "=", twipRect(480, 3960, 255, 375), 13.5, colour::buttonText);
    for (int k = 0; k < 7; ++k)
        caption(QStringLiteral("v(%1)").arg(15 - k), "+", twipRect(1080 + 480 * k, 4005, 135, 300),
                8.25, colour::buttonText);
    caption("v(8)", "=", twipRect(4560, 3960, 255, 255), 13.5, colour::buttonText);
    caption("lt", "Таб.", twipRect(5460, 3990, 615, 255), 12, colour::buttonText);

    // The money row.
    caption("lc", moneyCaption::price.toString(), twipRect(240, 4560, 1815, 255), 8.25,
            colour::buttonText);
    caption("lu", moneyCaption::perPack.toString() + u':', twipRect(240, 4845, 1815, 255), 8.25,
            colour::buttonText);
    caption("lku", moneyCaption::rate.toString(), twipRect(2900, 4470, 855, 255), 8.25,
            colour::buttonText);
    caption("eps", "Сумма=", twipRect(3740, 4590, 1095, 375), 12, colour::buttonText);
}

const MainWindow::Caption* MainWindow::caption(const QString& name) const {
    for (const Caption& c : captions_)
        if (c.name == name) return &c;
    return nullptr;
}

MainWindow::Caption* MainWindow::caption(const QString& name) {
    return const_cast<Caption*>(std::as_const(*this).caption(name));
}

void MainWindow::buildControls(QWidget* surface) {
    FrmMain& s = state_;

    for (int i = 0; i < dayCount; ++i) {
        const int w = i / 7, d = i % 7;
        QLineEdit* cell =
            makeBox(surface, *s.t[i], twipRect(720 + 480 * w, 600 + 480 * d, 375, 285), 9.75, true,
                    true, cellText);
        cell->setToolTip(QStringLiteral("%1-й День").arg(i + 1));
        bind(*s.t[i], cell);
    }

    for (int k = 0; k < 8; ++k) {
        NumberLabel* sum =
            makeNumber(surface, s.e[k]->name(), s.e[k]->caption(),
                       twipRect(720 + 480 * k, 3960, 375, 375), 12, 0x00C00000, Qt::AlignHCenter);
        look::setBackground(sum, 0x00FFC0C0);
        // A sum with a fraction ("594,5") is condensed rather than cut.
        sum->setLeastCondensed(leastCondensed);
        bind(*s.e[k], sum);
    }
    NumberLabel* tabe = makeNumber(surface, "tabe", s.tabe.caption(),
                                   twipRect(4800, 3900, 735, 495), 18, 0x00008000, Qt::AlignLeft);
    tabe->setToolTip(QStringLiteral("Общее кол-во таб на курс"));
    // The caption "Таб." starts inside the total's box: the total keeps clear of it.
    if (const Caption* unit = caption("lt"))
        tabe->setRoom(unit->rect.left() - tabe->x() - clearOfUnit);
    tabe->setLeastCondensed(leastCondensed);
    bind(s.tabe, tabe);

    // The scheme panel.
    QLabel* sx = makeLabel(surface, "sx", s.sx.caption(), twipRect(4680, 240, 975, 255), 12, true,
                           0x00FFFFFF);
    look::setBackground(sx, 0x00FFC0C0);
    bind(s.sx, sx);
    bind(s.opn, makeOption(surface, "opn", s.opn.caption(), twipRect(6120, 240, 1575, 285), 8.25,
                           true, 0x00FFC0C0));
    bind(s.opv, makeOption(surface, "opv", s.opv.caption(), twipRect(6120, 720, 1095, 255), 9.75,
                           true, 0x0080FF80));
    bind(s.opg, makeOption(surface, "opg", s.opg.caption(), twipRect(4680, 720, 1215, 255), 9.75,
                           true, 0x0080FF80));
    QRadioButton* txff =
        makeOption(surface, "txff", s.txff.caption(), twipRect(6000, 4800, 1815, 255), 9.75, false,
                   colour::buttonFace);
    txff->setToolTip(QStringLiteral("Имя файла схемы"));
    bind(s.txff, txff);

    // The wave's controls.
    for (Label* caption : {&s.l1, &s.l2}) {
        const int top = caption == &s.l1 ? 1200 : 1800;
        QLabel* label = makeLabel(surface, caption->name(), caption->caption(),
                                  twipRect(4680, top, 2055, 495), 9.75, false, 0x00C00000);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        look::setBackground(label, 0x00C0FFC0);
        bind(*caption, label);
    }
    bind(s.txtmax, makeBox(surface, s.txtmax, twipRect(6840, 1320, 375, 285), 9.75, true, true));
    bind(s.dlmax, makeBox(surface, s.dlmax, twipRect(6840, 1920, 375, 285), 9.75, true, true));
    bind(s.vsc1, makeBar(surface, "vsc1", twipRect(7320, 1320, 375, 255), s.vsc1));
    bind(s.vs, makeBar(surface, "vs", twipRect(7320, 1920, 375, 255), s.vs));

    // The slide's presets, in the same place.
    const std::array<CheckBox*, 3> presets = s.presets();
    for (int b = 0; b < 3; ++b) {
        auto* box = new WrapCheckBox(surface);
        box->setObjectName(presets[b]->name());
        box->setCaption(presets[b]->caption());
        place(box, twipRect(4680, 1200 + 840 * b, 3015, 735));
        setFace(box, 9.75, false);
        look::setBackground(box, 0x00C0FFC0);
        look::setTextColour(box, 0x00C00000);
        bind(*presets[b], box);
    }

    // The chart.
    auto* pic = new ChartWidget(s.Pic, surface);
    pic->setObjectName("Pic");
    place(pic, twipRect(6000, 3840, 1815, 855));
    pic->setFocusPolicy(Qt::StrongFocus);
    pic->setToolTip(QStringLiteral("График распределения Таб."));
    pic->describe = [this] { return state_.chartSummary(); };
    bind(s.Pic, pic);

    // The money row.
    bind(s.cen, makeBox(surface, s.cen, twipRect(2040, 4440, 735, 315), 8.25, true, false));
    bind(s.ktab, makeBox(surface, s.ktab, twipRect(2040, 4800, 735, 315), 8.25, true, false));
    QLineEdit* ku = makeBox(surface, s.ku, twipRect(2880, 4680, 735, 315), 8.25, true, false);
    ku->setToolTip(QStringLiteral("Курс $, Э...и др."));
    bind(s.ku, ku);
    NumberLabel* epstab =
        makeNumber(surface, "epstab", s.epstab.caption(), twipRect(4800, 4560, 1215, 300), 13.5,
                   0x00008000, Qt::AlignLeft);
    epstab->setToolTip(QStringLiteral("Сумма затрат на курс"));
    bind(s.epstab, epstab);
}

QWidget* MainWindow::buildSurface() {
    buildCaptions();
    auto* surface = new DesignSurface(captions_, this);
    surface->setObjectName("frmmain-client");
    surface->setFont(look::font(9.75, true));
    look::setBackground(surface, colour::activeBorder);
    look::setTextColour(surface, plainText);
    setBoxText(surface, cellText);
    buildControls(surface);
    return surface;
}

void MainWindow::buildMenus() {
    FrmMain& s = state_;
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false); // the client area is designed below the window's own menu bar
    // The menus speak in the window's face.
    const QFont face = look::font(9.75, false);
    bar->setFont(face);

    auto item = [this](QMenu* menu, MenuItem& state, bool checkable) {
        QAction* action = menu->addAction(state.caption());
        action->setObjectName(state.name());
        action->setCheckable(checkable);
        action->setShortcut(QKeySequence(state.shortcut, QKeySequence::PortableText));
        bind(state, action);
    };
    auto addMenu = [this](QMenuBar* owner, const QString& name, const QString& title) {
        QMenu* menu = owner->addMenu(title);
        menu->setObjectName(name);
        menu->setFont(owner->font());
        menus_[name] = menu;
        return menu;
    };

    QMenu* f = addMenu(bar, "f", "Файл");
    item(f, s.op, false);
    item(f, s.sv, false);
    f->addSeparator()->setObjectName("e1(0)");
    item(f, s.ex, false);

    QMenu* more = addMenu(bar, "do", "Дополнительно");
    item(more, s.tbmax, true);
    more->addSeparator()->setObjectName("ui(0)");
    for (MenuItem* day : s.weekdayItems())
        item(more, *day, true);
    more->addSeparator()->setObjectName("e0(0)");
    item(more, s.can, false);

    QMenu* cle = addMenu(bar, "cle", "Очистить");
    QMenu* cln = cle->addMenu("Недели");
    cln->setObjectName("cln");
    cln->setFont(face);
    menus_["cln"] = cln;
    for (auto& week : s.cn)
        item(cln, *week, false);
    cle->addSeparator()->setObjectName("er(0)");
    item(cle, s.cal, false);

    // "О программе..." is a command on the menu bar itself.
    QAction* abo = bar->addAction(s.abo.caption());
    abo->setObjectName("abo");
    abo->setShortcut(QKeySequence(s.abo.shortcut, QKeySequence::PortableText));
    bind(s.abo, abo);

    // Every menu and item, also those the other parts of the window add later, gets its key.
    accessKeys::install(bar);
}

void MainWindow::buildFocusOrder() {
    std::vector<QWidget*> order;
    for (const Control* c : state_.tabOrder())
        order.push_back(widgetOf(*c));
    for (size_t k = 1; k < order.size(); ++k)
        QWidget::setTabOrder(order[k - 1], order[k]);
}

} // namespace tablion
