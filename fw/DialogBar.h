// CDialogBar: a control bar made from a dialog template (a child dialog
// without WS_VISIBLE). It keeps the template's size (m_sizeDefault),
// stretching along its side when not docked; its controls' commands go to
// the frame and their state follows the frame's update handlers.
#pragma once
#include "fw/ControlBar.h"

class CDialogBar : public CControlBar
{
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    virtual ~CDialogBar();

    // nStyle: window styles and CBRS_ (side, borders, tool tips ...).
    virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
        { return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID); }
    // From a template in memory.
    BOOL CreateIndirect(CWnd* pParentWnd, LPCDLGTEMPLATE lpTemplate, UINT nStyle, UINT nID,
                        HINSTANCE hInst = NULL);

    CSize m_sizeDefault;   // the template's size

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

protected:
    LPCTSTR m_lpszTemplateName;
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};
