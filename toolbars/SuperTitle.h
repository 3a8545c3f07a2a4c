// CSuperTitle: the thin title strip along the top of a page view (detail
// table, report analysis, information module). A child dialog of the
// control kit: it paints the page title, usually "name[code]-text", carries
// the fields of its template, shows the full text of its information
// fields as a data tip, passes every keystroke to the active page view and
// offers every command to its owner first (WM_USER+10, wParam the id).
//
// The owner creates it with new when its own window is created, lays it
// out from GetTitleRect and deletes it with the view.
#pragma once
#include "fw/afxwin.h"
#include "controls/PimBaseDialog.h"
#include "toolbars/SuperTitleRes.h"

struct StockKey;
class CMenu;

// Style bits.
enum : WORD
{
    SUPERTITLE_FULL_WIDTH = 0x0001,   // the text spans the whole strip
    SUPERTITLE_FRAME_SPAN = 0x0002,   // without 0x0001: the text spans control 10206
    SUPERTITLE_HOVER = 0x0010,        // floating pane caption (no owner uses it)
};

// The message with which the strip offers a command to its owner.
const UINT WM_SUPERTITLE_OFFER_COMMAND = WM_USER + 10;

class CSuperTitle : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CSuperTitle)
public:
    // Creates the window from the template at once and shows it.
    CSuperTitle(CWnd* pParent, UINT nIDTemplate, WORD wStyle);
    virtual ~CSuperTitle();

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnInitDialog();

    // The client rectangle; with total, the strip's height is added to cy.
    virtual int GetTitleRect(RECT* pRect, SIZE* pTotal);
    virtual void SetItemText(UINT nID, CString strText);
    // The title; with a key of a known security "name[code]-text".
    virtual void SetTitle(CString strText, const StockKey* pKey);
    // The child's previous visibility; 0 for a missing child.
    virtual int ShowItem(UINT nID, int nCmdShow);
    virtual void SetItemWidth(UINT nID, int cx, int nIgnored);

    const CString& GetTitle() const { return m_strTitle; }
    WORD GetTitleStyle() const { return m_wStyle; }
    CWnd* GetOwnerView() const { return m_pOwner; }

    // Keystrokes go to the active page view of the active page frame; TRUE
    // when one took it (shared with other strips and bars).
    static BOOL ForwardKeyToActiveView(MSG* pMsg);

protected:
    virtual void OnOK() {}
    virtual void OnCancel() {}

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg void OnButtonCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

    WORD m_wStyle;
    CString m_strTitle;
    CDWordArray m_aTipControls;
    int m_nToolbarResource;
    CWnd* m_pOwner;
};

// Runs the command-update routing of the menu's items against pTarget: the
// last item only, or (bAll) every item with a command id and then every
// submenu.
void UpdateMenuCmdUI(CMenu* pMenu, CCmdTarget* pTarget, BOOL bAll);
