// The plan as a value: the window's plan, and a plan shown in the window.
#include "plan/frmmain.h"

namespace tablion {

// The days keep their indices 0..55; the price, pack and rate follow at 56, 57 and 58. The
// pointers refer to the window's own controls, so a caller must not delete them.
std::array<const TextBox*, dayCount + 3> FrmMain::contentBoxes() const {
    std::array<const TextBox*, dayCount + 3> boxes;
    for (int i = 0; i < dayCount; ++i)
        boxes[size_t(i)] = t[size_t(i)].get();
    boxes[dayCount] = &cen;
    boxes[dayCount + 1] = &ktab;
    boxes[dayCount + 2] = &ku;
    return boxes;
}

Plan FrmMain::plan() const {
    Plan p;
    for (int i = 0; i < dayCount; ++i)
        p.days[i] = t[i]->text();
    p.price = cen.text();
    p.perPack = ktab.text();
    p.rate = ku.text();
    p.start = startDate();
    p.id = planId();
    if (opg.selected()) {
        p.scheme = SchemeKind::Slide;
        // The preset is the one whose last day the slide holds; its box may be unticked.
        for (int b = 0; b < int(slidePresets.size()); ++b)
            if (slidePresets[b].lastDay == slideLastDay()) p.slidePreset = b;
        // With no matching preset the index stays -1, which must not reach presets(); slideTicked
        // then keeps its default, true.
        if (p.slidePreset >= 0) p.slideTicked = presets()[p.slidePreset]->checked();
    } else if (opv.selected()) {
        p.scheme = SchemeKind::Wave;
        p.wavePeak = txtmax.text();
        p.waveWeeks = dlmax.text();
        p.peakBar = vsc1.value();
        p.weeksBar = vs.value();
    } else if (txff.selected()) {
        p.scheme = SchemeKind::File;
    }
    return p;
}

void FrmMain::writePlan(const Plan& p) {
    for (int i = 0; i < dayCount; ++i)
        t[i]->setText(p.days[i]);
    cen.setText(p.price);
    ktab.setText(p.perPack);
    ku.setText(p.rate);
    setStartDate(p.start);
    setPlanId(p.id);
}

void FrmMain::showPlan(const Plan& p) {
    const bool slide = p.scheme == SchemeKind::Slide;
    const bool wave = p.scheme == SchemeKind::Wave;
    // Off while the cells are filled, since t_Change could otherwise run calc on half-written
    // days.
    setLiveRecalc(false);
    // Held until calc is done, because calc ends in ek, which calls planChanged; a count lets
    // holds nest.
    ++holdingPlan_;
    {
        Form::Quiet quiet(*this);
        cancelAllMarks();
        switch (p.scheme) {
        case SchemeKind::Own:
            opn.select();
            break;
        case SchemeKind::Slide:
            opg.select();
            break;
        case SchemeKind::Wave:
            opv.select();
            break;
        case SchemeKind::File:
            txff.setVisible(true);
            txff.select();
            break;
        }
        leaveOtherSchemes(p.scheme);
        for (Control* c : scheme(p.scheme).panel)
            c->setVisible(true);
        if (slide) {
            const auto boxes = presets();
            // A preset of -1 matches no box, so every box ends up unticked, as when slideTicked is
            // false.
            for (int b = 0; b < int(boxes.size()); ++b)
                boxes[b]->setChecked(b == p.slidePreset && p.slideTicked);
            if (p.slidePreset >= 0) setSlideLastDay(slidePresets[p.slidePreset].lastDay);
        }
        if (wave) {
            // The texts go in after the bars, so a typed peak or duration stands even where it
            // differs from its bar.
            vsc1.setValue(p.peakBar);
            vs.setValue(p.weeksBar);
            txtmax.setText(p.wavePeak);
            dlmax.setText(p.waveWeeks);
        }
        // Comes after the scheme is selected, so the plan's own texts are what the cells end up
        // holding.
        writePlan(p);
    }
    // Left set, this would make the next opn_Click skip nol and keep the old cells.
    setKeepPlan(false);
    // The generated schemes leave live recalculation off, as their own clicks do.
    setLiveRecalc(!slide && !wave);
    calc();
    --holdingPlan_;
    if (planPending_) planChanged();
}

} // namespace tablion
