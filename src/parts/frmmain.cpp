// The main window's state with every part that the layers above the plan give it: the handlers
// of the schemes (schemes/), of the scheme files (files/) and of the other windows (windows/),
// wired here, and the STATE rows of parts/parts.h, the program's one list of its parts: the other
// windows (windows/, files/), the dated course (course/), its preparations (stack/) and the stock
// (stock/). The plan (plan/) knows none of them, and each joins it through what the plan offers:
// its controls' events, the plan's listeners, the dump's keys and the parts it keeps.
#include "plan/frmmain.h"
#include "course/course.h"
#include "files/filescheme.h"
#include "files/frmsv.h"
#include "parts/parts.h"
#include "stack/preparations.h"
#include "stock/stockpart.h"
#include "windows/forms.h"

namespace tablion {

FrmMain::FrmMain(const QLocale& locale) : FrmMain(locale, Bare{}) {
    wire();
#define TABLION_ATTACH(f) f(*this);
    TABLION_PARTS(TABLION_ATTACH, TABLION_PART_SKIPPED, TABLION_PART_SKIPPED)
#undef TABLION_ATTACH
}

void FrmMain::wire() {
    onLoad = [this] { form_Load(); };
    for (int i = 0; i < dayCount; ++i) {
        t[i]->onChange = [this, i] {
            t_Change(i);
            planChanged();
        };
        t[i]->onGotFocus = [this, i] { t_GotFocus(i); };
    }
    opn.onClick = [this] { opn_Click(); };
    opv.onClick = [this] { opv_Click(); };
    opg.onClick = [this] { opg_Click(); };
    txff.onClick = [this] { txff_Click(*this); };
    cen.onChange = [this] { cen_Change(); };
    ktab.onChange = [this] { ktab_Change(); };
    ku.onChange = [this] { ku_Change(); };
    txtmax.onChange = [this] { txtmax_Change(); };
    dlmax.onChange = [this] { dlmax_Change(); };
    vsc1.onChange = [this] { vsc1_Change(); };
    vs.onChange = [this] { vs_Change(); };
    for (int b = 0; b < 3; ++b) {
        presets()[b]->onClick = [this, b] { ch_Click(b); };
        presets()[b]->onGotFocus = [this, b] { ch_GotFocus(b); };
    }
    op.onClick = [this] { op_Click(*this); };
    sv.onClick = [this] { sv_Click(*this); };
    ex.onClick = [this] { ex_Click(*this); };
    tbmax.onClick = [this] { tbmax_Click(); };
    const auto days = weekdayItems();
    for (int d = 0; d < 7; ++d)
        days[d]->onClick = [this, d] { weekday_Click(d); };
    can.onClick = [this] { can_Click(); };
    for (int k = 0; k < 8; ++k)
        cn[k]->onClick = [this, k] { cn_Click(k + 1); };
    cal.onClick = [this] { cal_Click(); };
    abo.onClick = [this] { abo_Click(*this); };
    tim.onTimer = [this] { tim_Timer(*this); };
}

} // namespace tablion
