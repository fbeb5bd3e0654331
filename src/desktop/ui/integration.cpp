#include "desktop/ui/integration.h"

#include "desktop/recent.h"
#include "files/filescheme.h"
#include "files/names.h"
#include "windows/forms.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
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
    if (!path.isEmpty()) box->setInformativeText(files::shown(QDir::toNativeSeparators(path)));
    // The reason and the path hold names from disk: they show as typed, never as markup.
    box->setTextFormat(Qt::PlainText);
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box->setObjectName(QStringLiteral("openFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// The lines an open skipped, in one message: the box shown for the first takes the others, up
// to a screenful, then counts the rest.
void tellSkipped(MainWindow& window, const QString& message) {
    constexpr int shownLines = 12;
    QMessageBox* box = nullptr;
    for (QMessageBox* shown : window.findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly))
        if (shown->property("linesSkipped").toBool() && shown->isVisible()) box = shown;
    if (!box) {
        explain(window, QStringLiteral("Схема открыта. ") + message);
        const QList<QMessageBox*> shown =
            window.findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly);
        if (!shown.isEmpty()) shown.last()->setProperty("linesSkipped", true);
        return;
    }
    const int told = box->property("told").toInt() + 1;
    box->setProperty("told", told);
    QStringList lines = box->text().split(u'\n');
    if (told < shownLines) {
        lines << message;
    } else {
        if (told > shownLines) lines.removeLast();
        lines << QStringLiteral("Ещё пропущено строк: %1.").arg(told - shownLines + 1);
    }
    box->setText(lines.join(u'\n'));
}

// A path as the menu shows it: the home folder as "~", a long one cut in the middle (the whole
// path is the item's tooltip), and "&" doubled so it shows as itself.
QString menuText(int number, const QString& path, const QFontMetrics& metrics) {
    QString shown = files::letters(QDir::toNativeSeparators(path));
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
        action->setToolTip(look::plainToolTip(files::letters(path)));
        action->setData(path);
        QObject::connect(action, &QAction::triggered, &window, [&window, path] {
            const QString error = openRecent(window.state(), path);
            if (!error.isEmpty()) explain(window, error);
        });
    }
    recent->setEnabled(!schemes.isEmpty());
}

} // namespace

namespace {

// The local paths of a list of addresses as its bytes spell them: the percent signs of a name
// from an old disk's code page are not UTF-8, and the parsed addresses would lose them.
QStringList localPaths(const QByteArray& list) {
    QStringList paths;
    for (QByteArray line : list.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (!url.isLocalFile()) continue;
        // "file:" and the host, if any, then the path.
        qsizetype path = line.indexOf(':') + 1;
        if (line.mid(path, 2) == "//") path = line.indexOf('/', path + 2);
        if (path <= 0) continue;
        // A "?" or "#" as itself ends the path; in a name they come as "%3F" and "%23".
        QByteArray encoded = line.mid(path);
        for (const char end : {'?', '#'})
            if (const qsizetype at = encoded.indexOf(end); at >= 0) encoded.truncate(at);
        paths << files::nameOf(QByteArray::fromPercentEncoding(encoded));
    }
    return paths;
}

} // namespace

QString droppedScheme(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QString& path : localPaths(data->data(QStringLiteral("text/uri-list"))))
        if (path.endsWith(QLatin1String(".met"), Qt::CaseInsensitive)) return path;
    return {};
}

bool openScheme(MainWindow& window, const QString& path) {
    const QString file = files::absolute(path);
    const Result<> opened = openScheme(window.state(), file);
    if (opened) return true;
    explain(window, opened.reason(), file);
    return false;
}

std::unique_ptr<QObject> integrate(MainWindow& window) {
    remember(window.state());
    schemeFiles(window.state()).onStartSkipped = [&window](const QString& reason) {
        explain(window, QStringLiteral("Схема открыта без даты начала курса: ") + reason);
    };
    schemeFiles(window.state()).onLineSkipped = [&window](const QString& message) {
        tellSkipped(window, message);
    };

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
    return nullptr;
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
    auto splashOver = [](const FrmMain& s) { return !frmstartOf(s) && !s.tim.running(); };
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
