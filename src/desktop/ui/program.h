// The program from its command line to its last window: reads the line (desktop/commandline.h),
// answers --help and --version without a display, lets a feature's options do their work, says
// in one line when there is no display, and otherwise shows the main window, opening the scheme
// file named on the line after the splash.
#pragma once

#include "desktop/commandline.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace tablion {
class MainWindow;
}

namespace tablion::desktop {

// A feature that joins the main window once it is made, before it starts (and before a file of
// the command line opens). What it returns lives as long as the window and goes before it.
using WindowPart = std::function<std::unique_ptr<QObject>(MainWindow& window)>;

int runProgram(int argc, char** argv, std::vector<Extension> extensions = {},
               std::vector<WindowPart> parts = {});

} // namespace tablion::desktop
