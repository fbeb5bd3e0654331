// Таблион: a planner and cost calculator for a course of tablets.
#include "builder/ui/builderwindow.h"
#include "desktop/ui/integration.h"
#include "desktop/ui/program.h"
#include "export/commandline.h"
#include "history/ui/keeperwindow.h"
#include "stack/ui/preparationswindow.h"

#include <memory>

int main(int argc, char** argv) {
    // Features with options of their own add an Extension each here, and those that join the
    // running program's window a WindowPart, in the order they join it.
    // Drops, the recent schemes, the settings' folder.
    const tablion::desktop::WindowPart desktop = tablion::desktop::integrate;
    const tablion::desktop::WindowPart keeper = [](tablion::MainWindow& window) {
        // Undo, the question before unsaved work is dropped, the recovery file.
        return std::unique_ptr<QObject>(std::make_unique<tablion::KeeperWindow>(window));
    };
    // The scheme builder, after the keeper: the plan's history keeps its recipe.
    const tablion::desktop::WindowPart builder = [](tablion::MainWindow& window) {
        return std::unique_ptr<QObject>(std::make_unique<tablion::builder::BuilderWindow>(window));
    };
    const tablion::desktop::WindowPart preparations = [](tablion::MainWindow& window) {
        // The menu «Препараты»: the course's preparations, shown one at a time.
        return std::unique_ptr<QObject>(std::make_unique<tablion::PreparationsWindow>(window));
    };
    return tablion::desktop::runProgram(argc, argv, {tablion::exporting::commandLineExtension()},
                                        {desktop, keeper, builder, preparations});
}
