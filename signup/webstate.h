// The embedded browser's loading state, read from the browser engine itself.
#pragma once

class wxWebView;

// True while the main frame of pBrowser loads a page (from the request until
// the load finishes or fails). wxWebView::IsBusy() is not used: on WebKitGTK
// it stays true after a frame inside a loaded page navigates.
bool IsWebViewLoading(const wxWebView* pBrowser);
