// CViewBlockPage: a pane of the home page (four of them in a 2 x 2
// splitter); not bound to a page type. Keys the keyboard wizard produced go
// to the quote page.
#pragma once
#include "chart/pageview/ViewCutPage.h"

#pragma pack(push, 1)
class CViewBlockPage : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewBlockPage)
protected:
    // Scroll sizes 0 x 0 (text mapping).
    virtual void OnInitialUpdate();
    // A wizard key (key data 0x1000) goes to the page view of the quote page
    // (page type -1, opened when missing); other keys to the base.
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
#pragma pack(pop)
