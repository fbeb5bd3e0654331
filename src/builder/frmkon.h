// The dialog «Конструктор схемы», headless: the recipe's fields, the weekdays, the refusals next
// to the fields and the live preview, and the buttons «Применить» and «Отмена».
//
// Builder loads it from its menu item and unloads it; while it is loaded the main window is
// disabled. It opens on the recipe the plan was made from, or on the builder's first recipe.
// Every change of a field or a check box checks the recipe again (builder/recipe.h): each
// field's refusal shows in its label, «Применить» is off while any is there, and the preview
// (the chart, «Всего N таб., M дн., пик P», the cut, the packs) follows. «Применить» applies the
// recipe and closes; «Отмена», Escape and the close box close and change nothing.
// builder/ui/builderwindow.h shows it.
#pragma once

#include "builder/recipe.h"
#include "controls/controls.h"
#include "controls/subform.h"

#include <array>
#include <memory>

namespace tablion {

class FrmMain;

namespace builder {

class Builder;

class FrmKon : public SubForm {
public:
    FrmKon(FrmMain& main, Builder& builder);

    // The number fields S, U, K, P, H, D, M, E, F (Field order): kns, knu, knk, knp, knh, knd,
    // knm, kne, knf.
    std::array<std::unique_ptr<TextBox>, numberFieldCount> field;
    CheckBox kndown{*this, "kndown", "затем убавлять по"}; // the step-down on or off
    std::array<std::unique_ptr<CheckBox>, 7> day;          // knw(0) «Пн» .. knw(6) «Вс»
    // Why each field (Field order, Weekdays and the Whole recipe too) is refused, or empty:
    // knr(0) .. knr(10).
    std::array<std::unique_ptr<Label>, fieldCount> why;
    Label kndate{*this, "kndate"}; // the date of day F, with a start date
    Label knsum{*this, "knsum"}; // «Всего N таб., M дн., пик P», or empty while refused
    Label kncut{*this, "kncut"}; // «не помещается: обрезано на 56-м дне», or empty
    Label knpacks{*this, "knpacks"}; // the packs to buy, when the pack size is set
    Label knhand{*this, "knhand"};   // «план изменён вручную», or empty
    Label knover{*this, "knover"}; // that «Применить» replaces the plan's cells, or empty
    Picture knpic{*this, "knpic", false}; // the preview: a bar a day
    Button primen{*this, "primen", "Применить"};
    Button otmena{*this, "otmena", "Отмена"};

    TextBox& box(Field f) { return *field[size_t(f)]; }
    const TextBox& box(Field f) const { return *field[size_t(f)]; }
    // The recipe the fields hold; a field that is not a whole number counts as -1.
    Recipe recipe() const;
    // The preview's course; all zero while the recipe is refused.
    const Course& preview() const { return preview_; }

    // The preview chart in twips: a bar of barWidth a day, at most chartHeight high.
    static constexpr int barWidth = 90;
    static constexpr int chartHeight = 1200;

    QJsonObject dump() const override;

private:
    void loading() override;
    void show(const Recipe& recipe);
    void refresh();
    void drawPreview();

    FrmMain& main_;
    Builder& builder_;
    Course preview_;
    bool showing_ = false; // fields are being filled: one refresh at the end
};

} // namespace builder
} // namespace tablion
