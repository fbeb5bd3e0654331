// Таблион: a planner and cost calculator for a course of tablets.
#include "builder/ui/builderwindow.h"
#include "desktop/ui/integration.h"
#include "desktop/ui/program.h"
#include "export/commandline.h"
#include "history/ui/keeperwindow.h"
#include "parts/parts.h"
#include "stack/ui/preparationswindow.h"

#include <vector>

namespace tablion {
namespace {

// The parts only the running program's window has: the PROGRAM rows of the program's one list of
// its parts (parts/parts.h), in their order. The state's and the window's own rows join as the
// window is made.
std::vector<WindowPart> programParts() {
#define TABLION_PART(f) WindowPart(f),
    return {TABLION_PARTS(TABLION_PART_SKIPPED, TABLION_PART_SKIPPED, TABLION_PART)};
#undef TABLION_PART
}

} // namespace
} // namespace tablion

int main(int argc, char** argv) {
    // Features with options of their own add an Extension each here.
    return tablion::desktop::runProgram(argc, argv, {tablion::exporting::commandLineExtension()},
                                        tablion::programParts());
}
