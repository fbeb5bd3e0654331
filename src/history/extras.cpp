// The state of other features that the plan's history keeps beside the controls.
//
// A feature whose state is part of the plan (and so of undo, of the modified flag and of the
// recovery file) registers it here; History calls this once, when it is made. A feature's dialog,
// a secondary window of frmmain, reports its buttons to the history like every other window: a
// change made through it is one step, named after the dialog's caption ("Дата начала курса").
#include "history/history.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"

#include <QDate>
#include <QUuid>

namespace tablion {

void registerFeatureState(History& history) {
    FrmMain& main = history.main();
    // The plan's start date: "YYYY-MM-DD", or "" for a plan without dates. Setting it runs no
    // user's event.
    history.addExtra({"startDate",
                      [&main] { return QJsonValue(main.startDate().toString(Qt::ISODate)); },
                      [&main](const QJsonValue& v) {
                          main.setStartDate(QDate::fromString(v.toString(), Qt::ISODate));
                      }});
    // The plan's id, which its calendar's events are named by; a value that is no id is left
    // out, and the plan keeps the one it has. A file without an id gets a new one each time it
    // is read: the id alone never makes the plan modified.
    history.addExtra({"planId", [&main] { return QJsonValue(main.planId()); },
                      [&main](const QJsonValue& v) {
                          const QString id = v.toString();
                          if (QUuid::fromString(id).toString(QUuid::WithoutBraces) == id)
                              main.setPlanId(id);
                      },
                      false});
    // What the parts above the plan keep with it: content of the plan, which its file holds.
    for (const FrmMain::PlanData& data : main.planData())
        history.addExtra({data.name, data.get, data.set, true, data.contentOf});
    // The course's changes are steps of this history.
    if (Preparations* preparations = preparationsOf(main))
        preparations->stepper = [&history](const QString& name,
                                           const std::function<void()>& change) {
            history.step(name, change);
        };
}

} // namespace tablion
