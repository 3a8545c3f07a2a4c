// CKqSplitViewBase: an analysis unit, the page view of a split pane. It has
// a unit number; its content record is the page view's followed by the
// tabbed container's part (option flags and the tab bar flag). Tabs are
// not kept yet: a stored tab bar is read and passed over.
#pragma once
#include "chart/pageview/ViewCutPage.h"

class CKqSplitViewBase : public CViewCutPage
{
    DECLARE_DYNCREATE(CKqSplitViewBase)
public:
    CKqSplitViewBase();
    virtual ~CKqSplitViewBase();

    virtual void SerializeContent(CArchive& ar);
    // A unit without tabs has no pane content view: its node names no class.
    virtual CViewCutPage* GetPaneContentView();

public:
    WORD m_wUnitNumber;
};
