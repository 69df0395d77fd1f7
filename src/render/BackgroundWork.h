#pragma once
#include <functional>

// Runs `work` on a thread of its own while this thread's event loop goes on (windows paint,
// take keys and close), and returns once the work has ended. When the loop ends first (the
// program quits), `stop` is called so that the work can end soon, and the call still waits
// for it. The caller must expect its own events, and other calls of this, meanwhile.
void RunBesideEventLoop(const std::function<void()>& work, const std::function<void()>& stop = {});
