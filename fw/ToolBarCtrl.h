// CToolBarCtrl: the toolbar common control.
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>
#include "fw/ImageList.h"
#include "fw/Size.h"

// Gives the toolbar window a typed interface: nearly every method packs its arguments into one TB_
// message and returns the control's answer unchanged. Buttons are addressed in two ways, by
// command id for states and by position for structure, and mixing the two reaches the wrong
// button. The window has to exist before any of the wrappers is used. For setup, the image and
// button sizes come first, then the images and strings, then the buttons that refer to them by
// index.
class CBitmap;
class CToolTipCtrl;

// Keep this class free of data members: CToolBar::GetToolBarCtrl hands out a CToolBar, which
// derives from CControlBar, under this type, so the methods may rely on the window handle alone.
class CToolBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() {}
    virtual ~CToolBarCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID);

    // Button states by command id
    BOOL IsButtonEnabled(int nID) const { return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONENABLED, nID, 0); }
    BOOL IsButtonChecked(int nID) const { return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONCHECKED, nID, 0); }
    BOOL IsButtonPressed(int nID) const { return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONPRESSED, nID, 0); }
    BOOL IsButtonHidden(int nID) const { return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONHIDDEN, nID, 0); }
    BOOL IsButtonIndeterminate(int nID) const
    {
        return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONINDETERMINATE, nID, 0);
    }
    BOOL IsButtonHighlighted(int nID) const
    {
        return (BOOL)::SendMessage(m_hWnd, TB_ISBUTTONHIGHLIGHTED, nID, 0);
    }
    // TBSTATE_ flags.
    BOOL SetState(int nID, UINT nState)
    {
        // Replaces the whole set of flags, so read GetState first to change just one; a value
        // without TBSTATE_ENABLED disables the button.
        return (BOOL)::SendMessage(m_hWnd, TB_SETSTATE, nID, MAKELPARAM(nState, 0));
    }
    // Returns -1 when no button has the id, which as a bit mask would look like every flag set;
    // check for it before testing flags.
    int GetState(int nID) const { return (int)::SendMessage(m_hWnd, TB_GETSTATE, nID, 0); }
    BOOL EnableButton(int nID, BOOL bEnable = TRUE)
    {
        // The flag travels in the low word, so pass TRUE or FALSE: a value such as 0x10000 would
        // arrive as 0. The same holds for the four setters that follow.
        return (BOOL)::SendMessage(m_hWnd, TB_ENABLEBUTTON, nID, MAKELPARAM(bEnable, 0));
    }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_CHECKBUTTON, nID, MAKELPARAM(bCheck, 0));
    }
    BOOL PressButton(int nID, BOOL bPress = TRUE)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_PRESSBUTTON, nID, MAKELPARAM(bPress, 0));
    }
    BOOL HideButton(int nID, BOOL bHide = TRUE)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_HIDEBUTTON, nID, MAKELPARAM(bHide, 0));
    }
    // Sets or clears the state between checked and unchecked, used when a selection is mixed.
    BOOL Indeterminate(int nID, BOOL bIndeterminate = TRUE)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_INDETERMINATE, nID, MAKELPARAM(bIndeterminate, 0));
    }
    BOOL MarkButton(int nID, BOOL fHighlight = TRUE)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_MARKBUTTON, nID, MAKELPARAM(fHighlight, 0));
    }

    // Buttons by index
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const
    {
        return (BOOL)::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)lpButton);
    }
    int GetButtonCount() const { return (int)::SendMessage(m_hWnd, TB_BUTTONCOUNT, 0, 0); }
    // Fails for a hidden button, so check the result before using the rectangle. GetRect does the
    // same by command id.
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return (BOOL)::SendMessage(m_hWnd, TB_GETITEMRECT, nIndex, (LPARAM)lpRect);
    }
    BOOL GetRect(int nID, LPRECT lpRect) const
    {
        return (BOOL)::SendMessage(m_hWnd, TB_GETRECT, nID, (LPARAM)lpRect);
    }
    // The index of the button with command nID, -1 when there is none.
    UINT CommandToIndex(UINT nID) const { return (UINT)::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nID, 0); }
    // Changes the id of the button at a position; calls that name the button by its old id no
    // longer find it.
    BOOL SetCmdID(int nIndex, UINT nID) { return (BOOL)::SendMessage(m_hWnd, TB_SETCMDID, nIndex, nID); }
    // By command id; the caller fills in cbSize and dwMask.
    int GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const
    {
        return (int)::SendMessage(m_hWnd, TB_GETBUTTONINFO, nID, (LPARAM)ptbbi);
    }
    // Only the members named in dwMask are changed, so the others may stay unset.
    BOOL SetButtonInfo(int nID, TBBUTTONINFO* ptbbi)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_SETBUTTONINFO, nID, (LPARAM)ptbbi);
    }

    // Sizes and layout
    void SetButtonStructSize(int nSize) { ::SendMessage(m_hWnd, TB_BUTTONSTRUCTSIZE, nSize, 0); }
    // Width goes in the low word and height in the high word, which limits each to 16 bits.
    BOOL SetButtonSize(CSize size)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy));
    }
    CSize GetButtonSize() const;
    // Has to come before the first AddBitmap, because the control cuts the bitmap strip into
    // images of this size.
    BOOL SetBitmapSize(CSize size)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy));
    }
    // Limits the width of all buttons: cxMin in the low word, cxMax in the high word.
    BOOL SetButtonWidth(int cxMin, int cxMax)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_SETBUTTONWIDTH, 0, MAKELPARAM(cxMin, cxMax));
    }
    // Makes the control work out its size again; call it after changing the button or bitmap size
    // or adding strings.
    void AutoSize() { ::SendMessage(m_hWnd, TB_AUTOSIZE, 0, 0); }
    // The row count is a request: the control keeps groups together and may settle on another
    // number, with bLarger allowing more rows than asked. lpRect receives the resulting bounds,
    // and GetRows tells the count.
    void SetRows(int nRows, BOOL bLarger, LPRECT lpRect)
    {
        ::SendMessage(m_hWnd, TB_SETROWS, MAKEWPARAM(nRows, bLarger), (LPARAM)lpRect);
    }
    int GetRows() const { return (int)::SendMessage(m_hWnd, TB_GETROWS, 0, 0); }
    BOOL GetMaxSize(LPSIZE pSize) const { return (BOOL)::SendMessage(m_hWnd, TB_GETMAXSIZE, 0, (LPARAM)pSize); }
    BOOL SetIndent(int iIndent) { return (BOOL)::SendMessage(m_hWnd, TB_SETINDENT, iIndent, 0); }
    BOOL SetMaxTextRows(int iMaxRows) { return (BOOL)::SendMessage(m_hWnd, TB_SETMAXTEXTROWS, iMaxRows, 0); }
    int GetTextRows() const { return (int)::SendMessage(m_hWnd, TB_GETTEXTROWS, 0, 0); }
    // Packed like the button size, horizontal padding in the low word and vertical in the high
    // word. SetPadding returns the previous value in the same form.
    DWORD GetPadding() const { return (DWORD)::SendMessage(m_hWnd, TB_GETPADDING, 0, 0); }
    DWORD SetPadding(int cx, int cy) { return (DWORD)::SendMessage(m_hWnd, TB_SETPADDING, 0, MAKELPARAM(cx, cy)); }
    // TB_GETSTYLE: the toolbar's own style bits.
    DWORD GetStyle() const { return (DWORD)::SendMessage(m_hWnd, TB_GETSTYLE, 0, 0); }
    // Writes the full style, so combine the new bits with GetStyle() or the existing ones are
    // lost.
    void SetStyle(DWORD dwStyle) { ::SendMessage(m_hWnd, TB_SETSTYLE, 0, dwStyle); }
    DWORD GetExtendedStyle() const { return (DWORD)::SendMessage(m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0); }
    // The zero wParam is required by the message, and there is no mask: dwExStyle replaces all
    // extended styles. The previous ones are returned.
    DWORD SetExtendedStyle(DWORD dwExStyle)
    {
        return (DWORD)::SendMessage(m_hWnd, TB_SETEXTENDEDSTYLE, 0, dwExStyle);
    }
    UINT GetBitmapFlags() const { return (UINT)::SendMessage(m_hWnd, TB_GETBITMAPFLAGS, 0, 0); }
    int GetHotItem() const { return (int)::SendMessage(m_hWnd, TB_GETHOTITEM, 0, 0); }
    // An nHot of -1 clears the hot item. The result is the index of the previous one, or -1 if
    // there was none.
    int SetHotItem(int nHot) { return (int)::SendMessage(m_hWnd, TB_SETHOTITEM, nHot, 0); }
    // dwMask chooses which DT_ bits are taken from dwDTFlags; bits outside it keep the control's
    // own choice.
    DWORD SetDrawTextFlags(DWORD dwMask, DWORD dwDTFlags)
    {
        return (DWORD)::SendMessage(m_hWnd, TB_SETDRAWTEXTFLAGS, dwMask, dwDTFlags);
    }
    BOOL GetAnchorHighlight() const { return (BOOL)::SendMessage(m_hWnd, TB_GETANCHORHIGHLIGHT, 0, 0); }
    BOOL SetAnchorHighlight(BOOL fAnchor = TRUE)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_SETANCHORHIGHLIGHT, fAnchor, 0);
    }
    void GetInsertMark(TBINSERTMARK* ptbim) const { ::SendMessage(m_hWnd, TB_GETINSERTMARK, 0, (LPARAM)ptbim); }
    // The mark lies beside the button iButton, on the side given by dwFlags; an iButton of -1
    // removes it.
    void SetInsertMark(TBINSERTMARK* ptbim) { ::SendMessage(m_hWnd, TB_SETINSERTMARK, 0, (LPARAM)ptbim); }
    BOOL InsertMarkHitTest(LPPOINT ppt, LPTBINSERTMARK ptbim) const
    {
        return (BOOL)::SendMessage(m_hWnd, TB_INSERTMARKHITTEST, (WPARAM)ppt, (LPARAM)ptbim);
    }
    // Use the id in pIDBtn only when the result is nonzero.
    BOOL MapAccelerator(TCHAR chAccel, UINT* pIDBtn)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_MAPACCELERATOR, (WPARAM)(BYTE)chAccel, (LPARAM)pIDBtn);
    }
    // Both values are positions, and the buttons between them shift, so indexes kept from before
    // the move are stale.
    BOOL MoveButton(UINT nOldPos, UINT nNewPos)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_MOVEBUTTON, nOldPos, nNewPos);
    }
    // The index of the button at pt (client coordinates); negative when none.
    int HitTest(LPPOINT ppt) const { return (int)::SendMessage(m_hWnd, TB_HITTEST, 0, (LPARAM)ppt); }

    // Images
    CImageList* GetImageList() const;
    // Returns the list that was set before, or NULL. The control does not destroy its image lists,
    // so whoever created them still has to.
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetHotImageList() const;
    CImageList* SetHotImageList(CImageList* pImageList);
    CImageList* GetDisabledImageList() const;
    CImageList* SetDisabledImageList(CImageList* pImageList);
    // Each returns the index of the first image added, or -1.
    int AddBitmap(int nNumButtons, UINT nBitmapID);
    int AddBitmap(int nNumButtons, CBitmap* pBitmap);
    BOOL ReplaceBitmap(LPTBREPLACEBITMAP pReplaceBitmap)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_REPLACEBITMAP, 0, (LPARAM)pReplaceBitmap);
    }
    // iBitmap is an index into the images already added, such as the value AddBitmap returned plus
    // an offset.
    BOOL ChangeBitmap(int nID, int iBitmap)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_CHANGEBITMAP, nID, MAKELPARAM(iBitmap, 0));
    }
    void LoadImages(int iBitmapID, HINSTANCE hinst)
    {
        ::SendMessage(m_hWnd, TB_LOADIMAGES, iBitmapID, (LPARAM)hinst);
    }

    // Buttons and their strings
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_ADDBUTTONS, nNumButtons, (LPARAM)lpButtons);
    }
    // The new button goes in front of the one at nIndex, and the later ones move up by one.
    BOOL InsertButton(int nIndex, LPTBBUTTON lpButton)
    {
        return (BOOL)::SendMessage(m_hWnd, TB_INSERTBUTTON, nIndex, (LPARAM)lpButton);
    }
    // Later buttons move down by one, so a loop that removes several should run from the last
    // index to the first.
    BOOL DeleteButton(int nIndex) { return (BOOL)::SendMessage(m_hWnd, TB_DELETEBUTTON, nIndex, 0); }
    // Each returns the index of the first new string, or -1.
    int AddString(UINT nStringID);
    // Strings one after another, each terminated, the list by an empty one.
    int AddStrings(LPCTSTR lpszStrings)
    {
        // The zero wParam marks lParam as a pointer to text; AddString passes a module there and a
        // resource id instead. The list "Cut\0Copy\0\0" adds two strings.
        return (int)::SendMessage(m_hWnd, TB_ADDSTRING, 0, (LPARAM)lpszStrings);
    }
    void Customize() { ::SendMessage(m_hWnd, TB_CUSTOMIZE, 0, 0); }

    // Tooltips and owner
    CToolTipCtrl* GetToolTips() const;
    void SetToolTips(CToolTipCtrl* pTip);
    // Changes only who receives the notifications; the window's real parent stays the same.
    void SetOwner(CWnd* pWnd) { ::SendMessage(m_hWnd, TB_SETPARENT, (WPARAM)pWnd->GetSafeHwnd(), 0); }
    BOOL GetColorScheme(COLORSCHEME* lpcs) const;
    void SetColorScheme(const COLORSCHEME* lpcs);
};
