// The splash window frmstart and the about window frmabout, headless.
//
// They are main's windows "frmstart" and "frmabout", which addSplashAndAbout registers and the
// functions below load and find; as every SubForm, each disables the main window while it is
// loaded. Here too are the main window's handlers that open them or end the program (its timer
// tim, "О программе...", "Выход" and its close box), which parts/frmmain.cpp wires. The widgets of
// windows/ui show them.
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

// Registers the splash and the about window with main, and the splash timer's tag with its dump
// (under "tm").
void addSplashAndAbout(FrmMain& main);

// The windows while loaded; nullptr otherwise.
FrmStart* frmstartOf(const FrmMain& main);
FrmAbout* frmaboutOf(const FrmMain& main);
// Whether form is the splash, still loaded or just unloaded.
bool isFrmStart(const FrmMain& main, const Form& form);
void loadFrmStart(FrmMain& main);
void unloadFrmStart(FrmMain& main);
void loadFrmAbout(FrmMain& main);
void unloadFrmAbout(FrmMain& main);

// ---- The main window's handlers ----
// tim: at its second tick the splash opens.
void tim_Timer(FrmMain& main);
// "О программе...".
void abo_Click(FrmMain& main);
// "Выход": the program ends unless main.mayEnd says no.
void ex_Click(FrmMain& main);
// A system close of the main window (its close box, the window manager): the program ends, and
// a splash still shown closes with it. While another window of main is open (main is disabled)
// the close is refused, and a plan not saved is asked about first (main.mayEnd); false then.
bool userClose(FrmMain& main);

} // namespace tablion
