/*
 * Creates the scheme builder for a scenario run and hooks its dialog and its state into the
 * runner.
 */
#include "builder.h"

#include "scenario.h"

#include "builder/builder.h"
#include "builder/frmkon.h"
#include "controls/controls.h"

#include <QJsonObject>

namespace tablion {

std::unique_ptr<builder::Builder> addBuilderCommands(ScenarioRunner& runner, FrmMain& main) {
    auto made = std::make_unique<builder::Builder>(main);
    builder::Builder* b = made.get();
    runner.extraForms["frmkon"] = [b]() -> Form* { return b->frmkon(); };
    // The extension already set is wrapped, not replaced, so its keys stay in the dump; the
    // builder's are written after them.
    auto previous = runner.extendDump;
    runner.extendDump = [previous, b](QJsonObject& dump) {
        if (previous) previous(dump);
        dump["builder"] = b->dump();
        const builder::FrmKon* kon = b->frmkon();
        dump["frmkon"] = kon ? kon->dump() : Form::dumpUnloaded();
    };
    return made;
}

} // namespace tablion
