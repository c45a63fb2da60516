// What the viewer lets the browser engine do with responses and downloads.
// The viewer shows one page: it never saves anything.
#pragma once

class wxWebView;

class CWebGuard {
 public:
  // Watches pBrowser's responses and every download of its engine from now
  // until pBrowser is destroyed:
  //   every download is cancelled as it starts, before anything is written;
  //   a response the page cannot show (its type has no display, or it is
  //   sent as an attachment) is ignored instead of becoming a download;
  //   while the first page loads, a main page answered with an HTTP error
  //   status is ignored too, so that its load fails.
  // Returns the guard, owned by the browser's native view.
  static CWebGuard* Attach(wxWebView* pBrowser);

  // Turns on the engine's sandbox for the web content (its own namespaces
  // and a seccomp filter, through bubblewrap), before any browser is made:
  // the pages come over plain http.
  static void EnableSandbox();

  // Called once the first page is shown: later pages with an error status
  // are shown as they come.
  void FirstPageShown() { m_bFirstPage = false; }

  // Handlers of the engine's signals (public for the C callbacks).
  bool DecideResponse(void* pDecision) const;

 private:
  bool m_bFirstPage = true;
};
