/*
 * Keeps the trades and figures a test produced for one security and moves them in and out of an
 * archive. The trades are heap objects behind untyped pointers: AddTrade makes them and
 * ClearTrades frees them, and copying, loading and destruction go through these two. Serialize
 * also carries four test-wide values, so after several results are loaded the last one read has
 * set them.
 */
#include "calc/tradetest/TestResult.h"
#include "calc/tradetest/TestWideValues.h"
#include "fw/Archive.h"
#include "fw/File.h"
#include "fw/ArchiveException.h"
#include <algorithm>
#include <new>
#include <string.h>

// Bounds a count before anything is allocated for it. The limit is the length of the whole file,
// not what is left to read, and the product is formed in 64 bits: with 112-byte records a file of
// 1,000 bytes admits 8 (896) and refuses 9 (1,008). An archive without a file counts as 0 bytes,
// so no record passes there.
void CheckArchivedCount(CArchive& ar, long nCount, UINT nMinBytes)
{
    CFile* pFile = ar.GetFile();
    const ULONGLONG nBytes = pFile != NULL ? pFile->GetLength() : 0;
    if (nCount < 0 || (ULONGLONG)nCount * nMinBytes > nBytes)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

TestResult::TestResult()
    : m_lValue1(0), m_dEquity(0), m_dFirstPrice(0), m_dLastPrice(0), m_lDays(0), m_lCount(0), m_dValue2(0),
      m_lValue3(0), m_dExtreme1(0), m_dExtreme2(0)
{
    memset(&m_key, 0, sizeof(m_key));
    memset(m_alCounts, 0, sizeof(m_alCounts));
}

TestResult::~TestResult()
{
    ClearTrades();
}

void TestResult::ClearTrades()
{
    for (INT_PTR i = 0; i < m_trades.GetSize(); i++)
        delete static_cast<TestTrade*>(m_trades[i]);
    m_trades.RemoveAll();
}

// The array holds pointers, so a returned trade keeps its address while others are added; it lives
// until ClearTrades, which CopyFrom and loading also call.
TestTrade* TestResult::AddTrade(const TestTrade* pTrade)
{
    TestTrade* pNew = new (std::nothrow) TestTrade;
    if (pNew == NULL)
        return NULL;
    if (pTrade != NULL)
        *pNew = *pTrade;
    else
        memset(pNew, 0, sizeof(*pNew));
    m_trades.Add(pNew);
    return pNew;
}

TestTrade* TestResult::TradeAt(int n) const
{
    return n >= 0 && n < m_trades.GetSize() ? static_cast<TestTrade*>(m_trades[n]) : NULL;
}

TestTrade* TestResult::LastTrade() const
{
    // Without trades this asks for index -1, which TradeAt answers with null.
    return TradeAt((int)m_trades.GetSize() - 1);
}

double TestResult::LastTradePrice() const
{
    const TestTrade* pLast = LastTrade();
    return pLast != NULL ? pLast->dPrice : -1.0;
}

long TestResult::OpenBarsHeld() const
{
    const TestTrade* pLast = LastTrade();
    return pLast != NULL && pLast->IsEntry() ? pLast->lBarsHeld : -1;
}

void TestResult::CopyFrom(const TestResult& other)
{
    // Copying onto itself would free the trades before they are read.
    if (&other == this)
        return;
    ClearTrades();
    m_key = other.m_key;
    m_strText = other.m_strText;
    m_lValue1 = other.m_lValue1;
    m_dEquity = other.m_dEquity;
    m_dFirstPrice = other.m_dFirstPrice;
    m_dLastPrice = other.m_dLastPrice;
    m_lDays = other.m_lDays;
    m_lCount = other.m_lCount;
    memcpy(m_alCounts, other.m_alCounts, sizeof(m_alCounts));
    m_dValue2 = other.m_dValue2;
    m_lValue3 = other.m_lValue3;
    m_dExtreme1 = other.m_dExtreme1;
    m_dExtreme2 = other.m_dExtreme2;
    for (int i = 0; i < other.GetTradeCount(); i++)
        AddTrade(other.TradeAt(i));
}

void TestResult::Serialize(CArchive& ar)
{
    TestWideValues& wide = GetTestWideValues();
    if (ar.IsStoring())
    {
        ar << (LONG)wide.lValueA << wide.dCapital << (LONG)wide.lCountCloses << wide.dValueB;
        ar << CString(m_key.szCode, sizeof(m_key.szCode)) << m_key.wMarketType << m_strText << (LONG)m_lValue1;
        ar << m_dEquity << m_dFirstPrice << m_dLastPrice << (LONG)m_lDays << (LONG)m_lCount;
        for (long lCount : m_alCounts)
            ar << (LONG)lCount;
        ar << m_dValue2 << (LONG)m_lValue3 << m_dExtreme1 << m_dExtreme2 << (LONG)m_trades.GetSize();
        for (INT_PTR i = 0; i < m_trades.GetSize(); i++)
            static_cast<TestTrade*>(m_trades[i])->Serialize(ar);
        return;
    }
    ClearTrades();
    LONG lA = 0, lFlag = 0;
    ar >> lA >> wide.dCapital >> lFlag >> wide.dValueB;
    wide.lValueA = lA;
    wide.lCountCloses = lFlag;
    CString strCode;
    ar >> strCode;
    // Zeroed first so that a shorter code leaves a zero tail, which matters because
    // TestResultSet::FindByCode compares the whole array; a longer code is cut to the array's
    // size.
    memset(m_key.szCode, 0, sizeof(m_key.szCode));
    memcpy(m_key.szCode, (LPCSTR)strCode, std::min<size_t>(strCode.GetLength(), sizeof(m_key.szCode)));
    ar >> m_key.wMarketType >> m_strText;
    LONG l = 0;
    ar >> l;
    m_lValue1 = l;
    ar >> m_dEquity >> m_dFirstPrice >> m_dLastPrice;
    ar >> l;
    m_lDays = l;
    ar >> l;
    m_lCount = l;
    for (long& lCount : m_alCounts)
    {
        ar >> l;
        lCount = l;
    }
    ar >> m_dValue2 >> l;
    m_lValue3 = l;
    // From here l is the trade count, the last value written before the trades.
    ar >> m_dExtreme1 >> m_dExtreme2 >> l;
    CheckArchivedCount(ar, l, sizeof(TestTrade));
    for (long i = 0; i < l; i++)
    {
        // Read into a local and copied afterwards, so a read that throws midway leaves only
        // complete trades in the list.
        TestTrade trade;
        trade.Serialize(ar);
        if (AddTrade(&trade) == NULL)
            AfxThrowMemoryException();
    }
}

void TestResult::AddToList(CListCtrl* pList) const
{
    for (INT_PTR i = 0; i < m_trades.GetSize(); i++)
        static_cast<const TestTrade*>(m_trades[i])->AddToList(pList, m_strText);
}
