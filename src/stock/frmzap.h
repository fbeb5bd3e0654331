// The dialog "Запас таблеток", headless: the tablets in hand at the course start and the days
// to buy before they run out, "ОК" and "Отмена". StockPart loads it from its menu item zap;
// while it is loaded the main window is disabled. Escape and the close box act as "Отмена".
// stock/ui/stockdialog shows it.
#pragma once

#include "controls/controls.h"
#include "controls/subform.h"

namespace tablion {

class FrmMain;
class StockPart;

class FrmZap : public SubForm {
public:
    FrmZap(FrmMain& main, StockPart& stock);

    Label lnal{*this, "lnal", "В наличии к началу курса"};
    TextBox nal{*this, "nal", 7}; // tablets, whole or halves; empty for none
    Label ltab{*this, "ltab", "таб."};
    Label lsrok{*this, "lsrok", "Покупать за"};
    TextBox srok{*this, "srok", 2}; // 0..56 days
    Label ldn{*this, "ldn", "дн. до конца запаса"};
    Label message{*this, "message"}; // why "ОК" took nothing, or empty
    Button ok{*this, "ok", "ОК"};
    Button otm{*this, "otm", "Отмена"};

    QJsonObject dump() const override;

private:
    void loading() override;
    void ok_Click();

    FrmMain& main_;
    StockPart& stock_;
};

} // namespace tablion
