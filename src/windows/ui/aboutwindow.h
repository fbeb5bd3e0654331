// The about window frmabout on screen: a picture and a short read-only text. A click on the
// picture or on the window, or Escape, closes it. A FormWindow: made when frmabout loads,
// deleted when it unloads.
#pragma once

#include "windows/forms.h"
#include "windows/ui/formwindow.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace tablion {

class ImageWidget;

class AboutWindow : public FormWindow<QWidget> {
    Q_OBJECT
public:
    AboutWindow(FrmAbout& form, QWidget* mainWindow);

    ImageWidget* picture() const { return img_; }
    QPlainTextEdit* text() const { return txabout_; }

protected:
    void mirror(Control& control, Prop prop) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncText();

    FrmAbout& about_; // valid while form() is not null
    ImageWidget* img_;
    QPlainTextEdit* txabout_;
};

class MainWindow;

// The window's part: the about window opens when frmabout loads.
std::unique_ptr<QObject> addAboutWindow(MainWindow& window);
// The about window while frmabout is loaded; nullptr otherwise.
AboutWindow* aboutWindowOf(const MainWindow& window);

} // namespace tablion
