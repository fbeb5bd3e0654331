/*
 * Puts the headless FrmAbout on screen and passes input back to it. addAboutWindow gives
 * MainWindow a finder for the loaded form and a maker for its window. The constructor lays out
 * picture and text, attaches to the form and copies its text; mirror repeats the copy when that
 * text changes. Clicks and Escape go to the form as user clicks, so FrmAbout does the closing.
 */
#include "windows/ui/aboutwindow.h"

#include "windows/ui/imagewidget.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace tablion {

std::unique_ptr<QObject> addAboutWindow(MainWindow& window) {
    const FrmMain& state = window.state();
    window.addPartWindow(
        [&state] { return frmaboutOf(state); },
        [&window](Form& form) { return new AboutWindow(static_cast<FrmAbout&>(form), &window); });
    return nullptr;
}

AboutWindow* aboutWindowOf(const MainWindow& window) {
    return static_cast<AboutWindow*>(window.windowOf(frmaboutOf(window.state())));
}

AboutWindow::AboutWindow(FrmAbout& form, QWidget* mainWindow)
    : FormWindow(form, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      about_(form), img_(new ImageWidget(look::aboutPicture, this)),
      txabout_(new QPlainTextEdit(this)) {
    setFixedSize(look::px(5955), look::px(4230));
    setFont(look::font(9.75, false));

    img_->setObjectName(QStringLiteral("Img"));
    img_->setGeometry(look::twipRect(0, 0, 6000, 3060));
    img_->setToolTip(QStringLiteral("Программа Таблион - Калькулятор для пауэрлифтера"));
    img_->onClick = [this] {
        // The constructor's parameter hides the method form(), hence this->. about_ is a reference
        // and cannot be tested for null, so form() tells whether it is still valid.
        if (this->form()) about_.Img.userClick();
    };

    txabout_->setObjectName(QStringLiteral("txabout"));
    txabout_->setGeometry(look::twipRect(120, 3000, 5775, 1215));
    txabout_->setReadOnly(true);
    txabout_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txabout_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txabout_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txabout_->viewport()->setCursor(Qt::ArrowCursor);
    txabout_->setFont(look::font(9.75, true));
    txabout_->setToolTip(QStringLiteral("Несколько слов о программе..."));
    // The picture reaches down to 3060 twips and the text starts at 3000, so raising keeps the
    // text on top in the 60 they share.
    txabout_->raise();
    img_->setAccessibleName(form.Img.accessibleName);
    txabout_->setAccessibleName(form.txabout.accessibleName);

    attach();
    syncText();
    showOver(mainWindow, true);
}

void AboutWindow::syncText() {
    if (form() && txabout_->toPlainText() != about_.txabout.text())
        txabout_->setPlainText(about_.txabout.text());
}

void AboutWindow::mirror(Control& control, Prop prop) {
    if (&control == &about_.txabout && prop == Prop::Text) syncText();
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes it as a click on its background does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The click may unload the form and with it this window, so only the event is used
        // afterwards.
        if (form()) form()->userClick();
        event->accept();
        return;
    }
    FormWindow::keyPressEvent(event);
}

} // namespace tablion
