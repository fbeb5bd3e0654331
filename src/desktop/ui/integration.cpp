#include "desktop/ui/integration.h"

#include "desktop/recent.h"
#include "windows/forms.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace tablion::desktop {

namespace {

const QString messageTitle = QStringLiteral("Открыть схему");

// The file's full path, when given, goes below the reason: the reason names the file alone.
void explain(MainWindow& window, const QString& text, const QString& path = {}) {
    auto* box = new QMessageBox(QMessageBox::Warning, messageTitle, text, QMessageBox::Ok, &window);
    if (!path.isEmpty()) box->setInformativeText(QDir::toNativeSeparators(path));
    // The reason and the path hold names from disk: they show as typed, never as markup.
    box->setTextFormat(Qt::PlainText);
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box->setObjectName(QStringLiteral("openFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// A path as the menu shows it: the home folder as "~", a long one cut in the middle (the whole
// path is the item's tooltip), and "&" doubled so it shows as itself.
QString menuText(int number, const QString& path, const QFontMetrics& metrics) {
    QString shown = QDir::toNativeSeparators(path);
    const QString home = QDir::homePath();
    if (shown.startsWith(home + u'/')) shown = u'~' + shown.mid(home.size());
    shown = metrics.elidedText(shown, Qt::ElideMiddle, metrics.averageCharWidth() * 60);
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

// Takes the drags of scheme files over any widget of the window, before a text box takes them
// as text.
class DropFilter : public QObject {
public:
    explicit DropFilter(MainWindow& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &window_) return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedScheme(drop->mimeData());
        if (path.isEmpty()) return false;
        // While another window of the program is open this one takes nothing.
        if (!window_.state().enabled()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (type == QEvent::Drop) {
            window_.activateWindow();
            openScheme(window_, path);
        }
        return true;
    }

private:
    MainWindow& window_;
};

void fillRecent(MainWindow& window, QMenu* recent) {
    recent->clear();
    const QStringList schemes = recentSchemes();
    for (int i = 0; i < schemes.size(); ++i) {
        const QString path = schemes.at(i);
        QAction* action = recent->addAction(menuText(i + 1, path, recent->fontMetrics()));
        action->setToolTip(look::plainToolTip(path));
        action->setData(path);
        QObject::connect(action, &QAction::triggered, &window, [&window, path] {
            const QString error = openRecent(window.state(), path);
            if (!error.isEmpty()) explain(window, error);
        });
    }
    recent->setEnabled(!schemes.isEmpty());
}

} // namespace

QString droppedScheme(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).suffix().compare(u"met", Qt::CaseInsensitive) == 0) return path;
    }
    return {};
}

bool openScheme(MainWindow& window, const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    const Result<> opened = window.state().openScheme(file);
    if (opened) return true;
    explain(window, opened.reason(), file);
    return false;
}

void integrate(MainWindow& window) {
    remember(window.state());

    window.setAcceptDrops(true);
    qApp->installEventFilter(new DropFilter(window));

    if (QMenu* file = window.menu(QStringLiteral("f"))) {
        file->addSeparator()->setObjectName(QStringLiteral("recentSeparator"));
        QMenu* recent = file->addMenu(QStringLiteral("Последние схемы"));
        recent->setObjectName(recentMenuName);
        recent->setFont(file->font());
        recent->setToolTipsVisible(true);
        // Filled each time "Файл" opens, which always comes first: nothing is read at start-up.
        QObject::connect(file, &QMenu::aboutToShow, recent,
                         [&window, recent] { fillRecent(window, recent); });
    }
}

void openAfterSplash(MainWindow& window, const QString& path) {
    FrmMain& state = window.state();
    QPointer<MainWindow> guard(&window);
    auto open = [guard, path] {
        // After the event that closed the splash, so the message box comes over the main window.
        QTimer::singleShot(0, guard, [guard, path] {
            if (guard && guard->state().loaded()) openScheme(*guard, path);
        });
    };
    // The splash is over once it is not loaded and the timer that opens it has stopped.
    auto splashOver = [](const FrmMain& s) { return !s.frmstart() && !s.tim.running(); };
    if (splashOver(state)) {
        open();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(&window, &MainWindow::subFormChanged, &window,
                         [&state, splashOver, open, connection](const Form*, bool loaded) {
                             if (loaded || !splashOver(state)) return;
                             QObject::disconnect(*connection);
                             open();
                         });
}

} // namespace tablion::desktop
