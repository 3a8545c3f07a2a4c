// The star field in a real page view: command 30024 opens it (page type 15)
// for the market of the view's security; it asks for the values of its two
// columns (0x0202), builds and draws one star per share of the answer,
// follows pushed quotes, picks stars by double click and Enter, moves its
// cross-hair by keys, shows the tip of the stars under the mouse and
// exports the stars as text.
#include "tests/grid/TableWndTestSupport.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "base/RealTimeRecord.h"
#include "base/RegisteredMessages.h"
#include "chart/ChartTestSupport.h"
#include "chart/kline/CutStarField.h"
#include "chart/kline/DrawTStarField.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/pageview/PageCommandLink.h"
#include "controls/ControlsRes.h"
#include "pages/WizardViewHooks.h"
#include "pages/PageCommandHooks.h"
#include "pages/ThemedPopupMenu.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRMainManager.h"
#include "chart/side/DrawRTable.h"
#include "chart/views/ViewRight.h"
#include "chart/requests/RequestSender.h"
#include "controls/KqDataTip.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/StockRules.h"
#include "support/OwnWindows.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <algorithm>
#include <string>
#include <vector>

// The program's own g_pfnViewQuestion, put back after a test replaced it.
static const ViewQuestionFn s_pfnProgramViewQuestion = g_pfnViewQuestion;

GRID_TEST_APP()

using testsupport::PumpUntil;

namespace {

const WORD SHARES = 0x1101;
const int SHARE_COUNT = 6;
const char* const CODES[SHARE_COUNT] = {"600000", "600001", "600002", "600003", "600004", "600005"};
const long PREV_CLOSE = 10000;      // 10.00 at unit 1000

// Shanghai: the index and six shares of one sub-market, all with the
// previous close 10.00.
void AddMarket()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    std::vector<SubMarketInfo> infos;
    std::vector<MarketStockRecord> stocks;
    infos.push_back(markettest::MakeSub("指数", 0x1100, 0, 1, 1000, 2));
    stocks.push_back(markettest::MakeStock("上证指数", 0x1100, "1A0001", 3000000, 0));
    infos.push_back(markettest::MakeSub("A股", SHARES, 1, SHARE_COUNT, 1000, 2));
    for (int i = 0; i < SHARE_COUNT; i++)
        stocks.push_back(markettest::MakeStock((std::string("股") + CODES[i]).c_str(), SHARES, CODES[i], PREV_CLOSE,
                                               100000));
    for (SubMarketInfo& info : infos)
        info.nTotalMinutes = 240;
    std::string strBlock = markettest::MakeMarketBlock("沪", 0x1100, 20240305, 1, infos, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, TRUE);
}

StockEntry* Share(int i)
{
    return charttest::Stock(SHARES, CODES[i]);
}

// Whether the page's security (its own copy) is the share.
bool ShowsShare(CCutStarField* pPage, int i)
{
    return pPage->GetStock() != NULL && memcmp(&pPage->GetStock()->m_key, &Share(i)->m_key, sizeof(StockKey)) == 0;
}

// One security of an answer: its key and the quote values it carries.
struct Quote
{
    StockKey key;
    long lLast;
    DWORD dwVolume;
};

Quote QuoteOf(int i, long lLast, DWORD dwVolume = 1000)
{
    Quote q;
    q.key = Share(i)->m_key;
    q.lLast = lLast;
    q.dwVolume = dwVolume;
    return q;
}

// A 0x0202 answer to the request: its head, the masks it asked for, the
// record area's length and one masked record per quote (open, high, low,
// last, volume ... as the masks select; the volume unit word 100).
std::string FieldAnswer(const std::string& strRequest, const std::vector<Quote>& quotes)
{
    DWORD dwMask1 = 0, dwMask2 = 0;
    memcpy(&dwMask1, &strRequest[20], 4);
    memcpy(&dwMask2, &strRequest[24], 4);
    std::string strRecords;
    for (const Quote& q : quotes)
    {
        DWORD values[28] = {};
        values[0] = values[1] = values[2] = values[3] = (DWORD)q.lLast;
        values[4] = q.dwVolume;
        values[26] = 100;
        strRecords.append((const char*)&q.key, 8);
        for (int bit = 0; bit < 28; bit++)
            if (dwMask1 & (1u << bit))
                strRecords.append((const char*)&values[bit], 4);
        for (int bit = 0; bit < 6; bit++)
            if (dwMask2 & (1u << bit))
                strRecords.append(4, '\0');
    }
    std::string str = strRequest.substr(0, 16);
    const long lLength = (long)strRecords.size();
    str.append((const char*)&dwMask1, 4);
    str.append((const char*)&dwMask2, 4);
    str.append((const char*)&lLength, 4);
    return str + strRecords;
}

void Feed(CCutStarField* pPage, const std::string& strPacket)
{
    CommEventRecord event = {};
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)strPacket.size();
    std::string strCopy = strPacket;
    event.pPacket = (BYTE*)&strCopy[0];
    pPage->OnQuoteData(&event, NULL);
}

void SetCurrentColumns(int nX, int nY)
{
    AfxGetApp()->WriteProfileInt("星空图X", "Current", nX);
    AfxGetApp()->WriteProfileInt("星空图Y", "Current", nY);
}

void ClearSections()
{
    ::WritePrivateProfileStringA("星空图X", NULL, NULL, AfxGetApp()->m_pszProfileName);
    ::WritePrivateProfileStringA("星空图Y", NULL, NULL, AfxGetApp()->m_pszProfileName);
}

// The pixels of the window's client area as painted now (0xRRGGBB).
std::vector<DWORD> Capture(HWND hWnd, int* pcx, int* pcy)
{
    ::UpdateWindow(hWnd);
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    const int cx = rc.right, cy = rc.bottom;
    HDC hWindow = ::GetDC(hWnd);
    HDC hMem = ::CreateCompatibleDC(hWindow);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hMem, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, cx, cy, hWindow, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<DWORD> pixels(pBits, pBits + cx * cy);
    for (DWORD& dw : pixels)
        dw &= 0xFFFFFF;
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(hWnd, hWindow);
    *pcx = cx;
    *pcy = cy;
    return pixels;
}

// The 16x16 picture of an image of the shared list: its pixels, with
// 0xFF00FF where the image is transparent.
std::vector<DWORD> IconPixels(int nImage)
{
    CPictureList* pList = GetDisplaySettings()->GetPictureList();
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hMem, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    HBRUSH hBrush = ::CreateSolidBrush(RGB(255, 0, 255));
    RECT rc = {0, 0, 16, 16};
    ::FillRect(hMem, &rc, hBrush);
    ::DeleteObject(hBrush);
    ImageList_Draw((HIMAGELIST)pList->GetSafeHandle(), nImage, hMem, 0, 0, ILD_TRANSPARENT);
    ::GdiFlush();
    std::vector<DWORD> pixels(pBits, pBits + 256);
    for (DWORD& dw : pixels)
        dw &= 0xFFFFFF;
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
    return pixels;
}

// A text drawn in the view as the figure draws its labels (宋体 of 12
// units, GB2312, transparent, the view's mapping of units to pixels) in
// the colour on the background: its pixels from its first to its last
// inked column and row, cx by cy.
std::vector<DWORD> TextPixels(CKqBaseView* pView, const char* pszText, COLORREF crText, DWORD dwBackground, int* pcx,
                              int* pcy)
{
    HDC hScreen = ::GetDC(NULL);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(hScreen));
    pView->OnPrepareDC(&dc);
    LOGFONTA logFont = {};
    logFont.lfHeight = -12;
    logFont.lfCharSet = GB2312_CHARSET;
    lstrcpyA(logFont.lfFaceName, "宋体");
    HFONT hFont = ::CreateFontIndirectA(&logFont);
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, hFont);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc.m_hDC, pszText, lstrlenA(pszText), &size);
    POINT corner = {size.cx, size.cy};
    ::LPtoDP(dc.m_hDC, &corner, 1);
    const int cx = corner.x + 8, cy = corner.y + 8;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(dc.m_hDC, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    for (int i = 0; i < cx * cy; i++)
        pBits[i] = dwBackground;
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    ::SetTextColor(dc.m_hDC, crText);
    ::TextOutA(dc.m_hDC, 0, 0, pszText, lstrlenA(pszText));
    ::GdiFlush();
    int x0 = cx, y0 = cy, x1 = -1, y1 = -1;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            if ((pBits[y * cx + x] & 0xFFFFFF) != dwBackground)
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    std::vector<DWORD> pixels;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            pixels.push_back(pBits[y * cx + x] & 0xFFFFFF);
    ::SelectObject(dc.m_hDC, hOld);
    ::SelectObject(dc.m_hDC, hOldFont);
    ::DeleteObject(hFont);
    ::DeleteObject(hBitmap);
    ::DeleteDC(dc.Detach());
    ::ReleaseDC(NULL, hScreen);
    *pcx = x1 >= x0 ? x1 - x0 + 1 : 0;
    *pcy = y1 >= y0 ? y1 - y0 + 1 : 0;
    return pixels;
}

// The places in the rows y0 to y1 of the screen where the text's picture
// stands pixel for pixel.
std::vector<POINT> FindPicture(const std::vector<DWORD>& screen, int cx, int cy, const std::vector<DWORD>& picture,
                               int nWidth, int nHeight, int y0, int y1)
{
    std::vector<POINT> found;
    for (int y = std::max(0, y0); y < y1 && y + nHeight <= cy; y++)
        for (int x = 0; x + nWidth <= cx; x++)
        {
            bool bSame = true;
            for (int j = 0; j < nHeight && bSame; j++)
                bSame = memcmp(&screen[(y + j) * cx + x], &picture[j * nWidth], nWidth * sizeof(DWORD)) == 0;
            if (bSame)
                found.push_back(POINT{x, y});
        }
    return found;
}

class StarField : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddMarket();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW & ~WS_SYSMENU));
        m_pMain->SetWindowPos(NULL, 0, 0, 1000, 760, SWP_NOZORDER | SWP_NOACTIVATE);
        m_pMain->ShowWindow(SW_SHOW);
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 700), m_pMain));
        m_pView = new CViewCutPage;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        m_pView->SendMessage(WM_INITIALUPDATE);
        m_pFrame->SetActiveView(m_pView, FALSE);
        LastCreatedPageFrame = m_pFrame;
        m_pMain->MDIActivate(m_pFrame);
        StockInfoRecord record;
        record.lValue = 96;
        record.key = Share(0)->m_key;
        ASSERT_NE(0, m_pView->ShowRecord(&record));
        m_pView->RelayoutPage(-1);
        GetDisplaySettings()->RegisterSharedObjects();
        charttest::SentComposites().clear();
        g_pfnSendRequest = &charttest::CaptureComposite;
        // The mouse away from the view: no move reaches the page unasked.
        ::SetCursorPos(995, 755);
    }
    void TearDown() override
    {
        g_pfnSendRequest = NULL;
        LastCreatedPageFrame = NULL;
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    // 30024 as the page view's command road gives it (this view's frame
    // is the target); the star field shown then.
    CCutStarField* Open()
    {
        m_pView->ShowTrendPage(NULL, 30024, m_pFrame);
        m_pView->UpdateWindow();
        return dynamic_cast<CCutStarField*>(m_pView->GetCurrentPage());
    }
    // The newest 0x0202 request sent, once the request road has sent one
    // more than nBefore.
    std::string NextRequest(size_t nBefore)
    {
        std::string str;
        if (PumpUntil([&] { return charttest::SentParts(0x0202).size() > nBefore; }, "a 0x0202 request"))
            str = charttest::SentParts(0x0202).back();
        return str;
    }
    // Opens the page with the columns, answers its request with the quotes.
    CCutStarField* OpenWith(int nX, int nY, const std::vector<Quote>& quotes)
    {
        SetCurrentColumns(nX, nY);
        CCutStarField* pPage = Open();
        if (pPage == NULL)
            return NULL;
        const std::string strRequest = NextRequest(0);
        if (strRequest.empty())
            return NULL;
        Feed(pPage, FieldAnswer(strRequest, quotes));
        m_pView->UpdateWindow();
        return pPage;
    }
    POINT ToDevice(POINT pt)
    {
        m_pView->LogicalToDevicePoint(&pt);
        return pt;
    }
    StarRecord* StarOf(CCutStarField* pPage, int nShare)
    {
        int n = 0;
        StarRecord* pStars = pPage->GetStars(&n);
        for (int i = 0; i < n; i++)
            if (pStars[i].pStock == Share(nShare))
                return &pStars[i];
        return NULL;
    }
    // Real keys: the key (with Shift held when asked) through the input
    // queue, to the focused view.
    void PressKey(WORD wKey, bool bShift = false)
    {
        std::vector<INPUT> inputs;
        auto add = [&inputs](WORD wVk, DWORD dwFlags) {
            INPUT in = {};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = wVk;
            in.ki.dwFlags = dwFlags;
            inputs.push_back(in);
        };
        if (bShift)
            add(VK_SHIFT, 0);
        const DWORD dwExtended = wKey >= VK_PRIOR && wKey <= VK_DOWN ? KEYEVENTF_EXTENDEDKEY : 0;
        add(wKey, dwExtended);
        add(wKey, dwExtended | KEYEVENTF_KEYUP);
        if (bShift)
            add(VK_SHIFT, KEYEVENTF_KEYUP);
        ::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
        ASSERT_TRUE(PumpUntil(testsupport::InputTaken, "the keys taken"));
    }
    // A real move of the mouse to the client point of the view; true once
    // the page followed it to within a pixel (the screen's absolute
    // coordinates may round).
    bool MoveMouseTo(CCutStarField* pPage, POINT ptLogical)
    {
        POINT pt = ToDevice(ptLogical);
        m_pView->ClientToScreen(&pt);
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        in.mi.dx = ::MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = ::MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        ::SendInput(1, &in, sizeof(INPUT));
        return PumpUntil([&] {
            const POINT at = pPage->GetCursor();
            return abs(at.x - ptLogical.x) <= 1 && abs(at.y - ptLogical.y) <= 1;
        }, "the page following the mouse");
    }
    void Focus()
    {
        m_pMain->SetForegroundWindow();
        m_pView->SetFocus();
        ASSERT_TRUE(PumpUntil([this] { return ::GetFocus() == m_pView->m_hWnd; }, "the view focused"));
    }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CViewCutPage* m_pView = NULL;
};

} // namespace

TEST_F(StarField, ANewPageWithAnEmptyProfileShowsTradableSharesAgainstPriceAndWritesTheDefaults)
{
    ClearSections();
    CCutStarField* pPage = Open();
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(15, m_pView->GetPageType());
    int nX = 0, nY = 0;
    pPage->GetColumns(&nX, &nY);
    EXPECT_EQ(11157, nX);
    EXPECT_EQ(10049, nY);
    EXPECT_EQ(CString("流通A股"), CCutStarField::ColumnName(nX));
    EXPECT_EQ(CString("现价"), CCutStarField::ColumnName(nY));
    EXPECT_EQ(CString("[星空图]"), pPage->GetName());
    const int anX[10] = {11151, 11172, 11174, 11173, 11181, 11182, 11182, 11190, 11192, 11199};
    const int anY[10] = {10055, 10056, 10050, 10057, 10051, 10052, 10067, 10070, 10071, 10072};
    for (int i = 0; i < 10; i++)
    {
        char szKey[16];
        wsprintfA(szKey, "%d", 29190 + i);
        EXPECT_EQ(anX[i], (int)AfxGetApp()->GetProfileInt("星空图X", szKey, 0)) << szKey;
        wsprintfA(szKey, "%d", 29211 + i);
        EXPECT_EQ(anY[i], (int)AfxGetApp()->GetProfileInt("星空图Y", szKey, 0)) << szKey;
    }
    EXPECT_EQ(0, (int)AfxGetApp()->GetProfileInt("星空图X", "29200", 0)) << "ten entries, no more";
    // The market of the view's share: a 44-byte market request for the
    // price (bit 0x8) and no supplementary field.
    const std::string strRequest = NextRequest(0);
    ASSERT_EQ(44u, strRequest.size());
    EXPECT_EQ(3, *(const short*)&strRequest[16]);
    EXPECT_EQ(0x8u, *(const DWORD*)&strRequest[20]);
    EXPECT_EQ(0u, *(const DWORD*)&strRequest[24]);
    EXPECT_EQ(SHARES, *(const WORD*)&strRequest[28]);
    EXPECT_EQ(0, *(const short*)&strRequest[30]);
    EXPECT_EQ(0, memcmp(&strRequest[32], &Share(0)->m_key, 8));
    EXPECT_EQ(SHARE_COUNT, pPage->GetMemberCount());
}

TEST_F(StarField, ThePresetOfChangesWritesBothColumnsAndRequestsAgain)
{
    SetCurrentColumns(11157, 10049);
    CCutStarField* pPage = Open();
    ASSERT_NE(nullptr, pPage);
    const size_t nBefore = NextRequest(0).empty() ? 0 : charttest::SentParts(0x0202).size();
    // The menu entry's command as the menu sends it to the view.
    m_pView->SendMessage(WM_COMMAND, STAR_COMMAND_CHANGE_FIELD, 0);
    EXPECT_EQ(11157, (int)AfxGetApp()->GetProfileInt("星空图X", "Current", 0));
    EXPECT_EQ(10057, (int)AfxGetApp()->GetProfileInt("星空图Y", "Current", 0));
    int nX = 0, nY = 0;
    pPage->GetColumns(&nX, &nY);
    EXPECT_EQ(10057, nY);
    const std::string strRequest = NextRequest(nBefore);
    ASSERT_FALSE(strRequest.empty());
    EXPECT_EQ(0x8u, *(const DWORD*)&strRequest[20]);
    EXPECT_NE(0, pPage->IsPageCommandChecked(STAR_COMMAND_CHANGE_FIELD));
    EXPECT_EQ(0, pPage->IsPageCommandChecked(STAR_COMMAND_PRICE_FIELD));
    // A Y entry whose value is 0 changes nothing but still requests again.
    AfxGetApp()->WriteProfileInt("星空图Y", "29230", 0);
    const size_t nNow = charttest::SentParts(0x0202).size();
    m_pView->SendMessage(WM_COMMAND, 29230, 0);
    pPage->GetColumns(&nX, &nY);
    EXPECT_EQ(10057, nY);
    EXPECT_FALSE(NextRequest(nNow).empty());
}

TEST_F(StarField, AListOfThreeSecuritiesSendsA68ByteRequestAndGivesThreeStars)
{
    CPtrArray three;
    for (int i = 0; i < 3; i++)
        three.Add(Share(i));
    ASSERT_NE(0, GetDisplaySettings()->ModifyBlock("星空三股", BLOCK_ADD_STOCKS, &three, "", false));
    SetCurrentColumns(10057, 10049);
    CCutStarField* pPage = Open();
    ASSERT_NE(nullptr, pPage);
    StockInfoRecord record;
    record.key = Share(0)->m_key;
    record.lKindWord = 0x300;
    strcpy(record.szName, "星空三股");
    pPage->SetClassification(&record);
    ASSERT_EQ(3, pPage->GetMemberCount());
    const size_t nBefore = charttest::SentParts(0x0202).size();
    pPage->RequestData();
    const std::string strRequest = NextRequest(nBefore);
    ASSERT_EQ(68u, strRequest.size());
    EXPECT_EQ(0x0202, *(const WORD*)&strRequest[0]);
    EXPECT_EQ(1, *(const short*)&strRequest[16]);
    EXPECT_EQ(0x0800, *(const WORD*)&strRequest[28]);
    EXPECT_EQ(3, *(const short*)&strRequest[30]);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(0, memcmp(&strRequest[32 + 8 * i], &Share(i)->m_key, 8)) << i;
    EXPECT_EQ(std::string(12, '\0'), strRequest.substr(56));
    // The answer: three shares and the index (no star of its own).
    std::vector<Quote> quotes = {QuoteOf(2, 10500), QuoteOf(0, 9800), QuoteOf(1, 10000)};
    Quote index;
    index.key = charttest::Stock(0x1100, "1A0001")->m_key;
    index.lLast = 3000000;
    index.dwVolume = 0;
    quotes.insert(quotes.begin() + 1, index);
    Feed(pPage, FieldAnswer(strRequest, quotes));
    int nStars = 0;
    StarRecord* pStars = pPage->GetStars(&nStars);
    ASSERT_EQ(3, nStars);
    // Sorted by X (涨幅%): -2, 0, 5; falling, unchanged, rising.
    EXPECT_EQ(Share(0), pStars[0].pStock);
    EXPECT_NEAR(-2.0, pStars[0].x.value, 1e-9);
    EXPECT_EQ(STAR_CLASS_FALLING, pStars[0].cClass);
    EXPECT_EQ(STAR_CLASS_UNCHANGED, pStars[1].cClass);
    EXPECT_EQ(STAR_CLASS_RISING, pStars[2].cClass);
    EXPECT_NEAR(10.5, pStars[2].y.value, 1e-9);
    EXPECT_EQ(CString("星星数： 3 个"), CDrawTStarField::CountText(pPage->GetMemberCount()));
    EXPECT_EQ(CString("星空三股"), pPage->GetFigure()->GetFigureName());
    GetDisplaySettings()->ModifyBlock("星空三股", BLOCK_DELETE, NULL, "", false);
}

TEST_F(StarField, StarsAreDrawnWithTheIconOfTheirClassAndSelection)
{
    CCutStarField* pPage = OpenWith(10057, 10049,
                                    {QuoteOf(0, 10100), QuoteOf(1, 9500), QuoteOf(2, 10000), QuoteOf(3, 10600),
                                     QuoteOf(4, 9000), QuoteOf(5, 11000)});
    ASSERT_NE(nullptr, pPage);
    int nStars = 0;
    ASSERT_NE(nullptr, pPage->GetStars(&nStars));
    ASSERT_EQ(SHARE_COUNT, nStars);
    // The view's own share is the selected star.
    ASSERT_NE(nullptr, StarOf(pPage, 0));
    EXPECT_NE(0, StarOf(pPage, 0)->wFlags & STAR_FLAG_SELECTED);
    struct Case
    {
        int nShare;
        int nIcon;
    };
    const Case cases[] = {{0, 94}, {1, 92}, {2, 93}, {3, 91}, {4, 92}, {5, 91}};
    int cx = 0, cy = 0;
    const std::vector<DWORD> screen = Capture(m_pView->m_hWnd, &cx, &cy);
    for (const Case& c : cases)
    {
        const StarRecord* pStar = StarOf(pPage, c.nShare);
        ASSERT_NE(nullptr, pStar);
        EXPECT_EQ(c.nIcon, CDrawTStarField::IconOf(*pStar)) << c.nShare;
        const POINT at = ToDevice(pPage->GetFigure()->StarPoint(*pStar));
        const std::vector<DWORD> icon = IconPixels(c.nIcon);
        // The icon's colours found on the screen around the star's place:
        // its body colour (the class) and the yellow frame of a selected
        // star, each at least 60% of what the picture holds.
        const DWORD dwBody = icon[9 * 16 + 8];
        const DWORD dwFrame = 0xFFFF00;
        auto count = [](const std::vector<DWORD>& pixels, int nWidth, int x0, int y0, int x1, int y1, DWORD dw) {
            int n = 0;
            for (int y = std::max(0, y0); y < y1; y++)
                for (int x = std::max(0, x0); x < x1 && x < nWidth; x++)
                    n += pixels[y * nWidth + x] == dw ? 1 : 0;
            return n;
        };
        const int nBody = count(icon, 16, 0, 0, 16, 16, dwBody);
        const int nFrame = count(icon, 16, 0, 0, 16, 16, dwFrame);
        EXPECT_GT(nBody, 20) << c.nIcon;
        EXPECT_EQ(c.nIcon >= 94, nFrame > 20) << c.nIcon;
        const int nBodySeen = count(screen, cx, at.x - 10, at.y - 10, at.x + 10, std::min(cy, (int)at.y + 10), dwBody);
        const int nFrameSeen = count(screen, cx, at.x - 10, at.y - 10, at.x + 10, std::min(cy, (int)at.y + 10), dwFrame);
        EXPECT_GE(nBodySeen * 10, nBody * 6) << "share " << c.nShare << " icon " << c.nIcon;
        EXPECT_LE(nBodySeen, nBody + 4) << "share " << c.nShare << " icon " << c.nIcon;
        if (c.nIcon >= 94)
            EXPECT_GE(nFrameSeen * 10, nFrame * 6) << "share " << c.nShare << " icon " << c.nIcon;
        else
            EXPECT_EQ(0, nFrameSeen) << "share " << c.nShare << " icon " << c.nIcon;
    }
    // The icons tell the classes and the selection apart.
    EXPECT_NE(IconPixels(91), IconPixels(92));
    EXPECT_NE(IconPixels(91), IconPixels(94));
    EXPECT_NE(IconPixels(93), IconPixels(96));
}

TEST_F(StarField, ChangeAxisIsCutAndADoubleClickAtTheLeftEndPicksTheStarBeyondIt)
{
    // 涨幅% of -15, -5, 0 and 3.
    CCutStarField* pPage = OpenWith(10057, 10049,
                                    {QuoteOf(0, 10000), QuoteOf(1, 8500), QuoteOf(2, 9500), QuoteOf(3, 10300)});
    ASSERT_NE(nullptr, pPage);
    CDrawTStarField* pFigure = pPage->GetFigure();
    pFigure->Recalc();
    EXPECT_DOUBLE_EQ(-11.1, pFigure->GetXMin());
    EXPECT_DOUBLE_EQ(3.0, pFigure->GetXMax());
    const StarRecord* pFar = StarOf(pPage, 1);
    ASSERT_NE(nullptr, pFar);
    EXPECT_NEAR(-15.0, pFar->x.value, 1e-9);
    const POINT at = pFigure->StarPoint(*pFar);
    EXPECT_EQ(pFigure->GetArea().left, at.x) << "drawn at the left end";
    EXPECT_EQ(0, pFar->wFlags & STAR_FLAG_SELECTED);
    // A real double click 6 pixels right of the inset line.
    const POINT aim = ToDevice(POINT{pFigure->GetArea().left + STAR_INSET + 6, at.y});
    HWND hView = m_pView->m_hWnd;
    ASSERT_TRUE(testsupport::ClickWhenReady(hView, [&](POINT& pt) {
        pt = aim;
        ::ClientToScreen(hView, &pt);
        return true;
    }, "the left end of the star field", true));
    ASSERT_TRUE(PumpUntil([&] { return ShowsShare(pPage, 1); }, "the -15 star picked"));
    EXPECT_NE(0, StarOf(pPage, 1)->wFlags & STAR_FLAG_SELECTED);
    EXPECT_EQ(0, StarOf(pPage, 0)->wFlags & STAR_FLAG_SELECTED);
}

TEST_F(StarField, EqualYValuesGiveAnAxisOfOneUnitWithTheStarsOnTheBottomInset)
{
    CCutStarField* pPage = OpenWith(10051, 10049, {QuoteOf(0, 10200, 1000), QuoteOf(1, 10200, 5000),
                                                   QuoteOf(2, 10200, 9000)});
    ASSERT_NE(nullptr, pPage);
    CDrawTStarField* pFigure = pPage->GetFigure();
    pFigure->Recalc();
    EXPECT_DOUBLE_EQ(10.2, pFigure->GetYMin());
    EXPECT_DOUBLE_EQ(11.2, pFigure->GetYMax());
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(pFigure->GetArea().bottom - STAR_INSET, pFigure->StarPoint(*StarOf(pPage, i)).y) << i;
    // Volumes in lots: 10, 50, 90.
    EXPECT_DOUBLE_EQ(10.0, pFigure->GetXMin());
    EXPECT_DOUBLE_EQ(90.0, pFigure->GetXMax());
}

TEST_F(StarField, TheTipOfTwoNearbyStarsListsBoth)
{
    // Volumes 5000 and 5010 shares, prices 10.00 and 10.01; one far star.
    CCutStarField* pPage = OpenWith(10051, 10049, {QuoteOf(0, 10000, 5000), QuoteOf(1, 10010, 5010),
                                                   QuoteOf(2, 12000, 20000), QuoteOf(3, 9000, 100)});
    ASSERT_NE(nullptr, pPage);
    CDrawTStarField* pFigure = pPage->GetFigure();
    const POINT a = pFigure->StarPoint(*StarOf(pPage, 0));
    const POINT b = pFigure->StarPoint(*StarOf(pPage, 1));
    const POINT mid = ToDevice(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    POINT screen = mid;
    m_pView->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(mid.x, mid.y));
    ASSERT_TRUE(PumpUntil([] { return GetDataTip() != NULL && GetDataTip()->m_hWnd != NULL &&
                                      ::IsWindowVisible(GetDataTip()->m_hWnd); },
                          "the stars' tip"));
    EXPECT_EQ(CString("星空图"), GetDataTip()->GetTitle());
    const CString strText = GetDataTip()->GetText();
    const int nFirst = strText.Find("代码:600000\r\n名称:股600000\r\n X    :50.00\r\n Y    :10.00\r\n");
    const int nSecond = strText.Find("代码:600001\r\n名称:股600001\r\n X    :50.10\r\n Y    :10.01\r\n");
    EXPECT_GE(nFirst, 0) << (LPCSTR)strText;
    EXPECT_GT(nSecond, nFirst) << (LPCSTR)strText;
    EXPECT_LT(strText.Find("600002"), 0);
    EXPECT_EQ(pPage->GetTip().strStars, strText);
}

TEST_F(StarField, ShiftRightMovesTheCrossHair80PixelsAndStops8PixelsInsideTheEdge)
{
    CCutStarField* pPage = OpenWith(10057, 10049, {QuoteOf(0, 10100), QuoteOf(1, 9900)});
    ASSERT_NE(nullptr, pPage);
    Focus();
    CRect inner = pPage->GetFigure()->GetArea();
    inner.DeflateRect(STAR_INSET, STAR_INSET);
    PressKey(VK_HOME);
    ASSERT_EQ(inner.left, pPage->GetCursor().x);
    const int y = pPage->GetCursor().y;
    int nExpected = inner.left;
    while (nExpected < inner.right)
    {
        PressKey(VK_RIGHT, true);
        nExpected = std::min<int>(nExpected + STAR_CURSOR_STEP, inner.right);
        ASSERT_EQ(nExpected, pPage->GetCursor().x);
        EXPECT_EQ(y, pPage->GetCursor().y);
    }
    PressKey(VK_RIGHT, true);
    EXPECT_EQ(inner.right, pPage->GetCursor().x) << "never past 8 pixels inside the edge";
    PressKey(VK_LEFT);
    EXPECT_EQ(inner.right - 1, pPage->GetCursor().x) << "one pixel without Shift";
    // The cross-hair is drawn: the column of the cursor differs from the
    // one beside it along the whole inner height.
    int cx = 0, cy = 0;
    const std::vector<DWORD> pixels = Capture(m_pView->m_hWnd, &cx, &cy);
    const POINT top = ToDevice(POINT{pPage->GetCursor().x, inner.top + 20});
    EXPECT_NE(pixels[top.y * cx + top.x], pixels[top.y * cx + top.x - 3]);
    // Enter picks the star under the cross-hair: none there.
    PressKey(VK_RETURN);
    EXPECT_TRUE(ShowsShare(pPage, 0));
}

namespace {

struct BoxSeen
{
    std::string strText;
    bool bCaption = false;
};

DWORD WINAPI AnswerStarBox(void* pParam)
{
    BoxSeen* pSeen = static_cast<BoxSeen*>(pParam);
    HWND hBox = NULL;
    if (!testsupport::WaitFor([&] { return (hBox = testsupport::FindOwnVisibleWindow("#32770", "星空图")) != NULL; },
                              "the star field's message box"))
        return 0;
    pSeen->bCaption = true;
    char szText[256] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
    pSeen->strText = szText;
    ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    return 0;
}

} // namespace

TEST_F(StarField, ExportWithoutStarsShowsTheMessageAndWritesNoFile)
{
    CCutStarField* pPage = Open();
    ASSERT_NE(nullptr, pPage);
    const std::string strPath = std::string(GridTestProfilePath()) + ".stars.txt";
    ::DeleteFileA(strPath.c_str());
    BoxSeen seen;
    HANDLE hThread = ::CreateThread(NULL, 0, AnswerStarBox, &seen, 0, NULL);
    EXPECT_EQ(-1, pPage->ExportToFile(strPath.c_str(), 0, m_pView));
    testsupport::WaitForEnd(hThread, "the box answerer");
    ::CloseHandle(hThread);
    EXPECT_TRUE(seen.bCaption);
    EXPECT_EQ("没有任何星空图数据", seen.strText);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strPath.c_str()));
}

TEST_F(StarField, ExportWritesTheHeaderAndOneLinePerStar)
{
    CCutStarField* pPage = OpenWith(10057, 10049, {QuoteOf(0, 10100), QuoteOf(1, 9900)});
    ASSERT_NE(nullptr, pPage);
    const std::string strPath = std::string(GridTestProfilePath()) + ".stars.txt";
    ::DeleteFileA(strPath.c_str());
    EXPECT_EQ(1, pPage->ExportToFile(strPath.c_str(), 0, m_pView));
    CFile file;
    ASSERT_TRUE(file.Open(strPath.c_str(), CFile::modeRead));
    std::string strText((size_t)file.GetLength(), '\0');
    file.Read(&strText[0], (UINT)strText.size());
    file.Close();
    EXPECT_EQ(0u, strText.find("标    题:星空图数据文本导出文件\r\n导出时间:"));
    EXPECT_NE(std::string::npos, strText.find("; 总:2个\r\n横轴(X) :涨幅%\r\n纵轴(Y) :现价\r\n\r\n"
                                              "代码   \t名称   \t\t横轴数值\t纵轴数值\r\n"
                                              "600001\t股600001\t-1.00\t9.90\r\n600000\t股600000\t1.00\t10.10\r\n"));
    ::DeleteFileA(strPath.c_str());
}

TEST_F(StarField, APushRecomputesOnlyTheStarsItNames)
{
    CCutStarField* pPage = OpenWith(10057, 10049, {QuoteOf(0, 10100), QuoteOf(1, 9900), QuoteOf(2, 10000)});
    ASSERT_NE(nullptr, pPage);
    // A 0x0A01 push of share 2 at 10.50: key, 24-byte head, 112-byte body.
    std::string strPush = charttest::AnswerHead(0x0A01, 0, 0, 1);
    std::string strRecord = charttest::RealTimeRecord(Share(2)->m_key, 10500, GetRealTimeBodySize(SHARES));
    ASSERT_EQ(8u + 24u + 112u, strRecord.size());
    Feed(pPage, strPush + strRecord);
    EXPECT_NEAR(5.0, StarOf(pPage, 2)->x.value, 1e-9);
    EXPECT_EQ(STAR_CLASS_RISING, StarOf(pPage, 2)->cClass);
    EXPECT_NEAR(1.0, StarOf(pPage, 0)->x.value, 1e-9);
    EXPECT_NEAR(-1.0, StarOf(pPage, 1)->x.value, 1e-9);
    // Still sorted by X.
    int n = 0;
    StarRecord* pStars = pPage->GetStars(&n);
    EXPECT_EQ(Share(2), pStars[n - 1].pStock);
    // A push that claims more records than it carries ends at its bytes.
    std::string strShort = charttest::AnswerHead(0x0A01, 0, 0, 50) + strRecord.substr(0, 40);
    Feed(pPage, strShort);
    EXPECT_NEAR(5.0, StarOf(pPage, 2)->x.value, 1e-9);
}

TEST_F(StarField, PickingAStarAsksTheRightPaneBesideThePageForItsQuote)
{
    // The right pane linked to the page view, showing its quote table.
    CViewRight* pRight = new CViewRight;
    ASSERT_TRUE(pRight->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(800, 0, 896, 600), m_pFrame, 1001, NULL));
    pRight->OnInitialUpdate();
    CViewCutPage::LinkView(m_pView, pRight);
    ASSERT_EQ(static_cast<CKqView*>(pRight), m_pView->GetLinkedViewHost());
    CCutStarField* pPage = OpenWith(10057, 10049, {QuoteOf(0, 10000), QuoteOf(1, 8500), QuoteOf(2, 10300)});
    ASSERT_NE(nullptr, pPage);
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pRight->GetRightPanelPage());
    ASSERT_NE(nullptr, pManager);
    CCutRBottom* pPanel = pManager->GetBottomPage();
    ASSERT_NE(nullptr, pPanel);
    ASSERT_NE(nullptr, pPanel->GetUpperTable());
    const long lTable = RequesterFieldOf(pPanel->GetUpperTable());
    auto tableQuotes = [lTable] {
        std::vector<std::string> found;
        for (const std::string& part : charttest::SentParts(0x0201))
            if (part.size() >= 8 && *(const long*)&part[4] == lTable)
                found.push_back(part);
        return found;
    };
    const size_t nBefore = tableQuotes().size();
    // A real double click on the star of share 1.
    const POINT aim = ToDevice(pPage->GetFigure()->StarPoint(*StarOf(pPage, 1)));
    HWND hView = m_pView->m_hWnd;
    ASSERT_TRUE(testsupport::ClickWhenReady(hView, [&](POINT& pt) {
        pt = aim;
        ::ClientToScreen(hView, &pt);
        return true;
    }, "the star of share 1", true));
    ASSERT_TRUE(PumpUntil([&] { return ShowsShare(pPage, 1); }, "the star picked"));
    ASSERT_TRUE(PumpUntil([&] { return tableQuotes().size() > nBefore; }, "the right pane's quote request"));
    const std::string strQuote = tableQuotes().back();
    ASSERT_GE(strQuote.size(), 16u);
    EXPECT_EQ(0, memcmp(&strQuote[8], &Share(1)->m_key, 8)) << "the picked security's quote";
}

TEST_F(StarField, TheAxisTipsFollowTheMouseInTheBandsAndCarryTheValuesOverStars)
{
    // 涨幅% -10, 0 and 10 at prices 9.00, 10.00 and 11.00: the stars at
    // the lower left end, in the middle and at the upper right end.
    CCutStarField* pPage = OpenWith(10057, 10049, {QuoteOf(0, 10000), QuoteOf(1, 9000), QuoteOf(2, 11000)});
    ASSERT_NE(nullptr, pPage);
    Focus();
    CDrawTStarField* pFigure = pPage->GetFigure();
    const CRect area = pFigure->GetArea();
    CRect whole;
    pFigure->GetRect(&whole);
    ASSERT_GT(area.Height(), 2 * STAR_AXIS_TIP_SIZE);
    struct Case
    {
        int nShare;          // the star under the mouse, -1 a point without stars
        bool bXLeft;         // the X tip left of the point (style bit 2)
        bool bYAbove;        // the Y tip above the point
    };
    const Case cases[] = {{0, false, false}, {2, true, false}, {1, false, true}, {-1, false, false}};
    for (const Case& c : cases)
    {
        const POINT aim = c.nShare >= 0 ? pFigure->StarPoint(*StarOf(pPage, c.nShare))
                                        : POINT{area.left + area.Width() / 4, area.top + area.Height() / 3};
        ASSERT_TRUE(MoveMouseTo(pPage, aim)) << c.nShare;
        const POINT p = pPage->GetCursor();
        CDrawCursorLabel* pXTip = pPage->GetXTip();
        CDrawCursorLabel* pYTip = pPage->GetYTip();
        ASSERT_NE(nullptr, pXTip);
        ASSERT_NE(nullptr, pYTip);
        EXPECT_TRUE(pXTip->IsVisible());
        EXPECT_TRUE(pYTip->IsVisible());
        const RECT x = pXTip->GetRequestedRect();
        const RECT y = pYTip->GetRequestedRect();
        // The X tip: 100 wide, as high as the band under the drawing area.
        EXPECT_EQ(STAR_AXIS_TIP_SIZE, x.right - x.left) << c.nShare;
        EXPECT_EQ(area.bottom, x.top) << c.nShare;
        EXPECT_EQ(whole.bottom, x.bottom) << c.nShare;
        EXPECT_EQ(c.bXLeft ? p.x : p.x + STAR_AXIS_TIP_SIZE, x.right) << c.nShare;
        EXPECT_EQ(c.bXLeft, pXTip->IsStyle(LABEL_STYLE_RIGHT) != 0) << c.nShare;
        // The Y tip: 100 high, as wide as the band left of it.
        EXPECT_EQ(STAR_AXIS_TIP_SIZE, y.bottom - y.top) << c.nShare;
        EXPECT_EQ(whole.left, y.left) << c.nShare;
        EXPECT_EQ(area.left, y.right) << c.nShare;
        EXPECT_EQ(c.bYAbove ? p.y : p.y + STAR_AXIS_TIP_SIZE, y.bottom) << c.nShare;
        if (c.nShare < 0)
        {
            EXPECT_EQ(CString(), pXTip->GetText());
            EXPECT_EQ(CString(), pYTip->GetText());
            continue;
        }
        // Over a star the tips carry the values at the point, as the
        // stars' tip record holds them.
        EXPECT_FALSE(pXTip->GetText().IsEmpty()) << c.nShare;
        EXPECT_EQ(pPage->GetTip().strX, pXTip->GetText()) << c.nShare;
        EXPECT_EQ(pPage->GetTip().strY, pYTip->GetText()) << c.nShare;
        const double dX[3] = {0.0, -10.0, 10.0};
        EXPECT_NEAR(dX[c.nShare], atof(pXTip->GetText()), 0.5) << c.nShare;
        const double dY[3] = {10.0, 9.0, 11.0};
        EXPECT_NEAR(dY[c.nShare], atof(pYTip->GetText()), 0.1) << c.nShare;
        // The X tip is painted: its blue box in the band.
        int cx = 0, cy = 0;
        const std::vector<DWORD> pixels = Capture(m_pView->m_hWnd, &cx, &cy);
        CRect box(x);
        m_pView->LogicalToDeviceRect(&box);
        int nBlue = 0;
        for (int yy = std::max(0, (int)box.top); yy < std::min(cy, (int)box.bottom); yy++)
            for (int xx = std::max(0, (int)box.left); xx < std::min(cx, (int)box.right); xx++)
                nBlue += pixels[yy * cx + xx] == 0x0000FF ? 1 : 0;
        EXPECT_GT(nBlue, STAR_AXIS_TIP_SIZE * 5) << c.nShare;
    }
}

TEST_F(StarField, TheTitleNamesTheClassificationAndCountsTheStarsOfTheAnswer)
{
    CCutStarField* pPage = OpenWith(10057, 10049, {QuoteOf(0, 10000), QuoteOf(1, 9000), QuoteOf(2, 11000)});
    ASSERT_NE(nullptr, pPage);
    CDrawTStarField* pFigure = pPage->GetFigure();
    EXPECT_EQ(3, pPage->GetMemberCount()) << "the securities of the answer";
    EXPECT_EQ(CString("星星数： 3 个"), CDrawTStarField::CountText(pPage->GetMemberCount()));
    EXPECT_EQ(CString("A股"), pFigure->GetFigureName());
    // The title of a classification: a list by its name, a market by the
    // name of its kind, "所有" before it for the word with bit 0x40 (the
    // "all" groups' names carry the word once).
    struct Case
    {
        WORD wMarketType;
        long lKindWord;
        const char* pszName;
        const char* pszTitle;
    };
    const Case cases[] = {
        {SHARES, 0, "", "A股"},
        {0x1141, 0, "", "所有A股"},
        {0x1144, 0, "", "所有基金"},
        {SHARES, 0x300, "星空自选", "星空自选"},
    };
    for (const Case& c : cases)
    {
        StockInfoRecord record;
        record.key = Share(0)->m_key;
        record.key.wMarketType = c.wMarketType;
        record.lKindWord = c.lKindWord;
        strcpy(record.szName, c.pszName);
        pPage->SetClassification(&record);
        EXPECT_EQ(CString(c.pszTitle), pFigure->GetFigureName()) << c.pszTitle;
    }
}

TEST_F(StarField, PageDownAndPageUpWalkTheSecuritiesAndSelectTheirStars)
{
    CCutStarField* pPage = OpenWith(10057, 10049, {QuoteOf(0, 10000), QuoteOf(1, 9000), QuoteOf(2, 11000)});
    ASSERT_NE(nullptr, pPage);
    ASSERT_TRUE(ShowsShare(pPage, 0));
    Focus();
    struct Case
    {
        WORD wKey;
        int nShare;
    };
    const Case cases[] = {{VK_NEXT, 1}, {VK_NEXT, 2}, {VK_PRIOR, 1}, {VK_PRIOR, 0}};
    for (const Case& c : cases)
    {
        PressKey(c.wKey);
        ASSERT_TRUE(PumpUntil([&] { return ShowsShare(pPage, c.nShare); }, "the next security")) << c.nShare;
        EXPECT_EQ(pPage, m_pView->GetCurrentPage()) << "the star field stays";
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(i == c.nShare, (StarOf(pPage, i)->wFlags & STAR_FLAG_SELECTED) != 0) << c.nShare << " " << i;
    }
}

TEST_F(StarField, TheStarFigureIsHeldByTheFigureGroupOfThePage)
{
    CCutStarField* pPage = OpenWith(10057, 10049, {QuoteOf(0, 10100), QuoteOf(1, 9900)});
    ASSERT_NE(nullptr, pPage);
    CDrawTStarField* pFigure = pPage->GetFigure();
    ASSERT_EQ(1, pPage->GetFigureGroupCount());
    CKqFigureGroup* pGroup = pPage->GetFigureGroup(0);
    ASSERT_NE(nullptr, pGroup);
    EXPECT_EQ(1, pGroup->GetMemberCount());
    EXPECT_TRUE(pGroup->HasMember(pFigure->GetId()));
    EXPECT_EQ(static_cast<CKqBase*>(pFigure), pGroup->GetFirstMember()) << "found in the page's children";
    // The figure's painter finds its group through the page's lists, with
    // the flags the star figure's painter takes.
    CFigurePainter* pPainter = pFigure->GetPainter();
    ASSERT_NE(nullptr, pPainter);
    EXPECT_EQ(pGroup, pPainter->GetOwnerGroup(pFigure));
    EXPECT_EQ(0x30190u, pPainter->GetFlags() & 0x30190u);
    EXPECT_EQ(0u, pPainter->GetFlags() & 0x40000u);
    // The group keeps the figure's rectangle when the view changes size.
    const CRect before = pGroup->m_rect;
    CRect figure;
    pFigure->GetRect(&figure);
    EXPECT_EQ(figure, before);
    m_pView->SetWindowPos(NULL, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] {
        pFigure->GetRect(&figure);
        return figure != before;
    }, "the figure laid out again"));
    EXPECT_EQ(figure, CRect(pGroup->m_rect));
    // A double click still reaches the figure before its group.
    const POINT at = ToDevice(pFigure->StarPoint(*StarOf(pPage, 1)));
    HWND hView = m_pView->m_hWnd;
    ASSERT_TRUE(testsupport::ClickWhenReady(hView, [&](POINT& pt) {
        pt = at;
        ::ClientToScreen(hView, &pt);
        return true;
    }, "the star of share 1", true));
    ASSERT_TRUE(PumpUntil([&] { return ShowsShare(pPage, 1); }, "the star picked"));
}

TEST_F(StarField, TheTitleLineAndTheEndValuesOfTheXAxisArePaintedWholeInsideTheFigure)
{
    // Volumes of 10, 500,000 and 1,234,567 lots: the X axis from 10 to
    // 1234567, whose text is wider than the margin right of the area.
    CCutStarField* pPage = OpenWith(10051, 10049, {QuoteOf(0, 9900, 1000), QuoteOf(1, 9000, 50000000),
                                                   QuoteOf(2, 11000, 123456700)});
    ASSERT_NE(nullptr, pPage);
    CDrawTStarField* pFigure = pPage->GetFigure();
    ::InvalidateRect(m_pView->m_hWnd, NULL, TRUE);
    int cx = 0, cy = 0;
    const std::vector<DWORD> screen = Capture(m_pView->m_hWnd, &cx, &cy);
    CRect whole;
    pFigure->GetRect(&whole);
    m_pView->LogicalToDeviceRect(&whole);
    const CRect area = pFigure->GetArea();
    CRect areaDevice = area;
    m_pView->LogicalToDeviceRect(&areaDevice);
    // The background under the title line, left of its first item.
    const DWORD dwBack = screen[(whole.top + 1) * cx + whole.left + 1];
    struct Case
    {
        const char* pszText;
        COLORREF crText;
        int nTop, nBottom;       // the rows searched, from the figure's top
    };
    const Case cases[] = {
        {"星空图", RGB(255, 255, 255), 0, 18},
        {"A股", RGB(255, 255, 0), 0, 18},
        {"星星数： 3 个", RGB(0, 255, 255), 0, 18},
    };
    int nLastX = -1;
    for (const Case& c : cases)
    {
        int nWidth = 0, nHeight = 0;
        const std::vector<DWORD> picture = TextPixels(m_pView, c.pszText, c.crText, dwBack, &nWidth, &nHeight);
        const std::vector<POINT> found = FindPicture(screen, cx, cy, picture, nWidth, nHeight, whole.top + c.nTop,
                                                     whole.top + c.nBottom);
        ASSERT_EQ(1u, found.size()) << c.pszText;
        EXPECT_GT(found[0].x, nLastX) << c.pszText << ": the items left to right";
        nLastX = found[0].x;
    }
    // The values under the ends of the X axis: whole, inside the figure,
    // under the band below the drawing area.
    const DWORD dwBand = screen[(areaDevice.bottom + 20) * cx + areaDevice.left + 1];
    struct End
    {
        const char* pszText;
        bool bRight;
    };
    const End ends[] = {{"10", false}, {"1234567", true}};
    for (const End& e : ends)
    {
        int nWidth = 0, nHeight = 0;
        const std::vector<DWORD> picture = TextPixels(m_pView, e.pszText, RGB(192, 192, 192), dwBand, &nWidth, &nHeight);
        const std::vector<POINT> found = FindPicture(screen, cx, cy, picture, nWidth, nHeight, areaDevice.bottom + 1,
                                                     areaDevice.bottom + 12);
        std::vector<POINT> atEnd;
        for (const POINT& pt : found)
            if (e.bRight ? pt.x > areaDevice.right - 8 - nWidth : pt.x < areaDevice.left + 8)
                atEnd.push_back(pt);
        ASSERT_EQ(1u, atEnd.size()) << e.pszText;
        EXPECT_GE(atEnd[0].x, whole.left) << e.pszText;
        EXPECT_LE(atEnd[0].x + nWidth, whole.right) << e.pszText;
    }
}


namespace {

// The export dialog filled on a thread of its own while the test's thread
// runs it: the path typed and OK pressed.
DWORD WINAPI TypeExportPath(void* pParam)
{
    std::string* pPath = static_cast<std::string*>(pParam);
    HWND hDlg = NULL;
    if (!testsupport::WaitFor([&] { return (hDlg = testsupport::FindOwnVisibleWindow("#32770", "导出文件")) != NULL; },
                              "the export dialog"))
        return 0;
    ::SendMessageA(::GetDlgItem(hDlg, IDC_OUTPUT_NAME), WM_SETTEXT, 0, (LPARAM)pPath->c_str());
    ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK));
    return 1;
}

BOOL YesToTheView(LPCSTR, LPCSTR)
{
    return TRUE;
}

BOOL RecordOfPageView(CWnd* pView, StockInfoRecord* pOut)
{
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    if (pPage == NULL)
        return FALSE;
    *pOut = pPage->m_record;
    return TRUE;
}

} // namespace

// The page view's export, which 导出文件 (30040) of the page frame runs,
// reaches the star field's export: the stars as text in the file named in
// the export dialog. The frame's rule keeps 30040 grey over the star field
// (its record's page code, 0x72, is none of the exported pages').
TEST_F(StarField, TheViewsExportWritesTheStarsAnd30040StaysGreyOverThem)
{
    CCutStarField* pPage = OpenWith(10057, 10049, {QuoteOf(0, 10100), QuoteOf(1, 9900)});
    ASSERT_NE(nullptr, pPage);
    InstallPageCommandHooks();
    const WizardViewHooks saved = g_wizardViewHooks;
    g_wizardViewHooks.pfnGetStockRecord = &RecordOfPageView;
    g_pfnViewQuestion = &YesToTheView;
    // A main window of a test before, destroyed, left WM_QUIT for the
    // thread: it would end the dialog's modal loop at once.
    MSG msg;
    while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
    {
    }
    std::string strPath = std::string(GridTestProfilePath()) + ".command.txt";
    ::DeleteFileA(strPath.c_str());
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 30040, "导出文件(&E)...");
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 0;
    state.m_nIndexMax = 1;
    state.m_nID = 30040;
    state.DoUpdate(m_pFrame, TRUE);
    EXPECT_EQ(0x72, (int)m_pView->m_record.lValue);
    EXPECT_NE(0u, menu.GetMenuState(30040, MF_BYCOMMAND) & MF_GRAYED);
    HANDLE hThread = ::CreateThread(NULL, 0, TypeExportPath, &strPath, 0, NULL);
    // What the frame's 30040 runs for the active view.
    ASSERT_NE(nullptr, g_pageCommandHooks.pfnExportView);
    EXPECT_EQ(1, g_pageCommandHooks.pfnExportView(m_pView));
    EXPECT_TRUE(testsupport::WaitForEnd(hThread, "the dialog filler"));
    DWORD dwSeen = 0;
    ::GetExitCodeThread(hThread, &dwSeen);
    ::CloseHandle(hThread);
    g_pfnViewQuestion = s_pfnProgramViewQuestion;
    g_wizardViewHooks = saved;
    EXPECT_EQ(1u, dwSeen) << "the export dialog came";
    CFile file;
    ASSERT_TRUE(file.Open(strPath.c_str(), CFile::modeRead));
    std::string strText((size_t)file.GetLength(), '\0');
    file.Read(&strText[0], (UINT)strText.size());
    file.Close();
    EXPECT_EQ(0u, strText.find("标    题:星空图数据文本导出文件\r\n"));
    EXPECT_NE(std::string::npos, strText.find("600001\t股600001\t-1.00\t9.90\r\n600000\t股600000\t1.00\t10.10\r\n"));
    ::DeleteFileA(strPath.c_str());
}

namespace {

// The entries of the menu the themed popup shows for a menu handed to it
// (a menu whose first item is a submenu shows that submenu), a submenu's
// entries after a tab.
std::vector<std::string> s_shownMenu;
int s_nMenusShown = 0;

void ReadMenu(HMENU hMenu, const std::string& strIndent, std::vector<std::string>& entries)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++)
    {
        char szText[128] = "";
        ::GetMenuStringA(hMenu, (UINT)i, szText, sizeof(szText), MF_BYPOSITION);
        entries.push_back(strIndent + szText);
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            ReadMenu(hSub, strIndent + "\t", entries);
    }
}

UINT NoteShownMenu(CWnd*, HMENU hMenu, int, int, DWORD)
{
    s_nMenusShown++;
    s_shownMenu.clear();
    HMENU hShown = ::GetSubMenu(hMenu, 0) != NULL ? ::GetSubMenu(hMenu, 0) : hMenu;
    ReadMenu(hShown, "", s_shownMenu);
    return 0;
}

} // namespace

// A real right click over the stars gives the star field's menu: the two
// preset fields and the X and Y menus with the profile's column names; a
// right click left of the drawing area gives none.
TEST_F(StarField, ARealRightClickOverTheStarsGivesTheStarMenu)
{
    CCutStarField* pPage = OpenWith(11157, 10057, {QuoteOf(0, 10100), QuoteOf(1, 9900)});
    ASSERT_NE(nullptr, pPage);
    const CRect area = pPage->GetFigure()->GetArea();
    const ThemedMenuHook pfnSaved = SetThemedMenuHook(&NoteShownMenu);
    struct Case
    {
        POINT point;      // logical, in the page
        bool bMenu;
    };
    const Case cases[] = {
        {POINT{area.left + area.Width() / 2, area.top + area.Height() / 2}, true},
        {POINT{area.left - 30, area.top + area.Height() / 2}, false},
    };
    for (const Case& c : cases)
    {
        s_nMenusShown = 0;
        s_shownMenu.clear();
        const POINT aim = ToDevice(c.point);
        HWND hView = m_pView->m_hWnd;
        ASSERT_TRUE(testsupport::ClickWhenReady(hView, [&](POINT& pt) {
            pt = aim;
            ::ClientToScreen(hView, &pt);
            return true;
        }, "the star field", false, true));
        ASSERT_TRUE(PumpUntil(testsupport::InputTaken, "the click taken"));
        if (!c.bMenu)
        {
            EXPECT_EQ(0, s_nMenusShown) << "no menu left of the drawing area";
            continue;
        }
        ASSERT_TRUE(PumpUntil([] { return s_nMenusShown > 0; }, "the star menu"));
        const std::vector<std::string> top = [] {
            std::vector<std::string> v;
            for (const std::string& entry : s_shownMenu)
                if (entry[0] != '\t')
                    v.push_back(entry);
            return v;
        }();
        EXPECT_EQ((std::vector<std::string>{"选择星空", "选择X轴", "选择Y轴"}), top);
        auto has = [](const std::string& entry) {
            return std::find(s_shownMenu.begin(), s_shownMenu.end(), entry) != s_shownMenu.end();
        };
        EXPECT_TRUE(has("\t价盘星空图"));
        EXPECT_TRUE(has("\t涨盘星空图"));
        EXPECT_TRUE(has("\t" + std::string((LPCSTR)CCutStarField::ColumnName(11151)))) << "an X column";
        EXPECT_TRUE(has("\t" + std::string((LPCSTR)CCutStarField::ColumnName(10055)))) << "a Y column";
        EXPECT_FALSE(has("\tX可选"));
    }
    SetThemedMenuHook(pfnSaved);
}

// Twelve X columns in the profile fill two menu columns: the eleventh entry
// starts the second column without a bar between them, the others start
// none.
TEST_F(StarField, TheEleventhXEntryStartsANewMenuColumnWithoutABar)
{
    SetCurrentColumns(11157, 10049);
    CCutStarField* pPage = Open();
    ASSERT_NE(nullptr, pPage);
    const int anColumns[12] = {11151, 11172, 11174, 11173, 11181, 11182, 11190, 11192, 11199, 11157, 10055, 10056};
    for (int i = 0; i < 12; i++)
    {
        char szKey[16];
        wsprintfA(szKey, "%d", STAR_COMMAND_X_FIRST + i);
        AfxGetApp()->WriteProfileInt("星空图X", szKey, anColumns[i]);
        ASSERT_FALSE(CCutStarField::ColumnName(anColumns[i]).IsEmpty()) << anColumns[i];
    }
    CMenu menu, axis;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(axis.CreatePopupMenu());
    axis.AppendMenu(MF_STRING, STAR_COMMAND_X_FIRST, "X可选");
    menu.AppendMenu(MF_POPUP, (UINT_PTR)axis.Detach(), "选择X轴");
    pPage->CheckMenuItems(&menu);
    CMenu* pAxis = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, pAxis);
    ASSERT_EQ(12, (int)pAxis->GetMenuItemCount());
    for (int i = 0; i < 12; i++)
    {
        const UINT nState = pAxis->GetMenuState((UINT)i, MF_BYPOSITION);
        EXPECT_EQ(i == 10 ? (UINT)MF_MENUBREAK : 0u, nState & (MF_MENUBREAK | MF_MENUBARBREAK)) << "entry " << i;
    }
}
