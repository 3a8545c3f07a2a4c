// CViewSpecial: the information page of page type 26040, prepared
// to host a window of the news DLL (PimNewsDll.dll): the hosted window
// covers the page, keys and information requests of the DLL's window are
// relayed, and the DLL is told command 2 when the page goes.
#pragma once
#include "chart/pageview/ViewCutPage.h"

enum
{
    NEWS_DLL_RELEASE_COMMAND = 2,
};

#define PAGE_NEWS_DLL "PimNewsDll.dll"

// The command record handed to the news DLL's GetOutData.
#pragma pack(push, 1)
struct NewsDllCommand
{
    short nCommand;
    short nReserved;
    long lParam;
};
#pragma pack(pop)

class CViewSpecial : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewSpecial)
public:
    CViewSpecial();
    virtual ~CViewSpecial();

    CWnd* GetHostedWindow() const { return m_pHosted; }
    void SetHostedWindow(CWnd* pWnd) { m_pHosted = pWnd; }
    void SetTitleStringId(int nId) { m_nTitleId = nId; }

    virtual void LayoutPage(RECT rect, int nValue);
    virtual CString GetPageTitle();
    // Loads the news DLL, tells it command 2 and frees it again.
    static void ReleaseNewsDll();

protected:
    CWnd* m_pHosted;
    int m_nTitleId;

    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    DECLARE_MESSAGE_MAP()
};
