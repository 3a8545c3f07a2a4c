// CUxResizablePropertySheet: a property sheet that anchors its tab control,
// pages and buttons after it is made, so they follow its size; its push
// buttons become the library's flat buttons; it keeps a size grip, the
// look's background and, on request, its position (saved when it closes).
#pragma once
#include "fw/PropertySheet.h"
#include "uilib/docking/UxAnchorWnd.h"

// The message the sheet posts itself to initialise one message after its
// creation.
const UINT UXSHEET_INIT_MESSAGE = WM_USER + 10;

class CUxResizablePropertySheet : public CUxAnchorWnd<CPropertySheet>
{
    DECLARE_DYNCREATE(CUxResizablePropertySheet)

public:
    CUxResizablePropertySheet();
    explicit CUxResizablePropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CUxResizablePropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    virtual ~CUxResizablePropertySheet();

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual void PreSubclassWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnSheetInitialized();
    virtual void OnChildSheetInitialized() {}

    bool IsSheetInitialized() const { return (m_nSheetFlags & 0x01) != 0; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void InitializeSheet();
    void AnchorActivePage();
    bool IsChildSheet() const { return GetSafeHwnd() != NULL && (GetStyle() & WS_CHILD) != 0; }

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);

    // bit 0 the sheet is initialised
    BYTE m_nSheetFlags;
    HWND m_hActivePageBefore;

    DECLARE_MESSAGE_MAP()
};
