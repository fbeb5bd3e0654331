// Таблион: a planner and cost calculator for a course of tablets.
#include "desktop/ui/program.h"
#include "export/commandline.h"

int main(int argc, char** argv) {
    // Features with options of their own add an Extension each here.
    return tablion::desktop::runProgram(argc, argv, {tablion::exporting::commandLineExtension()});
}
