// CUxButton: the library's push button. A subclassed Win32 button that the
// library paints itself through the installed paint manager, with a hover
// state taken through the mouse capture, hover and normal icons, an
// optional drop-down menu tracked as a library popup menu, an optional
// separated drop-down part at its right edge, a tool tip and a cursor.
// Return (on key-down) and Space (on key-up) click it.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "uilib/docking/UxCaptureOwner.h"

class CUxPopupMenuWnd;
class CUxPopupBaseWnd;

// Parts of the button (HitTestPart, the pressed part).
enum { UXBTN_PART_NONE = 0, UXBTN_PART_MAIN = 1, UXBTN_PART_DROPDOWN = 2 };

class CUxButton : public CButton, public CUxCaptureOwner
{
    DECLARE_DYNCREATE(CUxButton)

public:
    CUxButton();
    virtual ~CUxButton();

    virtual void OnClick(bool bSelectAny, bool bDropDownPart);
    virtual bool TrackButtonMenu(bool bSelectAny);
    virtual bool HasDropDownMenu() const { return m_menu.m_hMenu != NULL; }
    virtual bool OnPutToPopupMenu(CUxPopupMenuWnd* pPopup);
    virtual void RenderButton(CDC& dc, bool bTransparent);

    // Icons: the first is drawn while hovered, the second otherwise (the
    // first for both when the second is null); the button destroys them.
    void SetIcons(HICON hIconIn, HICON hIconOut);
    void LoadIcons(UINT nIconIn, UINT nIconOut);
    HICON GetHoverIcon() const { return m_hIconIn; }
    HICON GetNormalIcon() const { return m_hIconOut; }
    // -1: no cursor.
    bool SetCursorId(int nCursorId);
    void SetBorderDrawn(BOOL bOn);
    void SetFlatLook(BOOL bOn);
    // Only 1 (DT_CENTER), 2 (DT_RIGHT) and 4 (DT_VCENTER) are taken.
    void SetContentAlign(int nAlign);
    void SetSeparatedDropDown(BOOL bOn = TRUE);
    void SetTipText(LPCTSTR lpszText, BOOL bActivate = TRUE);
    void SetTipText(const CString& strText, BOOL bActivate = TRUE) { SetTipText((LPCTSTR)strText, bActivate); }
    void SetTipText(UINT nStringId, BOOL bActivate = TRUE);
    void EnableTip(BOOL bActivate = TRUE);
    CToolTipCtrl& GetToolTip() { return m_tip; }

    BOOL GetBorderDrawn() const { return m_bDrawBorder; }
    int GetContentAlign() const { return m_nTextFormat; }
    BOOL GetFlatLook() const { return m_bFlat; }
    BOOL IsSeparatedDropDown() const { return m_bSeparatedDropDown; }
    BOOL IsDefaultButton() const { return m_bDefaultButton; }
    BOOL GetAutoChangeID() const { return m_bAutoChangeID; }
    void SetAutoChangeID(BOOL bOn) { m_bAutoChangeID = bOn; }
    BOOL GetAutoChangeLook() const { return m_bAutoChangeLook; }
    void SetAutoChangeLook(BOOL bOn) { m_bAutoChangeLook = bOn; }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsPushed() const { return m_bPushed; }
    int GetPressedPart() const { return m_nPressedPart; }

    CMenu& GetMenu() { return m_menu; }
    void SetMenuTrackFlags(int nFlags) { m_nMenuTrackFlags = nFlags; }
    int GetMenuTrackFlags() const { return m_nMenuTrackFlags; }
    void SetMenuLeftAreaWidth(int n) { m_nMenuLeftAreaWidth = n; }

    void GetSplitRects(RECT* pMain, RECT* pDropDown) const;
    int HitTestPart(POINT pt) const;
    int HitTestCursor() const;

    // CButton
    virtual void PreSubclassWindow();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // The popup's painter of the button joined to it.
    static void PaintCombined(LPARAM lCookie, CDC& dc, CUxPopupBaseWnd* pPopup, const RECT& rcExclude,
        int nCombineSide);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The alignment of the menu by the dock bar of the control-bar
    // ancestors, and the window that receives the commands.
    DWORD MenuAlignment(CWnd** ppReceiver) const;
    // The button may show its hover now.
    bool MayHover() const;
    void ClearStates();
    void Repaint();
    void PaintNow(HDC hDC);
    void CreateTip();
    bool HoldsCapture() const { return m_hWnd != NULL && ::GetCapture() == m_hWnd; }
    void SendClickCommand(UINT nID);
    // The colour button asks for these too.
    void FillPaintData(CDC& dc, bool bTransparent, HICON hIcon, bool bFocused, bool bFrameWhenHot);

    CMenu m_menu;
    int m_nMenuTrackFlags;
    int m_nMenuLeftAreaWidth;
    int m_nTextFormat;
    BOOL m_bDrawBorder;
    BOOL m_bFlat;
    BOOL m_bDefaultButton;
    BOOL m_bHover;
    BOOL m_bPushed;
    BOOL m_bMouseTracking;
    BOOL m_bKeyTracking;
    BOOL m_bSeparatedDropDown;
    BOOL m_bAutoChangeID;
    BOOL m_bAutoChangeLook;
    int m_nPressedPart;
    HCURSOR m_hCursor;
    CToolTipCtrl m_tip;
    HICON m_hIconIn;
    HICON m_hIconOut;

    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()
};
