// CPimPrintWnd: the frame a print preview runs in, outside the main window.
// Its creator keeps one pointer to it and hands the pointer's address in:
// the frame clears it when it goes, so the creator knows the preview is
// gone. When its window is destroyed the frame tells the notify window
// ("PIM PRINT ONPRINT", wParam 0, lParam 0) and gives the focus back to
// its owner. Escape closes it.
#pragma once
#include "fw/afxwin.h"

class CPimPrintWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CPimPrintWnd)
public:
    CPimPrintWnd(CWnd* pOwner = NULL, CPimPrintWnd** ppCreatorRef = NULL, CWnd* pNotify = NULL);
    virtual ~CPimPrintWnd();

    // The owner, or the parent window when no owner is set.
    CWnd* GetOwnerWnd() const;

    CWnd* m_pOwnerWnd;               // gets the focus back when the frame goes
    CPimPrintWnd** m_ppCreatorRef;   // the creator's pointer to this frame, cleared at the end
    CWnd* m_pNotifyWnd;              // told "PIM PRINT ONPRINT" when the frame goes

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
