// The main window's state: frmmain.
//
// FrmMain holds every control of the main window by its name and all of its event handlers. The
// plan lives in the day cells t(0)..t(55) (index 7 x week + weekday, Monday = 0); everything
// else is derived from them by calc. Handlers are grouped by subsystem in their own files:
//   plan/frmmain.cpp      controls, start values, clearing, cancelling marks
//   plan/totals.cpp       calc, ek and the money boxes
//   schemes/own.cpp       start-up, the own scheme, day cells, the "Очистить" menu
//   schemes/slide.cpp     the slide ("Горка")
//   schemes/wave.cpp      the wave ("Волна")
//   schemes/highlight.cpp the "Дополнительно" menu
//   files/filescheme.cpp  the scheme file commands, the file scheme, savef and opf
//   files/frmsv.cpp       loading the scheme file dialog (frmsv, loadFrmSv, unloadFrmSv)
//   windows/forms.cpp     the splash and about windows and their loading, "Выход"
// Each other window is loaded in its own files, so nothing here includes them: a window added
// later declares its slot and accessors below and defines them beside its form.
// The widgets of windows/ui mirror this state through its Observer; nothing here knows them.
#pragma once

#include "controls/controls.h"
#include "controls/subform.h"

#include <QLocale>

#include <array>
#include <memory>

namespace tablion {

class FrmStart;
class FrmAbout;
class FrmSv;

class FrmMain : public Form {
public:
    explicit FrmMain(const QLocale& locale = QLocale::system());
    ~FrmMain() override;

    // Loads the window (its Load event) and puts the focus into t(0), as when it opens.
    void open();
    // Unloads the window: the program ends.
    void unload();

    const QLocale& locale() const { return locale_; }

    // ---- Controls ----
    std::array<std::unique_ptr<TextBox>, 56> t; // day cells, at most 2 characters
    std::array<std::unique_ptr<Label>, 8> e;    // week sums
    Label tabe{*this, "tabe", "0"};             // course total in tablets
    Label epstab{*this, "epstab", "0"};         // course cost
    TextBox cen{*this, "cen", 6};               // pack price
    TextBox ktab{*this, "ktab", 4};             // tablets per pack
    TextBox ku{*this, "ku", 6};                 // currency rate

    Label sx{*this, "sx", "Схемы:"};            // its tag: the keep-plan flag
    OptionButton opn{*this, "opn", "Собственная"}; // own scheme; tag: live-recalculation flag
    OptionButton opv{*this, "opv", "Волна"};       // wave
    OptionButton opg{*this, "opg", "Горка"};       // slide; tag: last day of the preset
    OptionButton txff{*this, "txff", ""};          // file scheme; tag: the file's full path

    Label l1{*this, "l1", "Максимальное кол-во таб на пике"};
    TextBox txtmax{*this, "txtmax", 2};            // wave peak; tag: peak marks shown
    ScrollBar vsc1{*this, "vsc1", 0, 20, 0};       // writes txtmax
    Label l2{*this, "l2", "Длительность курса, кол-во недель"};
    TextBox dlmax{*this, "dlmax", 2};              // wave duration in weeks
    ScrollBar vs{*this, "vs", 1, 8, 8};            // writes dlmax

    CheckBox ch1{*this, "ch1", "По 3 таб на пике. Длительность курса - 4нед."};
    CheckBox ch2{*this, "ch2", "По 4 таб на пике. Длительность курса - 6 нед."};
    CheckBox ch3{*this, "ch3", "По 5 таб на пике. Длительность курса - 8 нед."};

    Picture Pic{*this, "Pic", true}; // the chart
    Timer tim{*this, "tim", 10};     // opens the splash; tag: tick counter

    // Menus
    MenuItem op{*this, "op", "Открыть схему"};
    MenuItem sv{*this, "sv", "Сохранить схему"};
    MenuItem ex{*this, "ex", "Выход"};
    MenuItem tbmax{*this, "tbmax", "Выделить табы на пике"};
    MenuItem vpn{*this, "vpn", "Выделить:  понедельники"};
    MenuItem vvt{*this, "vvt", QString(21, u' ') + "вторники"};
    MenuItem vsr{*this, "vsr", QString(21, u' ') + "среды"};
    MenuItem vch{*this, "vch", QString(21, u' ') + "четверги"};
    MenuItem vpt{*this, "vpt", QString(21, u' ') + "пятницы"};
    MenuItem vsb{*this, "vsb", QString(21, u' ') + "субботы"};
    MenuItem vvv{*this, "vvv", QString(21, u' ') + "воскресения"};
    MenuItem can{*this, "can", "Отменить все выделения"};
    std::array<std::unique_ptr<MenuItem>, 8> cn; // "1-я неделя" .. "8-я неделя"
    MenuItem cal{*this, "cal", "Все"};
    MenuItem abo{*this, "abo", "О программе..."};

    // The weekday items, Monday first.
    std::array<MenuItem*, 7> weekdayItems() { return {&vpn, &vvt, &vsr, &vch, &vpt, &vsb, &vvv}; }

    // ---- The other windows, loaded on first use and unloaded when closed ----
    // Defined in the window's own files (see the map above).
    FrmStart* frmstart() const; // nullptr while not loaded
    FrmAbout* frmabout() const;
    FrmSv* frmsv() const;
    // The tag of frmsv: its mode, "1" open, otherwise save ("0" while not loaded).
    QString frmsvTag() const;
    // The tag of the splash's timer tm ("1" while the splash is not loaded).
    QString frmstartTimerTag() const;

    void loadFrmStart();
    void unloadFrmStart();
    void loadFrmAbout();
    void unloadFrmAbout();
    FrmSv& loadFrmSv(); // loads it if needed
    void unloadFrmSv();

    QJsonObject dump() const override;

    // ---- Shared procedures ----
    double value(int i) const;               // leadingValue of t(i)
    QString num(double x) const;             // numberText in this window's locale
    double numOf(const QString& text) const; // numberOf in this window's locale
    bool flag(const QString& tagText) const { return tagText == u"1"; }
    void clearCells(int first, int last);
    void nol() { clearCells(0, 55); }
    void cancelAllMarks();
    void hideWaveControls();
    void hideSlidePresets();

    void calc();
    void ek();
    void gorka();
    // Writes the wave; false when it wrote nothing and did not recalculate.
    bool volna();
    // Writes the plan to path; false, with a reason in Russian, when the file could not be
    // written (the old file, if any, is then left as it was).
    bool savef(const QString& path, QString* error);
    // Reads the file named by the tag of txff into the window.
    void opf();

    // ---- Event handlers ----
    void form_Load();
    void opn_Click();
    void opv_Click();
    void opg_Click();
    void txff_Click();
    void t_Change(int index);
    void t_GotFocus(int index);
    void cen_Change();
    void ktab_Change();
    void ku_Change();
    void txtmax_Change();
    void dlmax_Change();
    void vsc1_Change();
    void vs_Change();
    void ch_Click(int box);    // box 0..2 for ch1..ch3
    void ch_GotFocus(int box);
    void op_Click();
    void sv_Click();
    void ex_Click();
    void tbmax_Click();
    void weekday_Click(int day); // 0 = Monday (vpn) .. 6 = Sunday (vvv)
    void can_Click() { cancelAllMarks(); }
    void cn_Click(int week); // week 1..8
    void cal_Click();
    void abo_Click();
    void tim_Timer();

private:
    void wire();
    std::array<CheckBox*, 3> presets() { return {&ch1, &ch2, &ch3}; }

    QLocale locale_;
    std::vector<OptionButton*> schemes_;
    FormSlot<FrmStart> frmstart_;
    FormSlot<FrmAbout> frmabout_;
    FormSlot<FrmSv> frmsv_;
};

} // namespace tablion
