/*
 * Shows m_nVisibleFigures consecutive positions of a fixed item list, beginning at m_nFirstItem.
 * SetStock copies the security and reloads: RequestData clears the records and sends a packet, and
 * DispatchData turns the matching answer into m_records and lays the page out again. LayoutFigures
 * is where a figure is paired with a list item, so scrolling, resizing and new data all end there.
 * Draw then paints the ground, the header and the figures, in that order. The figures and the
 * scroll bar are made in OnCreate, and nothing is laid out before the page has a security.
 */
#include "chart/finance/KqGraphicFinanceView.h"
#include "base/ChartMemDC.h"
#include "base/CommEventRecord.h"
#include "base/DragData.h"
#include "base/PublicData.h"
#include "chart/finance/KqGraphicFinanceFigure.h"
#include "controls/BufferDC.h"
#include "controls/KqDataTip.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include <string.h>

IMPLEMENT_DYNCREATE(CKqGraphicFinanceView, CViewCutPage)

namespace {

// Maps a list position to an item number: position 0 is item 1, position 1 is item 22. The array
// must be filled up to FINANCE_LIST_SIZE, since a missing entry would be 0, which LayoutFigures
// takes as the end of the list.
const int s_anList[FINANCE_LIST_SIZE] = {1, 22, 30, 23, 31, 32, 12, 19, 20, 35, 36, 37, 21, 26, 38, 39, 16, 17, 18};
const COLORREF s_acrColours[11] = {0x008000, 0xD46E3A, 0x00C0C0, 0xC00080, 0x808000, 0xFF00FF,
                                   0x008080, 0x808000, 0x4080FF, 0x090980, 0xFFFF00};
const int HEADER_PADDING = 30;
const int WHEEL_NOTCH = 120;
const UINT TIP_FLAGS = 0x20000;
const UINT HELP_TIP_FLAGS = 0x1000000;

} // namespace

// A position outside the list gives 0, which is no valid item number, so callers can test the
// result instead of the position.
int GetFinanceListItem(int nPosition)
{
    return nPosition >= 0 && nPosition < FINANCE_LIST_SIZE ? s_anList[nPosition] : 0;
}

COLORREF GetFinanceListColour(int nPosition)
{
    // Eleven colours serve 19 positions, so they repeat: position 11 gives 11 % 11 = 0, the colour
    // of position 0. A negative position is taken as 0, because % keeps the sign and would index
    // before the array.
    return s_acrColours[(nPosition < 0 ? 0 : nPosition) % 11];
}

BEGIN_MESSAGE_MAP(CKqGraphicFinanceView, CViewCutPage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CKqGraphicFinanceView::CKqGraphicFinanceView()
    : m_nRows(3), m_nColumns(1), m_crCode(0x00C0C0), m_crName(0xC0C000), m_crHeaderBack(NO_FILL_COLOR),
      m_bDoubleBuffer(1), m_nFirstItem(0), m_nVisibleFigures(3), m_bSingleMode(FALSE),
      m_nItemCount(FINANCE_LIST_SIZE), m_pPageStock(NULL)
{
    m_nameFont.CreatePointFont(120, "FixedSys");
    m_codeFont.CreatePointFont(120, "Arial");
    // RECT has no constructor, so the header rectangle is zeroed here and stays empty until the
    // first OnSize.
    memset(&m_rcHeader, 0, sizeof(m_rcHeader));
}

CKqGraphicFinanceView::~CKqGraphicFinanceView()
{
    // The figures go before the security because they hold plain pointers to m_pPageStock. Inside
    // a destructor the virtual call reaches this class's DeleteFigures, not an override.
    DeleteFigures();
    FreeFinanceRecords(m_records);
    delete m_pPageStock;
}

CKqGraphicFinanceFigure* CKqGraphicFinanceView::GetFigure(int n) const
{
    return n >= 0 && n < m_figures.GetSize() ? (CKqGraphicFinanceFigure*)m_figures[n] : NULL;
}

int CKqGraphicFinanceView::GetHeaderHeight()
{
    if (m_bSingleMode)
        return 0;
    int nTallest = 0;
    // Without a window the text is measured on the screen's DC and the window font is left out, so
    // a height can be given before creation. A tallest text of 16 pixels makes a band of 30 + 16 =
    // 46.
    CClientDC dc(m_hWnd != NULL ? this : NULL);
    CFont* apFonts[3] = {&m_nameFont, &m_codeFont, m_hWnd != NULL ? GetFont() : NULL};
    for (CFont* pFont : apFonts)
    {
        // A font that was never created has no handle and would measure nothing of use, so it is
        // passed over.
        if (pFont == NULL || pFont->GetSafeHandle() == NULL)
            continue;
        CFont* pOld = dc.SelectObject(pFont);
        nTallest = std::max(nTallest, (int)dc.GetTextExtent("ABCDEFGH  01234567").cy);
        dc.SelectObject(pOld);
    }
    return HEADER_PADDING + nTallest;
}

void CKqGraphicFinanceView::DeleteFigures()
{
    for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
        delete (CKqGraphicFinanceFigure*)m_figures[i];
    m_figures.RemoveAll();
}

CKqGraphicFinanceFigure* CKqGraphicFinanceView::CreateFigure()
{
    CKqGraphicFinanceFigure* pFigure = new CKqGraphicFinanceFigure;
    pFigure->SetOwner(this);
    pFigure->SetViewHost(this);
    return pFigure;
}

void CKqGraphicFinanceView::ClearRecords()
{
    FreeFinanceRecords(m_records);
}

void CKqGraphicFinanceView::RequestData(int, int)
{
    // Clearing first means the layout below hands the figures an empty record list, so the bars of
    // the previous security are gone while the answer is on its way.
    ClearRecords();
    m_nFirstItem = 0;
    LayoutFigures(NULL);
    if (m_scrollBar.m_hWnd != NULL)
    {
        m_nFirstItem = 0;
        LayoutFigures(NULL);
        InvalidateRect(&m_rcHeader, FALSE);
        UpdateScrollBar();
    }
    // The checks come after the clearing: in single mode, or without a frame to send through, the
    // page ends up empty and no request leaves.
    if (m_bSingleMode)
        return;
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL)
        return;
    // The page's own copy takes precedence over the view's current security. A key whose market
    // type is still 0 counts as no security.
    StockKey key;
    memset(&key, 0, sizeof(key));
    if (m_pPageStock != NULL)
        key = m_pPageStock->m_key;
    else if (GetCurrentStock() != NULL)
        key = GetCurrentStock()->m_key;
    if (key.wMarketType == 0)
        return;
    // Layout of the request: type at byte 0, request index at 2, requester at 4, the key at 8, the
    // count at 16 and the one counted key at 20. The rest stays zero from the memset.
    BYTE request[FINANCE_HISTORY_REQUEST_SIZE];
    memset(request, 0, sizeof(request));
    const WORD wType = FINANCE_HISTORY_PACKET;
    memcpy(request, &wType, 2);
    // Advancing the index makes this the newest request; DispatchData compares an answer's index
    // with the current one, so answers to earlier requests no longer match.
    request[2] = AdvanceRequestIndex(1);
    // Only the low 32 bits of the view's address fit the field. DispatchData does not read it
    // back; it relies on the index.
    const long lRequester = (long)(LONG_PTR)this;
    memcpy(request + 4, &lRequester, 4);
    memcpy(request + 8, &key, 8);
    const short nCount = 1;
    memcpy(request + 16, &nCount, 2);
    memcpy(request + 20, &key, 8);
    pFrame->SendPacket(request, FINANCE_HISTORY_REQUEST_SIZE, 0, 0);
}

// Returns -2 for an event that is not a complete answer to the latest request, and 0 once the
// packet is recognised, even when it brings no usable records. The length is checked before any
// header field is read.
int CKqGraphicFinanceView::DispatchData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL ||
        pEvent->lTotal < FINANCE_HISTORY_HEAD_SIZE)
        return -2;
    const BYTE* pPacket = pEvent->pPacket;
    WORD wType = 0;
    memcpy(&wType, pPacket, 2);
    if (wType != FINANCE_HISTORY_PACKET || pPacket[2] != AdvanceRequestIndex(0))
        return -2;
    short nCount = 0;
    memcpy(&nCount, pPacket + 16, 2);
    if (nCount <= 0)
        return 0;
    // The answer is read into a local array first, so a packet that cannot be read leaves
    // m_records as it was.
    CPtrArray records;
    if (ReadFinanceHistoryAnswer(pPacket, (int)pEvent->lTotal, records) == 0)
        return 0;   // a count the bytes do not hold: the answer is ignored
    ClearRecords();
    if (m_bSingleMode)
    {
        // The records were allocated by the reader and nothing has taken them over yet, so they
        // must be freed before the array goes out of scope.
        FreeFinanceRecords(records);
        return 0;
    }
    KeepLastReportOfYear(records);
    // Only the pointers move: m_records owns the records from here on, and the local array does
    // not free its elements when it is destroyed.
    for (INT_PTR i = 0; i < records.GetSize(); i++)
        m_records.Add(records[i]);
    for (int i = 0; i < GetFigureCount(); i++)
        GetFigure(i)->SetItems(m_records);
    if (m_hWnd != NULL)
    {
        CRect rc;
        GetClientRect(&rc);
        // Calling the size handler with the unchanged client size runs the whole layout again,
        // which gives the figures their titles and bar colours for the new records. The loop above
        // sets only the items.
        OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
        CWnd::Invalidate(FALSE);
    }
    return 0;
}

CString CKqGraphicFinanceView::GetPageTitle()
{
    return "财务图示";
}

void CKqGraphicFinanceView::ReloadData()
{
    RequestData();
}

// Flags and block list are ignored; the reset value 1 makes the page leave single mode on each
// change of security.
int CKqGraphicFinanceView::ChangeStock(StockEntry* pEntry, int, int, CPtrArray*)
{
    if (pEntry == NULL)
        return 0;
    SetStock(pEntry, 1);
    return 1;
}

void CKqGraphicFinanceView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base runs first so that the settings below are the ones that remain on the DC.
    CViewCutPage::OnPrepareDC(pDC, pInfo);
    // The page lays its figures out in client pixels: no scaling of the
    // chart host's logical units.
    if (pDC != NULL)
    {
        pDC->SetMapMode(MM_TEXT);
        pDC->SetWindowOrg(0, 0);
        pDC->SetViewportOrg(0, 0);
    }
}

void CKqGraphicFinanceView::OnPrint(CDC* pDC, CPrintInfo*)
{
    Draw(pDC, 1);
}

// Walks the figures row by row: figure h shows list position m_nFirstItem + h. Besides placing the
// figures it refills them from m_records, so it has to run after each change of the records, the
// first item or the size. Without a security or, for a null rectangle, without a window it leaves
// the figures untouched.
void CKqGraphicFinanceView::LayoutFigures(const RECT* pRect)
{
    CRect rcArea;
    if (pRect != NULL)
        rcArea = *pRect;
    else
    {
        if (m_hWnd == NULL)
            return;
        GetClientRect(&rcArea);
        rcArea.right -= FINANCE_SCROLL_BAR_WIDTH;
        rcArea.top += GetHeaderHeight();
    }
    if (m_nRows <= 0 || m_nColumns <= 0 || m_pPageStock == NULL)
        return;
    const int nCellWidth = rcArea.Width() / m_nColumns;
    const int nCellHeight = rcArea.Height() / m_nRows;
    int y = rcArea.top;
    // Each row starts where the previous cell's rectangle ends. An area 600 high from y = 46 with
    // three rows gives cells of 200, placed at 46 to 245, 245 to 444 and 444 to 643.
    for (int r = 0; r < m_nRows; r++, y += nCellHeight - 1)
    {
        if (nCellHeight < 1)
            return;
        for (int c = 0; c < m_nColumns; c++)
        {
            const int h = r * m_nColumns + c;
            CKqGraphicFinanceFigure* pFigure = GetFigure(h);
            if (h >= m_nVisibleFigures || pFigure == NULL)
                break;
            CRect rcCell(c * nCellWidth, y, (c + 1) * nCellWidth, y + nCellHeight - 1);
            pFigure->SetRect(&rcCell, this);
            pFigure->SetSecurity(m_pPageStock);
            const int p = m_nFirstItem + h;
            // Past the end of the list a figure keeps its place but loses title and columns. With
            // m_nFirstItem 17, figures 0 and 1 show positions 17 and 18, and figure 2 would be
            // position 19 of 19, so it is blanked. The break leaves only the column loop, so the
            // next row is still visited.
            if (p >= m_nItemCount)
            {
                pFigure->SetTitle("");
                pFigure->RemoveAll();
                break;
            }
            const int nNumber = GetFinanceListItem(p);
            if (nNumber > FINANCE_ITEM_COUNT)
                break;
            if (nNumber < 1)
            {
                InvalidateRect(&rcArea, FALSE);
                pFigure->SetTitle("");
                pFigure->RemoveAll();
                return;
            }
            const FinanceItemInfo* pInfo = GetFinanceItem(nNumber);
            // Item numbers count from 1, the figure's index from 0. The order of the calls
            // matters: the unit in the title is scaled from the item's values, so the descriptor
            // and the items come before the title, and the colours are set on items that must
            // already exist.
            pFigure->SetItemNumber(nNumber - 1);
            pFigure->SetItemInfo(pInfo->descriptor);
            pFigure->SetItems(m_records);
            pFigure->SetTitle(pInfo->pszName);
            pFigure->SetItemColours(-1, GetFinanceListColour(p), (COLORREF)-1, (COLORREF)-1, FALSE);
            pFigure->Invalidate(NULL);
        }
    }
}

// Everything that depends on the security follows from here: the view's entry, the page's copy,
// the frame title and the request. The single mode flag is cleared before the title is built,
// because the title's ending depends on it.
void CKqGraphicFinanceView::SetStock(StockEntry* pStock, int bReset)
{
    if (pStock == NULL)
        return;
    SetStockEntry(pStock);
    m_record.key = pStock->m_key;
    if (bReset == 1)
        m_bSingleMode = FALSE;
    // When the caller passes the page's own copy it is kept, since deleting it would free the very
    // object being read. Otherwise the new copy is made before the old one is deleted. The figures
    // hold a plain pointer to the copy, so they need the new one before they use it: LayoutFigures
    // and Draw hand it over.
    if (pStock != m_pPageStock)
    {
        StockEntry* pCopy = new StockEntry(*pStock);
        delete m_pPageStock;
        m_pPageStock = pCopy;
    }
    // Joins name, code and page name: a name A with code 1 gives "A 1 - 多股财务图". Without a code the
    // space is left out as well.
    CString strTitle = m_pPageStock->GetName();
    const CString strCode = m_pPageStock->GetCode();
    if (!strCode.IsEmpty())
        strTitle += " " + strCode;
    if (!strTitle.IsEmpty())
        strTitle += " - ";
    strTitle += m_bSingleMode ? "财务图示" : "多股财务图";
    m_strFrameTitle = strTitle;
    CFrameWnd* pFrame = m_hWnd != NULL ? GetParentFrame() : NULL;
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SetTitle(strTitle);
    // Must come after the copy is replaced, because the request takes its key from m_pPageStock.
    ReloadData();
    UpdateFrameTitle(0);
    if (m_hWnd != NULL)
        CWnd::Invalidate(FALSE);
}

void CKqGraphicFinanceView::OnInitialUpdate()
{
    CViewCutPage::OnInitialUpdate();
    // A page placed directly in the main window looks its security up again by key and loads
    // through SetStock. When the key is not found the copy it has stays.
    if (m_pPageStock != NULL && GetParentFrame() == AfxGetMainWnd())
    {
        StockEntry* pCurrent = FindStockByKey(&m_record.key, FALSE);
        if (pCurrent != NULL)
            SetStock(pCurrent, 1);
    }
    // RequestData sends nothing while no page frame is active, so a security set that early gets
    // its request here.
    if (GetChildFrame() != NULL && m_pPageStock != NULL)
        ReloadData();
}

// Returning -1 makes Windows abandon the window. One figure is made per cell of the grid, 3 * 1 =
// 3 with the constructor's values, and DeleteFigures frees them.
int CKqGraphicFinanceView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CViewCutPage::OnCreate(lpcs) == -1)
        return -1;
    CRect rcBar(0, 0, FINANCE_SCROLL_BAR_WIDTH, 100);
    m_scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rcBar, this, FINANCE_SCROLL_BAR_ID);
    UpdateScrollBar();
    for (int i = 0; i < m_nRows * m_nColumns; i++)
        m_figures.Add(CreateFigure());
    return 0;
}

// The header rectangle spans the full width, while the scroll bar takes the right edge over the
// full height. At a width of 800 the bar starts at 784, and LayoutFigures keeps the figures left
// of it.
void CKqGraphicFinanceView::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    if (m_hWnd == NULL)
        return;
    const int nHeader = GetHeaderHeight();
    m_rcHeader.left = 0;
    m_rcHeader.top = 0;
    m_rcHeader.right = cx;
    m_rcHeader.bottom = nHeader;
    if (cy >= nHeader && m_nRows * m_nColumns > 0 && m_scrollBar.m_hWnd != NULL)
    {
        UpdateScrollBar();
        m_scrollBar.MoveWindow(cx - FINANCE_SCROLL_BAR_WIDTH, 0, FINANCE_SCROLL_BAR_WIDTH, cy, TRUE);
        if (!m_scrollBar.IsWindowVisible())
            m_scrollBar.ShowWindow(SW_SHOW);
    }
    LayoutFigures(NULL);
}

BOOL CKqGraphicFinanceView::OnEraseBkgnd(CDC*)
{
    // Draw paints the whole client area, ground included, so erasing it first would only cause
    // flicker.
    return TRUE;
}

void CKqGraphicFinanceView::UpdateScrollBar()
{
    if (m_scrollBar.m_hWnd == NULL)
        return;
    SCROLLINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    // SIF_DISABLENOSCROLL greys the bar instead of hiding it when there is nothing to scroll. With
    // nMax 19 and a page of 1 the thumb can reach 19, one past the last position; ScrollTo brings
    // that back to 18.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = m_nItemCount;
    info.nPage = 1;
    info.nPos = m_nFirstItem;
    m_scrollBar.SetScrollInfo(&info, TRUE);
}

// The first item is held between 0 and m_nItemCount - 1, so the last position can stand alone at
// the top with blank figures below: from 17 a page down asks for 20 and gets 18. The lower bound
// is tested last, so an empty list ends at 0 rather than -1.
void CKqGraphicFinanceView::ScrollTo(int nFirstItem)
{
    if (nFirstItem > m_nItemCount - 1)
        nFirstItem = m_nItemCount - 1;
    if (nFirstItem < 0)
        nFirstItem = 0;
    // Set before the calls below, since both the layout and the scroll bar read it.
    m_nFirstItem = nFirstItem;
    LayoutFigures(NULL);
    InvalidateRect(&m_rcHeader, FALSE);
    UpdateScrollBar();
    CWnd::Invalidate(FALSE);
}

// Turns a scroll code into a wished first item and leaves the limits to ScrollTo. A line is one
// row of figures, a page is the visible figures. nPos counts only for the two thumb codes, so the
// wheel and the arrow keys pass 0; codes not listed, such as the end of scrolling, change nothing.
void CKqGraphicFinanceView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    if (m_scrollBar.m_hWnd == NULL)
        return;
    int nFirst = m_nFirstItem;
    switch (nSBCode)
    {
    case SB_LINEUP:
        nFirst -= m_nColumns;
        break;
    case SB_LINEDOWN:
        nFirst += m_nColumns;
        break;
    case SB_PAGEUP:
        nFirst -= m_nVisibleFigures;
        break;
    case SB_PAGEDOWN:
        nFirst += m_nVisibleFigures;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        nFirst = (int)nPos;
        break;
    case SB_TOP:
        nFirst = 0;
        break;
    case SB_BOTTOM:
        nFirst = m_nItemCount - 1;
        break;
    default:
        return;
    }
    ScrollTo(nFirst);
}

BOOL CKqGraphicFinanceView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Whole notches only: a delta of 240 posts two page-ups, -120 one page-down, and 60 gives 60 /
    // 120 = 0 and posts nothing.
    const int nNotches = zDelta / WHEEL_NOTCH;
    for (int i = 0; i < (nNotches < 0 ? -nNotches : nNotches); i++)
        PostMessage(WM_VSCROLL, MAKEWPARAM(nNotches > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0), 0);
    return TRUE;
}

void CKqGraphicFinanceView::ForwardToDefaultPage(UINT nChar)
{
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    CView* pView = pFrame != NULL ? pFrame->GetActivePageView() : NULL;
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    // If the page that opened were this one, the key sent below would come back to OnKeyDown and
    // from there to this method again, without end.
    if (pPage == NULL || pPage == this || m_pPageStock == NULL)
        return;
    // The security goes first, so the page already has it when the key arrives. SendMessage
    // returns only after the key has been handled.
    pPage->ChangeStock(m_pPageStock, 1, 0, NULL);
    pPage->SendMessage(WM_KEYDOWN, nChar, 0);
}

// Reads what was typed from the shared drag data and decides by its length. A short text is a
// command for another page or for the base class; anything else names a security, which the page
// then takes.
void CKqGraphicFinanceView::OnWizardKey(UINT nChar)
{
    const DragDataParam* pData = GetDragData();
    const CString strText = pData != NULL ? CString(pData->szText) : CString();
    const int nLength = strText.GetLength();
    if (nLength == 2)
    {
        // The text counts as a function key's number: "03" gives VK_F3 + 0 and "05" gives VK_F3 +
        // 2, which is VK_F5.
        const int n = atoi(strText);
        if (n >= 3 && n <= 5)
        {
            ForwardToDefaultPage(VK_F3 + (UINT)(n - 3));
            return;
        }
    }
    // VK_F10 is exempt, so with that key even a text of one or two characters is looked up as a
    // security.
    if ((nLength == 1 || nLength == 2) && nChar != VK_F10)
    {
        CViewCutPage::OnKeyDown(nChar, WIZARD_KEY_DATA, 0);
        return;
    }
    // A chosen security: the key the wizard found, else the current one.
    StockEntry* pEntry = NULL;
    // The lookups run from exact to vague, each only when the one before found nothing: key,
    // pinyin, name, and last the current security.
    if (pData != NULL && pData->key.wMarketType != 0)
        pEntry = FindStockByKey(&pData->key, FALSE);
    if (pEntry == NULL && !strText.IsEmpty())
        pEntry = FindStock(strText, 0, TEXT_SEARCH_PINYIN, FALSE);
    if (pEntry == NULL && !strText.IsEmpty())
        pEntry = FindStock(strText, 0, TEXT_SEARCH_NAME, FALSE);
    if (pEntry == NULL)
        pEntry = FindStockByKeyOrCurrent(NULL, 0);
    if (pEntry != NULL)
        SetStock(pEntry, 1);
}

void CKqGraphicFinanceView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A repeat count of WIZARD_KEY_DATA with no flags marks a key from the wizard. This test must
    // precede the switch, or such a key would scroll or open a page.
    if (nRepCnt == WIZARD_KEY_DATA && nFlags == 0)
    {
        OnWizardKey(nChar);
        return;
    }
    switch (nChar)
    {
    case VK_PRIOR:
        ScrollTo(m_nFirstItem - m_nVisibleFigures);
        return;
    case VK_NEXT:
        ScrollTo(m_nFirstItem + m_nVisibleFigures);
        return;
    case VK_END:
        ScrollTo(m_nItemCount - 1);
        return;
    case VK_HOME:
        ScrollTo(0);
        return;
    case VK_UP:
        OnVScroll(SB_LINEUP, 0, NULL);
        return;
    case VK_DOWN:
        OnVScroll(SB_LINEDOWN, 0, NULL);
        return;
    case VK_F2:
    case VK_F3:
    case VK_F4:
    case VK_F5:
        // GetKeyState is negative while a key is held, so >= 0 means Ctrl is up. With Ctrl down
        // the key goes on to the base class.
        if (::GetKeyState(VK_CONTROL) >= 0)
        {
            ForwardToDefaultPage(nChar);
            return;
        }
        break;
    default:
        break;
    }
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CKqGraphicFinanceView::OnMouseMove(UINT nFlags, CPoint point)
{
    for (int i = 0; i < std::min(m_nVisibleFigures, GetFigureCount()); i++)
    {
        CKqGraphicFinanceFigure* pFigure = GetFigure(i);
        CString strTip;
        // The plot rectangle is tested first, and a tip result of 0 moves on to the next figure.
        // The base class sees the move only when no figure has a tip.
        if (!CRect(pFigure->GetPlotRect()).PtInRect(point) || pFigure->GetTipText(point, strTip) == 0)
            continue;
        // The tip window is placed in screen coordinates, while the point arrives in client
        // coordinates. The conversion works on a copy because the base class call below needs the
        // original.
        CPoint ptScreen(point);
        ClientToScreen(&ptScreen);
        ShowDataTipText(ptScreen.x, ptScreen.y, "财务图示提示", strTip, TIP_FLAGS, this, FALSE);
        return;
    }
    CViewCutPage::OnMouseMove(nFlags, point);
}

// A press does nothing and is not handed to the base class; the release is what OnLButtonUp acts
// on.
void CKqGraphicFinanceView::OnLButtonDown(UINT, CPoint)
{
}

void CKqGraphicFinanceView::OnLButtonUp(UINT nFlags, CPoint point)
{
    CPublicData* pData = GetDisplaySettings();
    // Only while the context help bit is set does a click ask for help; otherwise the release goes
    // straight to CKqBaseView.
    if (pData == NULL || (pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH) == 0 || GetFigureCount() == 0)
    {
        CKqBaseView::OnLButtonUp(nFlags, point);
        return;
    }
    CString strHelp;
    pData->GetHelpText(strHelp, "[财务图示]");
    if (!strHelp.IsEmpty())
    {
        CPoint ptScreen(point);
        ClientToScreen(&ptScreen);
        ShowDataTipText(ptScreen.x, ptScreen.y, "财务图示", strHelp, HELP_TIP_FLAGS, this, FALSE);
    }
    // Cleared even when no text was found, so one click ends the help mode either way.
    pData->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
}

void CKqGraphicFinanceView::OnContextMenu(CWnd*, CPoint point)
{
    // The page has no menu of its own.
    ScreenToClient(&point);
}

void CKqGraphicFinanceView::OnDraw(CDC* pDC)
{
    if (m_bDoubleBuffer)
    {
        // The page is composed in the buffer, so the ground, header and figures do not appear one
        // after another on the screen.
        CBufferDC buffer(pDC);
        Draw(&buffer, 0);
        return;
    }
    Draw(pDC, 0);
}

void CKqGraphicFinanceView::DrawHeader(CDC* pDC)
{
    if (m_pPageStock == NULL)
        return;
    if (!IsNoFillColor(m_crHeaderBack))
        pDC->FillSolidRect(&m_rcHeader, m_crHeaderBack);
    // Name and code meet in the middle with a gap of 4: in a header 800 wide the name ends at 398
    // and the code starts at 402.
    const int nCentre = (m_rcHeader.left + m_rcHeader.right) / 2;
    const int nMode = pDC->SetBkMode(TRANSPARENT);
    CRect rcName(m_rcHeader.left, m_rcHeader.top, nCentre - 2, m_rcHeader.bottom);
    // Only the first SelectObject returns the DC's own font. It is put back at the end so that the
    // DC does not keep one of the page's fonts selected.
    CFont* pOld = pDC->SelectObject(&m_nameFont);
    pDC->SetTextColor(m_crName);
    pDC->DrawText(m_pPageStock->GetName(), &rcName, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    CRect rcCode(nCentre + 2, m_rcHeader.top, m_rcHeader.right, m_rcHeader.bottom);
    pDC->SelectObject(&m_codeFont);
    pDC->SetTextColor(m_crCode);
    pDC->DrawText(m_pPageStock->GetCode(), &rcCode, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(pOld);
    pDC->SetBkMode(nMode);
}

void CKqGraphicFinanceView::Draw(CDC* pDC, int)
{
    if (pDC == NULL)
        return;
    // The page's ground: the chart background of the display settings (the
    // header and the figures fill nothing of their own).
    CRect rcClient;
    GetClientRect(&rcClient);
    PaintBackground(pDC, rcClient);
    DrawHeader(pDC);
    for (int i = 0; i < std::min(m_nVisibleFigures, GetFigureCount()); i++)
    {
        CKqGraphicFinanceFigure* pFigure = GetFigure(i);
        if (pFigure->GetStyle() & 0x2000000)
            continue;
        // Host and security are handed over on each paint, since SetStock may have replaced
        // m_pPageStock since the last layout.
        pFigure->SetViewHost(this);
        pFigure->SetSecurity(m_pPageStock);
        // Declared inside the loop, so each figure gets its own memory DC, which is finished
        // before the next figure starts.
        CChartMemDC dc(pDC);
        pFigure->Draw(&dc, 0, 0);
    }
}

void OpenFinanceGraphicsPage(CWnd*)
{
    // The security of the active page, else the program's current one.
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    CView* pActiveView = pActive != NULL ? pActive->GetActivePageView() : NULL;
    CKqView* pHost = dynamic_cast<CKqView*>(pActiveView);
    StockEntry* pStock = pHost != NULL ? pHost->GetCurrentStock() : NULL;
    if (pStock == NULL)
        pStock = FindStockByKeyOrCurrent(NULL, 0);
    // An active finance page is reused. Without a security it still reloads, so the command also
    // serves as a refresh.
    if (CKqGraphicFinanceView* pFinance = DYNAMIC_DOWNCAST(CKqGraphicFinanceView, pActiveView))
    {
        if (pStock != NULL)
            pFinance->SetStock(pStock, 1);
        else
            pFinance->ReloadData();
        return;
    }
    // Copied before the new frame opens, because pStock may belong to the page that is active
    // until then.
    StockEntry copy;
    const bool bHave = pStock != NULL;
    if (bHave)
        copy = *pStock;
    CKqChildFrame* pFrame = CreatePageFrame(PAGE_TYPE_FINANCE_GRAPHICS, 1, NULL, NULL, NULL);
    CView* pView = pFrame != NULL ? pFrame->GetActivePageView() : NULL;
    CKqGraphicFinanceView* pFinance = DYNAMIC_DOWNCAST(CKqGraphicFinanceView, pView);
    if (pFinance == NULL)
        return;
    pFinance->ClearRecords();
    if (bHave)
        pFinance->SetStock(&copy, 1);
}
