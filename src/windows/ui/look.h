// Measures, colours, fonts and pictures shared by the program's windows.
//
// Places and sizes are designed in twips, 15 of them to a device-independent pixel. Colours are
// 0x00BBGGRR values or 0x800000nn system colours; systemRole is the one place that says which
// palette role stands for which system colour. Fonts are PT Sans, unhinted, at pixel sizes that
// match the designed point sizes at 96 dots per inch, so the text grows with the fixed layout when
// the window is scaled.
#pragma once

#include "controls/controls.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QRect>

#include <optional>

class QWidget;

namespace tablion::look {

inline constexpr int twipsPerPixel = 15;

int px(int twips);
QRect twipRect(int left, int top, int width, int height);
QPoint twipPoint(int x, int y);

// The palette role that shows system colour 0x800000nn; nullopt for an explicit colour.
std::optional<QPalette::ColorRole> systemRole(Colour colour);
QColor toQColor(Colour colour, const QPalette& palette);
QColor toQColor(Colour colour); // against the design's palette

// The window's face: "PT Sans", falling back to any sans-serif face.
QFont font(double points, bool bold);
// The same size and weight in the narrow face, "PT Sans Narrow", for a number that is too wide
// for its box.
QFont narrowFont(const QFont& font);

// A text for a button's caption that shows every "&" as itself, not as a shortcut mark: for
// captions that show a name from disk or from the user.
QString withoutMnemonic(const QString& text);
// A tooltip that shows the text as it is: a tooltip that looks like markup is rendered as rich
// text, so a name from disk holding "<" or "&" is escaped first; any other text stays as it is.
QString plainToolTip(const QString& text);

// The design's own colours: the light palette of the Fusion style, against which the windows
// were drawn. The system colours of the design (systemRole) are read from it.
const QPalette& designPalette();
// Keeps a window of the program, and every widget in it, in the design's colours whatever the
// application's palette: a dark desktop theme leaves the program's windows as they were drawn
// (Qt's own dialogs, tooltips and the like follow the theme).
void keepDesignColours(QWidget* window);

// Background (filled) and text colour of a widget.
void setBackground(QWidget* widget, Colour colour);
void setTextColour(QWidget* widget, Colour colour);

// A picture from the resources at its designed size; the "@2x" file is taken on screens that
// scale by more than one when there is one. A null pixmap when there is no such picture. It is
// kept by no cache: it is freed with the last pixmap that holds it.
QPixmap picture(const QString& path, qreal devicePixelRatio);
// Decodes a picture ahead of the window that shows it: the next picture() of the same path and
// ratio hands it over instead of decoding it then. One picture is held so at a time.
void preparePicture(const QString& path, qreal devicePixelRatio);
// Whether that picture has been decoded ahead and not handed over yet.
bool pictureReady(const QString& path);

// The program's icon, decoded once, when a picture of it is first asked for.
QIcon icon();

// Application-wide settings, made once after the QApplication exists: the Fusion style, against
// whose metrics the fixed layout is measured, the window's face as the application's font, and
// the id of the desktop entry (dist/io.github.tablion.Tablion.desktop).
void setUpApplication();
inline const QString desktopEntryId = QStringLiteral("io.github.tablion.Tablion");
// The application's name: the folder of its settings, and on X11 the class of its windows
// (WM_CLASS), by which task bars there match them to the desktop entry's StartupWMClass.
inline const QString applicationName = QStringLiteral("tablion");
// Puts Qt's own texts (context menus) into Russian; setUpApplication does it.
void translateQtTexts();

inline const QString splashPicture = QStringLiteral(":/windows/images/splash.jpg");
inline const QString aboutPicture = QStringLiteral(":/windows/images/about.jpg");
inline const QString iconPicture = QStringLiteral(":/windows/images/tablion.png");

// Centres a window on the screen of another (or on the primary screen).
void centreOnScreen(QWidget* window, const QWidget* near);
// Keeps a window of its own above the main window without making it a child, so that disabling
// the main window leaves it alone, and centres it.
void placeOver(QWidget* window, QWidget* mainWindow);

} // namespace tablion::look
