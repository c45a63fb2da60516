// A window manager for one journey: it places a new window late, as a busy
// one may. It takes the window into a frame of its own at the screen's
// corner and tells the window its place there, and only after a delay moves
// the frame to the place the window asked for and shows it; the window is
// told nothing of that move. Later requests of the window to move or resize
// are carried out and answered as window managers do.
#pragma once

#include <atomic>
#include <thread>

class LatePlacingWm {
 public:
  // On the X display that DISPLAY names.
  explicit LatePlacingWm(int nDelayMs);
  ~LatePlacingWm();
  LatePlacingWm(const LatePlacingWm&) = delete;
  LatePlacingWm& operator=(const LatePlacingWm&) = delete;

  // Whether it holds the display's window management.
  bool IsRunning() const { return m_bRunning; }

 private:
  void Run(void* pDisplay);

  const int m_nDelayMs;
  std::atomic<bool> m_bStop{false};
  bool m_bRunning = false;
  std::thread m_thread;
};
