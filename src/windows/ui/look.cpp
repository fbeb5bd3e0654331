#include "windows/ui/look.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QLibraryInfo>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace tablion::look {

int px(int twips) {
    return int(std::lround(double(twips) / twipsPerPixel));
}

QRect twipRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

QPoint twipPoint(int x, int y) {
    return QPoint(px(x), px(y));
}

std::optional<QPalette::ColorRole> systemRole(Colour colour) {
    if (!(colour & 0x80000000u)) return std::nullopt;
    switch (colour & 0xFFu) {
    case 0x03: // inactive caption
        return QPalette::Mid;
    case 0x05: // window background: the inside of text boxes
        return QPalette::Base;
    case 0x08: // window text
        return QPalette::Text;
    case 0x0A: // active border: the grey face of the window and most labels
        return QPalette::Window;
    case 0x0F: // button face
        return QPalette::Button;
    case 0x10: // button shadow
        return QPalette::Dark;
    case 0x12: // button text
        return QPalette::ButtonText;
    default:
        return QPalette::WindowText;
    }
}

QColor toQColor(Colour colour, const QPalette& palette) {
    if (const auto role = systemRole(colour)) return palette.color(*role);
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QColor toQColor(Colour colour) {
    return toQColor(colour, designPalette());
}

const QPalette& designPalette() {
    static const QPalette palette = [] {
        QPalette fusion;
        if (const std::unique_ptr<QStyle> style{QStyleFactory::create(QStringLiteral("Fusion"))})
            fusion = style->standardPalette();
        // Every role of every group is set, so that none is taken from the application's.
        QPalette all;
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                all.setBrush(group, QPalette::ColorRole(role),
                             fusion.brush(group, QPalette::ColorRole(role)));
        return all;
    }();
    return palette;
}

void keepDesignColours(QWidget* window) {
    if (window->palette() == designPalette() && window->testAttribute(Qt::WA_SetPalette)) return;
    window->setPalette(designPalette());
}

QFont font(double points, bool bold) {
    QFont f(QStringLiteral("PT Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    f.setBold(bold);
    // Unhinted glyphs keep the face's own shapes and advances, so a caption fills its fixed box
    // alike at every scale; and with no hinting to work out for each glyph of six sizes, the
    // window's first picture is ready sooner.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString withoutMnemonic(const QString& text) {
    QString s = text;
    return s.replace(u'&', QLatin1String("&&"));
}

QString plainToolTip(const QString& text) {
    if (!text.contains(u'<') && !text.contains(u'&')) return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QFont narrowFont(const QFont& font) {
    QFont f(font);
    f.setFamily(QStringLiteral("PT Sans Narrow"));
    return f;
}

void setBackground(QWidget* widget, Colour colour) {
    // Buttons fill their background with the Button role, labels and frames with Window: every
    // widget given a background here fills with Window, so that one role is the background.
    widget->setBackgroundRole(QPalette::Window);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, toQColor(colour));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, Colour colour) {
    QPalette p = widget->palette();
    const QColor c = toQColor(colour);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    widget->setPalette(p);
}

namespace {

// Decoded from the file straight into a pixmap of its own, past QPixmapCache, which would keep
// it after the window that showed it is gone.
QPixmap decode(const QString& path) {
    return QPixmap::fromImage(QImage(path));
}

QPixmap decodePicture(const QString& path, qreal devicePixelRatio) {
    if (devicePixelRatio > 1.0) {
        const qsizetype dot = path.lastIndexOf(u'.');
        const QString large = path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
        if (QFile::exists(large)) {
            QPixmap pixmap = decode(large);
            if (!pixmap.isNull()) {
                pixmap.setDevicePixelRatio(2.0);
                return pixmap;
            }
        }
    }
    return decode(path);
}

struct Prepared {
    QString path;
    qreal devicePixelRatio = 0;
    QPixmap pixmap;
};
Prepared& prepared() {
    static Prepared one;
    return one;
}

} // namespace

QPixmap picture(const QString& path, qreal devicePixelRatio) {
    Prepared& ready = prepared();
    if (ready.path == path) {
        // Handed over once, or dropped when asked for another screen's.
        Prepared taken = std::exchange(ready, Prepared());
        if (taken.devicePixelRatio == devicePixelRatio) return std::move(taken.pixmap);
    }
    return decodePicture(path, devicePixelRatio);
}

void preparePicture(const QString& path, qreal devicePixelRatio) {
    Prepared& ready = prepared();
    if (ready.path == path && ready.devicePixelRatio == devicePixelRatio) return;
    ready = {path, devicePixelRatio, decodePicture(path, devicePixelRatio)};
}

bool pictureReady(const QString& path) {
    return prepared().path == path;
}

namespace {

// An icon read from its file when a picture of it is first asked for, and kept from then on. A
// window's icon is drawn only where the platform shows it (on X11 the window's _NET_WM_ICON,
// when the window is mapped); offscreen nothing asks for it, and the 256 × 256 picture is never
// decoded.
class DeferredIcon : public QIconEngine {
public:
    explicit DeferredIcon(const QString& path) : path_(path) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        read().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return read().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return read().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return read().pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return read().availableSizes(mode, state);
    }
    // Null as the file's icon would be, without reading it.
    bool isNull() override { return read_ ? read_->isNull() : !QFile::exists(path_); }
    QString key() const override { return QStringLiteral("tablion-deferred"); }
    QIconEngine* clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon& read() {
        if (!read_) read_.emplace(path_);
        return *read_;
    }

    QString path_;
    std::optional<QIcon> read_;
};

} // namespace

QIcon icon() {
    static const QIcon programIcon(new DeferredIcon(iconPicture));
    return programIcon;
}

void setUpApplication() {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    // Every window, menu and tooltip speaks in the program's face; no other face is loaded.
    QApplication::setFont(font(9.75, false));
    translateQtTexts();
    // Task bars match the windows to the desktop entry by this id (the X11 WM_CLASS, the
    // Wayland app id).
    QGuiApplication::setDesktopFileName(desktopEntryId);
}

void translateQtTexts() {
    // The texts Qt shows itself (the context menus of the text boxes and scroll bars) speak
    // Russian like the rest of the program, whatever the desktop's language.
    static QTranslator* russian = nullptr;
    if (russian)
        return;
    russian = new QTranslator(qApp);
    if (russian->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(russian);
}

void centreOnScreen(QWidget* window, const QWidget* near) {
    QScreen* screen = near ? near->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void placeOver(QWidget* window, QWidget* mainWindow) {
    if (mainWindow && mainWindow->windowHandle()) {
        window->winId();
        window->windowHandle()->setTransientParent(mainWindow->windowHandle());
    }
    centreOnScreen(window, mainWindow);
}

} // namespace tablion::look
