// CStatusBarCtrl: creation, part texts and the owner-draw hook.
#include "fw/StatusBarCtrl.h"
#include "fw/OwnerDrawNotify.h"
#include "fw/CommCtrlInit.h"

#include <vector>

// Creates the status bar common control and puts its SB_ messages behind typed calls. The calls
// for text and parts check the part index or count before sending; text travels with its drawing
// type, packed into one message word on the way in and into the result on the way out. GetText
// first asks for length and type, then fetches the characters. Child notifications are offered to
// ReflectDrawItem before CWnd handles them.
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

namespace {
const int kMaxParts = 256;
}

CStatusBarCtrl::~CStatusBarCtrl()
{
    // The window is destroyed while the object still is a CStatusBarCtrl; in the base destructor,
    // virtual calls would no longer reach this class.
    DestroyWindow();
}

BOOL CStatusBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_BAR_CLASSES))
        return FALSE;
    return CWnd::Create(STATUSCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CStatusBarCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                              CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_BAR_CLASSES))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, STATUSCLASSNAME, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CStatusBarCtrl::SetText(LPCTSTR lpszText, int nPane, int nType)
{
    if (nPane < 0 || nPane > 255)
        return FALSE;
    // The part index fills the low byte and the type the bits above it: part 2 with SBT_NOBORDERS
    // (0x0100) sends 0x0102. The limit of 255 keeps the index out of the type bits.
    return (BOOL)::SendMessage(m_hWnd, SB_SETTEXT, (WPARAM)(nPane | nType), (LPARAM)lpszText);
}

int CStatusBarCtrl::GetTextLength(int nPane, int* pType) const
{
    if (nPane < 0 || nPane > 255)
        return 0;
    // The control packs the length into the low word and the type into the high word; a refused
    // index leaves *pType as it was.
    DWORD dw = (DWORD)::SendMessage(m_hWnd, SB_GETTEXTLENGTH, nPane, 0);
    if (pType != NULL)
        *pType = (int)HIWORD(dw);
    return (int)LOWORD(dw);
}

CString CStatusBarCtrl::GetText(int nPane, int* pType) const
{
    if (nPane < 0 || nPane > 255) {
        if (pType != NULL)
            *pType = 0;
        return CString();
    }
    int nType = 0;
    int nLength = GetTextLength(nPane, &nType);
    if (pType != NULL)
        *pType = nType;
    if (nType & SBT_OWNERDRAW)
        return CString();   // the part holds the program's data, not text
    // The length may count characters: leave room for two bytes each.
    std::vector<TCHAR> buf((size_t)nLength * 2 + 1, 0);
    ::SendMessage(m_hWnd, SB_GETTEXT, nPane, (LPARAM)buf.data());
    buf.back() = 0;
    return CString(buf.data());
}

int CStatusBarCtrl::GetText(LPTSTR lpszText, int nPane, int* pType) const
{
    if (lpszText == NULL || nPane < 0 || nPane > 255)
        return 0;
    DWORD dw = (DWORD)::SendMessage(m_hWnd, SB_GETTEXT, nPane, (LPARAM)lpszText);
    if (pType != NULL)
        *pType = (int)HIWORD(dw);
    return (int)LOWORD(dw);
}

BOOL CStatusBarCtrl::SetParts(int nParts, int* pWidths)
{
    if (nParts <= 0 || nParts > kMaxParts || pWidths == NULL)
        return FALSE;
    return (BOOL)::SendMessage(m_hWnd, SB_SETPARTS, nParts, (LPARAM)pWidths);
}

int CStatusBarCtrl::GetParts(int nParts, int* pParts) const
{
    // Without a buffer the message merely reports how many parts exist.
    if (nParts <= 0 || pParts == NULL)
        return (int)::SendMessage(m_hWnd, SB_GETPARTS, 0, 0);
    return (int)::SendMessage(m_hWnd, SB_GETPARTS, std::min(nParts, kMaxParts), (LPARAM)pParts);
}

BOOL CStatusBarCtrl::GetBorders(int& nHorz, int& nVert, int& nSpacing) const
{
    // Zeroed first, so the three outputs are 0 if the control writes nothing.
    int borders[3] = { 0, 0, 0 };
    BOOL bResult = GetBorders(borders);
    nHorz = borders[0];
    nVert = borders[1];
    nSpacing = borders[2];
    return bResult;
}

CString CStatusBarCtrl::GetTipText(int nPane) const
{
    std::vector<TCHAR> buf(512, 0);
    ::SendMessage(m_hWnd, SB_GETTIPTEXT, MAKEWPARAM(nPane, buf.size() - 1), (LPARAM)buf.data());
    buf.back() = 0;
    return CString(buf.data());
}

void CStatusBarCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
    // A status bar class with owner-drawn parts overrides this.
}

BOOL CStatusBarCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (fwdetail::ReflectDrawItem(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
