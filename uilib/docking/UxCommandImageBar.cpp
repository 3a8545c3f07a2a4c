// The hidden command-image toolbar.
#include "uilib/docking/UxCommandImageBar.h"
#include <commctrl.h>

IMPLEMENT_DYNCREATE(CUxCommandImageBar, CUxToolControlBar)

namespace {

// The picture width a TOOLBAR resource declares (its second word); 0 when
// the resource is missing or too short.
int ToolBarResourceWidth(UINT nIDResource)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResource(hInst, MAKEINTRESOURCE(nIDResource), RT_TOOLBAR);
    // At least four words (8 bytes) must be present before the second word is read, so a cut-off
    // resource gives 0 and no read past its end.
    if (hRes == NULL || ::SizeofResource(hInst, hRes) < 4 * sizeof(WORD))
        return 0;
    HGLOBAL hData = ::LoadResource(hInst, hRes);
    const WORD* pWords = hData != NULL ? (const WORD*)::LockResource(hData) : NULL;
    return pWords != NULL ? pWords[1] : 0;
}

} // namespace

CUxCommandImageBar::CUxCommandImageBar() {}

CUxCommandImageBar::~CUxCommandImageBar() {}

BOOL CUxCommandImageBar::LoadToolBar(UINT nIDResource)
{
    if (!CUxToolControlBar::LoadToolBar(nIDResource))
        return FALSE;
    // The old list goes first so that the bar can load another resource. The buttons are replaced
    // by now, so a FALSE from the lines below leaves the new buttons without pictures.
    m_images.DeleteImageList();
    const int cx = ToolBarResourceWidth(nIDResource);
    return cx > 0 && m_images.Create(nIDResource, cx, 0, RGB(192, 192, 192));
}

int CUxCommandImageBar::GetImageIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetButtonsCount() || (GetButtonStyle(nIndex) & TBBS_SEPARATOR) != 0)
        return -1;
    // Separators take no picture in the bitmap strip, so only real buttons before nIndex count.
    // With button, button, separator, button, index 3 gives picture 2.
    int nImage = 0;
    for (int i = 0; i < nIndex; i++)
        if ((GetButtonStyle(i) & TBBS_SEPARATOR) == 0)
            nImage++;
    return nImage;
}

LRESULT CUxCommandImageBar::OnGetButtonInfo(WPARAM wParam, LPARAM lParam, bool bWide)
{
    // The A and W records agree up to the text pointer, the W text is wide.
    TBBUTTONINFOA* pInfo = (TBBUTTONINFOA*)lParam;
    // A record shorter than the full structure is refused, so the writes below stay inside the
    // caller's memory.
    if (pInfo == NULL || pInfo->cbSize < sizeof(TBBUTTONINFOA))
        return -1;
    int nIndex = (pInfo->dwMask & TBIF_BYINDEX) != 0 ? (int)wParam : CommandToIndex((UINT)wParam);
    if (nIndex < 0 || nIndex >= GetButtonsCount())
        return -1;
    UINT nID, nStyle;
    GetButtonInfo(nIndex, nID, nStyle);
    // Just the fields named in dwMask are written; the others keep the caller's values.
    if (pInfo->dwMask & TBIF_COMMAND)
        pInfo->idCommand = (int)nID;
    if (pInfo->dwMask & TBIF_IMAGE)
        pInfo->iImage = GetImageIndex(nIndex);
    if (pInfo->dwMask & TBIF_STYLE)
        pInfo->fsStyle = (BYTE)((nStyle & TBBS_SEPARATOR) != 0 ? TBSTYLE_SEP : TBSTYLE_BUTTON);
    if (pInfo->dwMask & TBIF_STATE)
        pInfo->fsState = (BYTE)((nStyle & TBBS_DISABLED) != 0 ? 0 : TBSTATE_ENABLED);
    if (pInfo->dwMask & TBIF_LPARAM)
        pInfo->lParam = 0;
    if (pInfo->dwMask & TBIF_SIZE)
    {
        CUxBarButton* pButton = GetButton(nIndex);
        pInfo->cx = (WORD)(pButton != NULL ? pButton->m_ActiveRect.Width() : 0);
    }
    // The text is answered as an empty string. The terminator is one WCHAR or one char wide, and
    // cchText > 0 ensures room for it.
    if ((pInfo->dwMask & TBIF_TEXT) != 0 && pInfo->pszText != NULL && pInfo->cchText > 0)
    {
        if (bWide)
            *(WCHAR*)pInfo->pszText = 0;
        else
            *pInfo->pszText = 0;
    }
    // The index is the answer even when the caller asked by command id.
    return nIndex;
}

LRESULT CUxCommandImageBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case TB_GETIMAGELIST:
        return (LRESULT)m_images.GetSafeHandle();
    case TB_GETBUTTONINFOA:
        return OnGetButtonInfo(wParam, lParam, false);
    case TB_GETBUTTONINFOW:
        return OnGetButtonInfo(wParam, lParam, true);
    case TB_BUTTONCOUNT:
        return GetButtonsCount();
    default:
        return CUxToolControlBar::WindowProc(nMsg, wParam, lParam);
    }
}
