// CToolBarCtrl: creation, images, strings and tooltips.
#include "fw/ToolBarCtrl.h"
#include "fw/Bitmap.h"
#include "fw/CommCtrlInit.h"
#include "fw/ModuleState.h"
#include "fw/ToolTipCtrl.h"

// Creates the toolbar window and wraps the messages that need more than a one-line send: packed
// results, handles turned into objects, and structures filled in on the way. Both creation paths
// load the common control classes, make the window and then announce the size of TBBUTTON, in that
// order. The other methods work on m_hWnd and keep no state in the object, so they need a created
// window.
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

CToolBarCtrl::~CToolBarCtrl()
{
    // Done here while the object is still a CToolBarCtrl; in the base destructor, virtual calls no
    // longer reach this class.
    DestroyWindow();
}

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_BAR_CLASSES))
        return FALSE;
    if (!CWnd::Create(TOOLBARCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The control reads button arrays by this size, so it must be told before the first button or
    // bitmap is added.
    SetButtonStructSize(sizeof(TBBUTTON));
    return TRUE;
}

BOOL CToolBarCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                            CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_BAR_CLASSES))
        return FALSE;
    if (!CWnd::CreateEx(dwExStyle, TOOLBARCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    SetButtonStructSize(sizeof(TBBUTTON));
    return TRUE;
}

CSize CToolBarCtrl::GetButtonSize() const
{
    // The width comes back in the low word and the height in the high word: 0x00160018 is 24 wide
    // and 22 high.
    DWORD dw = (DWORD)::SendMessage(m_hWnd, TB_GETBUTTONSIZE, 0, 0);
    return CSize(LOWORD(dw), HIWORD(dw));
}

CImageList* CToolBarCtrl::GetImageList() const
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, TB_GETIMAGELIST, 0, 0));
}

CImageList* CToolBarCtrl::SetImageList(CImageList* pImageList)
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, TB_SETIMAGELIST, 0,
        (LPARAM)pImageList->GetSafeHandle()));
}

CImageList* CToolBarCtrl::GetHotImageList() const
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, TB_GETHOTIMAGELIST, 0, 0));
}

CImageList* CToolBarCtrl::SetHotImageList(CImageList* pImageList)
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, TB_SETHOTIMAGELIST, 0,
        (LPARAM)pImageList->GetSafeHandle()));
}

CImageList* CToolBarCtrl::GetDisabledImageList() const
{
    return CImageList::FromHandle(
        (HIMAGELIST)::SendMessage(m_hWnd, TB_GETDISABLEDIMAGELIST, 0, 0));
}

CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* pImageList)
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, TB_SETDISABLEDIMAGELIST, 0,
        (LPARAM)pImageList->GetSafeHandle()));
}

int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID)
{
    TBADDBITMAP tbab;
    // The module that holds the bitmap is looked up first, because the control loads the resource
    // itself from hInst.
    tbab.hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nBitmapID), RT_BITMAP);
    tbab.nID = nBitmapID;
    return (int)::SendMessage(m_hWnd, TB_ADDBITMAP, nNumButtons, (LPARAM)&tbab);
}

int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap)
{
    if (pBitmap == NULL || pBitmap->GetSafeHandle() == NULL)
        return -1;
    TBADDBITMAP tbab;
    // With a NULL hInst the control takes nID as a bitmap handle instead of a resource id.
    tbab.hInst = NULL;
    tbab.nID = (UINT_PTR)pBitmap->GetSafeHandle();
    return (int)::SendMessage(m_hWnd, TB_ADDBITMAP, nNumButtons, (LPARAM)&tbab);
}

int CToolBarCtrl::AddString(UINT nStringID)
{
    // String resources are stored in blocks of 16, numbered from 1, so the search is for the
    // block: id 100 gives (100 >> 4) + 1 = 7, the block of ids 96 to 111.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE((nStringID >> 4) + 1), RT_STRING);
    return (int)::SendMessage(m_hWnd, TB_ADDSTRING, (WPARAM)hInst, nStringID);
}

CToolTipCtrl* CToolBarCtrl::GetToolTips() const
{
    return (CToolTipCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, TB_GETTOOLTIPS, 0, 0));
}

void CToolBarCtrl::SetToolTips(CToolTipCtrl* pTip)
{
    ::SendMessage(m_hWnd, TB_SETTOOLTIPS, (WPARAM)pTip->GetSafeHwnd(), 0);
}

BOOL CToolBarCtrl::GetColorScheme(COLORSCHEME* lpcs) const
{
    // The control checks the size, so it is set here and the caller need not fill it in.
    lpcs->dwSize = sizeof(COLORSCHEME);
    return (BOOL)::SendMessage(m_hWnd, TB_GETCOLORSCHEME, 0, (LPARAM)lpcs);
}

void CToolBarCtrl::SetColorScheme(const COLORSCHEME* lpcs)
{
    // Works on a copy, since the size has to be written and the caller's structure is const.
    COLORSCHEME cs = *lpcs;
    cs.dwSize = sizeof(COLORSCHEME);
    ::SendMessage(m_hWnd, TB_SETCOLORSCHEME, 0, (LPARAM)&cs);
}
