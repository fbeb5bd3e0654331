// The program's parts: every feature that joins the main window, in the order it joins, listed
// here and nowhere else. A new feature is a row of this list.
//
// Each row says when its part joins and names the function that joins it (in namespace tablion):
//   STATE(f)    void f(FrmMain&): with the window's state, while FrmMain is made
//               (parts/frmmain.cpp), so that a state without a window (the tests, the scenarios,
//               --export) has the part too
//   WINDOW(f)   a WindowPart (windows/ui/mainwindow.h): with the main window, while MainWindow is
//               made (parts/ui/mainwindow.cpp), after its own controls and menus and before its
//               size is fixed; what it returns lives as long as the window
//   PROGRAM(f)  a WindowPart that only the running program's window has (main.cpp), once the
//               window is made and before it starts or a file of the command line opens
// Every state half has run before the first window half. The order matters: the preparations
// before the course, the course before the stock, the keeper before the builder, ...
//
// The list is a macro so that each place takes its own kind of row and the compiler never sees
// the others' names: the state (which links QtCore only) names no window's function. Each place
// includes the headers of the functions its kind of row names, and passes TABLION_PART_SKIPPED
// for the kinds it does not take.
#pragma once

#define TABLION_PART_SKIPPED(f)

#define TABLION_PARTS(STATE, WINDOW, PROGRAM)                                                      \
    /* The other windows, in the order the dump has always listed them. */                         \
    STATE(addSplashAndAbout)                                                                       \
    STATE(addSvDialogState)                                                                        \
    /* The preparations first: the course follows them. */                                         \
    STATE(attachPreparations)                                                                      \
    STATE(attachCourse)                                                                            \
    STATE(attachStock)                                                                             \
                                                                                                   \
    /* The window's own, in the order they take their places in the menus. */                      \
    WINDOW(addCourseView)     /* the start date's item, the status line, the date's dialog */      \
    WINDOW(addStockView)      /* the stock's items, after the course's */                          \
    WINDOW(addSplashWindow)   /* the splash, when frmstart loads */                                \
    WINDOW(addAboutWindow)    /* the about window, when frmabout loads */                          \
    WINDOW(addSvDialog)       /* the scheme file dialog */                                         \
    WINDOW(addExportCommands) /* print and export in the file menu */                              \
    WINDOW(addHelpWindow)     /* F1 opens the guide */                                             \
                                                                                                   \
    /* The running program's. */                                                                   \
    PROGRAM(desktop::integrate) /* drops, the recent schemes, the settings' folder */              \
    /* Undo, the question before unsaved work is dropped, the recovery file. */                    \
    PROGRAM(partMadeWith<KeeperWindow>)                                                            \
    /* The scheme builder, after the keeper: the plan's history keeps its recipe. */               \
    PROGRAM(partMadeWith<builder::BuilderWindow>)                                                  \
    /* The menu «Препараты»: the course's preparations, shown one at a time. */         \
    PROGRAM(partMadeWith<PreparationsWindow>)
