// CMainStatusBar: creation, the index strip's data, timers and the mouse.
// The painting is in MainStatusBarPaint.cpp.
#include "app/MainStatusBar.h"
#include "base/IndexStripSettings.h"
#include "app/Resource.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/QuoteFormat.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "controls/AnimatedPicture.h"
#include "controls/KqDataTip.h"
#include "features/settings/DlgIndexUserDef.h"
#include "fw/ClientDC.h"
#include "market/CommDataManager.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include "pages/FrameUtilities.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "pages/ThemedPopupMenu.h"
#include "pages/WatchedStockRequests.h"
#include "toolbars/DlgToolBarStatus.h"

#include <time.h>

// Feeds the status window's index strip and breadth figures, places its areas and answers its
// timers and mouse. GetIndexStripStocks names the stocks to request; TakeIndexStripAnswer passes
// the records to UpdateIndexTicker, which caches the values in the settings entry and formats them
// into the shared cell array, and then runs UpdateMarketBreadth. The rotation timer sends the next
// row's keys down the same path without values, so the cached ones are shown. The settings object
// is made in the constructor and deleted in OnDestroy, so the methods test the global pointer
// before using it. RecalcLayout and OpenIndexPage both depend on the column edges in s_xTickerEnd.
CMainStatusBar* g_pMainStatusBar = NULL;
// Client x coordinates. While they are all zero, RecalcLayout gives the index area no width
// instead of a negative one.
short CMainStatusBar::s_xTickerEnd[4] = {0, 0, 0, 0};
CString CMainStatusBar::s_strTitle;
CString CMainStatusBar::s_strClientTitlePostfix;

namespace {

const char OPTION_SECTION[] = "选项";
const char OPTION_STRIP[] = "是否使用超文本状态条_资讯浏览";
const char OPTION_STRIP_MAX[] = "是否使用超文本状态条_资讯浏览_MAX";
const char TITLE_SECTION[] = "CLIENT_TITLE";
const int INDEX_KIND_SHANGHAI = 18;
const int INDEX_KIND_SHENZHEN = 27;
// One kind per ticker, looked up with FindIndexStock when the strip has no entries. The first two
// match the kinds UpdateMarketBreadth looks for, so a default strip requests both records the
// breadth needs.
const int DEFAULT_INDEX_KINDS[INDEX_STRIP_TICKERS] = {18, 27, 16, 27};
const WPARAM DRAG_CODE_SECURITY = 4096;
// The value TrendState gives when A is at least B and B has not moved, so a fresh trail reads as a
// steady one.
const int INITIAL_TREND_STATE = 3;
// Menu choices that ShowConnectionMenu tests by value before it reads the remaining ones as
// connection numbers.
enum
{
    CONNECTION_DISCONNECT_ALL = 100,
    CONNECTION_SETTINGS = 110,
    CONNECTION_RECONNECT_ALL = 200,
    COMMAND_COMM_SETTINGS = 30022,
};

// Four tickers of five cells, so ticker t starts at index t * 5. ResetTickerCells allocates the
// array on first use and the destructor frees it. It belongs to the file and not to an object, so
// two bars would share it.
TickerCell* s_pCells = NULL;

// The record values of an answer record (its bytes 8-31).
struct RecordValues
{
    long lPrice;
    float fTurnover;
    short nRising, nFalling, nA, nB, nC, nTotal;
};

// Copies by byte offset, so neither the struct's layout nor the buffer's alignment matters. The
// offsets count from byte 8 of a record: nRising at 12 is record byte 20. Bytes 4 to 7 are
// skipped, and p must have 24 readable bytes.
RecordValues ReadValues(const BYTE* p)
{
    RecordValues v = {};
    memcpy(&v.lPrice, p + 0, 4);
    memcpy(&v.fTurnover, p + 8, 4);
    memcpy(&v.nRising, p + 12, 2);
    memcpy(&v.nFalling, p + 14, 2);
    memcpy(&v.nA, p + 16, 2);
    memcpy(&v.nB, p + 18, 2);
    memcpy(&v.nC, p + 20, 2);
    memcpy(&v.nTotal, p + 22, 2);
    return v;
}

// Compares the whole code array, including what follows a terminator, so two codes match only when
// their padding matches too.
bool SameKey(const StockKey& a, const StockKey& b)
{
    return a.wMarketType == b.wMarketType && memcmp(a.szCode, b.szCode, sizeof(a.szCode)) == 0;
}

// A code that starts with a blank counts as no code, the same as an empty one.
bool HasCode(const StockKey& key)
{
    return key.szCode[0] != 0 && key.szCode[0] != ' ';
}

CString FilterMenuFile()
{
    return CDlgToolBarStatus::GetFilterMenuFile();
}

CString ProfileString(LPCSTR lpszSection, LPCSTR lpszKey)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? pApp->GetProfileString(lpszSection, lpszKey, "") : CString();
}

} // namespace

MarketBreadth::MarketBreadth()
    : nRising(0), nFalling(0), nTotal(0), nA(0), nB(0), nC(0), nOldB(0), nOldC(0)
{
    // memset works here because a trail state is one byte. The zero counts make the first answer
    // with a nonzero A, B or C count as a change.
    memset(trail, INITIAL_TREND_STATE, sizeof(trail));
}

BEGIN_MESSAGE_MAP(CMainStatusBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_GETDLGCODE()
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
END_MESSAGE_MAP()

CMainStatusBar::CMainStatusBar(int nMode)
    : m_nMode((BYTE)nMode), m_nBreadthWidth(STATUS_BREADTH_WIDTH), m_fProgress(-1.0f), m_nLastMarketClass(0),
      m_hBitmapMax(NULL), m_hBitmapMin(NULL), m_bButton(FALSE), m_nStripHeight(0),
      m_pHomePicture(NULL)
{
    // An existing settings object is kept, so a second bar does not reload the file over it.
    if (g_pIndexStripSettings == NULL)
    {
        g_pIndexStripSettings = new IndexStripSettings;
        // A damaged file is set aside and reported by the loader, which
        // leaves the defaults: the strip then starts as a fresh one (it
        // takes the main indexes and stores them).
        g_pIndexStripSettings->LoadSave(IndexStripSettings::GetFilePath(), TRUE);
    }
}

CMainStatusBar::~CMainStatusBar()
{
    // The cells are static, so the pointer is cleared as well; ResetTickerCells can then allocate
    // them again for a later bar.
    delete[] s_pCells;
    s_pCells = NULL;
    if (m_hBitmapMax != NULL)
        ::DeleteObject(m_hBitmapMax);
    if (m_hBitmapMin != NULL)
        ::DeleteObject(m_hBitmapMin);
    // The global is cleared only when it names this object, so destroying another bar leaves it
    // intact.
    if (g_pMainStatusBar == this)
        g_pMainStatusBar = NULL;
}

BOOL CMainStatusBar::Create(CWnd* pParent, const RECT& rect, UINT nID)
{
    // CS_DBLCLKS is what makes Windows send the double click that opens an index page. The class
    // has no background brush, which fits OnEraseBkgnd.
    CString strClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    return CWnd::CreateEx(0, strClass, "", WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

TickerCell* CMainStatusBar::GetTickerCells()
{
    return s_pCells;
}

int CMainStatusBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetWindowText("离线状态");
    // Other modes get no clock timer and load no titles. The rotation below runs in any mode.
    if (m_nMode == STATUS_MODE_FULL)
    {
        SetTimer(STATUS_TIMER_CLOCK, 1000, NULL);
        // The titles are static and read only while empty, so a text set earlier survives a new
        // window.
        if (s_strClientTitlePostfix.IsEmpty())
        {
            s_strClientTitlePostfix = ProfileString(TITLE_SECTION, "POSTFIX_TITLE");
            if (s_strClientTitlePostfix.IsEmpty())
                s_strClientTitlePostfix.LoadString(IDS_CLIENT_TITLE_POSTFIX);
        }
        if (s_strTitle.IsEmpty())
            s_strTitle = ProfileString(TITLE_SECTION, "状态条");
    }
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    if (pSettings != NULL)
    {
        // An interval under a second is replaced by 2000 ms and written back: 500 becomes 2000,
        // while 1000 stays. Zero is left alone because it means no rotation.
        if (pSettings->rotateMs >= 1 && pSettings->rotateMs <= 999)
        {
            pSettings->rotateMs = 2000;
            pSettings->LoadSave(IndexStripSettings::GetFilePath(), FALSE);
        }
        if (pSettings->rotateMs != 0)
            SetTimer(STATUS_TIMER_ROTATE, (UINT)pSettings->rotateMs, NULL);
    }
    CreateHomePicture(lpCreateStruct->cy);
    m_nStripHeight = GetIniInt(OPTION_SECTION, OPTION_STRIP, 0, FilterMenuFile());
    // One setting serves as both height and switch: zero means no extra strip and therefore no
    // button.
    m_bButton = m_nStripHeight != 0;
    const CString strSetting = GetSysPath(SYSPATH_SETTING);
    // A missing file leaves the handle NULL, which the destructor checks before deleting. The zero
    // sizes keep the bitmap's own dimensions.
    m_hBitmapMax = (HBITMAP)::LoadImageA(NULL, strSetting + "status_InfoMax.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    m_hBitmapMin = (HBITMAP)::LoadImageA(NULL, strSetting + "status_InfoMin.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    // Set here so that the first paint already has a time, without waiting a second for the timer.
    m_strClock = CTime::GetCurrentTime().Format("%H:%M:%S");
    return 0;
}

// Setting\home.gif, when it exists, plays at the bar's left end (the
// control takes the picture's size).
void CMainStatusBar::CreateHomePicture(int cy)
{
    const CString strPath = CString(GetSysPath(SYSPATH_SETTING)) + "home.gif";
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        return;
    int w = 8;
    {
        // The inner block releases the device context before the picture control is created.
        CClientDC dc(this);
        w = LetterWidth(&dc);
    }
    m_pHomePicture = new CAnimatedPicture;
    // Seven letters wide: with 8-pixel letters the right edge is 7 * 8 + 4 = 60.
    const CRect rc(2, 5, 7 * w + 4, cy + 1);
    // The file is loaded only into a control that was created. Either failure ends with a NULL
    // pointer, which OnDestroy takes as no picture.
    if (!m_pHomePicture->Create("", WS_CHILD | WS_VISIBLE, rc, this, 0xFFFF) ||
        !m_pHomePicture->LoadFromFile(strPath))
    {
        delete m_pHomePicture;   // the window, if any, goes with it
        m_pHomePicture = NULL;
        return;
    }
    m_pHomePicture->Draw();
}

void CMainStatusBar::OnDestroy()
{
    if (m_pHomePicture != NULL)
    {
        // Its thread stops before the window goes.
        m_pHomePicture->DestroyWindow();
        delete m_pHomePicture;
        m_pHomePicture = NULL;
    }
    if (g_pIndexStripSettings != NULL)
    {
        // Messages that arrive after this find NULL and do nothing with the strip. Nothing is
        // saved here, because the settings are written at the moment they change.
        delete g_pIndexStripSettings;
        g_pIndexStripSettings = NULL;
    }
    KillTimer(STATUS_TIMER_CLOCK);
    KillTimer(STATUS_TIMER_ROTATE);
    CWnd::OnDestroy();
}

UINT CMainStatusBar::OnGetDlgCode()
{
    return 0;
}

LRESULT CMainStatusBar::OnCompileData(WPARAM, LPARAM)
{
    return 0;
}

BOOL CMainStatusBar::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, so Windows does not clear the window before a paint and the
    // bar does not flicker.
    return TRUE;
}

void CMainStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

CDlgToolBarBase* CMainStatusBar::GetDockBar()
{
    CWnd* pParent = m_hWnd != NULL ? GetParent() : NULL;
    // The parent is cast only after its runtime class is checked; under any other parent the
    // result is NULL and SetBarHeight just redoes the layout.
    return pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CDlgToolBarBase)) ? (CDlgToolBarBase*)pParent : NULL;
}

BOOL CMainStatusBar::IsNewsTickerChild()
{
    // The news ticker may sit under another parent. RecalcLayout moves it only when this window is
    // its direct parent, since the coordinates are relative to this client area.
    return g_pNewsTickerWnd != NULL && ::IsWindow(g_pNewsTickerWnd->GetSafeHwnd()) &&
           ::GetParent(g_pNewsTickerWnd->m_hWnd) == m_hWnd;
}

// --- the layout ---------------------------------------------------------------------------

void CMainStatusBar::RecalcLayout()
{
    if (m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect c = rcClient;
    c.top += 2;
    c.bottom -= 1;
    int w = 8;
    {
        CClientDC dc(this);
        w = LetterWidth(&dc);
    }
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    const BOOL bTicker1 = pSettings != NULL && pSettings->IsTickerShown(0);
    const BOOL bTicker3 = pSettings != NULL && pSettings->IsTickerShown(2);
    const BOOL bTicker4 = pSettings != NULL && pSettings->IsTickerShown(3);

    m_rcButton.SetRectEmpty();
    m_rcTitle.SetRectEmpty();
    int nLeft = c.left;
    if (s_strTitle.IsEmpty())
    {
        if (m_bButton)
        {
            m_rcButton.SetRect(0, c.top, STATUS_BUTTON_WIDTH, c.bottom);
            nLeft = STATUS_BUTTON_WIDTH;
        }
    }
    else
    {
        // Ten characters at 8 pixels give a width of 84; behind the 52-pixel button the title then
        // runs from 52 to 136, and the index area starts there.
        int nWidth = s_strTitle.GetLength() * w + 4;
        int nTitleLeft = c.left;
        if (m_bButton)
        {
            m_rcButton.SetRect(c.left, c.top, c.left + STATUS_BUTTON_WIDTH, c.bottom);
            nTitleLeft += STATUS_BUTTON_WIDTH;
        }
        m_rcTitle.SetRect(nTitleLeft, c.top, nTitleLeft + nWidth, c.bottom);
        nLeft = m_rcTitle.right;
    }
    const int x4 = s_xTickerEnd[3];
    // The right edge is the end of the fourth column, but not less than the left edge, so the
    // rectangle cannot turn inside out. Subtracting 2 undoes the top margin.
    m_rcIndex.SetRect(nLeft, c.top - 2, x4 > nLeft ? x4 : nLeft, c.bottom);

    // The breadth bars give up their place when the news ticker is visible in this bar and tickers
    // 3 and 4 are both hidden.
    if (IsNewsTickerChild() && ::IsWindowVisible(g_pNewsTickerWnd->m_hWnd) && !bTicker3 && !bTicker4)
        m_rcBreadth.SetRectEmpty();
    else
        m_rcBreadth.SetRect(x4, c.top + 3, x4 + STATUS_BREADTH_WIDTH + 1, c.bottom);

    m_rcClock.SetRect(c.right - 9 * w, c.top, c.right, c.bottom);
    // With a client width of 1000 and 8-pixel letters the clock starts at 928, the icon spans 908
    // to 927 and the news ends at 906.
    m_rcIcon.SetRect(m_rcClock.left - 1 - 19, c.top + 1, m_rcClock.left - 1, c.bottom - 1);
    // With the first ticker hidden the news takes over the strip's place from its left edge.
    const int nNewsLeft = bTicker1 ? x4 : nLeft;
    m_rcNews.SetRect(nNewsLeft, 4, m_rcIcon.left - 2, c.bottom - 5);
    if (IsNewsTickerChild())
        g_pNewsTickerWnd->MoveWindow(&m_rcNews);
    Invalidate();
}

void CMainStatusBar::SetBarHeight(int nHeight)
{
    CDlgToolBarBase* pBar = GetDockBar();
    if (pBar != NULL)
    {
        // The new height is stored before the layouts run, frame first, then the bar, then this
        // window, so that each works from the size the one before it has set.
        pBar->m_sizeDefault.cy = nHeight;
        CFrameWnd* pFrame = pBar->GetParentFrame();
        if (pFrame != NULL)
            pFrame->RecalcLayout();
        pBar->RecalcLayout();
    }
    RecalcLayout();
}

void CMainStatusBar::SetTransferProgress(float fProgress)
{
    m_fProgress = fProgress;
    if (m_hWnd != NULL)
    {
        // Only the two areas that show the level are repainted, and without erasing.
        InvalidateRect(&m_rcIcon, FALSE);
        InvalidateRect(&m_rcClock, FALSE);
    }
}

// --- the index strip ----------------------------------------------------------------------

void CMainStatusBar::FormatTicker(const StockEntry& stock, const BYTE* pValues, TickerCell cells[5])
{
    // Without values the record stays all zero, so the price reads as 0.00 and not as leftover
    // memory.
    RecordValues v = {};
    if (pValues != NULL)
        v = ReadValues(pValues);
    const StockKey& key = stock.m_key;
    CString strName = stock.GetName();
    if (strName.IsEmpty())
        strName = stock.GetCode();
    cells[CELL_NAME].text = " " + strName;

    // Prices are whole numbers in fractions of a unit: 3012450 with unit 1000 is 3012.45. The
    // fallback also keeps the divisions below from dividing by zero.
    int nUnit = GetPriceUnit(&key);
    if (nUnit < 1)
        nUnit = 1000;
    const long lPrevious = stock.m_lRefPrice;
    // The change counts only when both prices are known. A price of 3012450 against 3000000 gives
    // 12.45 and '+'; a missing price gives 0 and '=', not a fall by the whole value.
    const double dChange = v.lPrice > 0 && lPrevious > 0 ? (double)(v.lPrice - lPrevious) / nUnit : 0.0;
    const char chMarker = dChange < 0 ? '-' : (dChange == 0 ? '=' : '+');
    const double dPrice = (double)v.lPrice / nUnit;
    const WORD wClass = (WORD)(key.wMarketType & 0xF000);

    CString strText;
    if (wClass == MARKET_CLASS_FOREX)
    {
        const double dWhole = dPrice < 0 ? -dPrice : dPrice;
        // Keeps about five significant digits: 1.0853 has four decimals, 151.32 has two, and from
        // 10000 up there are none. The absolute value is used so that the sign does not affect the
        // choice.
        int nDecimals = dWhole >= 10000 ? 0 : dWhole >= 1000 ? 1 : dWhole >= 100 ? 2 : dWhole >= 10 ? 3 : 4;
        CString strFormat;
        // The format is built in two steps: the doubled percent sign becomes a single one, so 2
        // decimals yield "+%.2lf ", which then formats the price.
        strFormat.Format("+%%.%dlf ", nDecimals);
        strText.Format(strFormat, dPrice);
    }
    else
    {
        strText.Format("+%.2lf ", dPrice);
    }
    // The plus sign in the format only reserves the first character. The marker that replaces it
    // tells the direction of the change, not the sign of the price.
    strText.SetAt(0, chMarker);
    cells[CELL_PRICE].text = strText;

    // The amount is written without its sign, because the marker already carries the direction.
    strText.Format("+%.2lf", dChange < 0 ? -dChange : dChange);
    strText.SetAt(0, chMarker);
    cells[CELL_CHANGE].text = strText;
    cells[CELL_CHANGE].bTriangle = 1;

    if (wClass == 0x1000 || wClass == 0x2000)
    {
        // The factor goes with the unit in the text: 345600000 is shown as 345.60亿 for a Shanghai
        // or Shenzhen stock, and 56000000 as 5600.00万 for another stock of these classes.
        if (IsShanghaiShenzhenStock(key.wMarketType))
            strText.Format(" %.2lf亿", v.fTurnover * 0.000001);
        else
            strText.Format(" %.2lf万", v.fTurnover * 0.0001);
    }
    else
    {
        strText = " ";
    }
    cells[CELL_TURNOVER].text = strText;

    char szPercent[64] = {};
    // A previous price of zero gives 0 instead of a division by zero. A price of 3012450 against
    // 3000000 is 0.415 percent.
    const double dPercent = lPrevious != 0 ? (double)(v.lPrice - lPrevious) * 100.0 / lPrevious : 0.0;
    FormatQuoteDouble(dPercent, 0, 1, 2, szPercent, QUOTE_PERCENT);
    strText = szPercent;
    // SetAt needs a character to replace, so an empty result becomes a blank first.
    if (strText.IsEmpty())
        strText = " ";
    strText.SetAt(0, chMarker);
    cells[CELL_PERCENT].text = strText;
    // The stock goes into all five cells. UpdateIndexTicker later reads the key of the name cell
    // to see which stock a ticker is showing.
    for (int i = 0; i < 5; i++)
        cells[i].stock.CopyFrom(&stock);
}

// nRow must be a valid row; callers turn a negative current row into 0. The cells take the row's
// stocks at once, so answers for them are accepted before the next rotation.
void CMainStatusBar::ResetTickerCells(int nRow)
{
    if (s_pCells == NULL)
        s_pCells = new TickerCell[STATUS_TICKER_CELLS];
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    for (int nTicker = 0; nTicker < INDEX_STRIP_TICKERS; nTicker++)
    {
        TickerCell* pCells = s_pCells + nTicker * 5;
        IndexStripEntry* pEntry = pSettings != NULL ? pSettings->GetEntry(nTicker, nRow) : NULL;
        for (int i = 0; i < 5; i++)
        {
            pCells[i].text.Empty();
            // Copying the stock, or blanking it, matters as much as the text: a cell that kept its
            // old stock would refuse answers for the new one.
            if (pEntry != NULL)
                pCells[i].stock.CopyFrom(&pEntry->stock);
            else
                pCells[i].stock.MakeBlank();
        }
        pCells[CELL_NAME].text = " " + (pEntry != NULL ? pEntry->stock.GetName() : CString());
        // The leading blank stands where the direction marker goes, since that first character is
        // not drawn.
        pCells[CELL_PRICE].text = "     —";
        pCells[CELL_CHANGE].text = "    —";
        pCells[CELL_CHANGE].bTriangle = 1;
        pCells[CELL_TURNOVER].text = "    —";
        pCells[CELL_PERCENT].text = "   —%";
    }
    if (m_hWnd != NULL)
        InvalidateRect(&m_rcIndex, FALSE);
}

void CMainStatusBar::UpdateIndexTicker(const StockKey* pKey, const BYTE* pValues)
{
    if (pKey == NULL || pKey->wMarketType == 0 || !HasCode(*pKey))
        return;
    if (s_pCells == NULL)
        ResetTickerCells(0);
    const StockEntry* pStock = FindStockByKey(pKey, FALSE);
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    if (pStock == NULL || pSettings == NULL)
        return;
    IndexStripEntry* pFound = NULL;
    int nTicker = -1;
    // Searches row by row and stops at the first match, so a stock entered twice has its values
    // kept in its earliest place.
    for (int nRow = 0; nRow < INDEX_STRIP_ROWS && pFound == NULL; nRow++)
        for (int t = 0; t < INDEX_STRIP_TICKERS && pFound == NULL; t++)
        {
            IndexStripEntry* pEntry = pSettings->GetEntry(t, nRow);
            if (!pEntry->IsEmpty() && SameKey(pEntry->stock.m_key, *pKey))
            {
                pFound = pEntry;
                nTicker = t;
            }
        }
    if (pFound == NULL)
        return;
    // Stored before the check of what the ticker shows, so a stock in a hidden row keeps its
    // latest values and shows them when its row comes round.
    if (pValues != NULL)
        memcpy(pFound->values, pValues, sizeof(pFound->values));
    TickerCell* pCells = s_pCells + nTicker * 5;
    // An answer changes a ticker only while it shows that stock; the
    // rotation (no values) brings the row's stock in.
    if (pValues != NULL && !SameKey(pCells[CELL_NAME].stock.m_key, *pKey))
        return;
    FormatTicker(*pStock, pFound->values, pCells);
    if (m_hWnd != NULL)
        InvalidateRect(&m_rcIndex, FALSE);
}

// States 1 to 3 apply when A is at least B and follow B: up, down, unchanged. States 4 to 6 apply
// otherwise and follow C: down, up, unchanged. With A 800, B 300 and old B 250 the state is 1;
// with A 300, B 800, C 40 and old C 50 it is 4.
int CMainStatusBar::TrendState(short nA, short nB, short nC, short nOldB, short nOldC)
{
    if (nA >= nB)
        return nB > nOldB ? 1 : (nB < nOldB ? 2 : 3);
    return nC < nOldC ? 4 : (nC > nOldC ? 5 : 6);
}

void CMainStatusBar::UpdateMarketBreadth(const BYTE* pAnswer, long lLength)
{
    if (pAnswer == NULL)
    {
        if (m_hWnd != NULL)
            InvalidateRect(&m_rcIndex, FALSE);
        return;
    }
    if (lLength < INDEX_STRIP_HEAD_SIZE)
        return;
    WORD wCount = 0;
    memcpy(&wCount, pAnswer + 16, sizeof(wCount));
    const long lRecords = (lLength - INDEX_STRIP_HEAD_SIZE) / INDEX_STRIP_RECORD_SIZE;
    // The count in the head is trusted only up to what arrived: 100 bytes hold (100 - 20) / 32 = 2
    // whole records, even if the head says 3.
    const int nCount = (int)(wCount < lRecords ? wCount : lRecords);
    const BYTE* apRecord[2] = {NULL, NULL};
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* pRecord = pAnswer + INDEX_STRIP_HEAD_SIZE + i * INDEX_STRIP_RECORD_SIZE;
        StockKey key;
        memcpy(&key, pRecord, sizeof(key));
        const int nKind = GetIndexKind(&key);
        // The first record of each kind is used; later ones of the same kind are ignored.
        if (nKind == INDEX_KIND_SHANGHAI && apRecord[0] == NULL)
            apRecord[0] = pRecord;
        else if (nKind == INDEX_KIND_SHENZHEN && apRecord[1] == NULL)
            apRecord[1] = pRecord;
    }
    // Both markets must be in the answer. Otherwise neither changes, which keeps the two trails in
    // step.
    if (apRecord[0] == NULL || apRecord[1] == NULL)
        return;
    RecordValues values[2] = {ReadValues(apRecord[0] + 8), ReadValues(apRecord[1] + 8)};
    BOOL bSame = TRUE;
    for (int m = 0; m < 2; m++)
        if (values[m].nA != m_breadth[m].nA || values[m].nB != m_breadth[m].nB || values[m].nC != m_breadth[m].nC)
            bSame = FALSE;
    // An answer that repeats A, B and C for both markets adds no trail step, so the trail records
    // changes and not the number of answers.
    if (bSame)
        return;
    for (int m = 0; m < 2; m++)
    {
        MarketBreadth& b = m_breadth[m];
        // The old figures are saved before the new ones overwrite them; reversed, TrendState would
        // compare a value with itself and see no movement.
        b.nOldB = b.nB;
        b.nOldC = b.nC;
        b.nRising = values[m].nRising;
        b.nFalling = values[m].nFalling;
        b.nTotal = values[m].nTotal;
        b.nA = values[m].nA;
        b.nB = values[m].nB;
        b.nC = values[m].nC;
        // The ranges overlap, hence memmove. The oldest of the eight states drops out and the last
        // slot is free for the new one.
        memmove(b.trail, b.trail + 1, STATUS_TRAIL_LENGTH - 1);
        b.trail[STATUS_TRAIL_LENGTH - 1] = (BYTE)TrendState(b.nA, b.nB, b.nC, b.nOldB, b.nOldC);
    }
    if (m_hWnd != NULL)
        InvalidateRect(&m_rcIndex, FALSE);
}

void CMainStatusBar::TakeIndexStripAnswer(const BYTE* pAnswer, long lLength)
{
    if (pAnswer == NULL || lLength < INDEX_STRIP_HEAD_SIZE)
        return;
    WORD wCount = 0;
    memcpy(&wCount, pAnswer + 16, sizeof(wCount));
    // Only the records that arrived whole.
    const long lRecords = (lLength - INDEX_STRIP_HEAD_SIZE) / INDEX_STRIP_RECORD_SIZE;
    const int nCount = (int)(wCount < lRecords ? wCount : lRecords);
    for (int i = 0; i < nCount; i++)
    {
        const BYTE* pRecord = pAnswer + INDEX_STRIP_HEAD_SIZE + i * INDEX_STRIP_RECORD_SIZE;
        StockKey key;
        memcpy(&key, pRecord, sizeof(key));
        // The values begin after the 8 bytes in front of them, and the count above makes sure that
        // the whole record lies in the buffer.
        UpdateIndexTicker(&key, pRecord + 8);
    }
    UpdateMarketBreadth(pAnswer, lLength);
}

int CMainStatusBar::GetIndexStripStocks(CPtrArray& stocks)
{
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    if (pSettings == NULL)
        return (int)stocks.GetSize();
    // The first entry of row 0 decides whether the defaults are taken. If no index can be found
    // yet, nothing is stored and the next call tries again.
    if (pSettings->GetEntry(0, 0)->IsEmpty())
    {
        BOOL bFilled = FALSE;
        for (int t = 0; t < INDEX_STRIP_TICKERS; t++)
        {
            const StockEntry* pIndex = FindIndexStock(DEFAULT_INDEX_KINDS[t]);
            if (pIndex != NULL)
            {
                pSettings->GetEntry(t, 0)->stock.CopyFrom(pIndex);
                bFilled = TRUE;
            }
        }
        if (bFilled)
        {
            // Stored when they change: the program ends without tearing down.
            pSettings->LoadSave(IndexStripSettings::GetFilePath(), FALSE);
            // Cells made before (the first paint of an empty strip) name
            // no stock, and an answer changes only a ticker that shows its
            // stock: the shown row's cells take the new entries.
            if (s_pCells != NULL)
                ResetTickerCells(pSettings->currentRow < 0 ? 0 : pSettings->currentRow);
        }
    }
    for (int nRow = 0; nRow < INDEX_STRIP_ROWS; nRow++)
        for (int t = 0; t < INDEX_STRIP_TICKERS; t++)
        {
            IndexStripEntry* pEntry = pSettings->GetEntry(t, nRow);
            // The array receives pointers into the settings object, not copies. The caller must
            // not delete them or keep them past the life of the settings.
            if (!pEntry->IsEmpty())
                stocks.Add(&pEntry->stock);
        }
    // The result is the array's total size, so it includes what the caller had put there before.
    return (int)stocks.GetSize();
}

void CMainStatusBar::RotateRow()
{
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    if (pSettings == NULL)
        return;
    int nRow = pSettings->currentRow + 1;
    // After the last row, or from the -1 that the settings dialog leaves, the rotation begins at
    // row 0.
    if (pSettings->currentRow < 0 || nRow >= INDEX_STRIP_ROWS)
        nRow = 0;
    pSettings->currentRow = nRow;
    for (int t = 0; t < INDEX_STRIP_TICKERS; t++)
    {
        IndexStripEntry* pEntry = pSettings->GetEntry(t, nRow);
        // An empty entry leaves its ticker as it was, so the text of an earlier row stays visible.
        // OpenIndexPage relies on this when it looks for the clicked stock.
        if (!pEntry->IsEmpty())
            UpdateIndexTicker(&pEntry->stock.m_key, NULL);
    }
}

void CMainStatusBar::TickClock()
{
    m_strClock = CTime::GetCurrentTime().Format("%H:%M:%S");
    if (m_hWnd != NULL)
    {
        InvalidateRect(&m_rcClock, FALSE);
        InvalidateRect(&m_rcIndex, FALSE);
    }
}

void CMainStatusBar::OnTimer(UINT_PTR nIDEvent)
{
    // Once the program is closing, a late tick must not reach the settings or the frames.
    if (ProgramClosingFlag != 0)
        return;
    if (nIDEvent == STATUS_TIMER_ROTATE)
    {
        RotateRow();
    }
    else if (nIDEvent == STATUS_TIMER_CLOCK)
    {
        TickClock();
        const int nClass = ResolveMarketClass(-1);
        // The frame's bars are updated when the market class changes, not every second. Zero is
        // ignored, and since the stored class starts at 0, the first real class triggers an
        // update.
        if (nClass != 0 && nClass != m_nLastMarketClass)
        {
            CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
            if (pFrame != NULL)
                pFrame->UpdateMainFrameBars();
            m_nLastMarketClass = nClass;
        }
    }
    else
    {
        CWnd::OnTimer(nIDEvent);
    }
}

// --- the mouse ----------------------------------------------------------------------------

void CMainStatusBar::OnLButtonDblClk(UINT nFlags, CPoint pt)
{
    if (m_rcIndex.PtInRect(pt))
        OpenIndexPage(pt);
    else
        CWnd::OnLButtonDblClk(nFlags, pt);
}

void CMainStatusBar::OnRButtonDown(UINT nFlags, CPoint pt)
{
    if (m_rcIndex.PtInRect(pt))
        ShowIndexStripSettings(this);
    else
        CWnd::OnRButtonDown(nFlags, pt);
}

int CMainStatusBar::ShowIndexStripSettings(CWnd* pParent)
{
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    if (pSettings == NULL)
        return IDCANCEL;
    const int nResult = RunIndexStripSettings(pParent, pSettings);
    // The dialog runs its own message loop, in which the settings object may be deleted or
    // replaced. The old pointer is used further only while the global still equals it.
    if (nResult != IDOK || g_pIndexStripSettings != pSettings)
        return nResult;
    KillTimer(STATUS_TIMER_ROTATE);
    if (pSettings->rotateMs != 0)
    {
        // The next tick shows row 0.
        pSettings->currentRow = -1;
        SetTimer(STATUS_TIMER_ROTATE, (UINT)pSettings->rotateMs, NULL);
    }
    else
        pSettings->currentRow = 0;
    pSettings->LoadSave(IndexStripSettings::GetFilePath(), FALSE);
    // Row 0 appears with placeholders right away, and the requests sent below bring its values.
    ResetTickerCells(0);
    if (CKqChildFrame* pFrame = GetActiveChildFrame(NULL))
        pFrame->SendInitRequests();
    return nResult;
}

void CMainStatusBar::OpenIndexPage(CPoint pt)
{
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    if (GetActiveChildFrame(NULL) == NULL || pSettings == NULL || pSettings->currentRow < 0 ||
        pSettings->currentRow >= INDEX_STRIP_ROWS)
        return;
    int nTicker = -1;
    // Each test relies on the ones before it: with edges 200, 400, 600 and 800, x = 450 fails the
    // first two and gives ticker 2.
    if (pt.x >= m_rcIndex.left && pt.x < s_xTickerEnd[0])
        nTicker = 0;
    else if (pt.x < s_xTickerEnd[1])
        nTicker = 1;
    else if (pt.x < s_xTickerEnd[2])
        nTicker = 2;
    else if (s_xTickerEnd[2] != 0 && pt.x < s_xTickerEnd[3])
        nTicker = 3;
    if (nTicker < 0)
        return;
    const IndexStripEntry* pFound = NULL;
    // Goes back from the current row because an empty entry leaves the earlier row's stock on
    // view. On row 3, with this ticker filled only in row 1, it tries 3, 2 and 1.
    for (int nRow = pSettings->currentRow; nRow >= 0 && pFound == NULL; nRow--)
    {
        const IndexStripEntry* pEntry = pSettings->GetEntry(nTicker, nRow);
        if (!pEntry->IsEmpty())
            pFound = pEntry;
    }
    if (pFound == NULL)
        return;
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    DragDataParam param;
    param.key = pFound->stock.m_key;
    // The parameter lives on the stack, so the message has to be sent, not posted: SendMessage
    // returns after the frame has handled it.
    pFrame->SendMessage(g_nMsgCompileDragData, DRAG_CODE_SECURITY, (LPARAM)&param);
}

BOOL CMainStatusBar::IsEnlarged()
{
    // A missing key counts as enlarged.
    return GetIniInt(OPTION_SECTION, OPTION_STRIP_MAX, 1, FilterMenuFile()) != 0;
}

void CMainStatusBar::ToggleStripSize()
{
    const CString strFile = FilterMenuFile();
    // The extra height is read from the file again, so an edited value takes effect at the next
    // toggle.
    const int nExtra = GetIniInt(OPTION_SECTION, OPTION_STRIP, 0, strFile);
    if (!IsEnlarged())
    {
        WriteIniString(OPTION_SECTION, OPTION_STRIP_MAX, "1", strFile);
        SetBarHeight(STATUSBAR_WINDOW_HEIGHT + nExtra);
    }
    else
    {
        WriteIniString(OPTION_SECTION, OPTION_STRIP_MAX, "0", strFile);
        SetBarHeight(STATUSBAR_WINDOW_HEIGHT);
    }
}

void CMainStatusBar::OnLButtonDown(UINT nFlags, CPoint pt)
{
    if (!m_rcButton.IsRectEmpty() && m_rcButton.PtInRect(pt))
    {
        // Without an active child frame the click does nothing, yet it is still consumed.
        if (GetActiveChildFrame(NULL) != NULL)
            ToggleStripSize();
        return;
    }
    CRect rcIconHot = m_rcIcon;
    // Only the left 16 of the icon area's 19 pixels open the menu.
    rcIconHot.right = rcIconHot.left + 16;
    if (rcIconHot.PtInRect(pt))
    {
        CPoint ptScreen = pt;
        ClientToScreen(&ptScreen);
        ShowConnectionMenu(ptScreen);
        return;
    }
    CWnd::OnLButtonDown(nFlags, pt);
}

void CMainStatusBar::ShowConnectionMenu(CPoint ptScreen)
{
    if (!HasCommDataManager())
        return;
    CCommDataManager* pManager = GetCommDataManager();
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    pManager->BuildConnectionMenu(&menu, TRUE);
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    // The two commands that need a frame are grayed; disconnecting and picking a connection go
    // through the manager and stay available.
    if (pFrame == NULL)
    {
        menu.EnableMenuItem(CONNECTION_SETTINGS, MF_BYCOMMAND | MF_GRAYED);
        menu.EnableMenuItem(CONNECTION_RECONNECT_ALL, MF_BYCOMMAND | MF_GRAYED);
    }
    UINT nChoice = 0;
    TrackThemedPopupMenu(this, &menu, ptScreen.x, ptScreen.y, THEMED_MENU_RETURN, &nChoice);
    // Zero means the menu was closed without a choice.
    if (nChoice == 0)
        return;
    if (nChoice == CONNECTION_DISCONNECT_ALL)
    {
        // The connection timer is switched off before the connection itself is switched; -1 stands
        // in place of a single connection's number.
        pManager->EnableConnectionTimer(FALSE, -1, FALSE);
        pManager->SwitchConnection(-1, NULL);
    }
    else if (nChoice == CONNECTION_SETTINGS)
    {
        // The frame is fetched again because messages ran while the menu was open, and the earlier
        // pointer may no longer be valid.
        pFrame = GetActiveChildFrame(NULL);
        if (pFrame != NULL)
            pFrame->SendMessage(WM_COMMAND, COMMAND_COMM_SETTINGS, 0);
    }
    else if (nChoice == CONNECTION_RECONNECT_ALL)
    {
        pFrame = GetActiveChildFrame(NULL);
        if (pFrame != NULL)
            pFrame->OnCommSettings();
    }
    else
    {
        CString strText;
        // The text is read while the menu still exists. The low four bits of the command are the
        // connection number, so 0x13 means connection 3.
        menu.GetMenuString(nChoice, strText, MF_BYCOMMAND);
        pManager->EnableConnectionTimer(FALSE, (int)(nChoice & 0xF), FALSE);
        pManager->SwitchConnection((int)(nChoice & 0xF), strText);
    }
}

void CMainStatusBar::OnMouseMove(UINT nFlags, CPoint pt)
{
    if (!m_rcIcon.IsRectEmpty() && m_rcIcon.PtInRect(pt) && HasCommDataManager())
    {
        // The tip is anchored 3 pixels above the icon and converted to screen coordinates, so it
        // does not depend on where in the icon the mouse is.
        CPoint ptTip(m_rcIcon.left, m_rcIcon.top - 3);
        ClientToScreen(&ptTip);
        ShowDataTipText(ptTip.x, ptTip.y, "连接/断开", GetCommDataManager()->GetConnectionStatusText(),
                        DATATIP_POSITIONED, this, FALSE);
    }
    CWnd::OnMouseMove(nFlags, pt);
}
