// CInfoTreeDisp: the information tree browsing page (page type 28496
// "信息树浏览"). It embeds the information browser in its page form
// (template 30872) as a child window that covers the page's content.
#pragma once
#include "chart/pageview/ViewCutPage.h"

class CDlgKqInfoDataBrowse;

class CInfoTreeDisp : public CViewCutPage
{
    DECLARE_DYNCREATE(CInfoTreeDisp)
public:
    CInfoTreeDisp();
    virtual ~CInfoTreeDisp();

    // The embedded browser, null until the first initial update.
    CDlgKqInfoDataBrowse* GetBrowser() const { return m_pBrowser; }

    virtual void OnInitialUpdate();
    virtual void LayoutPage(RECT rect, int nValue);

protected:
    // The browser covers the content rectangle.
    void Layout();

    CDlgKqInfoDataBrowse* m_pBrowser;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
