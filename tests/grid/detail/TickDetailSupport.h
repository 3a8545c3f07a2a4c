// Shared parts of the tick table tests: the securities of four market
// classes, the table opened by the detail window as the page opens it, and
// the answers and pushes the quote servers send, built byte by byte.
#pragma once
#include "tests/grid/TableWndTestSupport.h"
#include "grid/detail/GridTrendDetail.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "chart/requests/AnswerFilters.h"
#include "datastore/KqDisk.h"
#include "market/PimMain.h"
#include "grid/GridColors.h"
#include "tests/support/PngWriter.h"
#include <string>
#include <vector>

namespace tickdetailtest {

using namespace tablewndtest;

// The packets of the last request cycle handed to the submitter.
struct SubmittedCycle
{
    static std::vector<std::string>& Packets()
    {
        static std::vector<std::string> s_packets;
        return s_packets;
    }
    static void Capture(BYTE, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray*, int)
    {
        Packets().clear();
        for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
            Packets().push_back(std::string((const char*)pPackets->GetAt(i), (size_t)pLengths->GetAt(i)));
    }
};

inline TickRecord Tick(short nMinute, signed char cSeconds, long lPrice, DWORD dwVolume, long lBid = 0, long lAsk = 0,
                       long lExtra = 0, BYTE cSide = 0)
{
    TickRecord tick;
    memset(&tick, 0, sizeof(tick));
    tick.nMinute = nMinute;
    tick.cSeconds = cSeconds;
    tick.lPrice = lPrice;
    tick.dwVolume = dwVolume;
    tick.lBid = lBid;
    tick.lAsk = lAsk;
    tick.lExtra = lExtra;
    tick.cSide = cSide;
    return tick;
}

template <class T> void Put(std::string& s, size_t nOffset, const T& value)
{
    if (s.size() < nOffset + sizeof(T))
        s.resize(nOffset + sizeof(T), '\0');
    memcpy(&s[nOffset], &value, sizeof(T));
}

class TickTable : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        AddMarket(0x1100, {{1, {"600001"}}});
        AddMarket(0x4100, {{1, {"IF0001"}}});
        AddMarket(0x8100, {{1, {"USDJPY"}}});
        AddMarket(0x2100, {{1, {"00005"}}});
        m_pfnFilter = g_pfnGridAnswerFilter;
        g_pfnGridAnswerFilter = &IsAnswerOfLastRequest;
        m_pfnSubmit = g_pfnSubmitRequests;
        g_pfnSubmitRequests = &SubmittedCycle::Capture;
        SubmittedCycle::Packets().clear();
    }
    void TearDown() override
    {
        PageFixture::TearDown();
        g_pfnGridAnswerFilter = m_pfnFilter;
        g_pfnSubmitRequests = m_pfnSubmit;
    }
    // The tick table of a security, opened by the detail window (kind 97).
    CGridTrendDetail* Open(WORD wType, LPCSTR lpszCode, const RECT& rect = CRect(0, 0, 800, 500))
    {
        StockInfoRecord record = Report(97, 0, wType);
        SetStockCode(record.key, lpszCode);
        m_pTable = new CTableBaseWndDetail;
        if (!m_pTable->CreateTable(&record, rect, m_pView) || !m_pTable->OpenReport(&record, 0, 1))
            return NULL;
        m_pGrid = dynamic_cast<CGridTrendDetail*>(m_pTable->GetGridTable());
        return m_pGrid;
    }
    // An answer's head as the server echoes the table's request.
    std::string Head(WORD wType, long lCount, BYTE cIndex = 0)
    {
        std::string s(20, '\0');
        Put(s, 0, wType);
        s[2] = (char)(cIndex != 0 ? cIndex : AdvanceRequestIndex(0));
        Put(s, 4, (DWORD)AddressToField32(m_pGrid));
        Put(s, 8, m_pGrid->GetCurStock()->m_key);
        Put(s, 16, lCount);
        return s;
    }
    std::string TickAnswer(const std::vector<TickRecord>& ticks)
    {
        std::string s = Head(DETAIL_ANS_TICKS, (long)ticks.size());
        s.append((const char*)ticks.data(), ticks.size() * sizeof(TickRecord));
        return s;
    }
    // A real-time push of the table's security.
    std::string RealTimePush(short nMinute, short nStamp, long lPrice, DWORD dwVolume, long lBid, long lAsk,
                             long lOpenInterest = 0)
    {
        const StockKey key = m_pGrid->GetCurStock()->m_key;
        const bool bFutures = MarketClassOf(key.wMarketType) == MARKET_CLASS_FUTURES ||
                              MarketClassOf(key.wMarketType) == MARKET_CLASS_OVERSEAS;
        std::string record(32 + GetRealTimeBodySize(key.wMarketType), '\0');
        Put(record, 0, key);
        Put(record, 8, nMinute);
        Put(record, 10, nStamp);
        Put(record, 44, lPrice);
        Put(record, 48, dwVolume);
        if (record.size() >= 68)
        {
            Put(record, 52, lOpenInterest);
            Put(record, 56, lBid);
            Put(record, bFutures ? 64 : 96, lAsk);
        }
        std::string s(20, '\0');
        Put(s, 0, (WORD)0x0A01);
        Put(s, 16, (long)1);
        return s + record;
    }
    // A Hong Kong tick push: the table's block after one of another key.
    std::string HKPush(const std::vector<TickRecord>& ticks)
    {
        std::string s(20, '\0');
        Put(s, 0, (WORD)DETAIL_PUSH_HK_TICKS);
        Put(s, 16, (long)2);
        StockKey other = m_pGrid->GetCurStock()->m_key;
        other.szCode[0] = '9';
        s.append((const char*)&other, 8);
        s.append(4, '\0');
        s.append((const char*)&m_pGrid->GetCurStock()->m_key, 8);
        const long n = (long)ticks.size();
        s.append((const char*)&n, 4);
        s.append((const char*)ticks.data(), ticks.size() * sizeof(TickRecord));
        return s;
    }
    // Hands a packet to the table the way the page frame does.
    void Deliver(const std::string& packet)
    {
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lValue = COMM_DATA_COMPLETE;
        event.pPacket = (BYTE*)packet.data();
        event.lTotal = (long)packet.size();
        event.lReceived = (long)packet.size();
        m_pGrid->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
    }
    // The grid row that shows the tick of a list index, -1 when its page is
    // not the one shown.
    int RowOfTick(int nIndex)
    {
        GridPageRange* pPage = m_pGrid->GetCurPageRange();
        const int nPosition = nIndex + m_pGrid->GetFixedRowCount();
        if (pPage == NULL || nPosition < pPage->first || nPosition > pPage->last)
            return -1;
        return nPosition - pPage->first + m_pGrid->GetFixedRowCount();
    }
    std::string Cell(int nIndex, WORD wId)
    {
        const int nRow = RowOfTick(nIndex);
        const int nCol = m_pGrid->GetColumnIndex(wId);
        if (nRow < 0 || nCol < 0)
            return "<none>";
        return (LPCSTR)m_pGrid->GetItemText(nRow, nCol);
    }

    CGridTrendDetail* m_pGrid = NULL;
    GridAnswerFilterFn m_pfnFilter = NULL;
    SubmitRequestsFn m_pfnSubmit = NULL;
};

// A window painted by its own drawing into a memory bitmap (nothing on the
// shared screen can cover it).
class PaintedGrid
{
public:
    explicit PaintedGrid(CKqGridCtrl* pGrid)
    {
        RECT rc;
        pGrid->GetClientRect(&rc);
        m_cx = rc.right;
        m_cy = rc.bottom;
        HDC hScreen = ::GetDC(NULL);
        m_dc.Attach(::CreateCompatibleDC(hScreen));
        m_hBitmap = ::CreateCompatibleBitmap(hScreen, m_cx, m_cy);
        ::ReleaseDC(NULL, hScreen);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        pGrid->OnDraw(&m_dc);
    }
    ~PaintedGrid()
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_dc.Detach());
    }
    int Count(const RECT& rc, COLORREF crColor) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                n += ::GetPixel(m_dc.m_hDC, x, y) == crColor;
        return n;
    }
    bool Save(const std::string& strPath) const
    {
        const RECT rc = {0, 0, m_cx, m_cy};
        return testsupport::SaveDCAreaAsPng(m_dc.m_hDC, rc, strPath);
    }

private:
    CDC m_dc;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    int m_cx;
    int m_cy;
};

} // namespace tickdetailtest
