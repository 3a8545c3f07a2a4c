// CUxBarButton: one item of a CUxToolControlBar: an ordinary button, a
// separator (command 0), a drop-down button with a menu, or a button that
// hosts a child control. It measures and paints itself through the installed
// paint manager, reacts to hover, press and release, opens its menu as a
// library popup menu, supplies its tip and keeps its command's state.
// Texts and icons come from the command of the bar's command profile.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxext.h"

class CUxToolControlBar;
class CUxPopupMenuWnd;
class CUxCommandIcon;
class CUxCommandItem;

// State byte A.
enum
{
    UXBB_WRAP0 = 0x01, UXBB_WRAP1 = 0x02, UXBB_WRAP2 = 0x04, UXBB_VISIBLE = 0x08, UXBB_HOVER = 0x10,
    UXBB_CTRL_AUTO_DESTROYED = 0x20, UXBB_VERT = 0x40, UXBB_POPUP_MENU = 0x80,
};
// State byte B.
enum
{
    UXBB_DESTROY_MENU = 0x01, UXBB_MDI_WINDOWS = 0x02, UXBB_SEPARATED_DROPDOWN = 0x04, UXBB_AUTO_CHANGE = 0x08,
    UXBB_PRESSED_ON_ARROW = 0x10, UXBB_NO_ROTATE = 0x20, UXBB_CTRL_VERT = 0x40, UXBB_PRESSED_BY_MOUSE = 0x80,
};

// The chevron's command.
const UINT UX_CHEVRON_CMD = 0xFFFFFFBE;

class CUxBarButton : public CObject
{
    DECLARE_DYNCREATE(CUxBarButton)

public:
    // A separator without a bar.
    CUxBarButton();
    CUxBarButton(CUxToolControlBar* pBar, UINT nCmdID, UINT nStyle);
    virtual ~CUxBarButton();

    virtual void UpdateCtrl();
    virtual bool IsLargeIcon() const;
    virtual bool IsDisplayScreenTip() const;
    virtual bool IsDisplayShortcutKeysOnScreenTip() const;
    virtual UINT GetCmdID(bool bEffective = true) const { return bEffective ? m_nEffectiveCmdID : m_nCmdID; }
    virtual void SetCmdID(UINT nCmdID, bool bEffectiveOnly = false, bool bEffectiveRecalcLayout = false);
    virtual bool IsSeparatedDropDown() const { return (m_nStateB & UXBB_SEPARATED_DROPDOWN) != 0; }
    virtual void SetSeparatedDropDown(bool bOn = true);
    virtual bool IsAutoChangeID() const { return (m_nStateB & UXBB_AUTO_CHANGE) != 0; }
    virtual void SetAutoChangeID(bool bOn = true) { SetB(UXBB_AUTO_CHANGE, bOn); }
    virtual bool IsNoRotateVerticalLayout() const { return (m_nStateB & UXBB_NO_ROTATE) != 0; }
    virtual void SetNoRotateVerticalLayout(bool bOn = true) { SetB(UXBB_NO_ROTATE, bOn); }
    virtual bool IsCtrlVisibleVertically() const { return (m_nStateB & UXBB_CTRL_VERT) != 0; }
    virtual void SetCtrlVisibleVertically(bool bOn = true) { SetB(UXBB_CTRL_VERT, bOn); }
    virtual CWnd* CtrlGet() const { return m_pCtrl; }
    virtual void CtrlSet(CWnd* pCtrl, bool bCtrlAutoDestroyed);
    virtual UINT GetStyle() const { return m_nStyle; }
    virtual void SetStyle(UINT nStyle);
    virtual void ModifyStyle(UINT nAdd, UINT nRemove = 0) { SetStyle((m_nStyle & ~nRemove) | nAdd); }
    virtual void MarkPressedByMouse() { m_nStateB |= UXBB_PRESSED_BY_MOUSE; }
    virtual void UnmarkPressedByMouse() { m_nStateB &= ~UXBB_PRESSED_BY_MOUSE; }
    virtual bool IsPressedByMouse() const { return (m_nStateB & UXBB_PRESSED_BY_MOUSE) != 0; }
    virtual void SetVertDocked(bool bVert) { SetA(UXBB_VERT, bVert); }
    virtual bool IsWrap(int nWrapKind) const { return (m_nStateA & WrapBit(nWrapKind)) != 0; }
    virtual void SetWrap(int nWrapKind, bool bOn = true) { SetA(WrapBit(nWrapKind), bOn); }
    virtual bool IsSeparator() const { return (m_nStyle & TBBS_SEPARATOR) != 0; }
    virtual bool IsDisabled() const { return (m_nStyle & TBBS_DISABLED) != 0; }
    virtual bool IsIndeterminate() const { return (m_nStyle & TBBS_INDETERMINATE) != 0; }
    virtual bool IsPressed() const { return (m_nStyle & (TBBS_CHECKED | TBBS_PRESSED)) != 0; }
    virtual void SetVisible(bool bVisible);
    virtual bool IsVisible() const { return (m_nStateA & UXBB_VISIBLE) != 0; }
    virtual void SetHover(bool bHover);
    virtual bool IsHover() const { return (m_nStateA & UXBB_HOVER) != 0; }
    virtual void GetText(CString& strText) const;
    virtual void SetRect(const RECT& rc);
    virtual void GetRect(RECT* pRect) const { *pRect = m_ActiveRect; }
    virtual void CalcDropDownRect(RECT* pRect) const;
    virtual void GetSize(CSize* pSize) const { *pSize = m_ActiveSize; }
    virtual void SetMenu(HMENU hMenu, bool bPopupMenu, bool bAutoDestroyMenu);
    virtual HMENU GetMenu() const { return m_hMenu; }
    virtual void SetAppendMdiWindowsMenu(bool bOn) { SetB(UXBB_MDI_WINDOWS, bOn); }
    virtual bool IsAppendMdiWindowsMenu() const { return (m_nStateB & UXBB_MDI_WINDOWS) != 0; }
    virtual bool IsAbleToTrackMenu(bool bCustomize = false) const;
    virtual bool IsContainerOfPopupLikeMenu() const { return (m_nStateA & UXBB_POPUP_MENU) != 0; }
    virtual CSize CalculateLayout(CDC* pDC, CSize sizePreCalc, bool bHorz);
    virtual int PutToPopupMenu(CUxPopupMenuWnd* pPopup);
    virtual CUxCommandIcon* GetIconPtr() const;
    virtual CWnd* GetCmdTargetWnd() const;
    virtual void Paint(CDC* pDC, bool bHorz);
    virtual int OnTrackPopup(CPoint pt, bool bSelectAny);
    virtual void OnHover(CPoint pt, bool bHover);
    virtual void OnClick(CPoint pt, bool bDown);
    virtual void OnDeliverCmd();
    virtual INT_PTR OnToolHitTest(CPoint pt, TOOLINFO* pTI);
    virtual int OnHelpHitTest(CPoint pt);
    virtual void OnUpdateCmdUI(CWnd* pTarget, BOOL bDisableIfNoHndler, int nIndex);
    virtual bool IsPlainCommandButton() const;
    virtual void RedrawButton(bool bUpdateNow = false);
    virtual UINT GetTrackPopupFlags() const;
    virtual bool OnQueryCursor(CPoint) { return false; }

    // The command of the effective id in the bar's profile, or NULL.
    CUxCommandItem* GetCommand(bool bEffective = true) const;
    bool ShowsControl() const;
    CUxToolControlBar* GetBar() const { return m_pBar; }

    CUxToolControlBar* m_pBar;
    UINT m_nCmdID;
    UINT m_nEffectiveCmdID;
    UINT m_nStyle;
    CSize m_ActiveSize;
    CRect m_ActiveRect;
    BYTE m_nStateA;
    BYTE m_nStateB;
    CWnd* m_pCtrl;
    HMENU m_hMenu;

protected:
    static BYTE WrapBit(int nKind) { return nKind == 0 ? UXBB_WRAP0 : nKind == 1 ? UXBB_WRAP1 : UXBB_WRAP2; }
    void SetA(BYTE b, bool bOn) { m_nStateA = bOn ? (BYTE)(m_nStateA | b) : (BYTE)(m_nStateA & ~b); }
    void SetB(BYTE b, bool bOn) { m_nStateB = bOn ? (BYTE)(m_nStateB | b) : (BYTE)(m_nStateB & ~b); }
    bool HoldsWholeRow() const;
    // The profile name of the bar's window.
    LPCTSTR ProfileName() const;
    // Shows the status tip of the command (idle text for nID 0).
    void ShowStatusTip(UINT nID);
    // Fills the tip (heap copy of the text); LPSTR_TEXTCALLBACK when the
    // copy cannot be made.
    static void FillToolInfo(TOOLINFO* pTI, HWND hWnd, const RECT& rc, UINT nID, const CString& strText);
    // Makes a popup of the button's menu, updated through the bar's menu
    // target; NULL on failure.
    CUxPopupMenuWnd* BuildPopup();
    // Tracks pPopup under the button (flags without alignment); false when
    // it could not be shown (the popup is deleted, tracking cancelled).
    bool TrackBuiltPopup(CUxPopupMenuWnd* pPopup, DWORD dwFlags, UINT* pnResult);
};

// The mnemonic removed: "&&" becomes "&", a single "&" goes.
CString UxStripMnemonic(const CString& strText);
