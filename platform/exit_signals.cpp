#include "platform/exit_signals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace varkel::platform {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
int wakePipe[2] = {-1, -1};

constexpr int ExitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe work: a store and a write that never blocks.
void onExitSignal(int signal) {
    caughtSignal = signal;
    if (wakePipe[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wakePipe[1], &wake, 1);
    }
}

}  // namespace

void catchExitSignals() {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = onExitSignal;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : ExitSignals) sigaction(signal, &action, nullptr);
}

int exitSignalCaught() { return caughtSignal; }

int exitSignalDescriptor() { return wakePipe[0]; }

void drainExitSignalDescriptor() {
    char drained[16];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], drained, sizeof drained) > 0) {
    }
}

}  // namespace varkel::platform
