/*
 * Fills a popup list with the ex-rights event and news titles attached to one chart bar and shows
 * it after a short delay. SetData hides the popup for a bar with nothing to list; otherwise it
 * refills the rows, notes the bar's key and starts a timer. OnTimer brings the window up if that
 * key is still current, then stops the timer. HideTip undoes both steps, the visible window and
 * the pending timer. While the popup has the keyboard, keys the list cannot use go on to the
 * active page view.
 */
#include "chart/pageview/DlgBarInfoTip.h"
#include "base/KLineRecord.h"
#include "base/NodeList.h"
#include "base/RegisteredMessages.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "controls/DisplayColors.h"
#include "controls/KitPageLink.h"
#include "datastore/ExRights.h"

BEGIN_MESSAGE_MAP(CDlgBarInfoTip, CPimBaseDialog)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

namespace {

// News and event bits choose the rows. The linked bit changes how dwLink is read: without it,
// dwLink leads straight to the event record or the news array.
enum : WORD
{
    BAR_NEWS = 0x0001,
    BAR_EVENT = 0x0080,
    BAR_LINKED = 0x2000,
};

const int NEWS_TITLE_OFFSET = 11;

} // namespace

CDlgBarInfoTip::CDlgBarInfoTip(CWnd* pParent)
    : CPimBaseDialog(IDD_BAR_INFO_TIP, pParent), m_pOwner(NULL), m_nShownKey(-1), m_nCurrentKey(-1)
{
    // The window is made here, so OnInitDialog runs before the constructor returns; the members it
    // uses are already constructed by then.
    Create(IDD_BAR_INFO_TIP, pParent);
}

BOOL CDlgBarInfoTip::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING);
    if (pFont != NULL)
        SetFont(pFont);
    // The list is made again at the popup's corner over its former client
    // area, with the list font.
    CWnd* pOld = GetDlgItem(IDC_BAR_INFO_ROWS);
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL;
    CRect rcClient(0, 0, 0, 0);
    if (pOld != NULL)
    {
        // Style and size must be read before the old control is destroyed; destroying it also
        // frees its ID for the new list.
        dwStyle = pOld->GetStyle();
        pOld->GetClientRect(&rcClient);
        pOld->DestroyWindow();
    }
    m_list.Create(dwStyle, CRect(0, 0, rcClient.Width(), rcClient.Height()), this, IDC_BAR_INFO_ROWS);
    if (pFont != NULL)
        m_list.SetFont(pFont);
    return TRUE;
}

CString CDlgBarInfoTip::FormatEvent(const ExRightsRecord& event)
{
    CString str;
    // lDate is a decimal yyyymmdd: 20240315 / 100 % 100 gives month 3 and 20240315 % 100 gives day
    // 15.
    str.Format("%02d月%02d日除权(每十股:", (int)(event.lDate / 100 % 100), (int)(event.lDate % 100));
    CString strPart;
    if (event.fBonus != 0.0f)
    {
        // Amounts are held per share and shown per ten: 0.3 prints as 3.000. The rights price
        // below is not scaled.
        strPart.Format("送%.3f股,", event.fBonus * 10.0);
        str += strPart;
    }
    if (event.fRights != 0.0f)
    {
        strPart.Format("配%.3f股,", event.fRights * 10.0);
        str += strPart;
    }
    if (event.fRightsPrice != 0.0f)
    {
        strPart.Format("配股价%.3f,", (double)event.fRightsPrice);
        str += strPart;
    }
    if (event.fDividend != 0.0f)
    {
        strPart.Format("红利%.3f元", event.fDividend * 10.0);
        str += strPart;
    }
    // The dividend part ends without a comma, so one is left over only when the dividend is zero
    // and an earlier part was added.
    if (!str.IsEmpty() && str[str.GetLength() - 1] == ',')
        str = str.Left(str.GetLength() - 1);
    return str + ")";
}

void CDlgBarInfoTip::AddRow(int nAt, BYTE nKind, const CString& strText, void* pRecord)
{
    KqListBoxItem item;
    item.nKind = nKind;
    item.nValue = (LONG)AddressToField32(pRecord);
    item.strText = strText;
    item.strText.TrimLeft();
    item.strText.TrimRight();
    m_list.InsertItem(nAt, &item);
}

void CDlgBarInfoTip::SetData(const KLineRecord* pBar, int nKey, void* pOwner)
{
    // The current key is set before any early exit, the shown key only once rows exist.
    m_pOwner = pOwner;
    m_nCurrentKey = nKey;
    const WORD wFlags = pBar != NULL ? pBar->wFlags : 0;
    if (wFlags == 0)
    {
        HideTip();
        return;
    }
    if (m_list.m_hWnd != NULL && m_list.GetCount() > 0)
    {
        m_list.ResetContent();
        m_list.FreeItemData();
    }
    CNodeList* pLink = (wFlags & BAR_LINKED) ? GetBarLink(*pBar) : NULL;
    bool bRows = false;
    if (wFlags & BAR_EVENT)
    {
        const ExRightsRecord* pEvent = (wFlags & BAR_LINKED) ? GetBarEvent(*pBar)
                                                              : (const ExRightsRecord*)Field32ToAddress(pBar->dwLink);
        if (pEvent == NULL)
        {
            HideTip();
            return;
        }
        CString strRow;
        strRow.Format("%i、%s", 1, (LPCSTR)FormatEvent(*pEvent));
        AddRow(0, KQLB_FINANCE, strRow, const_cast<ExRightsRecord*>(pEvent));
        bRows = true;
    }
    if (wFlags & BAR_NEWS)
    {
        const CPtrArray* pNews = NULL;
        if (wFlags & BAR_LINKED)
        {
            // In a linked bar, node 0 of the list holds the news array.
            CNodeList* pNode = pLink != NULL ? pLink->GetNode(0) : NULL;
            pNews = pNode != NULL ? static_cast<const CPtrArray*>(pNode->m_pData) : NULL;
        }
        else
            pNews = static_cast<const CPtrArray*>(Field32ToAddress(pBar->dwLink));
        for (int i = 0; pNews != NULL && i < (int)pNews->GetSize(); i++)
        {
            const char* pItem = static_cast<const char*>(pNews->GetAt(i));
            if (pItem == NULL)
                continue;
            // The title is cut at 64 bytes, so it needs no terminator within that length; a
            // 20-byte title is taken whole.
            CString strTitle(pItem + NEWS_TITLE_OFFSET, (int)strnlen(pItem + NEWS_TITLE_OFFSET, 64));
            CString strRow;
            strRow.Format("%i、%s", i + 1, (LPCSTR)strTitle);
            AddRow(i, KQLB_INFO, strRow, (void*)pItem);
            bRows = true;
        }
    }
    if (!bRows)
    {
        HideTip();
        return;
    }
    // Setting a running timer again restarts its 500 ms, so moving quickly from bar to bar keeps
    // putting off the popup.
    SetTimer(TimerId(), 500, NULL);
    m_nShownKey = nKey;
}

void CDlgBarInfoTip::HideTip()
{
    if (m_hWnd == NULL)
        return;
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
    KillTimer(TimerId());
}

void CDlgBarInfoTip::OnOK()
{
    HideTip();
    CPimBaseDialog::OnOK();
}

void CDlgBarInfoTip::OnCancel()
{
    HideTip();
    CPimBaseDialog::OnCancel();
}

void CDlgBarInfoTip::OnDestroy()
{
    // WM_DESTROY reaches the dialog before its children are destroyed, so the list still has its
    // window while the item data is freed.
    HideTip();
    m_list.FreeItemData();
    CPimBaseDialog::OnDestroy();
}

void CDlgBarInfoTip::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before the list has been created, and with a zero size when minimized.
    if (cx != 0 && cy != 0 && m_list.m_hWnd != NULL)
        m_list.MoveWindow(0, 0, cx, cy);
}

void CDlgBarInfoTip::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPimBaseDialog::OnLButtonDown(nFlags, point);
    ClientToScreen(&point);
    // Posing as a press on the caption lets Windows drag the popup; that message takes screen
    // coordinates, hence the conversion.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CDlgBarInfoTip::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TimerId())
        return;
    // Key -1 means no bar, so rows set under it are not shown.
    if (m_nCurrentKey == -1 || m_nShownKey != m_nCurrentKey)
        return;
    if (!IsWindowVisible())
    {
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        if (m_list.GetCount() > 0)
        {
            // A selected row and the focus are both needed for PreTranslateMessage to leave the
            // arrow keys to the list.
            m_list.SetCurSel(0);
            m_list.SetFocus();
        }
    }
    KillTimer(TimerId());
}

BOOL CDlgBarInfoTip::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

LRESULT CDlgBarInfoTip::OnCommData(WPARAM, LPARAM)
{
    return 0;
}

BOOL CDlgBarInfoTip::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CPimBaseDialog::PreTranslateMessage(pMsg);
    const UINT nKey = (UINT)pMsg->wParam;
    if (nKey == VK_RETURN)
    {
        // Enter goes to the list directly; left to the dialog's own key handling, it would end in
        // OnOK.
        if (m_list.m_hWnd != NULL)
            m_list.SendMessage(WM_KEYDOWN, nKey, pMsg->lParam);
        return TRUE;
    }
    if (nKey == VK_ESCAPE)
    {
        HideTip();
        return TRUE;
    }
    const bool bListFocused = m_list.m_hWnd != NULL && ::GetFocus() == m_list.m_hWnd;
    const int nSel = bListFocused ? m_list.GetCurSel() : -1;
    // With three rows, Down moves the selection from row 0 or 1, but on row 2 it goes to the page
    // view, as does Up on row 0.
    if (bListFocused && ((nKey == VK_UP && nSel > 0) || (nKey == VK_DOWN && nSel >= 0 && nSel + 1 < m_list.GetCount())))
        return CPimBaseDialog::PreTranslateMessage(pMsg);   // the selection moves
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink != NULL ? pLink->GetActiveFrame() : NULL;
    CWnd* pView = pFrame != NULL ? pLink->GetActivePageView(pFrame) : NULL;
    // The view gets a fixed lParam, with repeat count 0 and all upper bits set, so it cannot read
    // the real key flags from it.
    if (pView != NULL && ::IsWindow(pView->m_hWnd))
        pView->SendMessage(WM_KEYDOWN, nKey, MAKELPARAM(0, 0xFFFF));
    return TRUE;
}
