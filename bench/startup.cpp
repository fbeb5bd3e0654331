// Start-up: process start to the first completed paint of the program's main window, against a
// minimal Qt program with an empty main window of the same size with a menu bar, run alternately;
// and the peak memory of each. Prints the two ratios; the last line is the time ratio.
//   bench-startup [ROUNDS]   (40 pairs by default)
// The time runs from just before the fork to the moment the child reports on its standard output
// that its first paint was complete (see firstpaint.h); what a child does after that, such as
// tearing its window down, is not counted. Peak memory is the child's whole life. The processor
// time each child had used by its first paint is compared too, as a check on a busy machine. The
// children's standard error (Qt's notes about the offscreen platform) is dropped.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
    double seconds;    // process start to the first completed paint
    double cpuSeconds; // processor time the child had used by then
    long maxRssKb;
};

Run runOnce(const char* path) {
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
        execl(path, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string said;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.empty()) {
        std::fprintf(stderr, "%s failed (status %d); run it alone to see why\n", path, status);
        std::exit(1);
    }
    std::size_t end = 0;
    const std::chrono::steady_clock::time_point painted{
        std::chrono::nanoseconds(std::stoll(said, &end))};
    const double cpu = double(std::stoll(said.substr(end))) / 1e9;
    return {std::chrono::duration<double>(painted - start).count(), cpu, usage.ru_maxrss};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    std::vector<double> tTime, mTime, tMem, mMem, timeRatio, cpuRatio;
    runOnce(TABLION_BIN); // warm the file cache
    runOnce(MINIMAL_BIN);
    // The two take turns, in either order, and each time ratio is taken within its pair, so that a
    // change in the machine's load falls on both of its sides.
    for (int i = 0; i < rounds; ++i) {
        const bool programFirst = i % 2 == 0;
        const Run first = runOnce(programFirst ? TABLION_BIN : MINIMAL_BIN);
        const Run second = runOnce(programFirst ? MINIMAL_BIN : TABLION_BIN);
        const Run& t = programFirst ? first : second;
        const Run& m = programFirst ? second : first;
        tTime.push_back(t.seconds);
        mTime.push_back(m.seconds);
        tMem.push_back(double(t.maxRssKb));
        mMem.push_back(double(m.maxRssKb));
        timeRatio.push_back(t.seconds / m.seconds);
        cpuRatio.push_back(t.cpuSeconds / m.cpuSeconds);
    }
    std::printf("start-up: program %.1f ms, minimal %.1f ms (medians of %d)\n", median(tTime) * 1e3,
                median(mTime) * 1e3, rounds);
    std::printf("peak memory: program %.0f KiB, minimal %.0f KiB\n", median(tMem), median(mMem));
    std::printf("peak memory ratio: %.3f (target <= 1.3)\n", median(tMem) / median(mMem));
    // Processor time is not stretched by other work on the machine; the target is on the time.
    std::printf("processor time ratio: %.3f (for comparison)\n", median(cpuRatio));
    std::printf("start-up ratio: %.3f (target <= 1.3)\n", median(timeRatio));
    return 0;
}
