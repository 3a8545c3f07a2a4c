// CViewSearchIndex.
#include "info/webview/ViewSearchIndex.h"

// Makes this CKqHtmlView descendant creatable at run time, adding no behaviour.
IMPLEMENT_DYNCREATE(CViewSearchIndex, CKqHtmlView)

CViewSearchIndex::CViewSearchIndex()
{
}

CViewSearchIndex::~CViewSearchIndex()
{
}
