// The main window's timer, the splash and about windows, and "Выход".
#include "windows/forms.h"

#include "plan/frmmain.h"

namespace tablion {

// ---- Main window ----

void FrmMain::ex_Click() {
    if (mayEnd && !mayEnd())
        return;
    unload();
}

bool FrmMain::userClose() {
    // The splash only shows a picture: it never holds the program back.
    unloadFrmStart();
    if (!enabled() || (mayEnd && !mayEnd()))
        return false;
    unload();
    return true;
}

void FrmMain::tim_Timer() {
    tim.tag = num(startTicks() + 1);
    if (startTicks() == 2)
        loadFrmStart();
}

void FrmMain::abo_Click() { loadFrmAbout(); }

// ---- Loading the splash and about windows ----

FrmStart* FrmMain::frmstart() const {
    return static_cast<FrmStart*>(window(QStringLiteral("frmstart")));
}
FrmAbout* FrmMain::frmabout() const {
    return static_cast<FrmAbout*>(window(QStringLiteral("frmabout")));
}
void FrmMain::loadFrmStart() { loadWindow(QStringLiteral("frmstart")); }
void FrmMain::unloadFrmStart() { unloadWindow(QStringLiteral("frmstart")); }
void FrmMain::loadFrmAbout() { loadWindow(QStringLiteral("frmabout")); }
void FrmMain::unloadFrmAbout() { unloadWindow(QStringLiteral("frmabout")); }

void addSplashAndAbout(FrmMain& main) {
    main.addWindow(QStringLiteral("frmstart"), [&main] { return std::make_unique<FrmStart>(main); });
    main.addWindow(QStringLiteral("frmabout"), [&main] { return std::make_unique<FrmAbout>(main); });
}
QString FrmMain::frmstartTimerTag() const {
    return frmstart() ? frmstart()->tm.tag : QStringLiteral("1");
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
