/*
 * Copies the kept stock and lead into two text boxes when the form loads, and back when the user
 * confirms. ok_Click checks both boxes before it changes anything; a bad entry sets the message
 * and leaves the form open. Cancelling only unloads, so the kept values stay as they were.
 */
#include "stock/frmzap.h"

#include "plan/frmmain.h"
#include "plan/numbertext.h"
#include "stock/stockpart.h"

#include <QJsonObject>

#include <cmath>

namespace tablion {

FrmZap::FrmZap(FrmMain& main, StockPart& stock)
    : SubForm(main, "frmzap"), main_(main), stock_(stock) {
    setCaption(QStringLiteral("Запас таблеток"));
    ok.onClick = [this] { ok_Click(); };
    otm.onClick = [this] { unload(); };
    setTabOrder({&nal, &srok, &ok, &otm});
    nal.accessibleName = QStringLiteral("В наличии к началу курса, таб.");
    srok.accessibleName = QStringLiteral("Покупать за столько дней до конца запаса");
}

void FrmZap::loading() {
    const stock::Kept& kept = stock_.kept();
    // An empty box means no stock was given, which is kept apart from a stock of 0.
    nal.setText(kept.stock ? main_.num(*kept.stock) : QString());
    srok.setText(QString::number(kept.lead));
    setFocus(&nal);
}

void FrmZap::ok_Click() {
    std::optional<double> tablets;
    if (!nal.text().trimmed().isEmpty()) {
        bool ok = false;
        const double v = numberOf(nal.text(), main_.locale(), &ok);
        // Doubling must give a whole number: 2.5 gives 5 and passes, 2.3 gives 4.6 and is refused.
        // Writing !(v >= 0) also refuses a value that is not a number.
        if (!ok || !(v >= 0) || v > stock::maxStock || std::floor(v * 2) != v * 2) {
            message.setCaption(QStringLiteral("В наличии — число таблеток от 0 до 99 999, целое "
                                              "или с половиной."));
            return;
        }
        tablets = v;
    }
    bool ok = false;
    const int lead = srok.text().trimmed().toInt(&ok);
    if (!ok || lead < 0 || lead > stock::maxLead) {
        message.setCaption(QStringLiteral("Покупать можно за 0–56 дн. до конца запаса."));
        return;
    }
    // Everything needed after unload is in locals by now, so the rest does not touch the form.
    StockPart& s = stock_;
    unload();
    // Starts from the present values, so whatever else Kept holds is carried over.
    stock::Kept kept = s.kept();
    kept.stock = tablets;
    kept.lead = lead;
    s.setKept(kept);
}

QJsonObject FrmZap::dump() const {
    return QJsonObject{{"loaded", loaded()},
                       {"caption", caption()},
                       {"nal", nal.text()},
                       {"srok", srok.text()},
                       {"message", message.caption()},
                       {"focus", focus() ? focus()->name() : QString()}};
}

} // namespace tablion
