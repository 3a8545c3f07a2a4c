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

    // Fixed pane sizes: layout option 0x2000 fixes the unit's width, 0x4000
    // its height (the splitter asks while it lays out).
    virtual BOOL CanSplit();
    virtual BOOL CanInsertContent();
    // Passes a fixed-size request to the splitter that holds this unit.
    void RequestFixedSize(int* pSize, UINT nFlags, BOOL bWidth);
    // The unit's own splitter forgets its fixed sizes.
    virtual void ResetFixedSizes();

public:
    WORD m_wUnitNumber;
};
