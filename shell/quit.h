#pragma once
// Process-wide quit state: the quit-in-progress flag, the set-once slot of
// the quit-request sender, and the signals that ask the program to end.

#include <optional>

#include "base/result.h"
#include "shell/channel.h"

namespace shell {

struct QuitRequest {};

// Only ever goes from false to true.
void set_quit_in_progress();
bool quit_in_progress();

// Stores the sender once; later calls drop theirs.
void set_quit_request_sender(const Sender<QuitRequest>& sender);
// A copy of the stored sender (an empty one when none is stored).
Sender<QuitRequest> quit_request_sender();

// Turns SIGTERM, SIGINT and SIGHUP into one byte each (the signal's number)
// on a pipe, so that the event loop can run the usual quit instead of the
// process ending where it stands. Returns the pipe's reading end, which never
// blocks; installed once per process (later calls return the same end).
base::Result<int> install_quit_signal_pipe();

}  // namespace shell
