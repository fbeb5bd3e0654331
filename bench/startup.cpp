// Start-up: process start to the first completed paint of the program's main window, against a
// minimal Qt program with an empty main window of the same size, run alternately; and the peak
// memory of each. Prints the two ratios; the last line is the time ratio.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Run {
    double seconds;
    long maxRssKb;
};

Run runOnce(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(path, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", path, status);
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    std::vector<double> tTime, mTime, tMem, mMem;
    runOnce(TABLION_BIN); // warm the file cache
    runOnce(MINIMAL_BIN);
    for (int i = 0; i < rounds; ++i) {
        const Run t = runOnce(TABLION_BIN);
        const Run m = runOnce(MINIMAL_BIN);
        tTime.push_back(t.seconds);
        mTime.push_back(m.seconds);
        tMem.push_back(double(t.maxRssKb));
        mMem.push_back(double(m.maxRssKb));
    }
    std::printf("start-up: program %.1f ms, minimal %.1f ms (medians of %d)\n",
                median(tTime) * 1e3, median(mTime) * 1e3, rounds);
    std::printf("peak memory: program %.0f KiB, minimal %.0f KiB\n", median(tMem), median(mMem));
    std::printf("peak memory ratio: %.3f (target <= 1.3)\n", median(tMem) / median(mMem));
    std::printf("start-up ratio: %.3f (target <= 1.3)\n", median(tTime) / median(mTime));
    return 0;
}
