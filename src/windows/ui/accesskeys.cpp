#include "windows/ui/accesskeys.h"

#include "windows/ui/look.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

#include <set>
#include <vector>

namespace tablion::accessKeys {

namespace {

const char* const keyProperty = "tablionAccessKey";

// The access key of each caption of the program's menus, marked by the "&" before it. A caption
// not here takes the first free letter of its words.
const char16_t* const captions[] = {
    // The bar.
    u"&Файл",
    u"&Правка",
    u"&Дополнительно",
    u"&Очистить",
    u"О п&рограмме...",
    // "Файл".
    u"&Открыть схему",
    u"&Сохранить схему",
    u"&Печать…",
    u"Экспорт в &PDF…",
    u"Экспорт в &таблицу (CSV)…",
    u"Экспорт в &календарь (iCalendar)…",
    u"Экспорт в &Excel (XLSX)…",
    u"&Выход",
    u"Пос&ледние схемы",
    // "Правка".
    u"&Отменить",
    u"&Повторить",
    // "Дополнительно".
    u"Выделить &табы на пике",
    u"Выделить:  &понедельники",
    u"&вторники",
    u"&среды",
    u"&четверги",
    u"п&ятницы",
    u"с&убботы",
    u"вос&кресения",
    u"&Отменить все выделения",
    u"&Дата начала курса…",
    u"Ко&нструктор схемы…",
    u"&Запас таблеток…",
    // "Очистить".
    u"&Недели",
    u"&Все",
};

// The Latin letter on the key of each Cyrillic letter (the Russian layout over the US one), so
// that a letter is found whichever of the two layouts is on.
const char16_t cyrillic[] = u"йцукенгшщзхъфывапролджэячсмитьбюё";
const char16_t latin[] = u"qwertyuiop[]asdfghjkl;'zxcvbnm,.`";

// The key a character is typed with: the same for a Cyrillic letter and the Latin one on its key.
QChar keyOf(QChar c) {
    c = c.toLower();
    for (int i = 0; cyrillic[i]; ++i)
        if (c == QChar(cyrillic[i])) return QChar(latin[i]);
    return c;
}

QChar cyrillicOf(QChar latinKey) {
    for (int i = 0; latin[i]; ++i)
        if (latinKey == QChar(latin[i])) return QChar(cyrillic[i]);
    return {};
}

// A text that Qt itself gives an access key to ("&1 ..."): a single "&" before a character.
bool hasOwnMnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return true;
        ++i;
    }
    return false;
}

// The caption an item is known by: what precedes a tab.
QString captionOf(const QAction* action) {
    QString text = action->text();
    if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) text.truncate(tab);
    return text;
}

// The position of the key of an item's text, whose keys taken by the items before it are given.
// The table knows a caption without the spaces that indent the weekdays under "Выделить:".
int chosen(const QString& text, const std::set<QChar>& taken) {
    // The table without its marks, and where each mark was: made once, as every change to a menu
    // assigns the keys of all its items again.
    struct Listed {
        QString caption;
        qsizetype at;
    };
    static const std::vector<Listed> listed = [] {
        std::vector<Listed> all;
        for (const char16_t* entry : captions) {
            QString caption = QString::fromUtf16(entry);
            const qsizetype at = caption.indexOf(u'&');
            caption.remove(at, 1);
            all.push_back({caption, at});
        }
        return all;
    }();
    const QString caption = text.trimmed();
    const qsizetype indent = text.indexOf(caption);
    for (const Listed& entry : listed) {
        if (caption != entry.caption) continue;
        if (!taken.count(keyOf(caption[entry.at]))) return int(indent + entry.at);
        break;
    }
    // The first letters of the words, then any letter or digit.
    for (const bool wordStartsOnly : {true, false})
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!text[i].isLetterOrNumber()) continue;
            if (wordStartsOnly && i > 0 && text[i - 1].isLetterOrNumber()) continue;
            if (!taken.count(keyOf(text[i]))) return int(i);
        }
    return -1;
}

class AccessKeyStyle;

// What the keyboard is doing in the menus, for all of the program's menu bars.
struct Keyboard {
    bool altHeld = false;
    bool inMenus = false; // the menus were reached by the keyboard
    std::vector<QPointer<QMenuBar>> bars;
    AccessKeyStyle* style = nullptr;
};
Keyboard& keyboard() {
    static Keyboard k;
    return k;
}

void repaintMenus() {
    for (const QPointer<QMenuBar>& bar : keyboard().bars) {
        if (!bar) continue;
        bar->update();
        for (QMenu* menu : bar->findChildren<QMenu*>())
            if (menu->isVisible()) menu->update();
    }
}

void setKeyboard(bool altHeld, bool inMenus) {
    Keyboard& k = keyboard();
    if (k.altHeld == altHeld && k.inMenus == inMenus) return;
    const bool before = shown();
    k.altHeld = altHeld;
    k.inMenus = inMenus;
    if (shown() != before) repaintMenus();
}

// The Fusion style with the access keys drawn as Qt draws a "&": underlined only while shown().
class AccessKeyStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_UnderlineShortcut) return shown();
        // Alt pressed and released alone takes the keyboard to the menu bar.
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && widget && shown() && (element == CE_MenuItem || element == CE_MenuBarItem)) {
            const qsizetype tab = item->text.indexOf(u'\t');
            const QString caption = tab >= 0 ? item->text.left(tab) : item->text;
            for (const QAction* action : widget->actions()) {
                if (action->text() != caption || position(action) < 0) continue;
                QStyleOptionMenuItem marking(*item);
                marking.text = marked(action) + (tab >= 0 ? item->text.mid(tab) : QString());
                QProxyStyle::drawControl(element, &marking, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

QAction* actionFor(const QWidget* container, const QString& typed) {
    if (typed.size() != 1 || !typed[0].isPrint()) return nullptr;
    const QChar key = keyOf(typed[0]);
    for (QAction* action : container->actions()) {
        const int at = position(action);
        if (at >= 0 && keyOf(action->text()[at]) == key && action->isVisible() &&
            action->isEnabled())
            return action;
    }
    return nullptr;
}

// Opens a menu of the bar as its access key does, its first item chosen.
void openFromBar(QMenuBar* bar, QAction* action) {
    setKeyboard(keyboard().altHeld, true);
    if (!action->menu()) {
        action->trigger();
        return;
    }
    bar->setActiveAction(action);
    // The arrow key chooses the first item that can run, without opening it if it is a menu.
    QMenu* menu = action->menu();
    if (menu->isVisible() && !menu->activeAction()) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &down);
    }
}

// Watches the bar and its menus: gives the items added or changed their keys, and runs an item
// whose letter is typed.
class Watcher : public QObject {
public:
    explicit Watcher(QMenuBar* bar) : QObject(bar), bar_(bar) {
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
        connect(f10, &QShortcut::activated, this, [this] {
            for (QAction* action : bar_->actions())
                if (action->menu() && action->isVisible() && action->isEnabled()) {
                    openFromBar(bar_, action);
                    return;
                }
        });
        watch(bar);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* container = qobject_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::ActionAdded:
            if (QMenu* menu = static_cast<QActionEvent*>(event)->action()->menu()) watch(menu);
            Q_FALLTHROUGH();
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
            // Sent once the change has been made.
            assign(container);
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) break;
            // A letter typed in an open menu, or in the bar the keyboard has been taken to.
            if (watched == bar_ && !bar_->hasFocus()) break;
            if (QAction* action = actionFor(container, key->text())) {
                if (watched == bar_) {
                    openFromBar(bar_, action);
                } else {
                    auto* menu = static_cast<QMenu*>(container);
                    setKeyboard(keyboard().altHeld, true);
                    menu->setActiveAction(action);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QCoreApplication::sendEvent(menu, &enter);
                }
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void watch(QWidget* container) {
        container->installEventFilter(this);
        container->setStyle(keyboard().style);
        // A menu is a window of its own: it keeps the colours of the window its bar is in.
        if (container != bar_) look::keepDesignColours(container);
        assign(container);
        for (QAction* action : container->actions())
            if (QMenu* menu = action->menu()) watch(menu);
    }

    // Every item of the container gets a key no other item there has, in their order.
    void assign(QWidget* container) {
        const QList<QAction*> actions = container->actions();
        std::set<QChar> taken;
        for (QAction* action : actions)
            if (hasOwnMnemonic(action->text()))
                taken.insert(
                    keyOf(QChar(char16_t(QKeySequence::mnemonic(action->text())[0].key()))));
        for (QAction* action : actions) {
            int at = -1;
            if (!action->isSeparator() && !hasOwnMnemonic(action->text())) {
                at = chosen(captionOf(action), taken);
                if (at >= 0) taken.insert(keyOf(action->text()[at]));
            }
            if (action->property(keyProperty).toInt() != at + 1)
                action->setProperty(keyProperty, at + 1);
        }
        if (container == bar_) makeBarShortcuts();
    }

    // Alt and a menu's letter opens it from anywhere in the window, on either layout.
    void makeBarShortcuts() {
        std::vector<std::pair<QAction*, QChar>> keys;
        for (QAction* action : bar_->actions())
            if (const int at = position(action); at >= 0)
                keys.emplace_back(action, keyOf(action->text()[at]));
        if (keys == barKeys_) return;
        barKeys_ = keys;
        // A shortcut may be running the very command that changed the bar: it goes afterwards.
        for (QShortcut* old : shortcuts_) {
            old->setEnabled(false);
            old->deleteLater();
        }
        shortcuts_.clear();
        for (const auto& [action, key] : keys) {
            std::vector<QChar> typed{key};
            if (const QChar other = cyrillicOf(key); !other.isNull()) typed.push_back(other);
            for (const QChar c : typed) {
                const int code = c.toUpper().unicode();
                auto* shortcut = new QShortcut(QKeySequence(int(Qt::ALT) | code), bar_->window());
                connect(shortcut, &QShortcut::activated, this,
                        [this, guard = QPointer<QAction>(action)] {
                            if (guard && guard->isVisible() && guard->isEnabled())
                                openFromBar(bar_, guard);
                        });
                shortcuts_.push_back(shortcut);
            }
        }
    }

    QMenuBar* bar_;
    std::vector<QShortcut*> shortcuts_;
    std::vector<std::pair<QAction*, QChar>> barKeys_; // what the shortcuts are made for
};

// Follows Alt and the mouse in every window, for the underlines.
class AltFollower : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Alt)
                setKeyboard(event->type() == QEvent::KeyPress,
                            event->type() == QEvent::KeyPress || keyboard().inMenus);
            break;
        }
        case QEvent::MouseButtonPress:
            setKeyboard(false, false);
            break;
        case QEvent::ApplicationDeactivate:
            setKeyboard(false, keyboard().inMenus);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

int position(const QAction* action) {
    return action->property(keyProperty).toInt() - 1;
}

QString marked(const QAction* action) {
    const QString text = action->text();
    const int at = position(action);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == at) out += u'&';
        out += text[i];
        if (text[i] == u'&') out += u'&';
    }
    return out;
}

bool shown() {
    const Keyboard& k = keyboard();
    if (k.altHeld) return true;
    if (!k.inMenus) return false;
    if (QApplication::activePopupWidget()) return true;
    for (const QPointer<QMenuBar>& bar : k.bars)
        if (bar && (bar->activeAction() || bar->hasFocus())) return true;
    return false;
}

void install(QMenuBar* bar) {
    Keyboard& k = keyboard();
    if (!k.style) {
        k.style = new AccessKeyStyle;
        k.style->setParent(qApp);
        qApp->installEventFilter(new AltFollower(qApp));
    }
    std::erase_if(k.bars, [](const QPointer<QMenuBar>& b) { return b.isNull(); });
    k.bars.emplace_back(bar);
    new Watcher(bar);
}

} // namespace tablion::accessKeys
