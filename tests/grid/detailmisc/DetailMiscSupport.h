// What the tests share of the price distribution, the daily-bar
// detail and the index minute detail: the detail window in a page frame,
// the requests it hands to the submitter, answers made of bytes, and the
// texts and pixels of the table.
#pragma once
#include "tests/grid/TableWndTestSupport.h"
#include "grid/detail/GridTableDetailBase.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "chart/requests/AnswerFilters.h"
#include "market/PimMain.h"
#include "support/PngWriter.h"
#include <string>
#include <vector>

namespace detailmisc {

using namespace tablewndtest;

struct SeenRequest
{
    BYTE cIndex;
    std::string bytes;
    int nStocks;
};

inline std::vector<SeenRequest>& Requests()
{
    static std::vector<SeenRequest> s_requests;
    return s_requests;
}

// The submitter's stand-in: keeps a copy of every packet of a cycle and
// notes it as its requester's last, as the submitter does.
inline void SpySubmit(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks, int)
{
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
    {
        const BYTE* pPacket = static_cast<const BYTE*>(pPackets->GetAt(i));
        NoteRequestOfRequester(pPacket, (int)pLengths->GetAt(i));
        Requests().push_back({cIndex, std::string((const char*)pPacket, pLengths->GetAt(i)),
                              (int)pStocks->GetSize()});
    }
}

template <class T> void Put(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

template <class T> void PutAt(std::string& s, size_t nAt, const T& v)
{
    if (s.size() < nAt + sizeof(T))
        s.resize(nAt + sizeof(T));
    memcpy(&s[nAt], &v, sizeof(v));
}

template <class T> T ReadAt(const std::string& s, size_t nAt)
{
    T v;
    memset(&v, 0, sizeof(v));
    if (s.size() >= nAt + sizeof(T))
        memcpy(&v, &s[nAt], sizeof(T));
    return v;
}

inline std::string KeyBytes(WORD wType, const char* pszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return std::string((const char*)&key, sizeof(key));
}

inline CommEventRecord EventOf(const std::string& bytes)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lValue = COMM_DATA_COMPLETE;
    event.pPacket = (BYTE*)bytes.data();
    event.lTotal = (long)bytes.size();
    event.lReceived = (long)bytes.size();
    return event;
}

// The 20-byte head of an answer to a request: its type, index, requester
// and key echoed, then the count.
inline std::string AnswerHead(const std::string& request, WORD wType)
{
    std::string s = request.substr(0, 16);
    PutAt(s, 0, wType);
    s.resize(16);
    return s;
}

// The text a cell shows (the colour character dropped).
inline std::string Shown(CKqGridTable* pGrid, int nRow, WORD wId)
{
    const int nCol = pGrid->GetColumnIndex(wId);
    if (nCol < 0 || nRow >= pGrid->GetRowCount())
        return "";
    CString strText = pGrid->GetItemText(nRow, nCol);
    if (!strText.IsEmpty() && (strText[0] == '+' || strText[0] == '-' || strText[0] == ' '))
        strText = strText.Mid(1);
    strText.Trim();
    return (LPCSTR)strText;
}

inline std::string Raw(CKqGridTable* pGrid, int nRow, WORD wId)
{
    const int nCol = pGrid->GetColumnIndex(wId);
    return nCol >= 0 && nRow < pGrid->GetRowCount() ? (LPCSTR)pGrid->GetItemText(nRow, nCol) : "";
}

// A detail window in the page frame with the table of a report kind.
class DetailFixture : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        AddMarket(0x1100, {{0, {"990000"}}, {1, {"600001"}}});
        AddMarket(0x2100, {{1, {"00001"}}});
        AddMarket(0x8100, {{1, {"EURUSD"}}});
        Requests().clear();
        m_pfnOldSubmit = g_pfnSubmitRequests;
        m_pfnOldFilter = g_pfnGridAnswerFilter;
        g_pfnSubmitRequests = &SpySubmit;
        g_pfnGridAnswerFilter = &IsAnswerOfLastRequest;
    }
    void TearDown() override
    {
        if (m_pTable != NULL && m_pTable->m_hWnd != NULL)
            m_pTable->DestroyWindow();
        delete m_pTable;
        m_pTable = NULL;
        g_pfnSubmitRequests = m_pfnOldSubmit;
        g_pfnGridAnswerFilter = m_pfnOldFilter;
        PageFixture::TearDown();
    }
    // Opens the table of a kind for a security, as the detail page will.
    template <class T> T* Open(long lKind, WORD wType, const char* pszCode, DWORD dwFlags = 0,
                               const RECT& rect = CRect(0, 0, 800, 500))
    {
        m_pTable = new CTableBaseWndDetail;
        StockInfoRecord record = Report(lKind, dwFlags, wType);
        SetStockCode(record.key, pszCode);
        EXPECT_TRUE(m_pTable->CreateTable(&record, rect, m_pView));
        m_pTable->OpenReport(&record, 0, 1);
        CKqGridTable* pGrid = m_pTable->GetGridTable();
        EXPECT_NE(nullptr, pGrid);
        return pGrid != NULL ? dynamic_cast<T*>(pGrid) : NULL;
    }
    // The requests of a type seen so far.
    std::vector<SeenRequest> RequestsOf(WORD wType)
    {
        std::vector<SeenRequest> out;
        for (const SeenRequest& r : Requests())
            if (ReadAt<WORD>(r.bytes, 0) == wType)
                out.push_back(r);
        return out;
    }
    // The grid's pixels (0x00RRGGBB, top row first) as it paints its client
    // area into a memory DC; with TORQU_DETAIL_PNG set in the environment
    // the picture is also written there (a folder), named after the test.
    std::vector<DWORD> Picture(CKqGridCtrl* pGrid, int& nWidth, int& nHeight)
    {
        CRect rc;
        pGrid->GetClientRect(&rc);
        nWidth = rc.Width();
        nHeight = rc.Height();
        std::vector<DWORD> pixels;
        if (nWidth <= 0 || nHeight <= 0)
            return pixels;
        BITMAPINFO info;
        memset(&info, 0, sizeof(info));
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = nWidth;
        info.bmiHeader.biHeight = -nHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* pBits = NULL;
        HDC hScreen = ::GetDC(NULL);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
        ::ReleaseDC(NULL, hScreen);
        if (hBitmap == NULL || pBits == NULL)
        {
            ::DeleteDC(hMem);
            return pixels;
        }
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        pGrid->OnDraw(CDC::FromHandle(hMem));
        ::GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(pBits);
        pixels.assign(p, p + (size_t)nWidth * nHeight);
        for (DWORD& dw : pixels)
            dw &= 0xFFFFFF;
        const char* pszFolder = getenv("TORQU_DETAIL_PNG");
        if (pszFolder != NULL && *pszFolder)
        {
            const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string strPath = std::string(pszFolder) + "\\" + (pTest != NULL ? pTest->name() : "grid") + ".png";
            testsupport::WritePng(strPath, pBits, nWidth, nHeight, nWidth * 4);
        }
        ::SelectObject(hMem, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hMem);
        return pixels;
    }

    SubmitRequestsFn m_pfnOldSubmit = NULL;
    GridAnswerFilterFn m_pfnOldFilter = NULL;
};

} // namespace detailmisc
