// CMoreHtmlView: the web view the program's browser tabs build on. It adds
// nothing to the framework's view: the document settings a start page could
// put on every document are not carried (no page of the client asks for
// them).
#pragma once
#include "html/HtmlView.h"

class CMoreHtmlView : public CHtmlView
{
    DECLARE_DYNCREATE(CMoreHtmlView)
public:
    CMoreHtmlView();
    virtual ~CMoreHtmlView();
};
