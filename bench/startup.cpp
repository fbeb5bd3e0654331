// Start-up: the program against a minimal Qt program with an empty main window of the same size
// with a menu bar (startup_minimal.cpp), each started as a process of its own:
//   start-up   process start to the main window's first completed paint, against the minimal
//              program's to its first completed paint;
//   splash     process start to the splash window's first completed paint, against the same
//              minimal main window's first paint;
//   memory     peak memory over the first 11 seconds of each (the program's splash opens and
//              closes within them).
//   bench-startup [ROUNDS [MEMORY_PAIRS]]   (40 rounds and 3 pairs by default)
// The time runs from just before the fork to the moment the child reports on its standard output
// that its paint was complete (see firstpaint.h); what a child does after that, such as tearing
// its windows down, is not counted. In each round the three timed runs take turns in a changing
// order and each ratio is taken within its round, so that a change in the machine's load falls on
// both of its sides. The 11-second runs all go at once; peak memory is each child's whole life
// (ru_maxrss). The processor time each child had used by its paint is compared too, as a check
// on a busy machine. The children's standard error (Qt's notes about the platform) is dropped.
// The platform is the environment's QT_QPA_PLATFORM, offscreen when it names none.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
    double seconds;    // process start to the moment reported
    double cpuSeconds; // processor time the child had used by then
    long maxRssKb;     // peak memory of the whole run
};

struct Child {
    const char* path;
    pid_t pid;
    int out;
    std::chrono::steady_clock::time_point start;
};

Child spawn(const char* path, const char* moment) {
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        execl(path, path, moment, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    return {path, pid, out[0], start};
}

Run finish(const Child& child) {
    std::string said;
    char buffer[64];
    for (ssize_t n; (n = read(child.out, buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    close(child.out);
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.empty()) {
        std::fprintf(stderr, "%s failed (status %d); run it alone to see why\n", child.path,
                     status);
        std::exit(1);
    }
    std::size_t end = 0;
    const std::chrono::steady_clock::time_point reported{
        std::chrono::nanoseconds(std::stoll(said, &end))};
    const double cpu = double(std::stoll(said.substr(end))) / 1e9;
    return {std::chrono::duration<double>(reported - child.start).count(), cpu, usage.ru_maxrss};
}

Run runOnce(const char* path, const char* moment) {
    return finish(spawn(path, moment));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const int memoryPairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    // The three timed runs of a round: the program to its first paint, the program to its
    // splash, the minimal program to its first paint.
    enum { Program, Splash, Minimal };
    const std::array<std::pair<const char*, const char*>, 3> runs = {
        {{TABLION_BIN, "paint"}, {TABLION_BIN, "splash"}, {MINIMAL_BIN, "paint"}}};
    for (const auto& [path, moment] : runs) // warm the file cache
        runOnce(path, moment);

    std::vector<double> time[3], cpu[3], startRatio, splashRatio, cpuRatio;
    std::array<int, 3> order = {Program, Splash, Minimal};
    for (int i = 0; i < rounds; ++i) {
        Run r[3];
        for (int k : order)
            r[k] = runOnce(runs[k].first, runs[k].second);
        // The next of the six orders; after the last, the first again.
        std::next_permutation(order.begin(), order.end());
        for (int k = 0; k < 3; ++k) {
            time[k].push_back(r[k].seconds);
            cpu[k].push_back(r[k].cpuSeconds);
        }
        startRatio.push_back(r[Program].seconds / r[Minimal].seconds);
        splashRatio.push_back(r[Splash].seconds / r[Minimal].seconds);
        cpuRatio.push_back(r[Program].cpuSeconds / r[Minimal].cpuSeconds);
    }

    std::vector<Child> held;
    for (int i = 0; i < memoryPairs; ++i) {
        held.push_back(spawn(TABLION_BIN, "hold"));
        held.push_back(spawn(MINIMAL_BIN, "hold"));
    }
    std::vector<double> programMemory, minimalMemory;
    for (std::size_t i = 0; i < held.size(); ++i)
        (i % 2 ? minimalMemory : programMemory).push_back(double(finish(held[i]).maxRssKb));

    const char* platform = getenv("QT_QPA_PLATFORM");
    // Under an X server a window costs both sides the server's work as well: the targets there
    // are nearer 1.
    const bool offscreen = std::string(platform) == "offscreen";
    std::printf("platform: %s; medians of %d rounds, memory of %d pairs\n", platform, rounds,
                memoryPairs);
    std::printf("start-up: program %.1f ms to its first paint, %.1f ms to its splash; minimal "
                "%.1f ms\n",
                median(time[Program]) * 1e3, median(time[Splash]) * 1e3,
                median(time[Minimal]) * 1e3);
    std::printf("peak memory over 11 s: program %.0f KiB, minimal %.0f KiB\n",
                median(programMemory), median(minimalMemory));
    // Processor time is not stretched by other work on the machine; the target is on the time.
    std::printf("processor time to first paint, program / minimal: %.3f (for comparison)\n",
                median(cpuRatio));
    std::printf("peak memory ratio (first 11 s, splash included): %.3f (target <= 1.10)\n",
                median(programMemory) / median(minimalMemory));
    std::printf("splash ratio (to the splash painted / minimal first paint): %.3f (target <= "
                "%.2f)\n",
                median(splashRatio), offscreen ? 1.8 : 1.35);
    std::printf("start-up ratio (to first paint / minimal first paint): %.3f (target <= %.2f)\n",
                median(startRatio), offscreen ? 1.15 : 1.05);
    return 0;
}
