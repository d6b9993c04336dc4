#pragma once
// Process-wide quit state: the quit-in-progress flag and the set-once slot of
// the quit-request sender.

#include <optional>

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

}  // namespace shell
