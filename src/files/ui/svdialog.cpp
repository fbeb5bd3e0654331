// The scheme file dialog's window: the drive list, the directory list (the path from the root
// down, then the subfolders), the list of scheme files, the name box and the two buttons, at the
// places of the designed window (15 twips to a pixel). A failed save or open is explained in a
// message line that the window grows for, below the buttons, so nothing designed is covered.
#include "files/ui/svdialog.h"

#include "files/frmsv.h"
#include "files/names.h"
#include "windows/ui/accessible.h"
#include "windows/ui/formwindow.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

namespace tablion {

namespace {

using look::px;
using look::twipRect;

constexpr int clientWidth = 5400;
constexpr int clientHeight = 3120;
constexpr int messageGap = 120; // twips between the buttons' bottom edge and the message

// The dialog's face is the program's, at the designed window's 8.25 points.
QFont dialogFont(bool bold) {
    return look::font(8.25, bold);
}

// The directory list: open folders from the root down, indented, without expand markers (every
// folder on the path is open, and a folder is entered by a double-click).
class FolderTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
};

class SvDialog : public FormWindow<QDialog> {
public:
    SvDialog(FrmSv& form, QWidget* mainWindow);
    // Shows the window again for a newly loaded form, as it would be made for it.
    void reopen(FrmSv& form, QWidget* mainWindow);

    void reject() override;

protected:
    void mirror(Control& control, Prop prop) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void syncAll();
    void syncDrives();
    void syncDir();
    void syncFiles();
    void syncName();
    void syncMessage();

    // The form shown now; nullptr once it has unloaded.
    FrmSv* frmsv() const { return static_cast<FrmSv*>(form()); }
    bool attached() const { return form() != nullptr; }

    QComboBox* drv_ = nullptr;
    QTreeWidget* dir_ = nullptr;
    QListWidget* file_ = nullptr;
    QLabel* lfa_ = nullptr;
    QLineEdit* svfile_ = nullptr;
    QLabel* ras_ = nullptr;
    QPushButton* canc_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* message_ = nullptr;
};

SvDialog::SvDialog(FrmSv& form, QWidget* mainWindow)
    : FormWindow(form, dialogFrame) {
    setFont(dialogFont(false));
    setSizeGripEnabled(false);
    build();

    attach();
    syncAll();
    showOver(mainWindow, true);
}

void SvDialog::reopen(FrmSv& form, QWidget* mainWindow) {
    reattach(form);
    // A message of the last time is gone, and the room the window grew for it.
    setMinimumSize(px(clientWidth), px(clientHeight));
    resize(minimumSize());
    // The lists start at their tops, as in a new window, unless the current entry is further down.
    file_->scrollToTop();
    syncAll();
    svfile_->setFocus();
    showOver(mainWindow, true);
}

void SvDialog::syncAll() {
    syncDrives();
    syncDir();
    syncFiles();
    syncName();
    syncMessage();
    save_->setText(frmsv()->Save.caption());
    canc_->setText(frmsv()->canc.caption());
}

void SvDialog::build() {
    resize(px(clientWidth), px(clientHeight));
    setMinimumSize(size());

    drv_ = new QComboBox(this);
    drv_->setObjectName(frmsv()->drv.name());
    drv_->setGeometry(twipRect(120, 120, 1455, 315));
    drv_->setIconSize(QSize(14, 14));
    connect(drv_, &QComboBox::activated, this, [this](int index) {
        if (!attached() || index < 0) return;
        frmsv()->drv.userPick(drv_->itemData(index).toString());
        // A drive that could not be read was put back: show the one in use.
        if (attached()) syncDrives();
    });

    dir_ = new FolderTree(this);
    dir_->setObjectName(frmsv()->dir.name());
    dir_->setGeometry(twipRect(120, 480, 3375, 1665));
    dir_->setHeaderHidden(true);
    dir_->setRootIsDecorated(false);
    dir_->setItemsExpandable(false);
    dir_->setExpandsOnDoubleClick(false);
    dir_->setIndentation(10);
    dir_->setIconSize(QSize(14, 14));
    connect(dir_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        if (attached() && item) frmsv()->dir.userPick(item->data(0, Qt::UserRole).toString());
    });

    file_ = new QListWidget(this);
    file_->setObjectName(frmsv()->File.name());
    file_->setGeometry(twipRect(3600, 480, 1695, 1650));
    auto pickFile = [this](QListWidgetItem* item) {
        if (attached() && item) frmsv()->File.userPick(item->data(Qt::UserRole).toString());
    };
    connect(file_, &QListWidget::itemClicked, this, pickFile);
    connect(file_, &QListWidget::currentItemChanged, this,
            [pickFile](QListWidgetItem* item, QListWidgetItem*) { pickFile(item); });
    // In open mode a double click on a file opens it: the click has picked it, then the
    // confirming button is pressed.
    connect(file_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (attached() && item && frmsv()->openMode()) frmsv()->Save.userClick();
    });

    lfa_ = new QLabel(frmsv()->lfa.caption(), this);
    lfa_->setObjectName(frmsv()->lfa.name());
    lfa_->setGeometry(twipRect(120, 2280, 1335, 255));

    ras_ = new QLabel(frmsv()->ras.caption(), this);
    ras_->setObjectName(frmsv()->ras.name());
    ras_->setGeometry(twipRect(3480, 2310, 495, 255));
    ras_->setFont(dialogFont(true));
    ras_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    look::setBackground(ras_, colour::activeBorder);

    svfile_ = new QLineEdit(this);
    svfile_->setObjectName(frmsv()->svfile.name());
    svfile_->setGeometry(twipRect(1560, 2280, 1935, 285));
    svfile_->setTextMargins(0, 0, 0, 0);
    connect(svfile_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (attached()) frmsv()->svfile.userEdit(text, svfile_->cursorPosition());
    });

    // A button clicks the control of the form shown now: the window outlives its forms.
    auto makeButton = [this](Button FrmSv::*button, QRect rect) {
        auto* push = new QPushButton(this);
        push->setObjectName((frmsv()->*button).name());
        push->setGeometry(rect);
        push->setAutoDefault(true);
        connect(push, &QPushButton::clicked, this, [this, button] {
            if (attached()) (frmsv()->*button).userClick();
        });
        return push;
    };
    canc_ = makeButton(&FrmSv::canc, twipRect(240, 2640, 1095, 375));
    save_ = makeButton(&FrmSv::Save, twipRect(2040, 2640, 1095, 375));
    // The confirming button is the default one: Enter presses it (from the name box, say). A
    // focused button is pressed by Enter itself.
    save_->setDefault(true);

    message_ = new QLabel(this);
    message_->setObjectName(frmsv()->message.name());
    // The message quotes names from disk and from the user: plain text, never markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    message_->setPalette(palette);
    message_->hide();

    lfa_->setBuddy(svfile_); // a screen reader says which box the caption belongs to
    accessible::nameByWhatItIs(drv_); // "Диск", not the drive it shows
    for (QWidget* w : std::initializer_list<QWidget*>{drv_, dir_, file_, svfile_})
        if (const Control* c = frmsv()->control(w->objectName()); c && !c->accessibleName.isEmpty())
            w->setAccessibleName(c->accessibleName);

    // The name box sits over the left edge of the ".MET" label, as designed.
    svfile_->raise();
    setTabOrder(drv_, dir_);
    setTabOrder(dir_, file_);
    setTabOrder(file_, svfile_);
    setTabOrder(svfile_, canc_);
    setTabOrder(canc_, save_);
    svfile_->setFocus();
}

void SvDialog::syncDrives() {
    const QStringList drives = frmsv()->drv.items();
    QSignalBlocker blocker(drv_);
    bool same = drv_->count() == drives.size();
    for (int i = 0; same && i < drives.size(); ++i)
        same = drv_->itemData(i).toString() == drives[i];
    if (!same) {
        drv_->clear();
        for (const QString& drive : drives) {
            const bool home = drive == DriveList::home() && drive != u"/";
            const QIcon icon =
                style()->standardIcon(home ? QStyle::SP_DirHomeIcon : QStyle::SP_DriveHDIcon);
            // The box is narrow: a folder standing for a drive shows by its name.
            const QString name = drive == u"/" ? drive : QFileInfo(drive).fileName();
            drv_->addItem(icon, name, drive);
            drv_->setItemData(drv_->count() - 1, look::plainToolTip(drive), Qt::ToolTipRole);
        }
    }
    const int index = drives.indexOf(frmsv()->drv.drive());
    if (drv_->currentIndex() != index) drv_->setCurrentIndex(index);
}

void SvDialog::syncDir() {
    QSignalBlocker blocker(dir_);
    dir_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* current = nullptr;
    for (const QString& path : frmsv()->dir.ancestors()) {
        auto* item = current ? new QTreeWidgetItem(current) : new QTreeWidgetItem(dir_);
        item->setText(0, path == u"/" ? path : files::letters(files::lastPart(path)));
        item->setIcon(0, open);
        item->setData(0, Qt::UserRole, path);
        item->setToolTip(0, look::plainToolTip(files::letters(path)));
        current = item;
    }
    for (const QString& name : frmsv()->dir.subfolders()) {
        auto* item = new QTreeWidgetItem(current);
        item->setText(0, files::letters(name));
        item->setIcon(0, closed);
        item->setData(0, Qt::UserRole, frmsv()->dir.filePath(name));
    }
    dir_->expandAll();
    dir_->setCurrentItem(current);
    dir_->scrollToItem(current);
}

void SvDialog::syncFiles() {
    const QStringList files = frmsv()->File.items();
    QSignalBlocker blocker(file_);
    bool same = file_->count() == files.size();
    for (int i = 0; same && i < files.size(); ++i)
        same = file_->item(i)->data(Qt::UserRole).toString() == files[i];
    if (!same) {
        file_->clear();
        // A name shows its letters and is picked by its bytes.
        for (const QString& name : files) {
            auto* item = new QListWidgetItem(files::letters(name), file_);
            item->setData(Qt::UserRole, name);
        }
    }
    const int index = files.indexOf(frmsv()->File.picked());
    if (file_->currentRow() != index) file_->setCurrentRow(index);
}

void SvDialog::syncName() {
    const TextBox& box = frmsv()->svfile;
    QSignalBlocker blocker(svfile_);
    if (svfile_->text() != box.text()) {
        svfile_->setText(box.text());
        svfile_->setCursorPosition(box.caret());
    }
}

void SvDialog::syncMessage() {
    const QString& text = frmsv()->message.caption();
    if (message_->text() != text) message_->setText(text);
    int height = px(clientHeight);
    if (text.isEmpty()) {
        message_->hide();
    } else {
        const int width = px(clientWidth) - 2 * px(120);
        const int top = px(2640 + 375 + messageGap);
        message_->setGeometry(px(120), top, width, message_->heightForWidth(width));
        message_->show();
        height = std::max(height, message_->geometry().bottom() + 1 + px(messageGap));
    }
    setMinimumSize(px(clientWidth), height);
    if (this->height() < height) resize(width(), height);
}

void SvDialog::mirror(Control& control, Prop prop) {
    if (&control == &frmsv()->drv)
        syncDrives();
    else if (&control == &frmsv()->dir)
        syncDir();
    else if (&control == &frmsv()->File)
        syncFiles();
    else if (&control == &frmsv()->svfile)
        syncName();
    else if (&control == &frmsv()->message)
        syncMessage();
    else if (&control == &frmsv()->Save && prop == Prop::Caption)
        save_->setText(frmsv()->Save.caption());
    else if (&control == &frmsv()->canc && prop == Prop::Caption)
        canc_->setText(frmsv()->canc.caption());
}

void SvDialog::reject() {
    // Escape and the system menu's close act as "Отмена".
    if (attached())
        frmsv()->canc.userClick();
    else
        QDialog::reject();
}

void SvDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in the directory list has entered the folder; it does not confirm as well.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (focusWidget() == dir_ || dir_->isAncestorOf(focusWidget()))) {
        event->accept();
        return;
    }
    FormWindow::keyPressEvent(event);
}

} // namespace

std::unique_ptr<QObject> addSvDialog(MainWindow& window) {
    // The dialog is kept once made and shown again for each open or save.
    const FrmMain& state = window.state();
    window.addPartWindow(
        [&state] { return frmsvOf(state); },
        [&window](Form& form) { return createSvDialog(static_cast<FrmSv&>(form), &window); },
        [&window](QWidget* dialog, Form& form) {
            static_cast<SvDialog*>(dialog)->reopen(static_cast<FrmSv&>(form), &window);
        });
    return nullptr;
}

QWidget* svDialogOf(const MainWindow& window) {
    return window.windowOf(frmsvOf(window.state()));
}

QWidget* createSvDialog(FrmSv& form, QWidget* mainWindow) {
    return new SvDialog(form, mainWindow);
}

} // namespace tablion
