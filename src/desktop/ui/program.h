// The program from its command line to its last window: reads the line (desktop/commandline.h),
// answers --help and --version without a display, lets a feature's options do their work, says
// in one line when there is no display, and otherwise shows the main window, opening the scheme
// file named on the line after the splash.
#pragma once

#include "desktop/commandline.h"
#include "windows/ui/mainwindow.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace tablion::desktop {

// A feature that joins the main window once it is made (windows/ui/mainwindow.h).
using WindowPart = tablion::WindowPart;

int runProgram(int argc, char** argv, std::vector<Extension> extensions = {},
               std::vector<WindowPart> parts = {});

} // namespace tablion::desktop
