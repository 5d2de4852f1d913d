#pragma once
// SIGTERM and SIGINT end a driver run cleanly instead of killing it mid-command: the command
// under way finishes (one that runs frames stops after the frame in progress), the store
// closes, and the process exits with status 0.
namespace app {

// Called first thing in main, before any thread exists: installs the handler and blocks both
// signals, so every thread started later inherits the block and only the driver's thread,
// which takes them with ReceiveStopSignals, ever runs the handler. Its blocking read of the
// next line is then cut short.
void HoldStopSignals();
// On the driver's thread: lets the signals in (one sent during start-up arrives now).
void ReceiveStopSignals();
// A stop signal has arrived.
bool StopRequested();

}  // namespace app
