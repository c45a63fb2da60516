/*
 * Hooks into WebKit's signals so that a response is either shown or dropped. Attach connects one
 * handler to the web context, for downloads, and one to the view, for policy decisions. The second
 * asks the guard's DecideResponse, whose answer depends on whether the first page has been shown
 * yet.
 */
#include "webguard.h"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "pageurl.h"

namespace {

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* pDownload, gpointer) {
  // Before a destination is chosen nothing is on disk; no name the page
  // suggests is ever looked at.
  webkit_download_cancel(pDownload);
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* pDecision, WebKitPolicyDecisionType type,
                        gpointer pGuard) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // navigations: see CJoinlyView
  bool use = static_cast<const CWebGuard*>(pGuard)->DecideResponse(pDecision);
  // Decided here in every case, so the engine's own rule (which turns such
  // responses into downloads) never runs.
  if (use) webkit_policy_decision_use(pDecision);
  else webkit_policy_decision_ignore(pDecision);
  return TRUE;
}

// GLib calls this when the signal connection goes away, which ties the guard's life to the view's.
void DeleteGuard(gpointer pGuard, GClosure*) { delete static_cast<CWebGuard*>(pGuard); }

}  // namespace

void CWebGuard::EnableSandbox() {
  webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
}

CWebGuard* CWebGuard::Attach(wxWebView* pBrowser) {
  auto* pView = static_cast<WebKitWebView*>(pBrowser->GetNativeBackend());
  if (!pView) return nullptr;
  // Views can share a context, so its handler is connected once per process and not once per
  // browser.
  static bool s_bContextGuarded = false;
  WebKitWebContext* pContext = webkit_web_view_get_context(pView);
  if (!s_bContextGuarded && pContext) {
    g_signal_connect(pContext, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
    s_bContextGuarded = true;
  }
  auto* pGuard = new CWebGuard;
  g_signal_connect_data(pView, "decide-policy", G_CALLBACK(OnDecidePolicy), pGuard, DeleteGuard,
                        GConnectFlags(0));
  return pGuard;
}

bool CWebGuard::DecideResponse(void* pDecision) const {
  auto* pResponseDecision = WEBKIT_RESPONSE_POLICY_DECISION(pDecision);
  if (!webkit_response_policy_decision_is_mime_type_supported(pResponseDecision)) return false;
  WebKitURIResponse* pResponse = webkit_response_policy_decision_get_response(pResponseDecision);
  if (!pResponse) return false;
  // A response that did not come over HTTP has no headers, and then no disposition to check.
  if (SoupMessageHeaders* pHeaders = webkit_uri_response_get_http_headers(pResponse)) {
    const char* pszDisposition = soup_message_headers_get_one(pHeaders, "Content-Disposition");
    if (pszDisposition && !joinly::IsInlineDisposition(pszDisposition)) return false;
  }
  // Only the main page is held to its status: a missing image or a frame answered with 404 does
  // not fail the first load.
  if (m_bFirstPage && webkit_response_policy_decision_is_main_frame_main_resource(pResponseDecision) &&
      joinly::IsErrorStatus(webkit_uri_response_get_status_code(pResponse)))
    return false;
  return true;
}
