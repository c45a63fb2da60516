#include "webstate.h"

#include <glib-object.h>
#include <wx/webview.h>

bool IsWebViewLoading(const wxWebView* pBrowser) {
  // The WebKitWebView behind the control; "is-loading" is its own property.
  auto* pNative = static_cast<GObject*>(pBrowser->GetNativeBackend());
  if (!pNative) return false;
  gboolean bLoading = FALSE;
  g_object_get(pNative, "is-loading", &bLoading, nullptr);
  return bLoading != FALSE;
}
