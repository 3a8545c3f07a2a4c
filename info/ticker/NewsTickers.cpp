/*
 * Creates, lists and deletes the ticker windows and holds the one state they share, which is set
 * up on first use. CreateNewsTicker fills that state first, then makes the window, and lists it
 * only once it has been created, filled and laid out. Restarting the timers and deleting windows
 * both work through this list. When the last ticker goes, the hidden owner window goes too, while
 * the font and the images stay for the next one. The notices file has its path here as well, and
 * can be opened in the information browser.
 */
#include "info/ticker/NewsTickers.h"
#include "info/ticker/NewsTickerWnd.h"
#include "info/ticker/NewsTickerSettings.h"
#include "info/browser/InfoDataBrowse.h"
#include "base/InfoFavorites.h"
#include "controls/ControlsRes.h"
#include "fw/ImageList.h"

namespace {

const COLORREF IMAGE_MASK = RGB(0, 128, 128);
const int FLOATING_DEFAULT_WIDTH = 300;
const int FLOATING_DEFAULT_HEIGHT = 26;
const int FLOATING_VERTICAL_LINES = 4;
const char NOTICES_NAME[] = "当前实时公告";

// Makes only what is still missing, so later tickers reuse the font and images. After a failure
// the pointer stays null and the next creation tries again.
void MakeSharedDrawing(NewsTickerShared& shared)
{
    if (shared.pFont == NULL)
    {
        CFont* pFont = new CFont;
        if (pFont->CreateFontIndirect(&GetNewsTickerSettings().font))
            shared.pFont = pFont;
        else
            delete pFont;
    }
    if (shared.pImages == NULL)
    {
        CImageList* pImages = new CImageList;
        if (pImages->Create(IDB_LIST_IMAGES, TICKER_IMAGE_SIZE, 0, IMAGE_MASK))
            shared.pImages = pImages;
        else
            delete pImages;
    }
}

} // namespace

NewsTickerShared& GetNewsTickerShared()
{
    static NewsTickerShared* s_pShared = NULL;
    if (s_pShared == NULL)
    {
        s_pShared = new NewsTickerShared;
        s_pShared->pMainWnd = NULL;
        s_pShared->pDockParent = NULL;
        s_pShared->pOwner = NULL;
        s_pShared->pfnPainter = NULL;
        s_pShared->pFont = NULL;
        s_pShared->pImages = NULL;
        s_pShared->hArrow = NULL;
        s_pShared->hHand = NULL;
        s_pShared->bScrolling = TRUE;
        s_pShared->bPaused = FALSE;
        s_pShared->bFirstClickSeen = FALSE;
    }
    return *s_pShared;
}

int GetTickerLineHeight()
{
    NewsTickerShared& shared = GetNewsTickerShared();
    CClientDC dc(NULL);
    CFont* pOld = shared.pFont != NULL ? dc.SelectObject(shared.pFont) : NULL;
    const int nHeight = dc.GetTextExtent("A", 1).cy + 8;
    // The shared font must not stay selected in a device context that is about to go.
    if (pOld != NULL)
        dc.SelectObject(pOld);
    return nHeight;
}

CString GetTickerNoticesPath()
{
    return GetInfoFavoritesDir("实时解盘") + NOTICES_NAME + ".fav";
}

CNewsTickerWnd* CreateNewsTicker(CWnd* pDockBar, CWnd* pMainWnd, TickerCaptionPainter pfnPainter)
{
    NewsTickerShared& shared = GetNewsTickerShared();
    shared.pMainWnd = pMainWnd;
    if (shared.pDockParent == NULL)
        shared.pDockParent = pDockBar;
    if (shared.pfnPainter == NULL)
        shared.pfnPainter = pfnPainter;
    // A zero-size popup that is never shown here. A floating ticker owned by it gets no taskbar
    // button of its own.
    if (shared.pOwner == NULL)
    {
        CWnd* pOwner = new CWnd;
        if (pOwner->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 0, 0, NULL, NULL))
            shared.pOwner = pOwner;
        else
            delete pOwner;
    }
    CNewsTickerWnd* pTicker = new CNewsTickerWnd;
    // Must come before the default size is worked out, since GetTickerLineHeight measures with the
    // shared font.
    MakeSharedDrawing(shared);
    NewsTickerSettings& settings = GetNewsTickerSettings();
    BOOL bCreated;
    if (settings.wFlags & TICKER_FLOATING)
    {
        CRect rc(settings.rcFloating);
        // No stored place: the size is the default, centred on the screen. With a line height of
        // 20 a vertical ticker is 4 * 20 + 26 = 106 high, and on a 1920 x 1080 screen it starts at
        // (810, 487).
        if (rc.IsRectEmpty())
        {
            rc.SetRect(0, 0, FLOATING_DEFAULT_WIDTH, FLOATING_DEFAULT_HEIGHT);
            if (settings.wFlags & TICKER_VERTICAL)
                rc.bottom = FLOATING_VERTICAL_LINES * GetTickerLineHeight() + FLOATING_DEFAULT_HEIGHT;
            const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
            rc.OffsetRect((cx - rc.Width()) / 2, (cy - rc.Height()) / 2);
        }
        // Made when the first page opens: shown at once, but the keyboard
        // stays in the window the user has.
        bCreated = pTicker->Create(WS_POPUP | WS_THICKFRAME, WS_EX_TOPMOST, rc, NULL,
                                   shared.pOwner != NULL ? shared.pOwner->m_hWnd : NULL);
        if (bCreated)
            pTicker->ShowWindow(SW_SHOWNOACTIVATE);
    }
    else
        bCreated = pDockBar != NULL && pTicker->Create(WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 0, 0),
                                                       shared.pDockParent, NULL);
    if (!bCreated)
    {
        delete pTicker;
        return NULL;
    }
    pTicker->RebuildItems();
    pTicker->Layout(NULL);
    shared.tickers.Add(pTicker);
    return pTicker;
}

// Null matches every ticker. The walk runs backwards because RemoveAt moves later entries down,
// and each pointer leaves the list before its window is deleted.
void DestroyNewsTickers(CNewsTickerWnd* pTicker)
{
    SaveNewsTickerSettings();
    NewsTickerShared& shared = GetNewsTickerShared();
    for (INT_PTR i = shared.tickers.GetSize() - 1; i >= 0; i--)
    {
        CNewsTickerWnd* p = (CNewsTickerWnd*)shared.tickers[i];
        if (pTicker != NULL && p != pTicker)
            continue;
        shared.tickers.RemoveAt(i);
        delete p;
    }
    // The owner goes last, since Windows destroys owned windows along with their owner.
    if (shared.tickers.GetSize() == 0 && shared.pOwner != NULL)
    {
        shared.pOwner->DestroyWindow();
        delete shared.pOwner;
        shared.pOwner = NULL;
    }
}

// Shows the file's records, or the given one alone when the file yields none. The record to select
// is found by comparing all its bytes; of equal records the last is selected.
void OpenCurrentNotices(const InfoFavoriteRecord* pRecord)
{
    CWnd* pMain = GetNewsTickerShared().pMainWnd;
    const CString strPath = GetTickerNoticesPath();
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strPath);
    InfoBrowseList list;
    list.strCaption = NOTICES_NAME;
    list.strSection = strPath;
    list.cKind = 45;
    if (pRecords != NULL && nCount > 0)
    {
        list.pFavorites = pRecords;
        list.nFavorites = nCount;
        for (int i = 0; i < nCount && pRecord != NULL; i++)
            if (memcmp(&pRecords[i], pRecord, sizeof(InfoFavoriteRecord)) == 0)
                list.pSelect = (const InfoItem*)&pRecords[i].record;
    }
    else if (pRecord != NULL)
    {
        list.pFavorites = pRecord;
        list.nFavorites = 1;
        list.pSelect = (const InfoItem*)&pRecord->record;
    }
    ShowInfoDataBrowse(pMain, list, FALSE);
    // The list points into this array, so it is deleted only after the browser call has returned.
    delete[] pRecords;
}

// The argument only chooses between restart and stop; its value is not passed on as a period.
void RestartTickerTimers(long nPeriodOrRestart)
{
    NewsTickerShared& shared = GetNewsTickerShared();
    for (INT_PTR i = 0; i < shared.tickers.GetSize(); i++)
    {
        CNewsTickerWnd* p = (CNewsTickerWnd*)shared.tickers[i];
        if (p == NULL || p->m_hWnd == NULL)
            continue;
        if (nPeriodOrRestart != 0)
            p->RestartScrollTimer();
        else
            p->StopScrollTimer();
    }
}

// The old font is deleted even when the new one fails; GetTickerLineHeight then measures with the
// device context's own font. The tickers are not laid out again here.
BOOL RemakeTickerFont(const LOGFONTA& lf)
{
    NewsTickerShared& shared = GetNewsTickerShared();
    CFont* pFont = new CFont;
    const BOOL bMade = pFont->CreateFontIndirect(&lf);
    if (!bMade)
    {
        delete pFont;
        pFont = NULL;
    }
    delete shared.pFont;
    shared.pFont = pFont;
    return bMade;
}
