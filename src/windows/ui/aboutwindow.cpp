#include "windows/ui/aboutwindow.h"

#include "windows/ui/imagewidget.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace tablion {

void MainWindow::addAboutWindow() {
    addWindow([this] { return state_.frmabout(); },
              [this](Form& form) {
                  auto* about = new AboutWindow(static_cast<FrmAbout&>(form), this);
                  about->show();
                  about->raise();
                  about->activateWindow();
                  return about;
              });
}

AboutWindow* MainWindow::aboutWindow() const {
    return static_cast<AboutWindow*>(windowOf(state_.frmabout()));
}

AboutWindow::AboutWindow(FrmAbout& form, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      form_(&form), img_(new ImageWidget(look::aboutPicture, this)),
      txabout_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(form.caption());
    setFixedSize(look::px(5955), look::px(4230));
    setFont(look::font(9.75, false));
    if (mainWindow) setWindowIcon(mainWindow->windowIcon());

    img_->setObjectName(QStringLiteral("Img"));
    img_->setGeometry(look::twipRect(0, 0, 6000, 3060));
    img_->setToolTip(QStringLiteral("Программа Таблион - Калькулятор для пауэрлифтера"));
    img_->onClick = [this] {
        if (form_) form_->Img.userClick();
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
    txabout_->raise();

    form.setObserver(this);
    syncText();

    look::placeOver(this, mainWindow);
}

AboutWindow::~AboutWindow() {
    detach();
}

void AboutWindow::detach() {
    if (!form_) return;
    if (form_->observer() == this) form_->setObserver(nullptr);
    form_ = nullptr;
}

void AboutWindow::syncText() {
    if (form_ && txabout_->toPlainText() != form_->txabout.text())
        txabout_->setPlainText(form_->txabout.text());
}

void AboutWindow::controlChanged(Control& control, Prop prop) {
    if (form_ && &control == &form_->txabout && prop == Prop::Text) syncText();
}

void AboutWindow::formChanged(Form& form, Prop prop) {
    if (prop == Prop::Loaded && !form.loaded()) detach();
    if (form_ && &form == form_ && prop == Prop::Caption) setWindowTitle(form_->caption());
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void AboutWindow::mouseReleaseEvent(QMouseEvent* event) {
    // Only the window's own background gets here: the picture and the text take their clicks.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && form_) form_->userClick();
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    if (form_) form_->unload();
    event->accept();
}

} // namespace tablion
