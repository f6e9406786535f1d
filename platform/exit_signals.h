#pragma once

namespace varkel::platform {

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal) ask the
// program to end the way File/Exit does, so the battery RAM is saved. The
// handler only records the signal and wakes the event loop; the run loop or
// the message pump acts on it. A second such signal ends the program at once,
// should the first one go unheard.
void catchExitSignals();
// The signal caught since catchExitSignals, or 0.
int exitSignalCaught();
// Readable once a signal has been caught: an event loop that sleeps watches it.
int exitSignalDescriptor();
// Empties the descriptor after its wake-up has been served.
void drainExitSignalDescriptor();

}  // namespace varkel::platform
