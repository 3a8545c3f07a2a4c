// CStdToolBarCtrl.
#include "controls/StdToolBarCtrl.h"

#include <new>

// The tip ranges span all 16-bit ids, so one handler serves every command, in ANSI and Unicode.
BEGIN_MESSAGE_MAP(CStdToolBarCtrl, CToolBarCtrl)
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnNeedText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnNeedText)
END_MESSAGE_MAP()

CStdToolBarCtrl::CStdToolBarCtrl() : m_pButtons(NULL)
{
}

CStdToolBarCtrl::~CStdToolBarCtrl()
{
    // During destruction the call reaches this class's Clear, never an override in a derived
    // class.
    Clear();
}

BOOL CStdToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID, UINT nBitmapID, int cxImage,
                             int cyImage, int cxButton, int cyButton)
{
    if (!CToolBarCtrl::Create(dwStyle, rect, pParent, nID))
        return FALSE;
    // The command ids must be filled in before this point, as their number decides how many
    // buttons are made.
    SetupButtons(nBitmapID, cxImage, cyImage, cxButton, cyButton);
    return TRUE;
}

BOOL CStdToolBarCtrl::SetupButtons(UINT nBitmapID, int cxImage, int cyImage, int cxButton, int cyButton)
{
    // The toolbar needs the structure size before buttons are added, and the image size before the
    // bitmap.
    SetButtonStructSize(sizeof(TBBUTTON));
    SetBitmapSize(CSize(cxImage, cyImage));
    SetButtonSize(CSize(cxButton, cyButton));
    const int nCount = (int)m_commandIds.GetSize();
    // A CBitmap can hold one bitmap at a time, so the old one goes before the next is loaded.
    if (m_bitmap.GetSafeHandle() != NULL)
        m_bitmap.DeleteObject();
    if (m_bitmap.LoadBitmap(nBitmapID))
        AddBitmap(nCount, &m_bitmap);
    delete[] m_pButtons;
    m_pButtons = nCount > 0 ? new (std::nothrow) TBBUTTON[nCount]() : NULL;
    // Having no ids is not an error: the toolbar simply stays without new buttons.
    if (m_pButtons == NULL)
        return TRUE;
    for (int i = 0; i < nCount; ++i)
    {
        TBBUTTON& button = m_pButtons[i];
        // Button i shows image i, so the images in the bitmap must follow the order of the command
        // ids.
        button.iBitmap = i;
        button.idCommand = (int)m_commandIds[i];
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_BUTTON;
        button.dwData = 0;
        button.iString = -1;
        AddButtons(1, &button);
        // Called after the toolbar has the button, so an override can already address it there.
        OnButtonAdded(nBitmapID, i, &button);
    }
    return TRUE;
}

int CStdToolBarCtrl::OnButtonAdded(UINT, int, TBBUTTON*)
{
    return 0;
}

int CStdToolBarCtrl::HitTest(int x, int y)
{
    if (m_hWnd == NULL)
        return -1;
    const POINT point = {x, y};
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        CRect rect;
        TBBUTTON button = {};
        // The right and bottom edges of a rectangle do not count as inside, so a point on the
        // border of two adjoining buttons matches only one.
        if (GetItemRect(i, &rect) && rect.PtInRect(point) && GetButton(i, &button))
            return button.idCommand;
    }
    return -1;
}

LRESULT CStdToolBarCtrl::SendCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || pMain->m_hWnd == NULL)
        return 0;
    // SendMessage waits, so the command has been handled in full when this returns.
    return pMain->SendMessage(WM_COMMAND, wParam, lParam);
}

void CStdToolBarCtrl::Clear()
{
    // Leaves the members empty but valid, so it can be called repeatedly and the ids filled anew.
    delete[] m_pButtons;
    m_pButtons = NULL;
    m_commandIds.RemoveAll();
    if (m_bitmap.GetSafeHandle() != NULL)
        m_bitmap.DeleteObject();
}

CString CStdToolBarCtrl::GetTipText(UINT nId)
{
    CString strText;
    if (!strText.LoadString(nId))
        return CString();
    // Only the part before the line feed is kept: "Open a file\nOpen" gives "Open a file".
    const int nLineFeed = strText.Find('\n');
    if (nLineFeed >= 0)
        strText = strText.Left(nLineFeed);
    // With its terminator the text then fits the 80 characters of a tip record's szText.
    return strText.Left(79);
}

void CStdToolBarCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The toolbar handles the press first, before the command runs.
    Default();
    const int nCommand = HitTest(point.x, point.y);
    // A lParam of 0 and a zero high word make the message look like a menu command to the main
    // window.
    if (nCommand != -1)
        SendCommand((WPARAM)(UINT)nCommand, 0);
    (void)nFlags;
}

BOOL CStdToolBarCtrl::OnNeedText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    // The tip control asks in the character set the toolbar answered it
    // with (a toolbar of the common controls answers Unicode).
    const bool bWide = pNMHDR->code == TTN_NEEDTEXTW;
    const UINT uFlags = bWide ? ((TOOLTIPTEXTW*)pNMHDR)->uFlags : ((TOOLTIPTEXTA*)pNMHDR)->uFlags;
    // With this flag idFrom is a window handle, not a command id. FALSE lets the notification
    // travel on to other handlers.
    if ((uFlags & TTF_IDISHWND) != 0)
        return FALSE;
    const CString strText = GetTipText((UINT)pNMHDR->idFrom);
    if (bWide)
    {
        TOOLTIPTEXTW* pTip = (TOOLTIPTEXTW*)pNMHDR;
        // The length includes the terminator: "Open" gives 5, so the zero goes to index 4. A
        // failed conversion gives 0 and leaves an empty tip.
        const int nLength = ::MultiByteToWideChar(CP_ACP, 0, strText, -1, pTip->szText, _countof(pTip->szText));
        pTip->szText[nLength > 0 ? nLength - 1 : 0] = L'\0';
    }
    else
        lstrcpynA(((TOOLTIPTEXTA*)pNMHDR)->szText, strText, sizeof(((TOOLTIPTEXTA*)pNMHDR)->szText));
    *pResult = 0;
    return TRUE;
}
