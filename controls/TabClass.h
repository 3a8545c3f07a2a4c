// CTabClass: a settings-coloured tab strip whose selection tells the parent
// "PIM Comm Data" with the low byte of the tab's item data as a signed
// value.
#pragma once
#include "controls/TabDrawCtrlEx.h"

class CTabClass : public CTabDrawCtrlEx
{
    DECLARE_DYNAMIC(CTabClass)
public:
    CTabClass();
    virtual ~CTabClass();

    virtual BOOL OnEraseBkgnd(CDC* pDC) override;
    virtual void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult) override;

    // The selected tab and its item data (0 when it cannot be read); FALSE
    // without a selection.
    static BOOL SelectedData(CTabCtrl* pTabs, LPARAM& lData);
    // Fills the client with the colour "背景".
    static void EraseInBackground(CWnd* pWnd, CDC* pDC);
};
