// CKqFloatWnd.
#include "info/popups/KqFloatWnd.h"
#include "base/CommEventRecord.h"
#include "base/DateTimeHelpers.h"
#include "base/InfoConfig.h"
#include "base/InfoFavorites.h"
#include "controls/ControlsRes.h"
#include "datastore/NoticeStore.h"
#include "datastore/RealtimeNotice.h"
#include "fw/PaintDC.h"
#include "info/browser/InfoDataBrowse.h"
#include "pages/InfoCommandHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <stdlib.h>
#include <string.h>
#include <vector>
#include <windowsx.h>

namespace {

enum
{
    // The right gap equals the width, so the window touches the right edge of the desktop, while
    // 250 - 220 leaves 30 pixels below it. On a 1920 by 1080 desktop it covers 1720 to 1920 across
    // and 830 to 1050 down.
    WINDOW_WIDTH = 200,
    WINDOW_HEIGHT = 220,
    WINDOW_RIGHT_GAP = 200,
    WINDOW_BOTTOM_GAP = 250,
    CAPTION_HIT_HEIGHT = 22,
    ZONE_WIDTH = 26,
    HAND_CURSOR = 28541,
    SETTINGS_PAGE = 10161,
    COMMAND_REALTIME_PAGE = 28512,
    // Layout of one entry: date at 0, time at 4, the summary in bytes 8 to 71, the flag at 72 and
    // the text length at 74. The text itself starts at NOTICE_ITEM_HEAD.
    ENTRY_SUMMARY_SIZE = 64,
    ENTRY_FLAG_AT = 72,
    ENTRY_LENGTH_AT = 74,
};

const char DEFAULT_CAPTION[] = "实时解盘";
// Drawn right-aligned by OnPaint. HitTestZone finds the three words by fixed distances from the
// right edge, so their order, and roughly their widths, must match its zones.
const char STRIP_COMMANDS[] = "查看 设置 关闭";
const char USER_SECTION[] = "UserData";
const char OPEN_KEY[] = "RealtimeInfoOpen";
const char HIDDEN_KEY[] = "实时解盘";
const COLORREF BACK_COLOUR = RGB(92, 138, 229);

// The one commentary window, or NULL. Its address is given to the window as the owner pointer, and
// TakeRealtimeAnswer creates a new window when it finds none here.
CKqFloatWnd* g_pRealtimeWnd = NULL;

// Copies the bytes because a field in the packet need not be aligned for its type. There is no
// bounds check: the caller must know that the field lies inside the buffer.
long ReadLong(const BYTE* p, int nAt)
{
    long lValue;
    memcpy(&lValue, p + nAt, sizeof(lValue));
    return lValue;
}

short ReadShort(const BYTE* p, int nAt)
{
    short nValue;
    memcpy(&nValue, p + nAt, sizeof(nValue));
    return nValue;
}

} // namespace

CKqFloatWnd* GetRealtimeWnd()
{
    return g_pRealtimeWnd;
}

// Feeds one complete answer to the commentary window, creating the window on first need.
// Incomplete or empty answers are dropped before anything is created.
void TakeRealtimeAnswer(CWnd* pFrame, const CommEventRecord& answer)
{
    const long lBytes = CompleteAnswerBytes(&answer);
    if (lBytes <= 0)
        return;
    // Noted before the window is created, since creating a dialog can move the focus; it is given
    // back at the end.
    const HWND hFocus = ::GetFocus();
    bool bNew = false;
    if (g_pRealtimeWnd == NULL || g_pRealtimeWnd->GetSafeHwnd() == NULL)
    {
        CKqFloatWnd* pWnd = new CKqFloatWnd(IDD_REALTIME_INFO, pFrame, &g_pRealtimeWnd);
        if (pWnd->GetSafeHwnd() == NULL)
        {
            // Without a window handle nothing will trigger the window's own deletion, so the
            // object is freed here and the shared pointer stays unset.
            delete pWnd;
            return;
        }
        g_pRealtimeWnd = pWnd;
        bNew = true;
    }
    CKqFloatWnd* pWnd = g_pRealtimeWnd;
    const int nTaken = pWnd->OnRealtimeAnswer(answer.pPacket, (int)lBytes);
    if (nTaken == 0 && bNew)
    {
        // A window made just for this answer goes again before it was ever shown if the answer
        // gave it nothing, for example for a hidden category. One that existed before is not
        // closed here. pWnd must not be used after this call.
        pWnd->SendMessage(WM_CLOSE);
    }
    else
    {
        // Shown and brought forward without taking the activation: the
        // window that had the focus keeps it and stays below.
        // (a minimised window comes back to its size)
        ::ShowWindow(pWnd->m_hWnd, SW_SHOWNOACTIVATE);
        ::SetWindowPos(pWnd->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (hFocus != NULL && ::IsWindow(hFocus))
        ::SetFocus(hFocus);
}

void InstallRealtimeInfoLink()
{
    g_infoCommandHooks.pfnRealtimeAnswer = &TakeRealtimeAnswer;
}

IMPLEMENT_DYNAMIC(CKqFloatWnd, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CKqFloatWnd, CPimBaseDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestMsg)
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CKqFloatWnd::CKqFloatWnd(UINT nIDTemplate, CWnd* pParent, CKqFloatWnd** ppOwner)
    : CPimBaseDialog(nIDTemplate, pParent), m_nMarginLeft(6), m_nMarginTop(REALTIME_STRIP_HEIGHT),
      m_nMarginRight(0), m_nMarginBottom(0), m_strCaption(DEFAULT_CAPTION), m_pList(NULL)
{
    // The owner pointer, margins and caption are all set before Create, because OnInitDialog runs
    // inside that call and lays out the list from them. Callers learn of a failed Create from the
    // missing window handle.
    if (ppOwner != NULL)
        SetOwnerRef(ppOwner);
    CPimBaseDialog::Create(nIDTemplate, pParent);
}

CKqFloatWnd::~CKqFloatWnd()
{
    delete m_pList;
}

HCURSOR CKqFloatWnd::GetHandCursor()
{
    // Falls back to the system hand when the program's resources have no such cursor.
    HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(HAND_CURSOR));
    return hCursor != NULL ? hCursor : ::LoadCursor(NULL, IDC_HAND);
}

BOOL CKqFloatWnd::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_bmpTitle.LoadBitmap(IDB_REALTIME_TITLE);
    // Bottom-right of the desktop.
    CRect rcDesktop;
    ::GetWindowRect(::GetDesktopWindow(), &rcDesktop);
    // Moved before the list exists: the OnSize this causes finds m_pList NULL and does nothing,
    // and the list is then laid out from the final client area.
    MoveWindow(rcDesktop.Width() - WINDOW_RIGHT_GAP, rcDesktop.Height() - WINDOW_BOTTOM_GAP, WINDOW_WIDTH,
               WINDOW_HEIGHT, FALSE);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcList(rcClient.left + m_nMarginLeft, rcClient.top + m_nMarginTop, rcClient.right - m_nMarginRight,
                 rcClient.bottom - m_nMarginBottom);
    m_pList = new RealtimeListBox;
    if (!m_pList->CreateList(rcList, this, IDC_REALTIME_LIST))
    {
        // The window lives on without a list; the methods that use m_pList check it for NULL.
        delete m_pList;
        m_pList = NULL;
    }
    SetWindowText(m_strCaption);
    return TRUE;
}

// Returns 1 unless the category's number stands in the stored list of hidden ones. bForce skips
// the overall switch, as the settings page needs; without it a switch of 0 hides every category.
// With nothing stored, all are shown.
int CKqFloatWnd::IsCategoryShown(int nCategoryId, BOOL bForce)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return 1;
    if (!bForce && pApp->GetProfileInt(USER_SECTION, OPEN_KEY, 1) == 0)
        return 0;
    const CString strHidden = pApp->GetProfileString(USER_SECTION, HIDDEN_KEY, "");
    int nPos = 0;
    CString strId = strHidden.Tokenize(";", nPos);
    while (nPos >= 0)
    {
        strId.Trim();
        // Whole numbers are compared, so a hidden 12 does not hide 1. A blank piece is skipped, as
        // atoi would turn it into 0 and hide category 0.
        if (!strId.IsEmpty() && atoi(strId) == nCategoryId)
            return 0;
        strId = strHidden.Tokenize(";", nPos);
    }
    return 1;
}

// Returns -1 for an answer of another type, 0 when there is nothing usable, otherwise the number
// of rows. wCategory is set only in the last case, and the caller then owns the rows.
int CKqFloatWnd::ReadRealtimeEntries(const void* pPacket, int nLength, WORD& wCategory,
                                     std::vector<RealtimeItemData*>& rows)
{
    rows.clear();
    const BYTE* p = (const BYTE*)pPacket;
    if (p == NULL || nLength < (int)sizeof(WORD))
        return 0;
    WORD wType;
    memcpy(&wType, p, sizeof(wType));
    if (wType != REALTIME_ANSWER_TYPE)
        return -1;
    std::vector<int> entries;
    const int nCount = ListNoticeItems(p, nLength, entries);
    // An entry that runs past the answer spoils it whole.
    if ((short)nCount <= 0 || (int)entries.size() != nCount)
        return 0;
    memcpy(&wCategory, p + 16, sizeof(wCategory));
    for (int nAt : entries)
        rows.push_back(ReadServerItem(p + nAt, nLength - nAt));
    return nCount;
}

// Adds the answer's rows to the list and names the window after their category. Returns 0 when
// there are no usable entries, the category is hidden or there is no list; TakeRealtimeAnswer
// closes a newly made window on that.
int CKqFloatWnd::OnRealtimeAnswer(const void* pPacket, int nLength)
{
    WORD wCategory = 0;
    std::vector<RealtimeItemData*> rows;
    const int nCount = ReadRealtimeEntries(pPacket, nLength, wCategory, rows);
    if (nCount < 0)
        return 1;
    if (nCount == 0 || !IsCategoryShown(wCategory, FALSE) || m_pList == NULL)
    {
        // Refused rows were never handed to the list, so they must be freed here.
        for (RealtimeItemData* pRow : rows)
            delete pRow;
        return 0;
    }
    for (RealtimeItemData* pRow : rows)
        m_pList->AddRow(pRow);
    // Called only for the category name, hence the two NULLs. OpenItem later builds its file name
    // from it, while the caption falls back to the default when it is empty.
    m_strCategory = GetRealtimeNoticeItems(wCategory, NULL, NULL);
    m_strCaption = m_strCategory.IsEmpty() ? CString(DEFAULT_CAPTION) : m_strCategory;
    SetWindowText(m_strCaption);
    Invalidate();
    return 1;
}

// Makes a new row, owned by the caller, from one entry. The fixed head of the entry must lie
// inside the buffer; nAvailable, the bytes from the entry to the end of the packet, limits only
// the text.
RealtimeItemData* CKqFloatWnd::ReadServerItem(const BYTE* pEntry, int nAvailable)
{
    RealtimeItemData* pData = new RealtimeItemData;
    pData->lDate = ReadLong(pEntry, 0);
    pData->lTime = ReadLong(pEntry, 4);
    pData->strFirst = FormatDateNumberText(pData->lDate, pData->lTime) + "\r\n";
    const short nFlag = ReadShort(pEntry, ENTRY_FLAG_AT);
    WORD wLength;
    memcpy(&wLength, pEntry + ENTRY_LENGTH_AT, sizeof(wLength));
    if (nFlag == 1)
    {
        const char* pSummary = (const char*)pEntry + 8;
        // The summary may fill all 64 bytes without a closing zero, so its length is measured
        // within that limit.
        pData->strSecond.Format("%s...\r\n(点击查看更多)\r\n",
                                (LPCSTR)CString(pSummary, (int)strnlen(pSummary, ENTRY_SUMMARY_SIZE)));
    }
    else
    {
        // The stated length is cut to what the packet holds: with 500 stated but 300 bytes after
        // the head, 300 are used. A result of zero or less gives an empty text, and a zero byte
        // ends it early.
        const int nText = wLength < nAvailable - NOTICE_ITEM_HEAD ? wLength : nAvailable - NOTICE_ITEM_HEAD;
        const char* pText = (const char*)pEntry + NOTICE_ITEM_HEAD;
        pData->strSecond = CString(pText, nText > 0 ? (int)strnlen(pText, nText) : 0) + "\r\n";
    }
    // Only a comment cut short opens its full item.
    pData->nLink = nFlag == 1 ? 1 : 0;
    return pData;
}

int CKqFloatWnd::AddTextItem(LPCSTR a, LPCSTR b, LPCSTR c, LPCSTR d, LPCSTR lpszStamp)
{
    if (m_pList == NULL)
        return 1;
    const CString strStamp = lpszStamp != NULL ? lpszStamp : "";
    RealtimeItemData* pData = new RealtimeItemData;
    // The first eight characters become the date number and the last six the time number, so
    // "093005" gives 93005. Without a stamp both are 0.
    pData->lDate = atol(strStamp.Left(8));
    pData->lTime = atol(strStamp.Right(6));
    pData->strFirst.Format("%s : %s\r\n", a != NULL ? a : "", b != NULL ? b : "");
    pData->strSecond.Format("%s : %s[%s]\r\n", c != NULL ? c : "", d != NULL ? d : "", (LPCSTR)strStamp);
    // OpenItem ignores such a row, as it has no stored item behind it.
    pData->nLink = 0;
    m_pList->AddRow(pData);
    Invalidate();
    return 1;
}

// Opens the full item behind a shortened row in the browser, using the stored file of the current
// category. Returns 0, opening nothing, for a row without a link, a refused name or an empty file.
int CKqFloatWnd::OpenItem(int nRow)
{
    const RealtimeItemData* pData = m_pList != NULL ? m_pList->GetRow(nRow) : NULL;
    if (pData == NULL || pData->nLink == 0)
        return 0;
    // The commentary store keeps a category without a name as "none".
    const CString strName = m_strCategory.IsEmpty() ? CString("none") : m_strCategory;
    // The name becomes part of a file path, so a name that fails this check must not get further.
    if (!IsSafeNameComponent(strName))
        return 0;
    const CString strPath = GetInfoFavoritesDir(DEFAULT_CAPTION) + strName + ".fav";
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strPath);
    if (pRecords == NULL || nCount <= 0)
    {
        delete[] pRecords;
        return 0;
    }
    // The stored record is matched by date and by its second id against the row's time. If none
    // matches, the browser still opens, with no item selected.
    const InfoFavoriteRecord* pFound = NULL;
    for (int i = 0; i < nCount && pFound == NULL; i++)
        if (pRecords[i].record.lDate == pData->lDate && pRecords[i].record.lSecondId == pData->lTime)
            pFound = &pRecords[i];
    InfoBrowseList list;
    list.pSelect = (const InfoItem*)pFound;   // a favourite begins with its item
    list.strCaption = m_strCaption;
    list.strSection = m_strCaption;
    list.pFavorites = pRecords;
    list.nFavorites = nCount;
    list.cKind = 0;
    ShowInfoDataBrowse(this, list, FALSE);
    // The list's pSelect and pFavorites point into this array, so it must outlive the call above.
    delete[] pRecords;
    return 1;
}

// In a client area 200 wide, close covers x 174 to 199, settings 142 to 167 and view 110 to 135;
// the 6 pixels between them belong to no zone. All are measured from the right edge and so follow
// the window's width.
int CKqFloatWnd::HitTestZone(CPoint point) const
{
    if (m_hWnd == NULL || point.y < 0 || point.y >= REALTIME_STRIP_HEIGHT)
        return REALTIME_ZONE_NONE;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int w = rcClient.right;
    if (point.x >= w - ZONE_WIDTH && point.x < w)
        return REALTIME_ZONE_CLOSE;
    if (point.x >= w - 58 && point.x < w - 32)
        return REALTIME_ZONE_SETTINGS;
    if (point.x >= w - 90 && point.x < w - 64)
        return REALTIME_ZONE_VIEW;
    return REALTIME_ZONE_NONE;
}

void CKqFloatWnd::RunZone(int nZone)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    switch (nZone)
    {
    case REALTIME_ZONE_CLOSE:
        // Posted, not sent: closing can delete this object, and the mouse handler that called
        // RunZone must return first.
        PostMessage(WM_CLOSE);
        break;
    case REALTIME_ZONE_SETTINGS:
        if (pFrame != NULL)
            pFrame->ShowSystemSettings(SETTINGS_PAGE);
        break;
    case REALTIME_ZONE_VIEW:
        if (pFrame != NULL)
            pFrame->SendMessage(WM_COMMAND, COMMAND_REALTIME_PAGE, 0);
        break;
    default:
        break;
    }
}

LRESULT CKqFloatWnd::OnNcHitTestMsg(WPARAM, LPARAM lParam)
{
    // The system's own result comes first, so anything other than client area keeps its meaning.
    // Of the client area, the strip outside the zones is reported as caption; a zone reported so
    // would no longer get the click OnLButtonDown waits for.
    const LRESULT lHit = Default();
    if (lHit != HTCLIENT)
        return lHit;
    // These macros keep the sign, which matters on a monitor left of or above the main one, where
    // screen coordinates are negative.
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    ScreenToClient(&point);
    // The strip drags the window; its command zones stay client area.
    if (point.y >= 0 && point.y < CAPTION_HIT_HEIGHT && HitTestZone(point) == REALTIME_ZONE_NONE)
        return HTCAPTION;
    return HTCLIENT;
}

void CKqFloatWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nZone = HitTestZone(point);
    if (nZone != REALTIME_ZONE_NONE)
    {
        RunZone(nZone);
        return;
    }
    CPimBaseDialog::OnLButtonDown(nFlags, point);
}

BOOL CKqFloatWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The list passes its cursor messages up to this window too; the test for this window leaves
    // the list's cursor alone.
    if (nHitTest == HTCLIENT && pWnd == this)
    {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        if (HitTestZone(point) != REALTIME_ZONE_NONE)
        {
            ::SetCursor(GetHandCursor());
            // Ends the handling, as the base class could set its own cursor over the hand.
            return TRUE;
        }
    }
    return CPimBaseDialog::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CKqFloatWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only cause flicker.
    return TRUE;
}

void CKqFloatWnd::OnPaint()
{
    if (IsIconic())
    {
        // Must come before CPaintDC, which would use up the paint request the default handling
        // needs.
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, BACK_COLOUR);
    BITMAP bm;
    // Without the title bitmap the strip simply keeps the background colour.
    if (m_bmpTitle.GetSafeHandle() != NULL && m_bmpTitle.GetBitmap(&bm))
    {
        CDC memDC;
        memDC.CreateCompatibleDC(&dc);
        CBitmap* pOld = memDC.SelectObject(&m_bmpTitle);
        dc.StretchBlt(0, 0, rcClient.Width(), REALTIME_STRIP_HEIGHT, &memDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        // The bitmap is a member used at each paint, so it must be out of the memory DC before
        // that DC goes.
        memDC.SelectObject(pOld);
    }
    CFont* pOldFont = dc.SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    CRect rcText(6, 4, rcClient.Width() - 3, 24);
    dc.DrawText(m_strCaption, &rcText, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    dc.DrawText(STRIP_COMMANDS, &rcText, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOldFont);
}

// Runs during creation too, before the list exists, and when minimised, where the size is of no
// use for a layout; both leave the list alone.
void CKqFloatWnd::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // The list keeps the margins of the first layout.
    if (m_pList != NULL && m_pList->GetSafeHwnd() != NULL && nType != SIZE_MINIMIZED)
        m_pList->MoveWindow(m_nMarginLeft, m_nMarginTop, cx - m_nMarginLeft - m_nMarginRight,
                            cy - m_nMarginTop - m_nMarginBottom);
}

void CKqFloatWnd::OnCancel()
{
    // The page frame's window goes; one without an owner pointer only hides.
    if (IsModelessSelfDeleting())
        DestroyWindow();
    else
        ::ShowWindow(m_hWnd, SW_HIDE);
}

// The close zone and TakeRealtimeAnswer both arrive here through WM_CLOSE, so they share
// OnCancel's choice between destroying and hiding.
void CKqFloatWnd::OnClose()
{
    OnCancel();
}

void CKqFloatWnd::OnDestroy()
{
    // A parent gets WM_DESTROY before its child windows go, so the list still has its window and
    // can drop its rows here. The list object itself is freed in the destructor.
    if (m_pList != NULL && m_pList->GetSafeHwnd() != NULL)
        m_pList->ClearRows();
    CPimBaseDialog::OnDestroy();
}
