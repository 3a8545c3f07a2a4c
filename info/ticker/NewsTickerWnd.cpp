/*
 * Builds, scrolls and paints the ticker line and answers the mouse and its menu. Entries collected
 * by RebuildItems have no valid place until Layout has measured them in content coordinates and
 * had the bitmap rendered, so a Layout must follow each rebuild. From then on m_nOffset alone says
 * which part shows: Tick and a drag change it, OnPaint copies from it, and HitTest applies the
 * same offset backwards to find an entry. The running and pausing flags live in the shared ticker
 * state, not in the window, while m_nScrollTimer being nonzero tells the other methods that the
 * scroll timer is on.
 */
#include "info/ticker/NewsTickerWnd.h"
#include "info/ticker/ScollSetSheet.h"
#include "info/ticker/NewsTickers.h"
#include "info/ticker/NewsTickerSettings.h"
#include "base/InfoFavorites.h"
#include "base/RegisteredMessages.h"
#include "pages/CommDataListeners.h"

IMPLEMENT_DYNAMIC(CNewsTickerWnd, CWnd)

BEGIN_MESSAGE_MAP(CNewsTickerWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SIZING()
    ON_BN_CLICKED(TICKER_BUTTON_ID, OnMenuButton)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
END_MESSAGE_MAP()

namespace {

const char TICKER_CLASS[] = "KqNewsTicker";
const UINT IDB_TICKER_BUTTON = 10105;
const UINT IDI_TICKER_ICON = 10111;
// Kept by both OnSizing, while the user drags an edge, and RunSettingsSheet, after the settings
// change.
const int MIN_FLOATING_WIDTH = 300;

// Brings any value into 0..nDivisor-1. C++ gives a remainder the sign of the dividend, so -5 over
// 100 leaves -5, which becomes 95. An empty content (divisor 0) yields 0 instead of a division by
// zero.
int Modulo(int nValue, int nDivisor)
{
    if (nDivisor <= 0)
        return 0;
    const int n = nValue % nDivisor;
    return n < 0 ? n + nDivisor : n;
}

} // namespace

CNewsTickerWnd::CNewsTickerWnd()
    : m_nScrollTimer(0), m_nOffset(0), m_nContentLength(0), m_nCentre(0), m_bLaidOut(FALSE), m_pButton(NULL), m_pBatchDC(NULL)
{
    m_rcArea.SetRectEmpty();
    m_rcHover.SetRectEmpty();
    NewsTickerSettings& settings = GetNewsTickerSettings();
    LoadNewsTickerSettings();
    // Set after the load, so a step that came with the loaded settings is replaced by 1.
    settings.lStep = 1;
    ParseNewsTickerFields(settings, GetNewsTickerFields());
    m_icon.Create(TICKER_IMAGE_SIZE, TICKER_IMAGE_SIZE, ILC_COLOR32 | ILC_MASK, 1, 0);
    HICON hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_TICKER_ICON), IMAGE_ICON,
                                      TICKER_IMAGE_SIZE, TICKER_IMAGE_SIZE, 0);
    // The image list keeps its own copy of the picture, so the loaded icon is destroyed right
    // after the add. If loading fails the list stays empty, and OnPaint checks the count before
    // drawing.
    if (hIcon != NULL)
    {
        m_icon.Add(hIcon);
        ::DestroyIcon(hIcon);
    }
}

CNewsTickerWnd::~CNewsTickerWnd()
{
    // The window has to go while this object is still a CNewsTickerWnd; in the base destructor
    // OnDestroy would no longer be reached, and the button and the listener registration would be
    // left behind.
    if (m_hWnd != NULL)
        DestroyWindow();
    // Entries go before the notices because the m_pSource of a notice entry points at a record
    // held in m_notices.
    DeleteItems();
    ClearNotices(TRUE);
    m_icon.DeleteImageList();
}

BOOL CNewsTickerWnd::IsFloating() const
{
    return (GetNewsTickerSettings().wFlags & TICKER_FLOATING) != 0;
}

BOOL CNewsTickerWnd::IsVertical() const
{
    return (GetNewsTickerSettings().wFlags & TICKER_VERTICAL) != 0;
}

// The style decides how the other arguments are used: a child takes pParent, and any other window
// takes hOwner as its owner and ignores pParent. FALSE comes back when the class registration or
// the window creation fails, and then no timer is started.
BOOL CNewsTickerWnd::Create(DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParent, HWND hOwner)
{
    static LPCSTR s_pszClass = NULL;
    NewsTickerShared& shared = GetNewsTickerShared();
    if (shared.hArrow == NULL)
        shared.hArrow = ::LoadCursor(NULL, IDC_ARROW);
    if (shared.hHand == NULL)
        shared.hHand = ::LoadCursor(NULL, IDC_HAND);
    // The name is stored only after a successful registration, so a failed attempt is tried again
    // by the next call.
    if (s_pszClass == NULL)
    {
        WNDCLASSA wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = shared.hArrow;
        wc.lpszClassName = TICKER_CLASS;
        if (!AfxRegisterClass(&wc))
            return FALSE;
        s_pszClass = TICKER_CLASS;
    }
    BOOL bCreated;
    if (dwStyle & WS_CHILD)
        bCreated = CWnd::CreateEx(dwExStyle, s_pszClass, "", dwStyle, rect, pParent, 0);
    else
        bCreated = CWnd::CreateEx(dwExStyle, s_pszClass, "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, hOwner, NULL);
    if (!bCreated)
        return FALSE;
    RestartScrollTimer();
    return TRUE;
}

int CNewsTickerWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The rectangle is provisional, as OnSize moves the button to its real place. The button is a
    // child of this window, so its click arrives here as BN_CLICKED and runs OnMenuButton.
    m_pButton = new CPimButton;
    if (m_pButton->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, TICKER_BUTTON_WIDTH, 16), this,
                          TICKER_BUTTON_ID))
    {
        m_pButton->SetBitmaps(IDB_TICKER_BUTTON, 0);
        m_pButton->SetTooltipText("操作");
    }
    // Paired with the removal in OnDestroy; the registration must not outlast the window.
    AddCommDataListener(this, this);
    return 0;
}

// Undoes OnCreate and stops both timers while the window handle still exists. m_pButton is set to
// NULL because OnSize tests it before moving the button.
void CNewsTickerWnd::OnDestroy()
{
    RemoveCommDataListener(this);
    StopScrollTimer();
    KillTimer(TICKER_PAUSE_TIMER);
    if (m_pButton != NULL)
    {
        m_pButton->DestroyWindow();
        delete m_pButton;
        m_pButton = NULL;
    }
    CWnd::OnDestroy();
}

void CNewsTickerWnd::DeleteItems()
{
    // The array holds untyped pointers, so the cast is needed for the entry's destructor to run.
    // The content bitmap and the offset stay as they were until the next Layout.
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
        delete (NewsTickerItem*)m_items[i];
    m_items.RemoveAll();
}

void CNewsTickerWnd::RestartScrollTimer()
{
    // Stopping first makes a changed period take effect and leaves m_nScrollTimer at 0 when the
    // period is not positive. Callers that stop the timer for a while remember whether it ran and
    // call this only in that case.
    StopScrollTimer();
    const long lPeriod = GetNewsTickerSettings().lPeriod;
    if (m_hWnd != NULL && lPeriod > 0)
        m_nScrollTimer = SetTimer(TICKER_SCROLL_TIMER, (UINT)lPeriod, NULL);
}

void CNewsTickerWnd::StopScrollTimer()
{
    if (m_nScrollTimer != 0 && m_hWnd != NULL)
        KillTimer(m_nScrollTimer);
    m_nScrollTimer = 0;
}

// The order of the three sources is the display order. Only the entry list is filled here;
// rectangles and bitmap still need a Layout.
void CNewsTickerWnd::RebuildItems()
{
    DeleteItems();
    const WORD wFlags = GetNewsTickerSettings().wFlags;
    if (wFlags & TICKER_NEWS_FILE)
        LoadNewsFile();
    // Without the flag the stock list is emptied, so no stocks of an earlier block remain to be
    // requested.
    if (wFlags & TICKER_BLOCK_QUOTES)
        LoadBlockStocks();
    else
        m_query.stocks.RemoveAll();
    if (wFlags & TICKER_NOTICES)
    {
        // Notices already held are reused; the recent ones are loaded only when the list is empty.
        if (m_notices.GetSize() == 0)
            LoadRecentNotices(TICKER_NOTICES_SHOWN);
        for (INT_PTR i = 0; i < m_notices.GetSize(); i++)
        {
            const InfoFavoriteRecord* pRecord = (const InfoFavoriteRecord*)m_notices[i];
            NewsTickerItem* pItem = new NewsTickerItem;
            pItem->m_nImage = TICKER_IMAGE_NOTICE;
            pItem->m_nKind = TICKER_KIND_NOTICE;
            // The lengths are capped at 64 and 80 bytes, so a text that fills its field needs no
            // terminating zero.
            pItem->m_strText = CString(pRecord->record.szTitle, (int)strnlen(pRecord->record.szTitle, 64));
            pItem->m_strAction = CString(pRecord->record.szFile, (int)strnlen(pRecord->record.szFile, 80));
            // Borrowed, not owned: the record belongs to m_notices, so the entry's pointer is good
            // only while the record stays there.
            pItem->m_pSource = (void*)pRecord;
            m_items.Add(pItem);
        }
    }
}

// Splits the client area between the scrolling part and the button. A floating vertical ticker
// gives up a strip at the top; otherwise the button takes the right edge, so a client width of 300
// leaves 0..283 for the text.
void CNewsTickerWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    GetClientRect(&m_rcArea);
    if (IsFloating() && IsVertical())
    {
        m_rcArea.top += TICKER_CAPTION_HEIGHT;
        if (m_pButton != NULL && m_pButton->m_hWnd != NULL)
            m_pButton->MoveWindow(cx - TICKER_BUTTON_WIDTH, 0, TICKER_BUTTON_WIDTH, TICKER_CAPTION_HEIGHT);
    }
    else
    {
        m_rcArea.right -= TICKER_BUTTON_WIDTH;
        if (m_pButton != NULL && m_pButton->m_hWnd != NULL)
            m_pButton->MoveWindow(cx - TICKER_BUTTON_WIDTH, 0, TICKER_BUTTON_WIDTH, cy);
    }
    // A window narrower than the button would give a negative width (10 - 17 = -7), so the area is
    // clamped to empty.
    if (m_rcArea.right < m_rcArea.left)
        m_rcArea.right = m_rcArea.left;
    if (m_rcArea.bottom < m_rcArea.top)
        m_rcArea.bottom = m_rcArea.top;
    // The hit test runs before Layout and still uses the old entry rectangles and offset. The
    // entry found at the middle of the area becomes the anchor, so resizing does not throw the
    // line back to its start.
    Layout(HitTest(CPoint(m_rcArea.CenterPoint().x, m_rcArea.top + 3)));
}

// Places the entries one after another, each measured in a slot far larger than needed and then
// followed by the gap. With a gap of 10 and widths of 100 and 50, the entries lie at 0..100 and
// 110..160, and the length is 110 + 60 + 20 = 190. Without an anchor in the list the offset
// returns to 0.
void CNewsTickerWnd::Layout(NewsTickerItem* pAnchor)
{
    // The timer is off while rectangles and length change, and comes back at the end only if it
    // was running before.
    const BOOL bRunning = m_nScrollTimer != 0;
    StopScrollTimer();
    m_nOffset = 0;
    m_nContentLength = 0;
    const NewsTickerSettings& settings = GetNewsTickerSettings();
    const BOOL bVertical = IsVertical();
    const int nGap = (int)settings.lGap;
    // Content coordinates start at the scroll area's corner.
    CRect rcMeasure(0, 0, m_rcArea.Width(), m_rcArea.Height());
    if (bVertical)
        rcMeasure.bottom = TICKER_MEASURE_EXTENT;
    else
        rcMeasure.right = TICKER_MEASURE_EXTENT;
    // Without a window the screen's device context is used, so entries can be measured before
    // Create.
    CClientDC dc(m_hWnd != NULL ? this : NULL);
    int nLastHeight = 0;
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
    {
        NewsTickerItem* pItem = (NewsTickerItem*)m_items[i];
        pItem->m_rect = rcMeasure;
        pItem->Render(&dc, TICKER_RENDER_MEASURE);
        if (bVertical)
        {
            rcMeasure.top = pItem->m_rect.bottom + nGap;
            rcMeasure.bottom = rcMeasure.top + TICKER_MEASURE_EXTENT;
            m_nContentLength += nGap + pItem->m_rect.Height();
        }
        else
        {
            rcMeasure.left = pItem->m_rect.right + nGap;
            rcMeasure.right = rcMeasure.left + TICKER_MEASURE_EXTENT;
            m_nContentLength += nGap + pItem->m_rect.Width();
        }
        nLastHeight = pItem->m_rect.Height();
        // The length so far includes this entry's gap, so the offset lands where the next entry
        // begins: 110 for the first entry in the example above.
        if (pItem == pAnchor)
            m_nOffset = m_nContentLength;
    }
    m_nContentLength += TICKER_CONTENT_TAIL;
    // Centres a horizontal line by the height of the last entry: 20 pixels of area and 14 of text
    // give 3. OnPaint adds this shift and HitTest takes it off again, so both must use the same
    // value.
    m_nCentre = bVertical ? 0 : (short)((m_rcArea.Height() - nLastHeight) / 2);
    RenderContent();
    m_bLaidOut = TRUE;
    if (bRunning)
        RestartScrollTimer();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

// Draws every entry at its measured rectangle, so it has to run after the measuring loop. The old
// bitmap is dropped first; if no new one can be made, m_content has no handle, and OnPaint and
// RedrawItem test for that.
void CNewsTickerWnd::RenderContent()
{
    m_content.DeleteObject();
    const BOOL bVertical = IsVertical();
    const int cx = bVertical ? m_rcArea.Width() : m_nContentLength;
    const int cy = bVertical ? m_nContentLength : m_rcArea.Height();
    if (cx <= 0 || cy <= 0 || m_hWnd == NULL)
        return;
    CClientDC dc(this);
    if (!m_content.CreateCompatibleBitmap(&dc, cx, cy))
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&m_content);
    mem.FillSolidRect(0, 0, cx, cy, (COLORREF)GetNewsTickerSettings().crBack);
    const UINT nDirection = bVertical ? TICKER_VERTICAL : TICKER_HORIZONTAL;
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
        ((NewsTickerItem*)m_items[i])->Render(&mem, nDirection);
    // A bitmap can be selected into only one device context at a time, so it must be released here
    // before OnPaint can select it.
    mem.SelectObject(pOld);
}

// Redraws one entry in place without a new layout or an invalidation; the change shows at the next
// paint.
void CNewsTickerWnd::RedrawItem(NewsTickerItem* pItem)
{
    if (m_content.GetSafeHandle() == NULL || m_hWnd == NULL)
        return;
    // During a batch m_content is already selected into the batch context and could not be
    // selected into a second one, so that context must be used.
    if (m_pBatchDC != NULL)
    {
        RenderItemInto(m_pBatchDC, pItem);
        return;
    }
    CClientDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&m_content);
    RenderItemInto(&mem, pItem);
    mem.SelectObject(pOld);
}

void CNewsTickerWnd::RenderItemInto(CDC* pMem, NewsTickerItem* pItem)
{
    // The background is filled first, otherwise the new text would be drawn over the old.
    pMem->FillSolidRect(&pItem->m_rect, (COLORREF)GetNewsTickerSettings().crBack);
    pItem->Render(pMem, IsVertical() ? TICKER_VERTICAL : TICKER_HORIZONTAL);
}

// Opens a batch that RedrawItem then uses by itself. The caller keeps mem alive until
// EndItemRedraws. When nothing could be selected, pOld stays NULL, m_pBatchDC is not set, and
// RedrawItem goes on with its own context.
void CNewsTickerWnd::BeginItemRedraws(CDC& mem, CBitmap*& pOld)
{
    pOld = NULL;
    if (m_content.GetSafeHandle() == NULL || m_hWnd == NULL)
        return;
    CClientDC dc(this);
    if (!mem.CreateCompatibleDC(&dc))
        return;
    pOld = mem.SelectObject(&m_content);
    m_pBatchDC = &mem;
}

void CNewsTickerWnd::EndItemRedraws(CDC& mem, CBitmap* pOld)
{
    // pOld is NULL when BeginItemRedraws selected nothing, and then there is nothing to put back.
    if (m_pBatchDC == &mem && pOld != NULL)
        mem.SelectObject(pOld);
    m_pBatchDC = NULL;
}

BOOL CNewsTickerWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so it is not cleared before OnPaint copies the finished
    // frame; clearing it would flicker at every scroll step.
    return TRUE;
}

void CNewsTickerWnd::OnPaint()
{
    // Created before the early return on purpose: it validates the update region, and without it
    // WM_PAINT would keep coming until the first Layout.
    CPaintDC dc(this);
    if (!m_bLaidOut)
        return;
    const NewsTickerSettings& settings = GetNewsTickerSettings();
    const int cx = m_rcArea.Width();
    const int cy = m_rcArea.Height();
    const BOOL bVertical = IsVertical();
    if (cx > 0 && cy > 0)
    {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap frame;
        frame.CreateCompatibleBitmap(&dc, cx, cy);
        CBitmap* pOldFrame = mem.SelectObject(&frame);
        mem.FillSolidRect(0, 0, cx, cy, (COLORREF)settings.crBack);
        if (m_content.GetSafeHandle() != NULL && m_nContentLength > 0)
        {
            CDC content;
            content.CreateCompatibleDC(&dc);
            CBitmap* pOldContent = content.SelectObject(&m_content);
            // The offset may equal the content length, and SetScrollOffset accepts any value, so
            // it is wrapped first. With content 500, area 300 and offset 400, the rest is 100: the
            // first copy puts 400..500 at 0, the second puts 0..200 at 100, and the line closes on
            // itself.
            const int nOffset = Modulo(m_nOffset, m_nContentLength);
            const int nRest = m_nContentLength - nOffset;
            if (bVertical)
            {
                mem.BitBlt(0, 0, cx, nRest < cy ? nRest : cy, &content, 0, nOffset, SRCCOPY);
                if (nRest < cy)
                    mem.BitBlt(0, nRest, cx, cy - nRest, &content, 0, 0, SRCCOPY);
            }
            else
            {
                mem.BitBlt(0, m_nCentre, nRest < cx ? nRest : cx, cy, &content, nOffset, 0, SRCCOPY);
                if (nRest < cx)
                    mem.BitBlt(nRest, m_nCentre, cx - nRest, cy, &content, 0, 0, SRCCOPY);
            }
            content.SelectObject(pOldContent);
        }
        dc.BitBlt(m_rcArea.left, m_rcArea.top, cx, cy, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOldFrame);
    }
    // Drawn after the frame has been copied, so on a horizontal ticker the text passes underneath
    // the icon.
    if (IsFloating())
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        if (bVertical)
        {
            CRect rcBand(rcClient.left, rcClient.top, rcClient.right, m_rcArea.top);
            dc.FillSolidRect(&rcBand, (COLORREF)settings.crBack);
            rcBand.right -= 16;
            dc.FillSolidRect(&rcBand, ::GetSysColor(COLOR_BTNFACE));
            if (GetNewsTickerShared().pfnPainter != NULL)
                GetNewsTickerShared().pfnPainter(&dc, rcBand);
        }
        else if (m_icon.GetImageCount() > 0)
            m_icon.Draw(&dc, 0, m_rcArea.TopLeft(), ILD_TRANSPARENT);
    }
}

void CNewsTickerWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TICKER_SCROLL_TIMER || nIDEvent == TICKER_PAUSE_TIMER)
        Tick(nIDEvent);
    else
        CWnd::OnTimer(nIDEvent);
}

// Moves the line by one step, decides on a pause at an entry, then looks at the cursor. The step
// depends on the flag left by the previous tick, so a hold found now takes effect from the next
// one.
void CNewsTickerWnd::Tick(UINT_PTR nTimer)
{
    NewsTickerShared& shared = GetNewsTickerShared();
    const NewsTickerSettings& settings = GetNewsTickerSettings();
    const int nPauseSeconds = GetNewsTickerPauseSeconds();
    // Windows timers repeat, so the pause timer is killed on its first firing. This comes before
    // the visibility test, so a pause also ends while the window is hidden.
    if (nTimer == TICKER_PAUSE_TIMER)
    {
        shared.bScrolling = TRUE;
        shared.bPaused = FALSE;
        KillTimer(TICKER_PAUSE_TIMER);
        return;
    }
    if (!IsWindowVisible())
        return;
    const int nStep = (int)settings.lStep;
    if (shared.bScrolling)
    {
        // Moving right lowers the offset. It stays within 1..length: with length 500 and step 1,
        // going right turns 1 into 500, and going left turns 500 into 1.
        if (settings.lDirection == TICKER_MOVE_RIGHT)
        {
            m_nOffset -= nStep;
            if (m_nOffset < 1)
                m_nOffset = m_nContentLength;
        }
        else
        {
            m_nOffset += nStep;
            if (m_nOffset > m_nContentLength)
                m_nOffset = 1;
        }
    }
    // A horizontal line rests when an entry's leading edge is within one step of the area's edge.
    // Moving left with step 1, an entry starting at 110 stops the line at offset 109. An exact hit
    // (110, n = 0) is left out, so the first step after the pause does not trigger it again.
    if (!IsVertical() && !shared.bPaused)
    {
        BOOL bPause = FALSE;
        for (INT_PTR i = 0; i < m_items.GetSize() && !bPause; i++)
        {
            const CRect& rc = ((NewsTickerItem*)m_items[i])->m_rect;
            if (settings.lDirection == TICKER_MOVE_RIGHT)
            {
                const int n = m_rcArea.Width() - rc.right + m_nOffset;
                bPause = n > 0 && n <= nStep;
            }
            else
            {
                const int n = m_nOffset - rc.left;
                bPause = n >= -nStep && n < 0;
            }
        }
        if (bPause)
        {
            shared.bPaused = TRUE;
            shared.bScrolling = FALSE;
            // The setting is in seconds, so 3 becomes 3000 ms. For 0 or less SetTimer raises the
            // period to its minimum, so the timer still fires and ends the pause.
            SetTimer(TICKER_PAUSE_TIMER, (UINT)(nPauseSeconds > 0 ? nPauseSeconds * 1000 : 0), NULL);
        }
    }
    // The cursor over an entry holds the line still.
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    // The cursor is polled here rather than in OnMouseMove because entries also move under a mouse
    // that stands still.
    CPoint ptClient = ptCursor;
    ScreenToClient(&ptClient);
    // WindowFromPoint rules out another window lying over the ticker. With the cursor elsewhere,
    // scrolling resumes unless a pause is in progress.
    if (m_rcArea.PtInRect(ptClient) && ::WindowFromPoint(ptCursor) == m_hWnd && !IsOnGrip(ptClient))
    {
        NewsTickerItem* pItem = HitTest(ptClient);
        if (pItem != NULL)
        {
            shared.bScrolling = FALSE;
            ::SetCursor(shared.hHand);
            m_rcHover = pItem->m_rect;
        }
        else
        {
            shared.bScrolling = TRUE;
            ::SetCursor(shared.hArrow);
        }
    }
    else if (!shared.bPaused)
        shared.bScrolling = TRUE;
    if (shared.bScrolling)
        InvalidateRect(&m_rcArea, FALSE);
}

// Tells whether a press should move the whole window, which only a floating ticker allows. A
// horizontal one uses its top left corner of 30 by 30 pixels.
BOOL CNewsTickerWnd::IsOnGrip(CPoint point) const
{
    if (!IsFloating())
        return FALSE;
    // In this layout the scroll area spans the full client width, so the button's width is taken
    // off here: for a width of 300, x must be below 283.
    if (IsVertical())
        return point.y < m_rcArea.top && point.x < m_rcArea.right - TICKER_BUTTON_WIDTH;
    return point.x >= 0 && point.y >= 0 && point.x < TICKER_GRIP_SIZE && point.y < TICKER_GRIP_SIZE;
}

// The reverse of OnPaint: adds the offset to the point and wraps it. With content 500 and offset
// 400, a point at x = 150 becomes 550 and wraps to 50. It returns NULL before a Layout or between
// entries.
NewsTickerItem* CNewsTickerWnd::HitTest(CPoint point)
{
    if (m_nContentLength <= 0)
        return NULL;
    const BOOL bVertical = IsVertical();
    const int nGap = (int)GetNewsTickerSettings().lGap;
    // Into content coordinates; a point past the content's end shows its start.
    CPoint ptContent(point.x - m_rcArea.left, point.y - m_rcArea.top);
    if (bVertical)
        ptContent.y = Modulo(ptContent.y + m_nOffset, m_nContentLength);
    else
    {
        ptContent.x = Modulo(ptContent.x + m_nOffset, m_nContentLength);
        ptContent.y -= m_nCentre;
    }
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
    {
        NewsTickerItem* pItem = (NewsTickerItem*)m_items[i];
        CRect rc = pItem->m_rect;
        if (bVertical)
            rc.bottom -= nGap;
        else
            rc.right -= nGap;
        if (rc.PtInRect(ptContent))
            return pItem;
    }
    return NULL;
}

void CNewsTickerWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    NewsTickerShared& shared = GetNewsTickerShared();
    const int nAreaLength = IsVertical() ? m_rcArea.Height() : m_rcArea.Width();
    // While the scroll timer runs and the content is longer than the area, Tick sets the cursor,
    // so here it is set only for the grip or a line that does not need that.
    if (IsOnGrip(point))
        ::SetCursor(::LoadCursor(NULL, IDC_SIZEALL));
    else if (m_nContentLength <= nAreaLength || m_nScrollTimer == 0)
        ::SetCursor(HitTest(point) != NULL ? shared.hHand : shared.hArrow);
    CWnd::OnMouseMove(nFlags, point);
}

BOOL CNewsTickerWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Default handling would put the class arrow back on mouse moves and undo the hand or the move
    // cursor.
    if (nHitTest == HTCLIENT)
        return TRUE;   // the mouse handlers set it
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CNewsTickerWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsOnGrip(point))
    {
        // The capture is released so that the system's own move loop, started by the caption
        // message, can take the mouse.
        ReleaseCapture();
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
        return;
    }
    TrackClick(point);
    CWnd::OnLButtonDown(nFlags, point);
}

// Runs its own message loop from the press to the release and decides between a drag and a click.
// It also ends on Esc, a right button release, a lost capture or WM_QUIT, and then opens nothing.
void CNewsTickerWnd::TrackClick(CPoint point)
{
    NewsTickerShared& shared = GetNewsTickerShared();
    NewsTickerSettings& settings = GetNewsTickerSettings();
    const DWORD dwStart = ::GetTickCount();
    const BOOL bDrag = settings.lDragAllowed != 0;
    const BOOL bVertical = IsVertical();
    const BOOL bRunning = m_nScrollTimer != 0;
    const int nAreaLength = bVertical ? m_rcArea.Height() : m_rcArea.Width();
    int nOrigin = 0;
    // The timer stops so that Tick does not move the offset during the drag. The origin ties the
    // grabbed content to the mouse: pressed at 200 with offset 50 gives 250, and a move to 180
    // gives offset 70, so the line follows 20 pixels left.
    if (bDrag)
    {
        StopScrollTimer();
        if (m_nContentLength > nAreaLength)
            nOrigin = (bVertical ? point.y : point.x) + m_nOffset;
    }
    SetCapture();
    BOOL bMoved = FALSE;
    BOOL bOpen = FALSE;
    CPoint ptLast = point;
    CPoint ptRelease = point;
    for (;;)
    {
        MSG msg;
        // WM_QUIT taken by this loop is posted again, otherwise the application's main loop would
        // not see it and would keep running.
        if (!::GetMessageA(&msg, NULL, 0, 0))
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // Dispatched messages can run other code, so the capture is checked for each message; once
        // another window has it, the release may not arrive here.
        if (::GetCapture() != m_hWnd)
            break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            break;
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == m_hWnd)
        {
            // With the capture held, the mouse can be left of or above the window. The cast to
            // short keeps such coordinates negative: 0xFFFB is -5, not 65531.
            const CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            if ((msg.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == MK_LBUTTON && bDrag &&
                m_nContentLength > 0 && pt != point)
            {
                m_nOffset = Modulo(nOrigin - (bVertical ? pt.y : pt.x), m_nContentLength);
                Invalidate(FALSE);
                UpdateWindow();
                bMoved = TRUE;
            }
            ptLast = pt;
            continue;
        }
        // Further presses are swallowed, so they cannot start a second tracking loop or open the
        // menu inside this one.
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDOWN ||
            msg.message == WM_RBUTTONDBLCLK)
            continue;
        if (msg.message == WM_RBUTTONUP)
            break;
        if (msg.message == WM_LBUTTONUP)
        {
            ptRelease = CPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            // The coordinates of a message for another window are not relative to this one, so the
            // screen position is converted instead.
            if (msg.hwnd != m_hWnd)
            {
                ptRelease = msg.pt;
                ScreenToClient(&ptRelease);
            }
            ptLast = ptRelease;
            // Unless single click is set, the first release is only remembered and the next one
            // goes on to open. No time limit between the two is checked here, and the flag is
            // shared, not kept per window.
            if (!settings.lSingleClick && !shared.bFirstClickSeen)
            {
                shared.bFirstClickSeen = TRUE;
                break;
            }
            shared.bFirstClickSeen = FALSE;
            // A drag of 100 ms or more is not a click. A shorter one counts as a shaky click and
            // still opens the entry.
            if (bMoved && bDrag && ::GetTickCount() - dwStart >= TICKER_DRAG_MIN_MS)
                break;
            bOpen = TRUE;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    if (bRunning)
        RestartScrollTimer();
    // The line goes on in the direction of the mouse movement, to the right or down as
    // TICKER_MOVE_RIGHT. This happens even if dragging is not allowed.
    if (ptLast != point)
    {
        if (bVertical)
            settings.lDirection = ptLast.y > point.y ? TICKER_MOVE_RIGHT : TICKER_MOVE_LEFT;
        else
            settings.lDirection = ptLast.x >= point.x ? TICKER_MOVE_RIGHT : TICKER_MOVE_LEFT;
    }
    // Opening waits until the capture is released and the timer is back, because Open may take
    // over control for a while.
    if (bOpen)
    {
        NewsTickerItem* pItem = HitTest(ptRelease);
        if (pItem != NULL)
            pItem->Open(IsFloating());
    }
}

void CNewsTickerWnd::OnRButtonDown(UINT, CPoint)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ShowContextMenu(pt);
}

void CNewsTickerWnd::OnMenuButton()
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ShowContextMenu(pt);
}

// Expects screen coordinates, which is why both callers ask for the cursor position instead of
// passing on a client point.
void CNewsTickerWnd::ShowContextMenu(CPoint ptScreen)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, TICKER_CMD_SETTINGS, "高级设置");
    if (IsFloating())
    {
        CMenu mainMenu;
        mainMenu.CreatePopupMenu();
        mainMenu.AppendMenu(MF_STRING, TICKER_CMD_SHOW_MAIN, "激活主窗口");
        mainMenu.AppendMenu(MF_STRING, TICKER_CMD_HIDE_MAIN, "隐藏主窗口");
        mainMenu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
        mainMenu.AppendMenu(MF_STRING, TICKER_CMD_EXIT, "退出主程序");
        // The submenu now belongs to the popup and is destroyed with it; Detach keeps the local
        // CMenu from destroying it first.
        menu.AppendMenu(MF_POPUP, (UINT_PTR)mainMenu.Detach(), "主窗口");
    }
    if (m_notices.GetSize() > 0)
    {
        CMenu notices;
        notices.CreatePopupMenu();
        for (INT_PTR i = 0; i < m_notices.GetSize(); i++)
        {
            const InfoFavoriteRecord* pRecord = (const InfoFavoriteRecord*)m_notices[i];
            // The id carries the index, the first notice being 1080 and the third 1082;
            // RunMenuCommand subtracts the base again.
            notices.AppendMenu(MF_STRING, TICKER_CMD_NOTICE_FIRST + (UINT)i,
                               CString(pRecord->record.szTitle, (int)strnlen(pRecord->record.szTitle, 64)));
        }
        menu.AppendMenu(MF_POPUP, (UINT_PTR)notices.Detach(), "查看当前实时公告");
    }
    // With TPM_RETURNCMD the choice is returned instead of being sent as WM_COMMAND; 0 means that
    // nothing was chosen.
    const UINT nCommand =
        (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, this);
    if (nCommand != 0)
        RunMenuCommand(nCommand);
}

void CNewsTickerWnd::RunMenuCommand(UINT nCommand)
{
    CWnd* pMain = GetNewsTickerShared().pMainWnd;
    // The main window may be unset or already destroyed, so each of its commands checks this
    // first.
    const BOOL bMain = pMain != NULL && ::IsWindow(pMain->GetSafeHwnd());
    if (nCommand >= TICKER_CMD_NOTICE_FIRST && nCommand < TICKER_CMD_NOTICE_FIRST + (UINT)m_notices.GetSize())
    {
        OpenCurrentNotices((const InfoFavoriteRecord*)m_notices[nCommand - TICKER_CMD_NOTICE_FIRST]);
        return;
    }
    switch (nCommand)
    {
    case TICKER_CMD_SHOW_MAIN:
        if (bMain)
        {
            // Restoring only a minimized or hidden window matters: SW_RESTORE would shrink a
            // visible maximized one to its normal size.
            if (pMain->IsIconic() || !pMain->IsWindowVisible())
                pMain->ShowWindow(SW_RESTORE);
            pMain->SetForegroundWindow();
        }
        break;
    case TICKER_CMD_HIDE_MAIN:
        if (bMain)
        {
            pMain->ShowWindow(SW_MINIMIZE);
            pMain->ShowWindow(SW_HIDE);
        }
        break;
    case TICKER_CMD_EXIT:
        // Posted, not sent, so this handler returns before the main window begins to close.
        if (bMain)
            pMain->PostMessage(WM_CLOSE);
        break;
    // Returns past the save below, since RunSettingsSheet saves by itself, and only after OK.
    case TICKER_CMD_SETTINGS:
        RunSettingsSheet();
        return;
    default:
        return;
    }
    SaveNewsTickerSettings();
}

void CNewsTickerWnd::RunSettingsSheet()
{
    CScollSetSheet sheet("设置", this);
    if (sheet.DoModal() != IDOK)
        return;
    SaveNewsTickerSettings();
    if (m_hWnd == NULL)
        return;
    if (IsFloating())
    {
        // The orientation may have just changed, so the size is fitted again: a horizontal ticker
        // is exactly one line high, a vertical one at least one line. With a line of 20, a
        // horizontal window of 250 by 60 becomes 300 by 20.
        CRect rc;
        GetWindowRect(&rc);
        const int nLine = GetTickerLineHeight();
        if (!IsVertical())
            rc.bottom = rc.top + nLine;
        else if (rc.Height() < nLine)
            rc.bottom = rc.top + nLine;
        if (rc.Width() < MIN_FLOATING_WIDTH)
            rc.right = rc.left + MIN_FLOATING_WIDTH;
        SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Needed even after the resize, because an unchanged size brings no WM_SIZE and so no Layout
    // through OnSize. The line starts again at offset 0.
    Layout(NULL);
}

void CNewsTickerWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    // The base call must stay: default handling of this message is what sends WM_SIZE, and OnSize
    // depends on it.
    CWnd::OnWindowPosChanged(lpwndpos);
    // Remembers the floating position in screen coordinates after each move or resize. A child
    // window is left out, so its rectangle does not overwrite the remembered one.
    if (IsFloating() && (GetStyle() & WS_CHILD) == 0)
    {
        CRect rc;
        GetWindowRect(&rc);
        GetNewsTickerSettings().rcFloating = rc;
    }
}

// Changes the drag rectangle in place, and the system then uses the changed one. The limits match
// those in RunSettingsSheet; corrections are made at the right and bottom, whichever edge is
// dragged.
void CNewsTickerWnd::OnSizing(UINT fwSide, LPRECT pRect)
{
    CWnd::OnSizing(fwSide, pRect);
    if (!IsFloating() || pRect == NULL)
        return;
    const int nLine = GetTickerLineHeight();
    const int nHeight = pRect->bottom - pRect->top;
    if (!IsVertical())
        pRect->bottom = pRect->top + nLine;
    else if (nHeight < nLine)
        pRect->bottom = pRect->top + nLine;
    if (pRect->right - pRect->left < MIN_FLOATING_WIDTH)
        pRect->right = pRect->left + MIN_FLOATING_WIDTH;
}
