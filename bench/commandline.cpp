// The command line's CSV export against its version: `tablion --export csv PLAN.met OUT.csv`
// against `tablion --version`, each the installed program started as a process of its own, timed
// from just before it is started to its end. --version reads its line and prints; the export
// reads a scheme file and writes a small table, which needs no window, no fonts and no display.
// The two take turns, and each ratio is taken within its round.
//   bench-commandline [ROUNDS]   (41 by default)
#include "files/filescheme.h"
#include "plan/frmmain.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

using namespace tablion;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Runs the program with the arguments given, its output dropped; the seconds it took.
double run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = TABLION_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        fail("the program could not be started");
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("the program failed; run it alone");
    return std::chrono::duration<double>(end - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("no temporary folder");
    // A full plan: two digits in every day and all money boxes filled.
    const QString scheme = dir.filePath("plan.met");
    FrmMain main(QLocale("ru_RU"));
    main.open();
    for (int i = 0; i < 56; ++i)
        main.t[i]->setText(QString::number(10 + i));
    main.cen.setText("12.5");
    main.ktab.setText("20");
    main.ku.setText("30");
    if (!savef(main, scheme)) fail("the plan could not be saved");
    const std::string out = QFile::encodeName(dir.filePath("plan.csv")).toStdString();
    const std::vector<std::string> exportCsv = {"--export", "csv",
                                                QFile::encodeName(scheme).toStdString(), out};
    const std::vector<std::string> version = {"--version"};

    run(exportCsv); // warm the file cache
    run(version);
    std::vector<double> e, v, ratio;
    for (int r = 0; r < rounds; ++r) {
        const bool exportFirst = r % 2 == 0;
        const double a = run(exportFirst ? exportCsv : version);
        const double b = run(exportFirst ? version : exportCsv);
        const double er = exportFirst ? a : b, vr = exportFirst ? b : a;
        e.push_back(er);
        v.push_back(vr);
        ratio.push_back(er / vr);
    }
    if (!QFile::exists(QFile::decodeName(out.c_str()))) fail("the export wrote nothing");

    std::printf("medians of %d rounds: --export csv %.1f ms, --version %.1f ms\n", rounds,
                median(e) * 1e3, median(v) * 1e3);
    std::printf("command-line export ratio (--export csv / --version): %.3f (target <= 1.2)\n",
                median(ratio));
    return 0;
}
