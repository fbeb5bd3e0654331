// The help window: a short guide to the program in Russian (the plan, the schemes, the files, the
// start date, the exports and the keys), opened by F1 from the main window. A window of its own
// beside the main window, which stays usable; made on the first F1, shown again on the next, and
// closed by Escape or its close button.
#pragma once

#include <QWidget>

#include <memory>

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

class MainWindow;

// The window's part: F1 opens the guide (made on the first F1); it closes when the program ends.
std::unique_ptr<QObject> addHelpWindow(MainWindow& window);
// The guide once it has been opened; nullptr before.
QWidget* helpWindowOf(const MainWindow& window);

} // namespace tablion
