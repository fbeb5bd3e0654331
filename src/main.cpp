// Таблион: a planner and cost calculator for a course of tablets.
#include "desktop/ui/program.h"

int main(int argc, char** argv) {
    // Features with options of their own add an Extension each here.
    return tablion::desktop::runProgram(argc, argv, {});
}
