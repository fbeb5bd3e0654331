// The state of other features that the plan's history keeps beside the controls.
//
// A feature whose state is part of the plan (and so of undo, of the modified flag and of the
// recovery file) registers it here; History calls this once, when it is made. The dated course's
// start date goes here once its core is in the program, as
//
//     history.addExtra({"startDate",
//                       [&main] { return QJsonValue(main.course().start().toString(Qt::ISODate)); },
//                       [&main](const QJsonValue& v) {
//                           main.course().setStart(QDate::fromString(v.toString(), Qt::ISODate));
//                       }});
//
// with the setter writing the date without raising a user's event. Its dialog, a secondary
// window of frmmain, reports its buttons to the history like every other window: a changed date
// is then one step, named after the dialog's caption.
#include "history/history.h"

namespace tablion {

void registerFeatureState(History&) {}

} // namespace tablion
