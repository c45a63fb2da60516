// Support for window tests: wxWidgets started once per test program on the
// X display, polling the event loop for a condition, and real input from a
// second process (xdotool), which reaches the program even while it is busy.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Runs the event loop until pred() holds or nTimeoutMs pass; returns pred().
bool RunEventsUntil(const std::function<bool()>& pred, int nTimeoutMs = 10000);

// Waits until the display has answered every request sent so far and the
// event loop has handled every event and posted call that came of them (a
// call posted now has run and nothing else is pending). For checks that
// something did NOT happen: whatever the last action set off has arrived.
bool SettleEvents(int nTimeoutMs = 10000);

// Waits until a top-level window given to Destroy() has been deleted.
bool WaitDestroyed(const class wxWindow* pTop, int nTimeoutMs = 10000);

// Starts a program found on PATH with these arguments and environment
// additions (NAME=value); returns its process id, or -1.
pid_t SpawnProgram(const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv = {});

// Starts xdotool with the arguments (its commands, "sleep 0.2" included).
pid_t SpawnXdotool(const std::vector<std::string>& args);

// Waits up to nTimeoutMs for the process to end; its exit status, or -1 when
// it is still running after that time.
int WaitProcess(pid_t pid, int nTimeoutMs = 10000);

// Runs xdotool to its end; its standard output.
std::string RunXdotool(const std::vector<std::string>& args);

// Runs xdotool to its end while this program's event loop runs, so its
// windows take the input as it comes. False when xdotool could not run or
// did not end within 10 s.
bool RunXdotoolWithEvents(const std::vector<std::string>& args);

// A left-button drag by real input: press at (x, y) on the screen, move by
// (dx, dy) in two steps, release; each step waits so that a drag loop sees
// the button held. Runs the event loop until xdotool has ended and its
// input is handled. False when xdotool could not run or did not end.
bool DragWithXdotool(int x, int y, int dx, int dy);
