// The scenario runner's export commands ("export", "print") and their dump key; see scenario.h.
#pragma once

namespace tablion {

class FrmMain;
class ScenarioRunner;

void addExportCommands(ScenarioRunner& runner, FrmMain& main);

} // namespace tablion
