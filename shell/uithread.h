// Work handed from worker threads to the window's thread.
#pragma once

#include <functional>

// Runs fn on the window's thread once it returns to its event loop; safe to
// call from any thread. Dropped (fn destroyed unrun) when the application
// object is gone.
void PostToUiThread(std::function<void()> fn);
