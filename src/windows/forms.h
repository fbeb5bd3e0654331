// The splash window frmstart and the about window frmabout, headless.
//
// FrmMain loads them (loadFrmStart, loadFrmAbout; defined in forms.cpp) from its windows, where
// addSplashAndAbout registers them; as every SubForm, each disables the main window while it is
// loaded. The widgets of windows/ui show them.
#pragma once

#include "controls/subform.h"

namespace tablion {

class FrmMain;

class FrmStart : public SubForm {
public:
    explicit FrmStart(FrmMain& main);

    Picture img0{*this, "img0", false}; // the splash picture; a click closes the window
    Timer tm{*this, "tm", 500};         // closes the window; tag: tick counter
    // How many times tm has elapsed, counted from 1 (its tag).
    double ticks() const;

private:
    void unloading() override;
    void tm_Timer();
    FrmMain& main_;
};

class FrmAbout : public SubForm {
public:
    explicit FrmAbout(FrmMain& main);

    Picture Img{*this, "Img", false};        // the about picture
    TextBox txabout{*this, "txabout", 0};   // read-only, several lines

    QJsonObject dump() const override;

    static const QString aboutText;

private:
    void loading() override;
    FrmMain& main_;
};

// Registers the splash and the about window with main.
void addSplashAndAbout(FrmMain& main);

} // namespace tablion
