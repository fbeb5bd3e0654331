// The main window's timer, the splash and about windows, and "Выход".
#include "windows/forms.h"

#include "plan/frmmain.h"

namespace tablion {

// ---- Main window ----

void FrmMain::ex_Click() { unload(); }

bool FrmMain::userClose() {
    // The splash only shows a picture: it never holds the program back.
    unloadFrmStart();
    if (!enabled())
        return false;
    unload();
    return true;
}

void FrmMain::tim_Timer() {
    tim.tag = num(numOf(tim.tag) + 1);
    if (numOf(tim.tag) == 2)
        loadFrmStart();
}

void FrmMain::abo_Click() { loadFrmAbout(); }

// ---- Splash ----

FrmStart::FrmStart(FrmMain& main) : Form("frmstart"), main_(main) {
    tm.tag = "1";
    img0.accessibleName = QStringLiteral("Заставка программы");
    img0.onClick = [this] { unload(); };
    tm.onTimer = [this] { tm_Timer(); };
}

void FrmStart::load() {
    setLoaded(true);
    main_.setEnabled(false);
    if (main_.observer())
        main_.observer()->formChanged(*this, Prop::Loaded);
}

void FrmStart::tm_Timer() {
    tm.tag = main_.num(main_.numOf(tm.tag) + 1);
    if (main_.numOf(tm.tag) == 20)
        unload();
}

void FrmStart::unload() {
    if (!loaded())
        return;
    setLoaded(false);
    tm.setRunning(false);
    main_.setEnabled(true);
    main_.tim.setRunning(false);
    if (main_.observer())
        main_.observer()->formChanged(*this, Prop::Loaded);
}

// ---- About ----

const QString FrmAbout::aboutText = QStringLiteral(
    "Программа Таблион создана пауэрлифтером для пауэрлифтеров. Программа представляет собой "
    "универсальный планировщик, предназначенный для калькуляции затрат на проведения курса "
    "приема лекарственных средств восстановительно-стимулирующего характера (в таблетках). В "
    "программе рассмотрены известные принципы построения схем приема. Автор программы не несет "
    "ответственность за последствия приема запрещенных лекарственных средств, согласно "
    "предложенным схемным решениям....                       22 июня 2004года.");

FrmAbout::FrmAbout(FrmMain& main) : Form("frmabout"), main_(main) {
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

void FrmAbout::load() {
    setLoaded(true);
    main_.setEnabled(false);
    txabout.setText(aboutText);
    if (main_.observer())
        main_.observer()->formChanged(*this, Prop::Loaded);
}

void FrmAbout::unload() {
    if (!loaded())
        return;
    setLoaded(false);
    main_.setEnabled(true);
    if (main_.observer())
        main_.observer()->formChanged(*this, Prop::Loaded);
}

QJsonObject FrmAbout::dump() const {
    return QJsonObject{{"loaded", loaded()}, {"text", txabout.text()}};
}

} // namespace tablion
