// The scheme builder in the scenario runner: the builder joins the state (after the runner's
// history), its dialog frmkon takes the runner's commands as every window does, and the dump
// gains its keys (see scenario.h).
#pragma once

#include <memory>

namespace tablion {

class FrmMain;
class ScenarioRunner;
namespace builder {
class Builder;
}

// The builder of main, which the caller keeps as long as the runner runs.
std::unique_ptr<builder::Builder> addBuilderCommands(ScenarioRunner& runner, FrmMain& main);

} // namespace tablion
