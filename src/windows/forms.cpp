// The main window's timer, the splash and about windows, and "Выход".
#include "windows/forms.h"

#include "plan/frmmain.h"

namespace tablion {

// ---- Main window ----

void ex_Click(FrmMain& main) {
    // An unset mayEnd counts as consent: the first operand stops the test before the empty
    // callback is called. Unlike userClose, this path does not ask whether main is enabled.
    if (main.mayEnd && !main.mayEnd()) return;
    main.unload();
}

bool userClose(FrmMain& main) {
    // The splash only shows a picture: it never holds the program back.
    unloadFrmStart(main);
    // Tested only after the splash is unloaded, because a loaded splash keeps main disabled and
    // would make this refuse the close. A disabled main returns before mayEnd is called, so the
    // question about an unsaved plan is not put while the about window is open. On false the
    // splash is already gone.
    if (!main.enabled() || (main.mayEnd && !main.mayEnd())) return false;
    main.unload();
    return true;
}

void tim_Timer(FrmMain& main) {
    main.tim.tag = main.num(main.startTicks() + 1);
    // Equality rather than >= opens the splash once: tim goes on counting 3, 4 and so on while the
    // splash is up, until the splash's unloading stops it.
    if (main.startTicks() == 2) loadFrmStart(main);
}

void abo_Click(FrmMain& main) {
    loadFrmAbout(main);
}

// ---- Loading the splash and about windows ----

FrmStart* frmstartOf(const FrmMain& main) {
    // The cast holds only while addSplashAndAbout registers a FrmStart under this same name; a
    // null result stays null.
    return static_cast<FrmStart*>(main.window(QStringLiteral("frmstart")));
}
FrmAbout* frmaboutOf(const FrmMain& main) {
    return static_cast<FrmAbout*>(main.window(QStringLiteral("frmabout")));
}
bool isFrmStart(const FrmMain& main, const Form& form) {
    return main.isWindow(QStringLiteral("frmstart"), form);
}
void loadFrmStart(FrmMain& main) {
    main.loadWindow(QStringLiteral("frmstart"));
}
void unloadFrmStart(FrmMain& main) {
    main.unloadWindow(QStringLiteral("frmstart"));
}
void loadFrmAbout(FrmMain& main) {
    main.loadWindow(QStringLiteral("frmabout"));
}
void unloadFrmAbout(FrmMain& main) {
    main.unloadWindow(QStringLiteral("frmabout"));
}

void addSplashAndAbout(FrmMain& main) {
    main.addWindow(QStringLiteral("frmstart"), [&main] { return std::make_unique<FrmStart>(main); });
    main.addWindow(QStringLiteral("frmabout"), [&main] { return std::make_unique<FrmAbout>(main); });
    // The splash's timer beside frmmain's own tags ("1" while the splash is not loaded).
    main.addDumpKeys([&main](QJsonObject& o) {
        // toObject gives a copy, so main's own tags are kept, tm is added and the whole object is
        // written back.
        QJsonObject tags = o["tag"].toObject();
        const FrmStart* start = frmstartOf(main);
        tags["tm"] = start ? start->tm.tag : QStringLiteral("1");
        o["tag"] = tags;
    });
}

// ---- Splash ----

FrmStart::FrmStart(FrmMain& main) : SubForm(main, "frmstart"), main_(main) {
    tm.tag = "1";
    img0.accessibleName = QStringLiteral("Заставка программы");
    img0.onClick = [this] { unload(); };
    tm.onTimer = [this] { tm_Timer(); };
}

double FrmStart::ticks() const { return main_.numOf(tm.tag); }

void FrmStart::tm_Timer() {
    tm.tag = main_.num(ticks() + 1);
    // The tag starts at 1, so the 19th elapse makes it 20 and closes the splash.
    if (ticks() == 20)
        unload();
}

void FrmStart::unloading() {
    tm.setRunning(false);
    main_.tim.setRunning(false);
}

// ---- About ----

const QString FrmAbout::aboutText = QStringLiteral(
    "Программа Таблион создана пауэрлифтером для пауэрлифтеров. Программа представляет собой "
    "универсальный планировщик, предназначенный для калькуляции затрат на проведения курса "
    "приема лекарственных средств восстановительно-стимулирующего характера (в таблетках). В "
    "программе рассмотрены известные принципы построения схем приема. Автор программы не несет "
    "ответственность за последствия приема запрещенных лекарственных средств, согласно "
    "предложенным схемным решениям....                       22 июня 2004года.");

FrmAbout::FrmAbout(FrmMain& main) : SubForm(main, "frmabout"), main_(main) {
    setCaption("О программе - Таблион (версия 1.0)");
    txabout.readOnly = true;
    Img.accessibleName = QStringLiteral("Картинка о программе");
    txabout.accessibleName = QStringLiteral("Текст о программе");
    Img.onClick = [this] { unload(); };
    // A click on the form itself enables main before unloading, a step the picture's click leaves
    // out. Escape in AboutWindow takes this path too.
    onClick = [this] {
        main_.setEnabled(true);
        unload();
    };
}

void FrmAbout::loading() { txabout.setText(aboutText); }

QJsonObject FrmAbout::dump() const {
    return QJsonObject{{"loaded", loaded()}, {"text", txabout.text()}};
}

} // namespace tablion
