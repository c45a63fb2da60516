// Keeping windows painted while a long loop runs on the user-interface thread.
#pragma once

// Lets every window of the program repaint what needs painting, and nothing
// else: input, posted events and the program's own queued work wait until
// the caller returns to the event loop. Cheap when nothing needs painting.
void PumpPaintMessages();
