// The about window frmabout on screen: a picture and a short read-only text. A click on the
// picture or on the window, or Escape, closes it. MainWindow makes it when frmabout loads and
// deletes it when frmabout unloads; it mirrors the form through its Observer until then.
#pragma once

#include "windows/forms.h"

#include <QWidget>

class QPlainTextEdit;

namespace tablion {

class ImageWidget;

class AboutWindow : public QWidget, public Observer {
    Q_OBJECT
public:
    AboutWindow(FrmAbout& form, QWidget* mainWindow);
    ~AboutWindow() override;

    // The form has unloaded: stop mirroring it and never touch it again.
    void detach();

    ImageWidget* picture() const { return img_; }
    QPlainTextEdit* text() const { return txabout_; }

    void controlChanged(Control& control, Prop prop) override;
    void formChanged(Form& form, Prop prop) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void syncText();

    FrmAbout* form_;
    ImageWidget* img_;
    QPlainTextEdit* txabout_;
    bool pressed_ = false;
};

} // namespace tablion
