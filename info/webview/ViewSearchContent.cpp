// CViewSearchContent.
#include "info/webview/ViewSearchContent.h"

// Adds run-time creation by class to CKqHtmlView and otherwise changes nothing.
IMPLEMENT_DYNCREATE(CViewSearchContent, CKqHtmlView)

CViewSearchContent::CViewSearchContent()
{
}

CViewSearchContent::~CViewSearchContent()
{
}
