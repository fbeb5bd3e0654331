// The main window's state: frmmain.
//
// FrmMain holds every control of the main window by its name and the handlers of the plan's own
// controls. The plan lives in the day cells t(0)..t(55) (index 7 x week + weekday, Monday = 0);
// everything else is derived from them by calc. Its members are defined, by subsystem, in:
//   plan/frmmain.cpp      controls, start values, open, unload, dump, clearing, cancelling marks,
//                         the other windows, parts, listeners, dump keys and plan data
//   plan/totals.cpp       calc, ek, the money boxes and the chart's summary
//   plan/names.cpp        what a screen reader calls each control
//   plan/planvalue.cpp    the plan as a value (plan/plan.h): plan, showPlan, writePlan
//   schemes/own.cpp       start-up, the own scheme, day cells, the "Очистить" menu
//   schemes/slide.cpp     the slide ("Горка")
//   schemes/wave.cpp      the wave ("Волна")
//   schemes/highlight.cpp the "Дополнительно" menu
//   parts/frmmain.cpp     the window put together: its handlers wired, its parts attached (the
//                         STATE rows of parts/parts.h, the program's one list of its parts)
// The plan's own files (plan/) call nothing above them, and this header names no feature: each
// feature joins from outside, in its own folder, through the controls' events (its handlers are
// free functions that parts/frmmain.cpp wires), the plan's listeners (told once at the end of a
// user's action, after calc and ek), the dump's keys, the plan data that the history, the
// recovery file and the scheme files keep, the other windows registered by name (addWindow) and
// the parts the window keeps (attach, part), each found through a free function of its folder:
//   windows/forms.h       the splash and about windows, tim, "О программе...", "Выход", closing
//   files/frmsv.h         the scheme file dialog (frmsvOf, loadFrmSv, unloadFrmSv)
//   files/filescheme.h    "Открыть схему", "Сохранить схему", the file scheme, savef, opf,
//                         openScheme and what the layers above join to them (schemeFiles)
//   course/course.h       the dated course, which follows the plan (courseOf)
//   stack/preparations.h  the course's preparations, one shown at a time (attachPreparations)
//   stock/stockpart.h     the tablets in hand and the days taken (attachStock)
// The widgets of windows/ui mirror this state through its Observer; nothing here knows them.
#pragma once

#include "controls/controls.h"
#include "controls/result.h"
#include "controls/subform.h"
#include "plan/limits.h"
#include "plan/plan.h"

#include <QByteArray>
#include <QDate>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace tablion {

class FrmMain : public Form {
public:
    // The window with every part that the layers above attach to it (the STATE rows of
    // parts/parts.h); defined where those parts are put together (parts/frmmain.cpp).
    explicit FrmMain(const QLocale& locale = QLocale::system());
    ~FrmMain() override;

    // Loads the window (its Load event) and puts the focus into t(0), as when it opens.
    void open();
    // Unloads the window: the program ends.
    void unload();
    // Asked before a user's word ends the program ("Выход", the close box, the system closing
    // the window; windows/forms.h): false keeps it running (a layer above may ask first whether
    // to save, and end the program itself once that is answered). Unset, the program just ends.
    std::function<bool()> mayEnd;

    const QLocale& locale() const { return locale_; }

    // ---- Controls ----
    std::array<std::unique_ptr<TextBox>, dayCount> t; // day cells
    std::array<std::unique_ptr<Label>, 8> e;    // week sums
    Label tabe{*this, "tabe", "0"};             // course total in tablets
    Label epstab{*this, "epstab", "0"};         // course cost
    TextBox cen{*this, "cen", maxLength::cen};   // pack price
    TextBox ktab{*this, "ktab", maxLength::ktab}; // tablets per pack
    TextBox ku{*this, "ku", maxLength::ku};       // currency rate

    Label sx{*this, "sx", "Схемы:"};            // its tag: the keep-plan flag
    OptionButton opn{*this, "opn", "Собственная"}; // own scheme; tag: live-recalculation flag
    OptionButton opv{*this, "opv", "Волна"};       // wave
    OptionButton opg{*this, "opg", "Горка"};       // slide; tag: last day of the preset
    OptionButton txff{*this, "txff", ""};          // file scheme; tag: the file's full path

    Label l1{*this, "l1", "Максимальное кол-во таб на пике"};
    TextBox txtmax{*this, "txtmax", maxLength::txtmax}; // wave peak; tag: peak marks shown
    ScrollBar vsc1{*this, "vsc1", 0, 20, 0};       // writes txtmax
    Label l2{*this, "l2", "Длительность курса, кол-во недель"};
    TextBox dlmax{*this, "dlmax", maxLength::dlmax};    // wave duration in weeks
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

    // ---- The lists of controls, each known here only ----
    // The weekday items, Monday first.
    std::array<MenuItem*, 7> weekdayItems() { return {&vpn, &vvt, &vsr, &vch, &vpt, &vsb, &vvv}; }
    std::array<const MenuItem*, 7> weekdayItems() const {
        return {&vpn, &vvt, &vsr, &vch, &vpt, &vsb, &vvv};
    }
    // The scheme options, one group, in their Tab order (the arrow keys walk it).
    const std::vector<OptionButton*>& schemeOptions() const { return schemes_; }
    // The slide's presets ch1..ch3, and what each makes: its peak in tablets and the last day
    // (0-based) of its course.
    std::array<CheckBox*, 3> presets() { return {&ch1, &ch2, &ch3}; }
    std::array<const CheckBox*, 3> presets() const { return {&ch1, &ch2, &ch3}; }
    struct SlidePreset {
        int peak;
        int lastDay;
    };
    static constexpr std::array<SlidePreset, 3> slidePresets{{{3, 27}, {4, 41}, {5, 55}}};
    // The wave's controls, shown together and hidden together.
    std::array<Control*, 6> waveControls() { return {&l1, &txtmax, &vsc1, &l2, &vs, &dlmax}; }
    std::array<const Control*, 6> waveControls() const {
        return {&l1, &txtmax, &vsc1, &l2, &vs, &dlmax};
    }
    // The schemes, one row each, in the order their panels are left: each with its option, the
    // controls of its own panel (shown while it is the scheme), what the printed page and the
    // spreadsheet call it (empty: the option's caption, the file's name) and the name of the
    // history's step that selects it (%1: the option's caption as it is then).
    struct Scheme {
        SchemeKind kind;
        OptionButton* option;
        std::vector<Control*> panel;
        QString pageName;
        QString stepName;
    };
    const std::vector<Scheme>& schemes() const { return schemeRows_; }
    const Scheme& scheme(SchemeKind kind) const;
    const Scheme* selectedScheme() const; // nullptr while none is selected
    // Leaves every other scheme for kept: their panels hidden, the slide's presets unchecked.
    void leaveOtherSchemes(SchemeKind kept);
    // The chart: a bar of barWidth twips per day, standing on a base line baseLine twips down,
    // barScale twips per tablet.
    static constexpr int barWidth = 32;
    static constexpr double baseLine = 795;
    static constexpr double barScale = 60;

    // ---- The tags, by name ----
    // opn: "1" while day cells recalculate as they change; "0" while a handler writes many.
    bool liveRecalc() const { return opn.tag == u"1"; }
    void setLiveRecalc(bool on) { opn.tag = on ? QStringLiteral("1") : QStringLiteral("0"); }
    // sx: "1" once a cell of a generated plan was entered: the own scheme then keeps the plan.
    bool keepPlan() const { return sx.tag != u"0"; }
    void setKeepPlan(bool keep) { sx.tag = keep ? QStringLiteral("1") : QStringLiteral("0"); }
    // txtmax: "1" while the cells of the peak are marked.
    bool peakMarksShown() const { return txtmax.tag == u"1"; }
    void setPeakMarksShown(bool on) { txtmax.tag = on ? QStringLiteral("1") : QStringLiteral("0"); }
    // opg: the last day (0-based) of the slide preset's course: 27, 41 or 55.
    double slideLastDay() const;
    void setSlideLastDay(int day) { opg.tag = QString::number(day); }
    // txff: the full path of the file scheme; empty while there is none.
    const QString& schemePath() const { return txff.tag; }
    void setSchemePath(const QString& path) { txff.tag = path; }
    // tim: how many times the start-up timer has elapsed, counted from 1.
    double startTicks() const { return numOf(tim.tag); }

    // Pauses live recalculation for a scope: off at once, on again at the scope's end.
    class RecalcPause {
    public:
        explicit RecalcPause(FrmMain& main) : main_(main) { main_.setLiveRecalc(false); }
        ~RecalcPause() { main_.setLiveRecalc(true); }
        RecalcPause(const RecalcPause&) = delete;
        RecalcPause& operator=(const RecalcPause&) = delete;

    private:
        FrmMain& main_;
    };

    // ---- The other windows, loaded on first use and unloaded when closed ----
    // The layers above register each by its name with what makes it; a new one is made at each
    // load (see FormSlot). Registered windows are dumped under their names.
    void addWindow(const QString& name, std::function<std::unique_ptr<SubForm>()> make);
    SubForm* window(const QString& name) const; // nullptr while not loaded
    // Loads the window unless it is loaded; nullptr when no window has that name.
    SubForm* loadWindow(const QString& name);
    void unloadWindow(const QString& name);
    // Whether form is the window of that name, still loaded or just unloaded: how the one that
    // unloads is known.
    bool isWindow(const QString& name, const Form& form) const;

    // ---- The plan's dates ----
    // The Monday of week 1, or an invalid date for a plan without dates. Any date given stands
    // for the week that holds it; an invalid one takes the dates away. Part of the plan: a change
    // tells the plan's listeners.
    QDate startDate() const { return start_; }
    void setStartDate(const QDate& date);
    // The plan's own id, a random UUID: made with the window and for every scheme file opened
    // without one. A dated plan's scheme file and the recovery file keep it; its calendar's
    // events are named by it, so that a moved start date moves them.
    const QString& planId() const { return planId_; }
    // An empty id makes a new one.
    void setPlanId(const QString& id);

    // ---- What the layers above attach ----
    // Keeps a part made above this window (a feature's state) as long as the window
    // lives, under its name; parts go in the reverse order of their attaching.
    void attach(const QString& name, std::shared_ptr<void> part);
    void* part(const QString& name) const; // nullptr when none is attached under name
    // Told that the plan changed: the day cells, the money boxes or the start date, and what calc
    // and ek derive from them. Inside a user's action on this window they hear of it once, at the
    // action's end; otherwise at once.
    void addPlanListener(std::function<void()> listener);
    void planChanged();
    // While the listeners are being told, the number of this telling (each has its own, a
    // telling inside another too); 0 otherwise. A part that hears of one change twice in a
    // telling (as the plan's listener and as another part's) can wait for its own turn.
    quint64 planTelling() const { return planTelling_; }
    // Adds keys of a part to dump(); each may also add to the objects dump() has made.
    void addDumpKeys(std::function<void(QJsonObject&)> keys);
    // What a part keeps with the plan beyond the plan's own contents: its value, which the
    // history and the recovery file keep (set writes it back without an event), and its lines
    // of a scheme file after the plan's own (write gives nothing for a plan without such data;
    // read takes the bytes of a file that opens, without the lines no part reads (the scheme
    // files' lineKeys, files/filescheme.h), and gives a message for each line of its own it
    // skips).
    struct PlanData {
        QString name;
        std::function<QJsonValue()> get;
        std::function<void(const QJsonValue&)> set;
        std::function<QByteArray()> write;
        std::function<QStringList(QByteArrayView file)> read;
        // For a part that keeps plans the window does not show: what the plan's content is, given
        // the shown plan's (its cells' texts, the price, the pack size, the rate) and the value,
        // whichever plan is shown (history/snapshot.h's ExtraState::contentOf).
        std::function<QStringList(const QStringList& shown, const QJsonValue& value)> contentOf;
    };
    void addPlanData(PlanData data);
    const std::vector<PlanData>& planData() const { return planData_; }
    // The Load event (the start values), run by open().
    std::function<void()> onLoad;

    // ---- The plan as a value (plan/planvalue.cpp) ----
    // The boxes whose texts are the plan's own contents, in the order Plan holds them: the day
    // cells, then the price, the pack size and the rate.
    std::array<const TextBox*, dayCount + 3> contentBoxes() const;
    // The plan the window shows.
    Plan plan() const;
    // Shows plan: writes its scheme, cells, money boxes and start date with the window quiet
    // (no handler runs, nothing is generated), the marks cancelled, then recalculates once.
    void showPlan(const Plan& plan);
    // Writes the cells, money boxes and start date of plan, each through its setter (the
    // handlers run as the window stands): how a file that opens is read in.
    void writePlan(const Plan& plan);

    QJsonObject dump() const override;

    // ---- Shared procedures ----
    double value(int i) const;               // leadingValue of t(i), kept until its text changes
    QString num(double x) const;             // numberText in this window's locale
    double numOf(const QString& text) const; // numberOf in this window's locale
    double total() const; // numOf the total's caption, kept until the caption changes
    // The chart in words, for a screen reader: the course total and the highest bar.
    QString chartSummary() const;
    void clearCells(int first, int last);
    void nol() { clearCells(0, dayCount - 1); }
    void cancelAllMarks();

    void calc();
    void ek();
    void gorka();
    // Writes the wave; false when it wrote nothing and did not recalculate.
    bool volna();

    // ---- Event handlers ----
    void form_Load();
    void opn_Click();
    void opv_Click();
    void opg_Click();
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
    void tbmax_Click();
    void weekday_Click(int day); // 0 = Monday (vpn) .. 6 = Sunday (vvv)
    void can_Click() { cancelAllMarks(); }
    void cn_Click(int week); // week 1..8
    void cal_Click();

protected:
    // The window with its own controls only: nothing wired, nothing attached.
    struct Bare {};
    FrmMain(const QLocale& locale, Bare);
    void userActionDone() override;

private:
    void moneyChange(TextBox& box); // cen_Change and ku_Change
    // The slide's course becomes preset box's: its last day, and the cells after it cleared.
    void usePreset(int box);
    void wire();
    void nameControls(); // plan/names.cpp

    QLocale locale_;
    std::vector<OptionButton*> schemes_;
    std::vector<Scheme> schemeRows_;
    struct Window {
        QString name;
        std::function<std::unique_ptr<SubForm>()> make;
        FormSlot<SubForm> slot;
    };
    const Window* findWindow(const QString& name) const;
    std::vector<std::unique_ptr<Window>> windows_;
    QString planId_;
    // Each day's value as last read, with the text it was read from: a key changes one cell, and
    // the 56 values calc and the course read after it are read again only for that one.
    struct ReadValue {
        QString text;
        double value = 0;
        bool read = false;
    };
    mutable std::array<ReadValue, dayCount> values_;
    mutable ReadValue total_; // the total's caption as last read: the cost and the course read it
    // Each week's sum in tenths as calc last wrote it, with the caption it wrote: a key changes
    // one week, and the others' numbers are not written out again.
    struct WrittenSum {
        long long tenths = 0;
        QString caption;
        bool written = false;
    };
    std::array<WrittenSum, 8> weekSums_;

    QDate start_;
    std::vector<std::pair<QString, std::shared_ptr<void>>> parts_;
    std::vector<std::function<void()>> planListeners_;
    bool planPending_ = false; // changed inside a user's action: told at its end
    quint64 planTelling_ = 0;  // the telling under way (see planTelling)
    quint64 planTellings_ = 0; // tellings so far
    int holdingPlan_ = 0;      // showPlan is writing: the listeners hear once, when it is done
    std::vector<std::function<void(QJsonObject&)>> dumpKeys_;
    std::vector<PlanData> planData_;
};

} // namespace tablion
