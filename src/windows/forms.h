// The splash window frmstart and the about window frmabout, headless.
//
// FrmMain loads them (loadFrmStart, loadFrmAbout) and keeps them; each disables the main window
// while it is loaded and enables it again when it unloads. The widgets of windows/ui show them.
#pragma once

#include "plan/controls.h"

namespace tablion {

class FrmMain;

class FrmStart : public Form {
public:
    explicit FrmStart(FrmMain& main);
    void load();
    void unload();

    Picture img0{*this, "img0", false}; // the splash picture; a click closes the window
    Timer tm{*this, "tm", 500};         // closes the window; tag: tick counter

private:
    void tm_Timer();
    FrmMain& main_;
};

class FrmAbout : public Form {
public:
    explicit FrmAbout(FrmMain& main);
    void load();
    void unload();

    Picture Img{*this, "Img", false};        // the about picture
    TextBox txabout{*this, "txabout", 0};   // read-only, several lines

    QJsonObject dump() const override;

    static const QString aboutText;

private:
    FrmMain& main_;
};

} // namespace tablion
