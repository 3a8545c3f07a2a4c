// CViewSearchContent: the lower web pane of the data-search page (page
// type 26041); a web page view of its own run-time class, so that the
// page frame's splitter makes it by class. Without an owner it opens the
// home page.
#pragma once
#include "info/webview/KqHtmlView.h"

class CViewSearchContent : public CKqHtmlView
{
    DECLARE_DYNCREATE(CViewSearchContent)
public:
    CViewSearchContent();
    virtual ~CViewSearchContent();
};
