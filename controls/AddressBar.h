// CAddressBar: the strip above the web browser view: a dialog bar of the
// view's template, which holds the go control (10070), and the editable
// address box (CAddressCombo, id 1001) that fills the bar right of it. The
// go control, and Enter in the box, show the typed address in the web
// browser view that is the bar's parent; the bar's controls are never
// enabled or disabled by the framework.
//
// The web browser view is reached through a link that the view's library
// installs: whether a window is such a view, and its navigation.
#pragma once
#include "fw/afxwin.h"
#include "controls/AddressCombo.h"
#include "controls/DialogBarBase.h"

enum
{
    ADDRESS_GO_ID = 10070,
    ADDRESS_COMBO_ID = 1001,
    ADDRESS_COMBO_GAP = 10,
};

struct AddressViewLink
{
    BOOL (*pfnIsWebView)(CWnd* pWnd);
    // Shows the address in the view's browser tab.
    void (*pfnNavigateTo)(CWnd* pView, LPCSTR lpszAddress);
};
void SetAddressViewLink(const AddressViewLink& link);
// The web browser view that the window is, or NULL.
CWnd* AsAddressWebView(CWnd* pWnd);
// Shows the address in the view (nothing for an empty address): TRUE when shown.
BOOL NavigateAddressView(CWnd* pView, LPCSTR lpszAddress);

class CAddressBar : public CDialogBarBase
{
    DECLARE_DYNAMIC(CAddressBar)
public:
    CAddressBar();

    CAddressCombo& GetCombo() { return m_combo; }
    // The framework's enabling of the bar's controls: nothing.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGo();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    CAddressCombo m_combo;
};
