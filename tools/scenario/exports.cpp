/*
 * Registers the commands that export or print the plan. Input that cannot be understood is
 * returned as a script problem, while the reason an export reports is kept for the dump.
 */
#include "exports.h"

#include "scenario.h"

#include "export/ui/exportcommands.h"
#include "export/writers.h"
#include "plan/frmmain.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

namespace tablion {

void addExportCommands(ScenarioRunner& runner, FrmMain& main) {
    // Shared by the three lambdas, which outlive this function.
    auto message = std::make_shared<QString>();
    runner.extraCommands["export"] = [&main, message](const QString& rest) -> QString {
        const qsizetype sp = rest.indexOf(u' ');
        const std::optional<exporting::Kind> kind = exporting::kindOf(rest.left(sp));
        QString path = sp < 0 ? QString() : rest.mid(sp + 1);
        if (!kind || path.isEmpty())
            return QStringLiteral("'export' needs pdf, csv, ics or xlsx and a path");
        exporting::Options options;
        // In "csv out/plan.csv 9:30" the time at the end becomes the reminder and is cut off the
        // path.
        static const QRegularExpression time(QStringLiteral(" (\\d{1,2}:\\d\\d)$"));
        if (const QRegularExpressionMatch m = time.match(path); m.hasMatch()) {
            options.remind = QTime::fromString(m.captured(1), "H:mm");
            if (!options.remind->isValid())
                return QStringLiteral("'%1' is not a time").arg(m.captured(1));
            path.chop(m.capturedLength());
        }
        *message = exporting::exportPlan(main, *kind, path, options).reason();
        return {};
    };
    runner.extraCommands["print"] = [&main, message](const QString& path) -> QString {
        if (path.isEmpty()) return QStringLiteral("'print' needs a path");
        *message = exporting::printToPdf(exporting::sheetOf(main), path).reason();
        return {};
    };
    // This replaces any extension set before, so it has to run before addBuilderCommands(), which
    // keeps what it finds.
    runner.extendDump = [message](QJsonObject& dump) { dump["export"] = *message; };
}

} // namespace tablion
