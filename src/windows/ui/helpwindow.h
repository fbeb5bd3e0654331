// The help window: a short guide to the program in Russian (the plan, the schemes, the files, the
// start date, the exports and the keys), opened by F1 from the main window. A window of its own
// beside the main window, which stays usable; made on the first F1, shown again on the next, and
// closed by Escape or its close button.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace tablion {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* mainWindow);

    QTextBrowser* text() const { return text_; }
    // The guide, as the window shows it.
    static QString guide();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* text_;
};

} // namespace tablion
