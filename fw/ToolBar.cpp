// CToolBar.
#include "fw/ToolBar.h"
#include "fw/CmdUI.h"
#include "fw/PaintDC.h"
#include "fw/ModuleState.h"
#include "fw/UIntArray.h"

// Wraps the Windows toolbar control as a dockable control bar. The control itself holds the
// buttons; the methods reach it through DefWindowProc, which bypasses this class's own message
// map. _GetButton and _SetButton translate between the control's enabled state and the disabled
// flag used in button styles. Changes of sizes, buttons or docking side only set
// m_bDelayedButtonLayout, and Layout works out the row breaks later, when the bar is painted, goes
// idle or is asked for a button's rectangle. Sizes must be set before a bitmap, because the image
// width decides how many images it holds.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(TB_SETBUTTONSIZE, OnSetButtonSize)
    ON_MESSAGE(TB_SETBITMAPSIZE, OnSetBitmapSize)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

// The toolbar resource.
struct TOOLBAR_RESOURCE
{
    WORD wVersion;
    WORD wWidth;
    WORD wHeight;
    // The four WORDs make a header of 8 bytes, with the ids directly behind it.
    WORD wItemCount;
    // WORD aItems[wItemCount]
};

// Width in pixels of a separator without a width of its own. A separator that ends a row adds two
// thirds of this to the height: 8 * 2 / 3 = 5 in integers.
const int cxSeparatorDefault = 8;

// The command-UI of a toolbar button.
class CToolCmdUI : public CCmdUI
{
public:
    virtual void Enable(BOOL bOn)
    {
        m_bEnableChanged = TRUE;
        CToolBar* pToolBar = (CToolBar*)m_pOther;
        // A button style packs the control's style in the low word and its state in the high word,
        // so one mask can clear flags of either kind.
        UINT nNewStyle = pToolBar->GetButtonStyle((int)m_nIndex) & ~TBBS_DISABLED;
        if (!bOn)
            nNewStyle = (nNewStyle | TBBS_DISABLED) & ~TBBS_PRESSED;   // a pressed button would stay down
        pToolBar->SetButtonStyle((int)m_nIndex, nNewStyle);
    }
    virtual void SetCheck(int nCheck)
    {
        CToolBar* pToolBar = (CToolBar*)m_pOther;
        // Both marks are cleared first, so a value other than 1 or 2 leaves the button unchecked.
        UINT nNewStyle = pToolBar->GetButtonStyle((int)m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            nNewStyle |= TBBS_CHECKED;
        else if (nCheck == 2)
            nNewStyle |= TBBS_INDETERMINATE;
        // The check style is added even for an unchecked button. The first time, this changes the
        // style byte and makes _SetButton re-insert the button; later calls change only the state,
        // which is done in place.
        pToolBar->SetButtonStyle((int)m_nIndex, nNewStyle | TBBS_CHECKBOX);
    }
    // A text set by an update handler does not change the button; SetButtonText does that.
    virtual void SetText(LPCTSTR) {}
};

} // namespace

// The sizes are only stored here. CreateEx sends them to the control once the window exists, and
// the first layout is already marked as due.
CToolBar::CToolBar()
    : m_hInstImageWell(NULL), m_hRsrcImageWell(NULL), m_hbmImageWell(NULL),
      m_bDelayedButtonLayout(TRUE), m_sizeImage(16, 15), m_sizeButton(23, 22)
{
    // A little more room above and below to grab the bar.
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
}

CToolBar::~CToolBar()
{
    // The window is destroyed before the bitmap below, because the control draws its buttons from
    // that bitmap.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    if (m_hbmImageWell != NULL)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Passes the current border members on, so that SetBorders in CreateEx keeps the values from
    // the constructor.
    return CreateEx(pParentWnd, 0, dwStyle,
                    CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    SetBorders(rcBorders);
    // The CBRS_ flags describe the bar, not the window, and are kept in m_dwStyle.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;

    // Toolbar styles use the same low bits as the CBRS_ flags. They must therefore come in
    // dwCtrlStyle; in dwStyle they would be taken for bar flags and removed here.
    dwStyle &= ~CBRS_ALL;
    // These keep the control from placing and sizing itself, which is the work of the control bar
    // layout.
    dwStyle |= CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    dwStyle |= dwCtrlStyle;

    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_BAR_CLASSES };
    ::InitCommonControlsEx(&icc);

    CRect rect(0, 0, 0, 0);
    if (!CWnd::Create(TOOLBARCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // Sends the stored sizes, including any set before there was a window.
    SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

int CToolBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CControlBar::OnCreate(lpcs) == -1)
        return -1;
    // The control sends its notifications to the owner, which can be a window other than the
    // parent.
    if (m_hWndOwner != NULL)
        DefWindowProc(TB_SETPARENT, (WPARAM)m_hWndOwner, 0);
    // The control learns from the size which TBBUTTON layout is in use, so it must be told before
    // a button is added.
    DefWindowProc(TB_BUTTONSTRUCTSIZE, (WPARAM)sizeof(TBBUTTON), 0);
    return 0;
}

void CToolBar::SetOwner(CWnd* pOwnerWnd)
{
    CWnd::SetOwner(pOwnerWnd);
    // Without a window there is nothing to tell yet; OnCreate passes the owner on.
    if (m_hWnd != NULL)
        DefWindowProc(TB_SETPARENT, (WPARAM)pOwnerWnd->GetSafeHwnd(), 0);
}

// --- Sizes and images -------------------------------------------------------

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    ASSERT(sizeButton.cx > 0 && sizeButton.cy > 0);
    ASSERT(sizeImage.cx > 0 && sizeImage.cy > 0);
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (::IsWindow(m_hWnd))
    {
        // Sent past OnSetBitmapSize and OnSetButtonSize, which is why the members and the layout
        // flag are set in this method as well.
        DefWindowProc(TB_SETBITMAPSIZE, 0, MAKELONG(sizeImage.cx, sizeImage.cy));
        DefWindowProc(TB_SETBUTTONSIZE, 0, MAKELONG(sizeButton.cx, sizeButton.cy));
        m_bDelayedButtonLayout = TRUE;
        Invalidate();
    }
}

// Keeps m_sizeButton in step when other code sends TB_SETBUTTONSIZE to the window, then lets the
// control act on the message.
LRESULT CToolBar::OnSetButtonSize(WPARAM, LPARAM lParam)
{
    m_sizeButton = CSize(LOWORD(lParam), HIWORD(lParam));
    m_bDelayedButtonLayout = TRUE;
    return Default();
}

LRESULT CToolBar::OnSetBitmapSize(WPARAM, LPARAM lParam)
{
    m_sizeImage = CSize(LOWORD(lParam), HIWORD(lParam));
    m_bDelayedButtonLayout = TRUE;
    return Default();
}

// Shares the height that the button leaves free between the top and bottom borders, after the edge
// lines are taken off. A remaining height of 33 with 22-pixel buttons gives 11 / 2 = 5 below and 6
// above.
void CToolBar::SetHeight(int cyHeight)
{
    if (m_dwStyle & CBRS_BORDER_TOP)
        cyHeight -= AfxBarCyBorder2();
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        cyHeight -= AfxBarCyBorder2();
    m_cyBottomBorder = (cyHeight - m_sizeButton.cy) / 2;
    // An odd pixel goes to the top.
    m_cyTopBorder = cyHeight - m_sizeButton.cy - m_cyBottomBorder;
    // The height is too small for the button. The negative top share moves to the bottom, so the
    // sum stays the same: height 18 with a 22-pixel button gives -2 and -2, which become 0 above
    // and -4 below.
    if (m_cyTopBorder < 0)
    {
        m_cyBottomBorder += m_cyTopBorder;
        m_cyTopBorder = 0;
    }
    if (m_hWnd != NULL)
    {
        // SWP_DRAWFRAME makes Windows send WM_NCCALCSIZE, through which OnNcCalcSize applies the
        // new borders.
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_DRAWFRAME | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
        Invalidate();
    }
}

// Takes the image size and command ids from the resource, then sets the buttons, the sizes and the
// bitmap of the same name, in that order. When only the bitmap fails the result is FALSE, but the
// new buttons and sizes are already in place.
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
    HRSRC hRsrc = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR);
    if (hRsrc == NULL)
        return FALSE;
    DWORD cbSize = ::SizeofResource(hInst, hRsrc);
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    if (hGlobal == NULL)
        return FALSE;
    const BYTE* pBytes = (const BYTE*)::LockResource(hGlobal);
    if (pBytes == NULL || cbSize < sizeof(TOOLBAR_RESOURCE))
        return FALSE;

    // The resource compiler's layout: WORD version 1, width, height,
    // count, then the WORD ids. Some compilers write width, height, count
    // and the ids as DWORDs without a version: that is read as well.
    CSize sizeImage;
    CUIntArray arrIDs;
    const TOOLBAR_RESOURCE* pData = (const TOOLBAR_RESOURCE*)pBytes;
    const DWORD* pdw = (const DWORD*)pBytes;
    // The size test keeps the ids within the resource. A DWORD layout of width 1 also begins with
    // the WORD 1, but its next WORD is 0 and fails the width test.
    if (pData->wVersion == 1 && pData->wWidth != 0 && pData->wHeight != 0 &&
        cbSize >= sizeof(TOOLBAR_RESOURCE) + pData->wItemCount * sizeof(WORD))
    {
        const WORD* pItems = (const WORD*)(pData + 1);
        sizeImage = CSize(pData->wWidth, pData->wHeight);
        for (int i = 0; i < pData->wItemCount; i++)
            arrIDs.Add(pItems[i]);
    }
    else if (cbSize >= 3 * sizeof(DWORD) && pdw[0] > 0 && pdw[0] < 0x8000 && pdw[1] > 0 &&
             pdw[1] < 0x8000 && pdw[2] < 0x10000 && cbSize == (3 + pdw[2]) * sizeof(DWORD))
    {
        // This layout has no version to go by, so its size had to match exactly: 10 ids take (3 +
        // 10) * 4 = 52 bytes.
        sizeImage = CSize((int)pdw[0], (int)pdw[1]);
        for (DWORD i = 0; i < pdw[2]; i++)
            arrIDs.Add(pdw[3 + i]);
    }
    else
        return FALSE;   // not a toolbar resource we know

    // An empty list passes NULL and 0, which just removes the old buttons.
    BOOL bResult = SetButtons(arrIDs.GetSize() > 0 ? arrIDs.GetData() : NULL, (int)arrIDs.GetSize());
    if (bResult)
    {
        // The button is 7 pixels larger than the image each way: 16 x 15 gives 23 x 22.
        CSize sizeButton(sizeImage.cx + 7, sizeImage.cy + 7);
        // Has to come before LoadBitmap, which counts the images by dividing by m_sizeImage.cx.
        SetSizes(sizeButton, sizeImage);
        bResult = LoadBitmap(lpszResourceName);
    }
    return bResult;
}

namespace {

// The three greys of a true-colour picture become the system's button
// colours, as the loader does for a picture with a colour table (it leaves
// true-colour pixels alone): the button face is the colour the toolbar
// leaves transparent, so the picture's grey ground shows as the bar.
void MapButtonGreys(HBITMAP hBitmap)
{
    DIBSECTION dib;
    // GetObject fills a whole DIBSECTION only for a DIB section, whose pixels can be changed in
    // memory. Other bitmaps and other colour depths are left as they are.
    if (::GetObject(hBitmap, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBits == NULL ||
        (dib.dsBm.bmBitsPixel != 24 && dib.dsBm.bmBitsPixel != 32))
        return;
    const struct
    {
        COLORREF crGrey;
        int nSysColor;
    } greys[] = {{RGB(128, 128, 128), COLOR_3DSHADOW}, {RGB(192, 192, 192), COLOR_3DFACE},
                 {RGB(223, 223, 223), COLOR_3DLIGHT}};
    const int nBytes = dib.dsBm.bmBitsPixel / 8;
    BYTE* pRow = (BYTE*)dib.dsBm.bmBits;
    // Rows are bmWidthBytes apart, which includes padding: 5 pixels of 3 bytes are 15 bytes, but
    // the row takes 16.
    for (int y = 0; y < dib.dsBm.bmHeight; y++, pRow += dib.dsBm.bmWidthBytes)
    {
        for (BYTE* p = pRow; p < pRow + dib.dsBm.bmWidth * nBytes; p += nBytes)
        {
            // In memory the bytes of a pixel are in the order blue, green, red.
            const COLORREF cr = RGB(p[2], p[1], p[0]);
            for (const auto& grey : greys)
            {
                if (cr != grey.crGrey)
                    continue;
                const COLORREF crNew = ::GetSysColor(grey.nSysColor);
                p[0] = GetBValue(crNew);
                p[1] = GetGValue(crNew);
                p[2] = GetRValue(crNew);
                break;
            }
        }
    }
    ::GdiFlush();
}

} // namespace

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    m_hInstImageWell = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    m_hRsrcImageWell = ::FindResource(m_hInstImageWell, lpszResourceName, RT_BITMAP);
    if (m_hRsrcImageWell == NULL)
        return FALSE;
    // Greys of the picture become the system's button colours.
    HBITMAP hbmImageWell = (HBITMAP)::LoadImage(m_hInstImageWell, lpszResourceName, IMAGE_BITMAP,
                                                0, 0, LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION);
    if (hbmImageWell != NULL)
        MapButtonGreys(hbmImageWell);
    if (!AddReplaceBitmap(hbmImageWell))
    {
        // AddReplaceBitmap takes the bitmap over only when it succeeds, so after a failure it
        // still has to be deleted here.
        if (hbmImageWell != NULL)
            ::DeleteObject(hbmImageWell);
        return FALSE;
    }
    return TRUE;
}

// On success the bar owns the bitmap and will delete it; on FALSE it stays with the caller.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    // The picture no longer comes from a resource, so the handles kept by LoadBitmap are cleared.
    m_hInstImageWell = NULL;
    m_hRsrcImageWell = NULL;
    return AddReplaceBitmap(hbmImageWell);
}

BOOL CToolBar::AddReplaceBitmap(HBITMAP hbmImageWell)
{
    BITMAP bitmap;
    // Besides a missing or invalid bitmap, this turns away an image width of 0, by which the code
    // below would divide.
    if (hbmImageWell == NULL || !::GetObject(hbmImageWell, sizeof(BITMAP), &bitmap) ||
        m_sizeImage.cx <= 0)
        return FALSE;

    BOOL bResult;
    if (m_hbmImageWell == NULL)
    {
        TBADDBITMAP addBitmap;
        addBitmap.hInst = NULL;   // nID is the bitmap handle
        addBitmap.nID = (UINT_PTR)hbmImageWell;
        // A bitmap 160 pixels wide with 16-pixel images holds 10. The control returns the index of
        // the first new image, which is 0 as no bitmap was added before, or -1 on failure.
        bResult = DefWindowProc(TB_ADDBITMAP, bitmap.bmWidth / m_sizeImage.cx, (LPARAM)&addBitmap) == 0;
    }
    else
    {
        TBREPLACEBITMAP replaceBitmap;
        replaceBitmap.hInstOld = NULL;
        replaceBitmap.nIDOld = (UINT_PTR)m_hbmImageWell;
        replaceBitmap.hInstNew = NULL;
        replaceBitmap.nIDNew = (UINT_PTR)hbmImageWell;
        replaceBitmap.nButtons = bitmap.bmWidth / m_sizeImage.cx;
        bResult = (BOOL)DefWindowProc(TB_REPLACEBITMAP, 0, (LPARAM)&replaceBitmap);
    }
    if (bResult)
    {
        // The old bitmap may be deleted only now that the control uses the new one.
        if (m_hbmImageWell != NULL)
            ::DeleteObject(m_hbmImageWell);
        m_hbmImageWell = hbmImageWell;
    }
    return bResult;
}

// Replaces the buttons with one for each id, where id 0 gives a separator. With a NULL array it
// makes nIDCount plain buttons with command 0 and image 0, which SetButtonInfo can fill in.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    // Deleting button 0 moves the others down, so the same index serves each time.
    while (nCount--)
        DefWindowProc(TB_DELETEBUTTON, 0, 0);

    TBBUTTON button;
    memset(&button, 0, sizeof(TBBUTTON));
    // -1 stands for a button without text, as GetButtonText tests.
    button.iString = -1;
    int iImage = 0;
    for (int i = 0; i < nIDCount; i++)
    {
        button.fsState = TBSTATE_ENABLED;
        if (lpIDArray == NULL)
        {
            button.idCommand = 0;
            button.fsStyle = TBSTYLE_BUTTON;
            button.iBitmap = 0;
        }
        else if ((button.idCommand = (int)lpIDArray[i]) == 0)
        {
            button.fsStyle = TBSTYLE_SEP;
            // For a separator, iBitmap is the width in pixels and not an image index.
            button.iBitmap = (GetStyle() & TBSTYLE_FLAT) ? 6 : cxSeparatorDefault;
        }
        else
        {
            button.fsStyle = TBSTYLE_BUTTON;
            // Separators use up no image: the ids 100, 0, 101 get image 0, a gap and image 1.
            button.iBitmap = iImage++;
        }
        if (!DefWindowProc(TB_ADDBUTTONS, 1, (LPARAM)&button))
            return FALSE;
    }
    m_nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    m_bDelayedButtonLayout = TRUE;
    return TRUE;
}

// --- Buttons ----------------------------------------------------------------

void CToolBar::_GetButton(int nIndex, TBBUTTON* pButton) const
{
    CToolBar* pBar = (CToolBar*)this;
    // If the control does not fill the structure in, the caller gets zeros instead of stray
    // memory.
    memset(pButton, 0, sizeof(TBBUTTON));
    pBar->DefWindowProc(TB_GETBUTTON, nIndex, (LPARAM)pButton);
    // From here on the bit means disabled, as in TBBS_DISABLED, so that a style of 0 is an
    // ordinary enabled button. _SetButton turns it back.
    pButton->fsState ^= TBSTATE_ENABLED;
}

// Writes a button in the form _GetButton returns, with as little change to the control as
// possible. It alters the caller's structure: the state is back in the control's form afterwards,
// so the structure must not be passed in a second time.
void CToolBar::_SetButton(int nIndex, TBBUTTON* pButton)
{
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    if (!DefWindowProc(TB_GETBUTTON, nIndex, (LPARAM)&button))
        return;
    // The reserved bytes are cleared in both structures, or stray values there would make equal
    // buttons differ in the memcmp.
    memset(button.bReserved, 0, sizeof(button.bReserved));
    pButton->fsState ^= TBSTATE_ENABLED;
    memset(pButton->bReserved, 0, sizeof(pButton->bReserved));
    if (memcmp(pButton, &button, sizeof(TBBUTTON)) == 0)
        return;

    // Only the state changed: the control changes it in place.
    if (pButton->idCommand == button.idCommand && pButton->fsStyle == button.fsStyle &&
        pButton->iBitmap == button.iBitmap && pButton->iString == button.iString &&
        pButton->dwData == button.dwData)
    {
        TBBUTTONINFO info;
        memset(&info, 0, sizeof(info));
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        info.fsState = pButton->fsState;
        // If the control refuses the change, the button is re-inserted below.
        if (DefWindowProc(TB_SETBUTTONINFO, nIndex, (LPARAM)&info))
            return;
    }

    // The visible bit is taken away while the button is deleted and inserted, so that the control
    // does not draw the state in between. Restoring the old bit, and not simply setting it, keeps
    // a hidden bar hidden.
    DWORD dwStyle = GetStyle();
    ModifyStyle(WS_VISIBLE, 0);
    DefWindowProc(TB_DELETEBUTTON, nIndex, 0);
    DefWindowProc(TB_INSERTBUTTON, nIndex, (LPARAM)pButton);
    ModifyStyle(0, dwStyle & WS_VISIBLE);
    m_bDelayedButtonLayout = TRUE;

    // A button that becomes or stops being a separator, or a separator of a new width, shifts
    // those after it, so the whole bar is redrawn. Otherwise the button's own rectangle is enough.
    if (((pButton->fsStyle ^ button.fsStyle) & TBSTYLE_SEP) ||
        ((pButton->fsStyle & TBSTYLE_SEP) && pButton->iBitmap != button.iBitmap))
        Invalidate();
    else
    {
        CRect rect;
        if (DefWindowProc(TB_GETITEMRECT, nIndex, (LPARAM)&rect))
            InvalidateRect(rect);
    }
}

// Returns -1 when no button has this id.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    CToolBar* pBar = (CToolBar*)this;
    return (int)pBar->DefWindowProc(TB_COMMANDTOINDEX, nIDFind, 0);
}

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    return (UINT)button.idCommand;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    CToolBar* pBar = (CToolBar*)this;
    // A layout still due is done first, or the control would answer with positions from the old
    // row breaks.
    if (pBar->m_bDelayedButtonLayout)
        pBar->Layout();
    if (!pBar->DefWindowProc(TB_GETITEMRECT, nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    return MAKELONG(button.fsStyle, button.fsState);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    // Equal values are not written. This matters because the command updates can come here for
    // every button each time the bar is idle.
    if (button.fsStyle != (BYTE)LOWORD(nStyle) || button.fsState != (BYTE)HIWORD(nStyle))
    {
        button.fsStyle = (BYTE)LOWORD(nStyle);
        button.fsState = (BYTE)HIWORD(nStyle);
        _SetButton(nIndex, &button);
    }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    nID = (UINT)button.idCommand;
    nStyle = MAKELONG(button.fsStyle, button.fsState);
    iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    TBBUTTON save = button;
    button.idCommand = (int)nID;
    button.iBitmap = iImage;
    button.fsStyle = (BYTE)LOWORD(nStyle);
    button.fsState = (BYTE)HIWORD(nStyle);
    if (memcmp(&save, &button, sizeof(save)) != 0)
    {
        _SetButton(nIndex, &button);
        m_bDelayedButtonLayout = TRUE;
    }
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    // The control's string pool: the text and a second terminator.
    int nLen = lstrlen(lpszText);
    CString strPool(lpszText, nLen);
    strPool += '\0';
    // The control reads strings until it meets two terminators in a row. For "Open" that is 4 + 2
    // = 6 characters, the last being the string's own terminator behind the one added above.
    int nString = (int)DefWindowProc(TB_ADDSTRING, 0, (LPARAM)(LPCTSTR)strPool.GetBuffer(nLen + 2));
    strPool.ReleaseBuffer(nLen + 1);
    if (nString == -1)
        return FALSE;

    TBBUTTON button;
    _GetButton(nIndex, &button);
    // A new text index is more than a change of state, so _SetButton re-inserts the button.
    button.iString = nString;
    _SetButton(nIndex, &button);
    m_bDelayedButtonLayout = TRUE;
    return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    CString strResult;
    GetButtonText(nIndex, strResult);
    return strResult;
}

void CToolBar::GetButtonText(int nIndex, CString& rString) const
{
    rString.Empty();
    TBBUTTON button;
    _GetButton(nIndex, &button);
    if (button.iString == -1 || button.fsStyle & TBSTYLE_SEP)
        return;
    CToolBar* pBar = (CToolBar*)this;
    // Without a buffer the control returns just the length, or -1 for an error; in both the error
    // and the empty case the result stays empty.
    int nLen = (int)pBar->DefWindowProc(TB_GETSTRING, MAKEWPARAM(0, button.iString), 0);
    if (nLen > 0)
    {
        pBar->DefWindowProc(TB_GETSTRING, MAKEWPARAM(nLen + 1, button.iString),
                            (LPARAM)rString.GetBuffer(nLen + 1));
        rString.ReleaseBuffer();
    }
}

// --- Layout -----------------------------------------------------------------

CSize CToolBar::CalcSize(TBBUTTON* pData, int nCount)
{
    CSize sizeButton = m_sizeButton;
    // The control's own button size is preferred to the stored one, as it can differ, for example
    // when buttons have text.
    DWORD dwSize = (DWORD)DefWindowProc(TB_GETBUTTONSIZE, 0, 0);
    if (LOWORD(dwSize) > 0 && HIWORD(dwSize) > 0)
        sizeButton = CSize(LOWORD(dwSize), HIWORD(dwSize));

    // cur is the top left corner of the next item, and sizeResult grows to the furthest edges
    // reached. Three 23 x 22 buttons with a row break after the second give 46 x 44.
    CPoint cur(0, 0);
    CSize sizeResult(0, 0);
    for (int i = 0; i < nCount; i++)
    {
        if (pData[i].fsState & TBSTATE_HIDDEN)
            continue;
        int cx = sizeButton.cx;
        if (pData[i].fsStyle & TBSTYLE_SEP)
        {
            // A separator after a wrapped button is a gap between rows.
            if (pData[i].fsState & TBSTATE_WRAP)
                sizeResult.cy = std::max((int)(cur.y + sizeButton.cy + cxSeparatorDefault * 2 / 3),
                                         (int)sizeResult.cy);
            cx = pData[i].iBitmap > 0 ? pData[i].iBitmap : cxSeparatorDefault;
        }
        else
            sizeResult.cy = std::max((int)(cur.y + sizeButton.cy), (int)sizeResult.cy);
        sizeResult.cx = std::max((int)(cur.x + cx), (int)sizeResult.cx);
        cur.x += cx;

        if (pData[i].fsState & TBSTATE_WRAP)
        {
            // TBSTATE_WRAP is set on the last item of a row, so the next one starts at the left
            // again.
            cur.x = 0;
            cur.y += sizeButton.cy;
            if (pData[i].fsStyle & TBSTYLE_SEP)
                cur.y += cxSeparatorDefault * 2 / 3;
        }
    }
    return sizeResult;
}

// Sets the row breaks for a width in pData only and returns the number of rows; CalcLayout sends
// them to the control. With 23-pixel buttons and a width of 50, the third button would reach 69,
// so the second gets the break.
int CToolBar::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth)
{
    CSize sizeButton = m_sizeButton;
    DWORD dwSize = (DWORD)DefWindowProc(TB_GETBUTTONSIZE, 0, 0);
    if (LOWORD(dwSize) > 0)
        sizeButton.cx = LOWORD(dwSize);

    int nResult = 0;
    int x = 0;
    for (int i = 0; i < nCount; i++)
    {
        // Old breaks are cleared on hidden buttons too, so none is left over from another width.
        pData[i].fsState &= ~TBSTATE_WRAP;
        if (pData[i].fsState & TBSTATE_HIDDEN)
            continue;
        int dx = (pData[i].fsStyle & TBSTYLE_SEP)
                     ? (pData[i].iBitmap > 0 ? pData[i].iBitmap : cxSeparatorDefault)
                     : sizeButton.cx;
        // A button that does not fit starts a row (at the separator before
        // it when there is one).
        if (x + dx > nWidth && x > 0 && !(pData[i].fsStyle & TBSTYLE_SEP))
        {
            // The break goes on the nearest visible item before this one, because CalcSize passes
            // over hidden items together with their breaks. The test for x > 0 leaves at least one
            // button in a row, however narrow the bar.
            int j = i - 1;
            while (j >= 0 && (pData[j].fsState & TBSTATE_HIDDEN))
                j--;
            if (j >= 0)
            {
                pData[j].fsState |= TBSTATE_WRAP;
                nResult++;
            }
            x = 0;
        }
        x += dx;
    }
    return nResult + 1;
}

// Works out the row breaks for the mode, passes them to the control and returns the bar's size
// with its borders. The breaks are sent in every mode; LM_COMMIT only decides whether the width of
// a floating layout is remembered in m_nMRUWidth.
CSize CToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    CSize sizeResult(0, 0);
    int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    TBBUTTON* pData = NULL;
    if (nCount > 0)
    {
        pData = new TBBUTTON[nCount];
        for (int i = 0; i < nCount; i++)
        {
            memset(&pData[i], 0, sizeof(TBBUTTON));
            // Read directly and not through _GetButton, so the state keeps the control's own
            // meaning and can be written back below.
            DefWindowProc(TB_GETBUTTON, i, (LPARAM)&pData[i]);
        }

        // The remembered width is used whenever LM_MRUWIDTH asks for it. A given length counts
        // only for a bar with CBRS_SIZE_DYNAMIC that is not being docked.
        BOOL bFloatingLayout = (dwMode & LM_MRUWIDTH) ||
            ((m_dwStyle & CBRS_SIZE_DYNAMIC) && nLength > 0 && !(dwMode & (LM_HORZDOCK | LM_VERTDOCK)));
        if (bFloatingLayout)
        {
            // A floating bar: rows as wide as asked (or as last time).
            int nWidth = (dwMode & LM_MRUWIDTH) ? (int)m_nMRUWidth : nLength;
            if (dwMode & LM_LENGTHY)
            {
                // A height asked: the narrowest layout at most that tall.
                int nRows = std::max(1, nLength / std::max(1, (int)m_sizeButton.cy));
                nWidth = 0;
                for (int i = 0; i < nCount; i++)
                    nWidth += (pData[i].fsStyle & TBSTYLE_SEP) ? 0 : m_sizeButton.cx;
                nWidth = (nWidth + nRows - 1) / nRows;
            }
            WrapToolBar(pData, nCount, std::max(nWidth, 1));
            if (dwMode & LM_COMMIT)
                m_nMRUWidth = (UINT)CalcSize(pData, nCount).cx;
        }
        else if (dwMode & LM_HORZ)
        {
            // Docked horizontally: one row.
            for (int i = 0; i < nCount; i++)
                pData[i].fsState &= ~TBSTATE_WRAP;
        }
        else
        {
            // Docked vertically: one column, every button ends a row.
            for (int i = 0; i < nCount; i++)
                pData[i].fsState |= TBSTATE_WRAP;
        }
        sizeResult = CalcSize(pData, nCount);

        // The control gets the wrap states.
        for (int i = 0; i < nCount; i++)
        {
            TBBUTTON button;
            memset(&button, 0, sizeof(button));
            DefWindowProc(TB_GETBUTTON, i, (LPARAM)&button);
            // Only the buttons whose row break changed are written.
            if ((button.fsState ^ pData[i].fsState) & TBSTATE_WRAP)
            {
                TBBUTTONINFO info;
                memset(&info, 0, sizeof(info));
                info.cbSize = sizeof(info);
                info.dwMask = TBIF_STATE | TBIF_BYINDEX;
                info.fsState = pData[i].fsState;
                DefWindowProc(TB_SETBUTTONINFO, i, (LPARAM)&info);
            }
        }
        delete[] pData;
    }

    // The borders.
    CRect rect(0, 0, 0, 0);
    // The empty rectangle is shrunk by the borders, so its height and width turn negative and the
    // subtractions add them: borders of 3 above and below give a height of -6, which adds 6.
    CalcInsideRect(rect, (dwMode & LM_HORZ) != 0);
    sizeResult.cy -= rect.Height();
    sizeResult.cx -= rect.Width();

    // The base class's size is a lower limit for the result, and the only way in which LM_STRETCH
    // has an effect here.
    CSize size = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    sizeResult.cx = std::max(sizeResult.cx, size.cx);
    sizeResult.cy = std::max(sizeResult.cy, size.cy);
    m_bDelayedButtonLayout = FALSE;
    return sizeResult;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    DWORD dwMode = bStretch ? LM_STRETCH : 0;
    dwMode |= bHorz ? LM_HORZ : 0;
    return CalcLayout(dwMode);
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // A length of -1 while docking asks for the plain docked size. Its direction then comes from
    // LM_HORZDOCK, not from LM_HORZ.
    if ((nLength == -1) && !(dwMode & LM_MRUWIDTH) && !(dwMode & LM_COMMIT) &&
        ((dwMode & LM_HORZDOCK) || (dwMode & LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcLayout(dwMode, nLength);
}

// Brings the row breaks in line with the window's present width and style. The calculated size is
// not used, so the window keeps its size.
void CToolBar::Layout()
{
    CRect rect;
    GetWindowRect(rect);
    // A floating bar without CBRS_SIZE_DYNAMIC is not wrapped to this width; LM_HORZ puts it in
    // one row.
    if (m_dwStyle & CBRS_FLOATING)
        CalcDynamicLayout(rect.Width(), LM_HORZ | LM_COMMIT);
    else if (m_dwStyle & CBRS_ORIENT_HORZ)
        CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    else
        CalcDynamicLayout(0, LM_VERTDOCK | LM_COMMIT);
    m_bDelayedButtonLayout = FALSE;
}

void CToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    // A change of side or of floating lays the buttons out again.
    if ((dwOldStyle ^ dwNewStyle) & (CBRS_ORIENT_ANY | CBRS_FLOATING | CBRS_BORDER_ANY | CBRS_GRIPPER))
    {
        // The layout itself waits for the next paint or idle time. SWP_FRAMECHANGED below makes
        // Windows ask for the client area again, as the borders and gripper may have moved.
        m_bDelayedButtonLayout = TRUE;
        if (m_hWnd != NULL)
            SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                         SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

// --- Hit test and command UI -----------------------------------------------

INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // A hit found by the base class goes before the buttons.
    INT_PTR nHit = CControlBar::OnToolHitTest(point, pTI);
    if (nHit != -1)
        return nHit;

    CToolBar* pBar = (CToolBar*)this;
    int nButtons = (int)pBar->DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < nButtons; i++)
    {
        CRect rect;
        TBBUTTON button;
        if (pBar->DefWindowProc(TB_GETITEMRECT, i, (LPARAM)&rect))
        {
            // PtInRect leaves out the right and bottom edges, so the rectangle is made one pixel
            // larger to take them in.
            ++rect.bottom;
            ++rect.right;
            if (rect.PtInRect(point) && pBar->DefWindowProc(TB_GETBUTTON, i, (LPARAM)&button) &&
                !(button.fsStyle & TBSTYLE_SEP))
            {
                UINT_PTR uHit = GetItemID(i);
                if (pTI != NULL)
                {
                    pTI->hwnd = m_hWnd;
                    pTI->rect = rect;
                    pTI->uId = uHit;
                    // The tooltip asks for its text by a notification when it needs it.
                    pTI->lpszText = LPSTR_TEXTCALLBACK;
                }
                // A button with command 0 has no id to report and counts as no hit.
                return uHit != 0 ? (INT_PTR)uHit : -1;
            }
        }
    }
    return -1;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // One object serves all the buttons in turn: Enable and SetCheck find the bar through m_pOther
    // and the button through m_nIndex, so both must be set before a handler runs.
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        TBBUTTON button;
        _GetButton((int)state.m_nIndex, &button);
        state.m_nID = (UINT)button.idCommand;
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        // The bar's own update handlers first, then the frame's.
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // Controls placed on the bar.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

LRESULT CToolBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    // A hidden bar keeps the flag and is laid out once it is visible.
    if (m_bDelayedButtonLayout && (GetStyle() & WS_VISIBLE))
        Layout();
    return CControlBar::OnIdleUpdateCmdUI(wParam, lParam);
}

// --- Non-client area and painting ------------------------------------------

void CToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // The borders and the gripper are outside the control's client area.
    CRect rect(0, 0, 0, 0);
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CControlBar::CalcInsideRect(rect, bHorz);
    // The rectangle comes from CalcInsideRect as in CalcLayout, so the space taken from the client
    // area here is the space added to the bar's size there.
    CalcNonClientBorders(lpncsp, rect);
}

void CToolBar::OnNcPaint()
{
    EraseNonClient();
}

void CToolBar::OnPaint()
{
    // The control draws by its own row breaks, so these must be up to date before it paints.
    if (m_bDelayedButtonLayout)
        Layout();
    Default();
}

BOOL CToolBar::OnEraseBkgnd(CDC*)
{
    // The toolbar control erases the background itself, in place of the base class's handler.
    return (BOOL)Default();
}

void CToolBar::OnWindowPosChanging(LPWINDOWPOS lpWndPos)
{
    // The base class goes first, so any change it makes to the flags counts in the test below.
    CControlBar::OnWindowPosChanging(lpWndPos);
    // A new size may change the wrapping of a floating bar.
    if (!(lpWndPos->flags & SWP_NOSIZE))
        m_bDelayedButtonLayout = TRUE;
}
