// The web view the browser tabs build on.
#include "info/webview/MoreHtmlView.h"

IMPLEMENT_DYNCREATE(CMoreHtmlView, CHtmlView)

CMoreHtmlView::CMoreHtmlView() {}

CMoreHtmlView::~CMoreHtmlView() {}
