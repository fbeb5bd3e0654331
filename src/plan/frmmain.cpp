#include "plan/frmmain.h"

#include "plan/numbertext.h"

#include <QJsonArray>
#include <QUuid>

namespace tablion {

void FrmMain::setPlanId(const QString& id) {
    planId_ = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
}

FrmMain::FrmMain(const QLocale& locale) : Form("frmmain"), locale_(locale) {
    setPlanId({});
    for (int i = 0; i < 56; ++i)
        t[i] = std::make_unique<TextBox>(*this, QStringLiteral("t(%1)").arg(i), maxLength::day);
    for (int k = 0; k < 8; ++k)
        e[k] = std::make_unique<Label>(*this, QStringLiteral("e(%1)").arg(k), "0");
    for (int k = 0; k < 8; ++k)
        cn[k] = std::make_unique<MenuItem>(*this, QStringLiteral("cn%1").arg(k + 1),
                                           QStringLiteral("%1-я неделя").arg(k + 1));

    setCaption("Таблион-Калькулятор для пауэрлифтера");

    // Start values of the tags.
    setLiveRecalc(false);
    setKeepPlan(false);
    setPeakMarksShown(false);
    tim.tag = "1"; // counts from 1

    // Design state: the slide presets and the file option are hidden.
    for (CheckBox* box : presets())
        box->setVisible(false);
    txff.setVisible(false);

    schemes_ = {&opg, &opv, &opn, &txff};
    for (OptionButton* option : schemes_)
        option->setGroup(&schemes_);

    // The Tab order; the window's widgets follow it.
    std::vector<Control*> order;
    for (auto& cell : t)
        order.push_back(cell.get());
    for (Control* c : std::initializer_list<Control*>{&opg, &opv, &opn, &txtmax, &dlmax, &vsc1,
                                                      &vs, &ch1, &ch2, &ch3, &Pic, &cen, &ktab,
                                                      &ku, &txff})
        order.push_back(c);
    setTabOrder(std::move(order));

    // The desktop's usual keys for the file commands, the end and the help.
    op.shortcut = QStringLiteral("Ctrl+O");
    sv.shortcut = QStringLiteral("Ctrl+S");
    ex.shortcut = QStringLiteral("Ctrl+Q");

    nameControls();
    wire();
    makeCourse();
}

FrmMain::~FrmMain() = default;

void FrmMain::wire() {
    for (int i = 0; i < 56; ++i) {
        t[i]->onChange = [this, i] { t_Change(i); };
        t[i]->onGotFocus = [this, i] { t_GotFocus(i); };
    }
    opn.onClick = [this] { opn_Click(); };
    opv.onClick = [this] { opv_Click(); };
    opg.onClick = [this] { opg_Click(); };
    txff.onClick = [this] { txff_Click(); };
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
    op.onClick = [this] { op_Click(); };
    sv.onClick = [this] { sv_Click(); };
    ex.onClick = [this] { ex_Click(); };
    tbmax.onClick = [this] { tbmax_Click(); };
    const auto days = weekdayItems();
    for (int d = 0; d < 7; ++d)
        days[d]->onClick = [this, d] { weekday_Click(d); };
    can.onClick = [this] { can_Click(); };
    for (int k = 0; k < 8; ++k)
        cn[k]->onClick = [this, k] { cn_Click(k + 1); };
    cal.onClick = [this] { cal_Click(); };
    abo.onClick = [this] { abo_Click(); };
    tim.onTimer = [this] { tim_Timer(); };
}

void FrmMain::open() {
    setLoaded(true);
    if (observer())
        observer()->formChanged(*this, Prop::Loaded);
    form_Load();
    setFocus(t[0].get());
}

void FrmMain::unload() {
    if (!loaded())
        return;
    setLoaded(false);
    tim.setRunning(false);
    if (observer())
        observer()->formChanged(*this, Prop::Loaded);
}

double FrmMain::value(int i) const { return leadingValue(t[i]->text()); }
double FrmMain::slideLastDay() const { return leadingValue(opg.tag); }
QString FrmMain::num(double x) const { return numberText(x, locale_); }
double FrmMain::numOf(const QString& text) const { return numberOf(text, locale_); }

void FrmMain::clearCells(int first, int last) {
    for (int i = std::max(first, 0); i <= std::min(last, 55); ++i)
        t[i]->setText(QString());
}

void FrmMain::cancelAllMarks() {
    for (auto& cell : t)
        cell->setBackColour(colour::windowBackground);
    // The weekday marks go in this order, not the menu's (observers see it), then the peak's.
    const auto days = weekdayItems();
    for (int day : {0, 2, 1, 4, 3, 5, 6})
        days[day]->setChecked(false);
    tbmax.setChecked(false);
}

void FrmMain::hideWaveControls() {
    for (Control* c : waveControls())
        c->setVisible(false);
}

void FrmMain::hideSlidePresets() {
    for (CheckBox* box : presets())
        box->setVisible(false);
}

// ---- The state as JSON ----

QJsonObject FrmMain::dump() const {
    QJsonObject o;
    QJsonArray texts, backs, sums;
    for (const auto& cell : t) {
        texts.append(cell->text());
        backs.append(colour::text(cell->backColour()));
    }
    for (const auto& label : e)
        sums.append(label->caption());
    o["t"] = texts;
    o["tBack"] = backs;
    o["e"] = sums;
    o["tabe"] = tabe.caption();
    o["epstab"] = epstab.caption();
    o["cen"] = cen.text();
    o["ktab"] = ktab.text();
    o["ku"] = ku.text();
    o["txtmax"] = txtmax.text();
    o["dlmax"] = dlmax.text();
    o["vsc1"] = vsc1.value();
    o["vs"] = vs.value();
    QString option;
    for (const OptionButton* b : schemes_)
        if (b->selected())
            option = b->name();
    o["option"] = option;
    QJsonObject visible;
    for (const CheckBox* box : presets()) {
        o[box->name()] = box->checked();
        visible[box->name()] = box->visible();
    }
    for (const Control* c : waveControls())
        visible[c->name()] = c->visible();
    visible[txff.name()] = txff.visible();
    o["visible"] = visible;
    QJsonObject checked;
    checked[tbmax.name()] = tbmax.checked();
    for (const MenuItem* m : weekdayItems())
        checked[m->name()] = m->checked();
    o["checked"] = checked;
    QJsonObject tags;
    tags["opn"] = opn.tag;
    tags["sx"] = sx.tag;
    tags["txtmax"] = txtmax.tag;
    tags["opg"] = opg.tag;
    tags["txff"] = txff.tag;
    tags["tim"] = tim.tag;
    tags["tm"] = frmstartTimerTag();
    tags["frmsv"] = frmsvTag();
    o["tag"] = tags;
    o["txffCaption"] = txff.caption();
    o["focus"] = focus() ? focus()->name() : QString();
    o["caret"] = QJsonObject{{"cen", cen.caret()}, {"ktab", ktab.caret()}, {"ku", ku.caret()}};
    QJsonArray chart;
    if (!Pic.blank()) {
        QList<int> counts(56, 0);
        for (const Picture::LineStack& s : Pic.drawing()) {
            const int day = s.x1 / barWidth;
            if (day >= 0 && day < 56)
                counts[day] += s.count;
        }
        for (int c : counts)
            chart.append(c);
    }
    o["chart"] = chart;
    o["frmmain"] = QJsonObject{{"enabled", enabled()}, {"loaded", loaded()}};
    for (const auto& [key, form] : {std::pair{"frmstart", frmstart_.base()},
                                    std::pair{"frmabout", frmabout_.base()},
                                    std::pair{"frmsv", frmsv_.base()}})
        o[key] = form ? form->dump() : Form::dumpUnloaded();
    o["timRunning"] = tim.running();
    dumpCourse(o);
    return o;
}

} // namespace tablion
