// A slow disk, for bench-recovery: preloaded into the program (LD_PRELOAD), it makes every fsync
// and fdatasync wait 200 ms (or the milliseconds BENCH_SYNC_MS names) before the real sync, as a
// network home folder or a busy disk may. bench_slow_syncs counts the syncs made so far.
#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> syncs{0};

void wait() {
    static const long ms = [] {
        const char* value = std::getenv("BENCH_SYNC_MS");
        return value ? std::atol(value) : 200L;
    }();
    timespec delay{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0) {
    }
    ++syncs;
}

using Sync = int (*)(int);

Sync real(const char* name) {
    return reinterpret_cast<Sync>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int bench_slow_syncs() {
    return syncs.load();
}

__attribute__((visibility("default"))) int fsync(int fd) {
    static const Sync next = real("fsync");
    wait();
    return next(fd);
}

__attribute__((visibility("default"))) int fdatasync(int fd) {
    static const Sync next = real("fdatasync");
    wait();
    return next(fd);
}

} // extern "C"
