// The stock and log of the main window's plan: what the user has, the status texts that follow
// from it, the marks of the days and the menu items that change them. What it gives:
//   FrmMain's part "stock"       StockPart::of(main): attached by attachStock, after the course
//   zap, frmzap                  "Запас таблеток…" in "Дополнительно" and its dialog
//   prn, prp, sdv                "Принято", "Пропущено", "Сдвинуть остаток на день": the items a
//                                cell's context menu adds; each acts on the cell set by setCell
//   kept / setKept               the stock, the lead days and the marks (stock/stockline.h),
//                                which the scheme file, the history and the recovery file keep
//   statusTexts, markName        what the status line and a screen reader add
// Everything follows the plan (a plan listener) and the course's today; the window mirrors it
// through addListener.
#pragma once

#include "controls/controls.h"
#include "plan/plan.h"
#include "stock/stockline.h"

#include <QJsonObject>

#include <functional>
#include <optional>
#include <vector>

namespace tablion {

class Course;
class FrmMain;

class StockPart {
public:
    explicit StockPart(FrmMain& main);
    static StockPart& of(const FrmMain& main);

    MenuItem zap; // "Запас таблеток…", in "Дополнительно"
    MenuItem prn; // "Принято": marks the cell taken, or unmarks it
    MenuItem prp; // "Пропущено": marks the cell missed, or unmarks it
    MenuItem sdv; // "Сдвинуть остаток на день": on a missed day

    const stock::Kept& kept() const { return kept_; }
    // kept() as the plan's history and its recovery file hold it (stock::toJson), made once for
    // each change: the history asks for it on every key press.
    const QJsonValue& keptJson() const;
    void setKept(const stock::Kept& kept); // tells the listeners when it changes
    void setStock(std::optional<double> tablets);
    void setLead(int days);

    // The cell the menu items act on: the one whose menu is open or whose keys were pressed.
    int cell() const { return cell_; }
    void setCell(int i);
    // Whether the items may act on day i: a mark up to today, a shift on a missed day. The
    // items themselves are always on; the window turns its own off by these.
    bool mayMark(int i) const;
    bool mayShift(int i) const;
    // Marks day i (a second time unmarks it); refused when the day may not be marked.
    Result<> mark(int i, stock::Mark mark);
    // Moves the plan from day i on a day later; refused when the last day holds tablets.
    Result<> shift(int i);
    // Why the last item or key did nothing, or empty.
    const QString& refusal() const { return refusal_; }

    // ---- What follows ----
    stock::Values values() const;
    std::optional<stock::Packs> packs() const; // nothing without a stock or a pack size
    stock::RunOut runOut() const;              // from the stock less what the marks say
    QDate runOutDate() const;                  // invalid without a stock or a date, or enough
    QDate buyByDate() const;
    int buyPacks() const; // packs to buy by the buy-by day: 0 when none are needed
    stock::Counts counts() const;
    // "запаса хватит до пт 22.01, купить до 19.01" or "… на 18 дн."; empty without a stock and
    // when it covers the course (the course's packs then say «Докупать не нужно»).
    QString stockText() const;
    // "Принято 12 из 14 дн., пропущено 2"; empty until a day is marked.
    QString logText() const;
    QStringList statusTexts() const; // the two above, the empty ones left out
    // "принято", "пропущено" or empty: what a screen reader adds to day i.
    QString markName(int i) const;

    void addListener(std::function<void()> listener);
    QJsonObject dump() const;

private:
    void changed();

    FrmMain& main_;
    stock::Kept kept_;
    mutable std::optional<QJsonValue> keptJson_; // kept_ as keptJson() gives it, once made
    int cell_ = 0;
    QString refusal_;
    quint64 toldIn_ = 0; // the plan's telling in which this part last passed the plan on
    std::vector<std::function<void()>> listeners_;
};

namespace stock {
// The day to buy by and the packs to buy then for a preparation's plan (its days, money boxes and
// start) and what it keeps, as StockPart figures them for the plan shown: an invalid day and 0
// when nothing is to be bought, or the plan has no date or no stock.
struct Buy {
    QDate by;
    int packs = 0;
};
Buy buyFor(const Plan& plan, const Kept& kept);
} // namespace stock

// Makes the stock of main and attaches it: its data joins the plan's, its dialog is main's
// window "frmzap", and main's dump holds it under "stock". The course must be attached first.
void attachStock(FrmMain& main);

} // namespace tablion
