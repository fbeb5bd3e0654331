// A click, as the program's windows and pictures take it: the left button pressed on a widget and
// released inside it.
#pragma once

#include <QMouseEvent>
#include <QWidget>

namespace tablion {

class ClickTracker {
public:
    void press(const QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }
    // True when this release ends a click on widget.
    bool release(const QMouseEvent* event, const QWidget* widget) {
        const bool click = pressed_ && event->button() == Qt::LeftButton &&
                           widget->rect().contains(event->position().toPoint());
        pressed_ = false;
        return click;
    }

private:
    bool pressed_ = false;
};

} // namespace tablion
