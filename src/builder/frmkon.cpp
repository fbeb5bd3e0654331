/*
 * Keeps the dialog's controls, labels and chart in step with one recipe. Loading fills the
 * controls from the builder's recipe, or from a default one, and ends in a refresh. Each later
 * text change or check box click runs the same refresh, which reads the controls back into a
 * recipe, checks it, generates its course and rewrites the labels, the apply button and the chart.
 * The controls are the only copy of the edited recipe, so applying reads them again, closes the
 * dialog and hands the result to the builder.
 */
#include "builder/frmkon.h"

#include "builder/builder.h"
#include "course/calendar.h"
#include "plan/frmmain.h"
#include "plan/numbertext.h"

#include <QJsonArray>

#include <algorithm>

namespace tablion::builder {

namespace {

// Indexed by Field, as is the spoken list below: the loops cast their index to Field, so both
// lists must follow the enum's order.
constexpr const char* fieldNames[numberFieldCount] = {"kns", "knu", "knk", "knp", "knh",
                                                      "knd", "knm", "kne", "knf"};
constexpr const char* weekdayNames[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
// What a screen reader calls each field: the words before it in the window.
constexpr const char* fieldSpoken[numberFieldCount] = {
    "Начать с, таб.",       "Прибавлять по, таб.", "Прибавлять каждые, дн.",
    "До пика, таб.",        "Держать пик, дн.",    "Убавлять по, таб.",
    "Убавлять каждые, дн.", "Убавлять до, таб.",   "С дня"};

bool falling(Field f) {
    return f == Field::Down || f == Field::DownEvery || f == Field::End;
}

} // namespace

FrmKon::FrmKon(FrmMain& main, Builder& builder)
    : SubForm(main, "frmkon"), main_(main), builder_(builder) {
    setCaption(QStringLiteral("Конструктор схемы"));
    std::vector<Control*> order;
    for (int f = 0; f < numberFieldCount; ++f) {
        field[size_t(f)] = std::make_unique<TextBox>(*this, fieldNames[f], 2);
        field[size_t(f)]->accessibleName = QString::fromUtf8(fieldSpoken[f]);
        field[size_t(f)]->onChange = [this] { refresh(); };
        order.push_back(field[size_t(f)].get());
        if (Field(f) == Field::Hold) order.push_back(&kndown);
    }
    kndown.onClick = [this] { refresh(); };
    for (int d = 0; d < 7; ++d) {
        day[size_t(d)] = std::make_unique<CheckBox>(*this, QStringLiteral("knw(%1)").arg(d),
                                                    QString::fromUtf8(weekdayNames[d]));
        day[size_t(d)]->onClick = [this] { refresh(); };
        order.push_back(day[size_t(d)].get());
    }
    for (int f = 0; f < fieldCount; ++f)
        why[size_t(f)] = std::make_unique<Label>(*this, QStringLiteral("knr(%1)").arg(f));
    primen.onClick = [this] {
        const Recipe r = recipe();
        if (!refusals(r).empty()) return;
        // The recipe and the builder are held in locals, so nothing after unload() reads this
        // form.
        Builder& b = builder_;
        unload();
        b.apply(r);
    };
    otmena.onClick = [this] { unload(); };
    order.push_back(&primen);
    order.push_back(&otmena);
    setTabOrder(order);
    kndown.accessibleName = QStringLiteral("Затем убавлять");
    knpic.accessibleName = QStringLiteral("Предпросмотр схемы");
}

void FrmKon::loading() {
    show(builder_.recipe().value_or(Recipe()));
    setFocus(field.front().get());
}

void FrmKon::show(const Recipe& r) {
    // Handlers the setters raise meanwhile return at once; otherwise refresh would check a recipe
    // half old and half new.
    showing_ = true;
    for (int f = 0; f < numberFieldCount; ++f)
        field[size_t(f)]->setText(QString::number(r.number(Field(f))));
    kndown.setChecked(r.stepDown);
    for (int d = 0; d < 7; ++d)
        day[size_t(d)]->setChecked(r.weekdays[size_t(d)]);
    showing_ = false;
    refresh();
}

Recipe FrmKon::recipe() const {
    Recipe r;
    for (int f = 0; f < numberFieldCount; ++f)
        r.setNumber(Field(f), wholeNumber(field[size_t(f)]->text()).value_or(-1));
    r.stepDown = kndown.checked();
    for (int d = 0; d < 7; ++d)
        r.weekdays[size_t(d)] = day[size_t(d)]->checked();
    return r;
}

void FrmKon::refresh() {
    if (showing_) return;
    const Recipe r = recipe();
    // A disabled box keeps its text and recipe() still reads it, so ticking the check box again
    // brings the same numbers back.
    for (int f = 0; f < numberFieldCount; ++f)
        if (falling(Field(f))) field[size_t(f)]->setEnabled(r.stepDown);

    // Starts out empty, so a corrected field's label is cleared; of two refusals for one field,
    // the later one shows.
    std::array<QString, fieldCount> reasons;
    const std::vector<Refusal> refused = refusals(r);
    for (const Refusal& refusal : refused)
        reasons[size_t(refusal.field)] = refusal.reason;
    for (int f = 0; f < fieldCount; ++f)
        why[size_t(f)]->setCaption(reasons[size_t(f)]);
    primen.setEnabled(refused.empty());

    const QDate start = main_.startDate();
    // Days count from 1 but dayDate takes an offset from 0: first day 3 passes 2. The range check
    // keeps out the -1 of an unreadable field.
    kndate.setCaption(start.isValid() && r.firstDay >= 1 && r.firstDay <= dayCount
                          ? course::dateLocale().toString(course::dayDate(start, r.firstDay - 1),
                                                          QStringLiteral("ddd, d MMMM yyyy"))
                          : QString());

    const Result<Course> course = generate(r);
    // A refused recipe leaves an empty course, so the chart goes blank instead of keeping the last
    // good one.
    preview_ = course ? *course : Course();
    knsum.setCaption(course ? summaryText(*course) : QString());
    kncut.setCaption(course && course->cut ? cutText : QString());
    knpacks.setCaption(course ? packsText(*course, leadingValue(main_.ktab.text())) : QString());
    // Compares the plan with the recipe the builder keeps, not with the one being edited here.
    const bool hand = builder_.recipe() && !builder_.matches();
    knhand.setCaption(hand ? QStringLiteral("план изменён вручную") : QString());
    // Warns only about tablets that no kept recipe accounts for: a plan still equal to its recipe
    // is replaced without a notice.
    const bool replaces = builder_.planHasTablets() && (!builder_.recipe() || hand);
    knover.setCaption(replaces ? QStringLiteral("«Применить» заменит ячейки плана") : QString());
    drawPreview();
}

void FrmKon::drawPreview() {
    const int peak = preview_.peak();
    knpic.redraw([&] {
        // Tested inside redraw, so an empty course still redraws the picture, without bars; it
        // also guards the division by peak.
        if (peak <= 0) return;
        for (int i = 0; i < dayCount; ++i) {
            const int amount = preview_.amounts[size_t(i)];
            if (amount <= 0) continue;
            // With a peak of 8, an amount of 2 gives 1200 * 2 / 8 = 300, drawn from 900 to 1199,
            // since y grows downwards.
            const double height = double(chartHeight) * amount / peak;
            const int x = i * barWidth;
            knpic.drawLineStack(x + 15, x + barWidth - 15, chartHeight - height, chartHeight - 1);
        }
    });
}

QJsonObject FrmKon::dump() const {
    QJsonObject fields, refused;
    for (int f = 0; f < numberFieldCount; ++f)
        fields[field[size_t(f)]->name()] = field[size_t(f)]->text();
    for (int f = 0; f < fieldCount; ++f)
        refused[why[size_t(f)]->name()] = why[size_t(f)]->caption();
    QJsonArray days, cells, enabled;
    for (const auto& d : day)
        days.append(d->checked());
    for (const int amount : preview_.amounts)
        cells.append(amount);
    // Gathers the names of the disabled number boxes, reported under "off".
    for (const auto& f : field)
        if (!f->enabled()) enabled.append(f->name());
    return QJsonObject{{"loaded", loaded()},
                       {"caption", caption()},
                       {"fields", fields},
                       {"down", kndown.checked()},
                       {"weekdays", days},
                       {"refusals", refused},
                       {"off", enabled},
                       {"date", kndate.caption()},
                       {"summary", knsum.caption()},
                       {"cut", kncut.caption()},
                       {"packs", knpacks.caption()},
                       {"hand", knhand.caption()},
                       {"over", knover.caption()},
                       {"cells", cells},
                       {"apply", primen.enabled()},
                       {"focus", focus() ? focus()->name() : QString()}};
}

} // namespace tablion::builder
