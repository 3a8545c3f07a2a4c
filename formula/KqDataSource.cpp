/*
 * Holds the data of one security for the formulas: value arrays converted from K-line records, the
 * finance record, ex-rights events, finance statements and user blocks. LoadData fills the arrays
 * and GetDataArray hands them out. Most other data is requested from the formula data window
 * through SendCompileData, with the key in m_pRequest naming the security. An index source first
 * gets a reference source, then LoadIndexData lines its bars up with the reference's dates.
 * Statement series share one buffer, m_statement, between securities and blocks, and its header
 * tells which of the two it holds.
 */
#include "formula/KqDataSource.h"
#include "formula/FormulaOperand.h"
#include "formula/MemoryHooks.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include <limits.h>
#include <map>
#include <math.h>
#include <stdlib.h>
#include <vector>

// Creation by class name uses the default constructor, which leaves m_pRequest null until
// SetStockRecord supplies a request.
IMPLEMENT_DYNCREATE(CKqDataSource, CObject)

namespace {

const long NO_VALUE_FIELD = LONG_MAX;   // a stored field without a value
// Both hooks are shared by all data sources. While they are null, GetQuoteField gives no value and
// SetQuoteInfo finds no entries.
CKqDataSource::QuoteFieldReader s_pfnQuoteReader = NULL;
CKqDataSource::QuoteInfoLookup s_pfnQuoteInfoLookup = NULL;

// A stored field as a value: no value for the marker, else the field over
// the unit.
inline double FieldOverUnit(long nField, double dUnit)
{
    // With a unit of 100 a stored 1234 becomes 12.34. The marker has to be caught before the
    // division, or it would pass for a very large figure.
    return nField == NO_VALUE_FIELD ? FORMULA_NO_VALUE : (double)nField / dUnit;
}

// The index of the bar with the date in the ascending block, or -1.
long FindBarByDate(const KLineRecord* pBars, long nCount, DWORD dwDate)
{
    long nLow = 0, nHigh = nCount - 1;
    while (nLow <= nHigh)
    {
        // The midpoint is formed from the difference, so that the sum of two large indices cannot
        // overflow. An empty block starts with nHigh = -1 and goes straight to the -1 result.
        long nMiddle = nLow + (nHigh - nLow) / 2;
        if (pBars[nMiddle].dwTime == dwDate)
            return nMiddle;
        if (pBars[nMiddle].dwTime < dwDate)
            nLow = nMiddle + 1;
        else
            nHigh = nMiddle - 1;
    }
    return -1;
}

// A whole number toward zero, kept inside the 32-bit range.
inline long TruncToLong(double d)
{
    // The negated comparisons also catch a NaN, which fails every comparison and so ends as
    // LONG_MIN instead of reaching the cast.
    if (!(d > (double)LONG_MIN))
        return LONG_MIN;
    if (!(d < (double)LONG_MAX))
        return LONG_MAX;
    return (long)d;
}

} // namespace

// ---------------------------------------------------------------------------
// Events and arrays

void ExRightsEvent::AdjustPrice(double* pValue) const
{
    if (pValue == NULL)
        return;
    // A divisor of 0 marks an event that only shifts the price. Otherwise the offset is added
    // before the division: 10 with offset -0.5 and divisor 2 gives 4.75.
    if (fDivisor == 0.0f)
        *pValue += fOffset;
    else
        *pValue = (*pValue + fOffset) / fDivisor;
}

void ExRightsEvent::AdjustPair(int* pA, const int* pB) const
{
    if (pA == NULL || pB == NULL)
        return;
    double dB = *pB;
    if (fDivisor == 0.0f)
        *pA = (int)TruncToLong(dB * fOffset + *pA);
    else
        *pA = (int)TruncToLong(dB * ((dB * fOffset + *pA) / fDivisor));
}

// The count goes to 0 together with the cells, which is what makes GetDataArray answer null for a
// freed array.
void DataArray::Free()
{
    MemFreeHook(cells, MEMHOOK_CELLS);
    cells = NULL;
    count = 0;
}

// Makes room for n cells. The buffer is reused when the source's bar count has not changed and
// replaced otherwise, so a pointer taken from GetDataArray must not be used after a load. With
// bKeep the old values move to the new buffer first.
void DataArray::Resize(int n, int nPrevious, bool bKeep)
{
    if (n <= 0)
    {
        Free();
        return;
    }
    if (n == nPrevious && cells != NULL)
    {
        // The loader writes the first n cells: a pass over them first would
        // double the memory traffic of every security of a screen.
        for (long i = n; i < count; i++)
            cells[i].value = FORMULA_NO_VALUE;
        return;
    }
    FormulaCell* pNew = (FormulaCell*)MemAllocHook(n, MEMHOOK_CELLS);
    // The old cells are copied before Free releases them. An array that shrinks is not copied,
    // because LoadData then writes its cells again from bar 0.
    if (bKeep && cells != NULL && pNew != NULL && count < n)
    {
        // Data-array cells carry no side data: the values are all there is.
        for (long i = 0; i < count; i++)
            pNew[i].value = cells[i].value;
    }
    Free();
    cells = pNew;
    // After a failed allocation the array is empty, with count 0, and not half filled.
    count = pNew != NULL ? n : 0;
}

// ---------------------------------------------------------------------------
// Construction

CKqDataSource::CKqDataSource() : m_pRequest(NULL)
{
    Init(DATA_SOURCE_DEFAULT_FLAGS);
}

// The request is copied, so the caller's record may go away. This source owns the copy and the
// destructor deletes it.
CKqDataSource::CKqDataSource(const DataRequestRecord* pRequest, DWORD dwFlags) : m_pRequest(NULL)
{
    Init(dwFlags);
    m_pRequest = new DataRequestRecord;
    if (pRequest != NULL)
        *m_pRequest = *pRequest;
    else
        memset(m_pRequest, 0, sizeof(*m_pRequest));
}

// Sets the plain members for both constructors and leaves m_pRequest to them. The units start at
// 1.0, so dividing by one is valid before a load has supplied it. LoadData has no parameter for
// the fourth unit, which it takes as set here.
void CKqDataSource::Init(DWORD dwFlags)
{
    m_dwDataFlags = dwFlags;
    m_volumeUnit.value = 1.0;
    m_amountUnit.value = 1.0;
    m_nLoadValue1 = 0;
    m_priceUnit.value = 1.0;
    m_nPriceDecimals = 0;
    m_nPeriodType = 0;
    m_fourthUnit.value = 1000.0;
    m_nBarCount = 0;
    m_pRecords = NULL;
    m_pLastSource = NULL;
    m_apSubSources[0] = m_apSubSources[1] = NULL;
    memset(&m_finance, 0, sizeof(m_finance));
    m_pDrawTarget = NULL;
    m_nDrawValue1 = m_nDrawValue2 = 0;
    SetRectEmpty(&m_drawRect);
    for (DataArray*& pArray : m_apBarArrays)
        pArray = NULL;
}

CKqDataSource::~CKqDataSource()
{
    // The formula module may still point to this source as its current one; the pointer is cleared
    // before the object goes.
    if (FormulaCurrentDataSource() == this)
        SetFormulaDataSource(NULL);
    delete m_pRequest;
    m_pRequest = NULL;
    RemoveAllArrays();
    FreeUserData();
    // Only the pointers are dropped: the events came from the data window's list and are not
    // deleted here.
    m_exRights.RemoveAll();
    FreeStatementData();
}

void CKqDataSource::Serialize(CArchive&)
{
}

void CKqDataSource::RemoveAllArrays()
{
    // Bar arrays are listed twice, in m_arrays and in m_apBarArrays. They are deleted through the
    // map alone, once each, and the second table is then cleared so that no freed pointer stays in
    // it.
    POSITION pos = m_arrays.GetStartPosition();
    while (pos != NULL)
    {
        WORD wId = 0;
        void* p = NULL;
        m_arrays.GetNextAssoc(pos, wId, p);
        delete (DataArray*)p;
    }
    m_arrays.RemoveAll();
    for (DataArray*& pArray : m_apBarArrays)
        pArray = NULL;
}

// Points the source at another security. The request is copied into the record the source owns, or
// zeroed for a null request; the arrays keep their old values until the next load.
void CKqDataSource::SetStockRecord(const DataRequestRecord* pRequest, long nPeriodType)
{
    m_nPeriodType = nPeriodType;
    if (m_pRequest == NULL)
        m_pRequest = new DataRequestRecord;
    if (pRequest != NULL)
        *m_pRequest = *pRequest;
    else
        memset(m_pRequest, 0, sizeof(*m_pRequest));
}

void CKqDataSource::SetDrawContext(int nLeft, int nTop, int nRight, int nBottom, void* pTarget, long nValue1,
                                   long nValue2)
{
    SetRect(&m_drawRect, nLeft, nTop, nRight, nBottom);
    // The target is only remembered; the destructor does not release it.
    m_pDrawTarget = pTarget;
    m_nDrawValue1 = nValue1;
    m_nDrawValue2 = nValue2;
}

// Asks the data window one question: nCode says what is wanted and lParam points to the key or
// request. SendMessage returns only when the window has answered. Without a window the answer is
// 0, which callers must read as nothing found. Pointers in the answers stay the window's and are
// not freed here.
LRESULT CKqDataSource::SendCompileData(void* lParam, WPARAM nCode)
{
    HWND hWnd = FormulaDataWindow();
    if (hWnd == NULL || !IsWindow(hWnd))
        return 0;
    return ::SendMessage(hWnd, g_nMsgCompileData, nCode, (LPARAM)lParam);
}

void CKqDataSource::FreeStatementData()
{
    m_statement.Free();
}

// ---------------------------------------------------------------------------
// Value arrays

FormulaCell CKqDataSource::DivideByUnit(int nValue, const double* pUnit)
{
    return FormulaCell((double)nValue / (pUnit != NULL ? *pUnit : 1.0));
}

// Finds or creates the array of the id and sizes it. Ids up to DATA_ID_COUNT are also entered in
// m_apBarArrays, which spares a map lookup; a new array has to go into both tables, because
// deletion walks the map.
DataArray* CKqDataSource::PrepareArray(int nId, int nCount, int nPrevious, bool bKeep)
{
    void* p = NULL;
    DataArray* pArray;
    if (nId >= 0 && nId <= DATA_ID_COUNT && m_apBarArrays[nId] != NULL)
        pArray = m_apBarArrays[nId];
    else if (m_arrays.Lookup((WORD)nId, p) && p != NULL)
        pArray = (DataArray*)p;
    else
    {
        pArray = new DataArray;
        m_arrays.SetAt((WORD)nId, pArray);
        if (nId >= 0 && nId <= DATA_ID_COUNT)
            m_apBarArrays[nId] = pArray;
    }
    pArray->Resize(nCount, nPrevious, bKeep);
    return pArray;
}

// Converts records into value arrays, all of them for nType 0 or the single id nType. A unit of 0
// or a negative load value or decimals keeps the earlier setting. Null records or a negative count
// load as an empty source. The arrays are sized first, then events and finance data are fetched if
// the flags ask for them, and the values are written last.
int CKqDataSource::LoadData(const KLineRecord* pRecords, int nCount, int nVolumeUnit, int nAmountUnit,
                            short nLoadValue1, int nPriceUnit, short nPriceDecimals, short nType, int bKeep)
{
    if (nVolumeUnit != 0)
        m_volumeUnit.value = nVolumeUnit;
    if (nAmountUnit != 0)
        m_amountUnit.value = nAmountUnit;
    if (nLoadValue1 >= 0)
        m_nLoadValue1 = nLoadValue1;
    if (nPriceUnit != 0)
        m_priceUnit.value = nPriceUnit;
    if (nPriceDecimals >= 0)
        m_nPriceDecimals = nPriceDecimals;
    if (pRecords == NULL || nCount < 0)
        nCount = 0;

    // Taken before m_nBarCount changes: Resize and the start bar below both compare the old count
    // with the new one.
    const int nPrevious = m_nBarCount;
    const bool bKeepOld = bKeep != 0;
    DataArray* apArrays[DATA_ID_COUNT + 1] = {};
    if (nType == 0)
    {
        for (int nId = 1; nId <= DATA_ID_COUNT; nId++)
            apArrays[nId] = PrepareArray(nId, nCount, nPrevious, bKeepOld);
    }
    else if (nType >= 1 && nType <= DATA_ID_COUNT)
        apArrays[nType] = PrepareArray(nType, nCount, nPrevious, bKeepOld);

    if (m_pRequest != NULL)
    {
        // The events are only fetched here. The values below come from the records as they are,
        // and AdjustForExRights works on a single bar when it is called.
        if (m_dwDataFlags & (DATA_SOURCE_ADJUST_FORWARD | DATA_SOURCE_ADJUST_BACKWARD))
            LoadExRights(&m_pRequest->key);
        if (m_dwDataFlags & DATA_SOURCE_FETCH_FINANCE)
            FetchFinanceRecord(&m_pRequest->key);
    }

    // When old values are kept and bars were added, only the new ones are converted: from 240 to
    // 241 bars the loop starts at 240. With no growth every bar is written again.
    const int nStart = (!bKeepOld || nPrevious >= nCount) ? 0 : nPrevious;
    m_nBarCount = nCount;
    // The records are borrowed, not copied. They must stay alive while this source can serve as a
    // reference, because LoadIndexData reads their dates.
    m_pRecords = pRecords;

    const double dPriceUnit = m_priceUnit.value;
    const double dAmountUnit = m_amountUnit.value;
    const double dFourthUnit = m_fourthUnit.value;
    // The type-0 load keeps volumes whole: the unsigned volume over the
    // unit taken as a whole number.
    long nWholeVolumeUnit = (long)m_volumeUnit.value;
    // A unit below 1 would be cut to 0 and make the integer division below fail.
    if (nWholeVolumeUnit <= 0)
        nWholeVolumeUnit = 1;

    for (int nId = 1; nId <= DATA_ID_COUNT; nId++)
    {
        DataArray* pArray = apArrays[nId];
        // Skips ids that this load did not ask for and arrays whose allocation failed.
        if (pArray == NULL || pArray->cells == NULL)
            continue;
        FormulaCell* pCells = pArray->cells;
        // The array's own count bounds the loop too, so that it cannot write past the cells.
        const int nEnd = pArray->count < nCount ? pArray->count : nCount;
        for (int i = nStart; i < nEnd; i++)
        {
            const KLineRecord& bar = pRecords[i];
            double d;
            switch (nId)
            {
            case DATA_ID_OPEN:
                d = FieldOverUnit(bar.lOpen, dPriceUnit);
                break;
            case DATA_ID_HIGH:
                d = FieldOverUnit(bar.lHigh, dPriceUnit);
                break;
            case DATA_ID_LOW:
                d = FieldOverUnit(bar.lLow, dPriceUnit);
                break;
            case DATA_ID_CLOSE:
                d = FieldOverUnit(bar.lClose, dPriceUnit);
                break;
            case DATA_ID_VOLUME:
                // With a unit of 100 a volume of 12345 gives 123 in the full load and 123.45 when
                // only the volume array is loaded. The marker is compared before dividing, while
                // it is still recognisable.
                if (bar.dwVolume == (DWORD)NO_VALUE_FIELD)
                    d = FORMULA_NO_VALUE;
                else if (nType == 0)
                    d = (double)(bar.dwVolume / (DWORD)nWholeVolumeUnit);
                else
                    d = (double)(long)bar.dwVolume / m_volumeUnit.value;
                break;
            case DATA_ID_AMOUNT:
                d = FieldOverUnit(bar.lAmount, dAmountUnit);
                break;
            case DATA_ID_DATE:
                d = bar.dwTime == (DWORD)NO_VALUE_FIELD ? FORMULA_NO_VALUE : (double)bar.dwTime;
                break;
            default:
                d = FieldOverUnit(bar.lValue, dFourthUnit);
                // In a full load a fourth figure below 1.0 after the division counts as missing: a
                // stored 999 gives 0.999 and so no value, 1000 gives 1.0. The zeroed lValue of a
                // gap bar from LoadIndexData becomes missing in this way.
                if (nType == 0 && d < 1.0)
                    d = FORMULA_NO_VALUE;
                break;
            }
            pCells[i].value = d;
        }
    }
    return 1;
}

int CKqDataSource::ReloadFrom(void* pSource, const KLineRecord* pRecords, int nCount, int nVolumeUnit,
                              int nAmountUnit, short nLoadValue1, int nPriceUnit, short nPriceDecimals)
{
    // Compares the pointer only, not the data behind it: a second call with the same source does
    // nothing and returns 0, even if its records have changed.
    if (pSource == m_pLastSource)
        return 0;
    m_pLastSource = pSource;
    return LoadData(pRecords, nCount, nVolumeUnit, nAmountUnit, nLoadValue1, nPriceUnit, nPriceDecimals, 0, 0);
}

void CKqDataSource::RefreshWithCurrentUnits(const KLineRecord* pRecords, int nCount)
{
    // Reloads all arrays, but only for a source with an adjustment flag; for others the call has
    // no effect. The current units are passed back in so that they stay as they are.
    if (m_dwDataFlags & (DATA_SOURCE_ADJUST_FORWARD | DATA_SOURCE_ADJUST_BACKWARD))
        LoadData(pRecords, nCount, (int)m_volumeUnit.value, (int)m_amountUnit.value, m_nLoadValue1,
                 (int)m_priceUnit.value, m_nPriceDecimals, 0, 0);
}

// Null stands for an unknown id as well as for an empty array. The cells stay the source's and the
// pointer holds only until the array is resized or removed.
FormulaCell* CKqDataSource::GetDataArray(int nId) const
{
    void* p = NULL;
    if (nId >= 0 && nId <= DATA_ID_COUNT)
        p = m_apBarArrays[nId];
    else if (nId < 0 || nId > 0xFFFF || !m_arrays.Lookup((WORD)nId, p))
        return NULL;
    if (p == NULL)
        return NULL;
    const DataArray* pArray = (const DataArray*)p;
    return pArray->count > 0 ? pArray->cells : NULL;
}

// ---------------------------------------------------------------------------
// Values of the current security

void CKqDataSource::FetchFinanceRecord(const StockKey* pKey)
{
    // The answer is copied into m_finance, so later reads do not depend on the window's record.
    // When nothing is found the old record is zeroed, which keeps the figures of an earlier
    // security from showing up under this one.
    const FinanceRecord* pFound = (const FinanceRecord*)SendCompileData((void*)pKey, COMPILE_DATA_FINANCE);
    if (pFound != NULL)
        memcpy(&m_finance, pFound, sizeof(m_finance));
    else
        memset(&m_finance, 0, sizeof(m_finance));
}

void CKqDataSource::ForgetFinanceRecord()
{
    // lValid becomes 0, so the next finance getter asks the window again.
    memset(&m_finance, 0, sizeof(m_finance));
}

FormulaCell CKqDataSource::GetFinanceField(WORD wColumnId)
{
    // The record is fetched at the first use and kept afterwards. A security without one is asked
    // for again on each call, because lValid stays 0.
    if (m_finance.lValid == 0 && m_pRequest != NULL)
        FetchFinanceRecord(&m_pRequest->key);
    if (m_finance.lValid == 0)
        return FormulaCell(FORMULA_NO_VALUE_LOW);
    return m_finance.GetValue(wColumnId);
}

FormulaCell CKqDataSource::GetFinanceFieldByIndex(int nIndex)
{
    if (m_finance.lValid == 0 && m_pRequest != NULL)
        FetchFinanceRecord(&m_pRequest->key);
    if (m_finance.lValid == 0)
        return FormulaCell(FORMULA_NO_VALUE_LOW);
    return m_finance.GetValueAt(nIndex);
}

FormulaCell CKqDataSource::GetCapitalField100()
{
    if (m_pRequest == NULL)
        return FormulaCell(FORMULA_NO_VALUE_LOW);
    // An index has no tradable shares, so it answers 0.0 without asking the window; TailTurnover
    // treats that as no capital.
    if (IsIndexMarketType(m_pRequest->key.wMarketType))
        return FormulaCell(0.0);
    if (m_finance.lValid == 0)
        FetchFinanceRecord(&m_pRequest->key);
    if (m_finance.lValid == 0)
        return FormulaCell(FORMULA_NO_VALUE_LOW);
    return FormulaCell(m_finance.GetTradableShares(&m_pRequest->key));
}

void CKqDataSource::SetQuoteFieldReader(QuoteFieldReader pfnReader)
{
    s_pfnQuoteReader = pfnReader;
}

void CKqDataSource::SetQuoteInfoLookup(QuoteInfoLookup pfnLookup)
{
    s_pfnQuoteInfoLookup = pfnLookup;
}

int CKqDataSource::SetQuoteInfo(const StockKey* pKey)
{
    // Old entries go first, so that a key without quote information leaves an empty list and not
    // the previous security's.
    m_quoteInfo.RemoveAll();
    if (pKey == NULL && m_pRequest != NULL)
        pKey = &m_pRequest->key;
    if (pKey != NULL && s_pfnQuoteInfoLookup != NULL)
        s_pfnQuoteInfoLookup(pKey, m_quoteInfo);
    return (int)m_quoteInfo.GetSize();
}

FormulaCell CKqDataSource::GetQuoteField(int nFieldId, int nOption, const char* pszCode)
{
    // The six characters go without a terminating zero when the code fills them all; a shorter
    // code is padded with zeros. Without a code the request's own is used.
    char szCode[6] = {};
    if (pszCode != NULL)
    {
        for (int i = 0; i < 6 && pszCode[i] != '\0'; i++)
            szCode[i] = pszCode[i];
    }
    else if (m_pRequest != NULL)
        memcpy(szCode, m_pRequest->key.szCode, sizeof(szCode));
    const BYTE* pQuote = (const BYTE*)SendCompileData(szCode, COMPILE_DATA_QUOTE);
    if (pQuote == NULL || s_pfnQuoteReader == NULL)
        return FormulaCell(FORMULA_NO_VALUE_LOW);
    // The quote record's stock key follows its first 32-bit value.
    StockKey key;
    // The key is copied out byte by byte since its place in the record need not be aligned. The
    // price unit is then asked for by this key, which belongs to the quote actually found.
    memcpy(&key, pQuote + 4, sizeof(key));
    LRESULT nUnit = SendCompileData(&key, COMPILE_DATA_PRICE_UNIT);
    return FormulaCell(s_pfnQuoteReader(pQuote, nFieldId, nUnit != 0 ? (double)nUnit : 1.0, nOption));
}

void CKqDataSource::LoadExRights(const StockKey* pKey)
{
    const CPtrArray* pEvents = (const CPtrArray*)SendCompileData((void*)pKey, COMPILE_DATA_EXRIGHTS);
    // No answer leaves the present events in place; an empty list removes them.
    if (pEvents == NULL)
        return;
    m_exRights.RemoveAll();
    for (INT_PTR i = 0; i < pEvents->GetSize(); i++)
    {
        if (pEvents->GetAt(i) != NULL)
            m_exRights.Add(pEvents->GetAt(i));
    }
}

// ---------------------------------------------------------------------------
// Index alignment

void CKqDataSource::SetReferenceSource(CKqDataSource* pReference)
{
    // The reference is borrowed and has to outlive LoadIndexData.
    m_apSubSources[0] = pReference;
    if (pReference == NULL || pReference->m_pRequest == NULL || m_pRequest == NULL)
        return;
    char szCode[7];
    CString strCode = StockCodeText(m_pRequest->key, szCode);
    const WORD wReferenceType = MarketTypeOf(pReference->m_pRequest->key.wMarketType);
    // The index follows the reference's market: 1A0001 becomes 2A01 for MARKET_TYPE_SZ, and 2A01
    // becomes 1A0001 for MARKET_TYPE_SH. Any other code or market leaves the request alone.
    if (strCode.CompareNoCase("1A0001") == 0 && wReferenceType == MARKET_TYPE_SZ)
        SetStockCode(m_pRequest->key, "2A01");
    else if (strCode.CompareNoCase("2A01") == 0 && wReferenceType == MARKET_TYPE_SH)
        SetStockCode(m_pRequest->key, "1A0001");
}

// Loads the index with one bar for each bar of the reference. Returns 1 when loaded, 0 for a code
// the window does not know, -1 without reference bars, window or memory, -2 without a request and
// -3 when the index has no bars.
int CKqDataSource::LoadIndexData(LPCSTR lpszCode)
{
    CKqDataSource* pReference = m_apSubSources[0];
    if (pReference == NULL || pReference->m_pRecords == NULL || pReference->m_nBarCount <= 0 ||
        FormulaDataWindow() == NULL || !IsWindow(FormulaDataWindow()))
        return -1;
    if (m_pRequest == NULL)
        return -2;
    if (lpszCode != NULL && lpszCode[0] != '\0')
        SetStockCode(m_pRequest->key, lpszCode);

    // The entry is looked up before the bars because it supplies the market type, which the bar
    // request needs to carry.
    const StockEntry* pEntry = (const StockEntry*)SendCompileData(&m_pRequest->key, COMPILE_DATA_STOCK);
    if (pEntry == NULL)
        return 0;
    // The key is copied, so the requests that follow do not have to read the window's entry again.
    StockKey entryKey = pEntry->m_key;
    m_pRequest->key.wMarketType = entryKey.wMarketType;

    const BarRecordBlock* pBlock = (const BarRecordBlock*)SendCompileData(m_pRequest, COMPILE_DATA_BARS);
    if (pBlock == NULL || pBlock->pRecords == NULL || pBlock->nCount <= 0)
        return -3;

    short nDecimals = (short)SendCompileData(&entryKey, COMPILE_DATA_PRICE_DECIMALS);
    int nPriceUnit = (int)SendCompileData(&entryKey, COMPILE_DATA_PRICE_UNIT);
    if (nPriceUnit == 0)
        nPriceUnit = 1;

    const long nCount = pReference->m_nBarCount;
    KLineRecord* pAligned = (KLineRecord*)malloc(sizeof(KLineRecord) * (size_t)nCount);
    if (pAligned == NULL)
        return -1;
    for (long i = 0; i < nCount; i++)
    {
        // Bars match only on the same dwTime. A reference with days 1, 2, 3 and an index with 1
        // and 3 gives index bar 1, a gap and index bar 3, so position i means the same day in both
        // sources.
        long nFound = FindBarByDate(pBlock->pRecords, pBlock->nCount, pReference->m_pRecords[i].dwTime);
        if (nFound >= 0)
            pAligned[i] = pBlock->pRecords[nFound];
        else
        {
            memset(&pAligned[i], 0, sizeof(KLineRecord));
            // A gap bar carries the marker in its date, prices, amount and volume, so LoadData
            // turns each of them into no value instead of a price of 0.
            pAligned[i].dwTime = (DWORD)NO_VALUE_FIELD;
            pAligned[i].lOpen = pAligned[i].lHigh = pAligned[i].lLow = pAligned[i].lClose = NO_VALUE_FIELD;
            pAligned[i].lAmount = NO_VALUE_FIELD;
            pAligned[i].dwVolume = (DWORD)NO_VALUE_FIELD;
        }
    }
    LoadData(pAligned, (int)nCount, 1, 0, 0, nPriceUnit, nDecimals, 0, 0);
    free(pAligned);
    // LoadData has just stored the address of pAligned, which is now freed. The values live on in
    // the arrays, but this source cannot be a reference itself until another load.
    m_pRecords = NULL;
    return 1;
}

// ---------------------------------------------------------------------------
// Finance statements

namespace {

void ReportStatementError(const CString& strText)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_FORMULABASE, "KqDataSource", __LINE__, strText));
}

// The date in a cell's side data, or 0.
long CellDate(const FormulaCell& cell)
{
    return cell.extra != NULL ? TruncToLong(cell.extra->value) : 0;
}

} // namespace

// Turns a column name into its id. A negative result means an unknown name; it is logged, and the
// series functions stop on it.
int CKqDataSource::StatementColumnId(const CString& strColumn)
{
    const int nId = HistFinanceFieldId(strColumn);
    if (nId < 0)
        ReportStatementError(strColumn + ":Cann't know ID!");
    return nId;
}

int CKqDataSource::LoadStockStatement(CString strCode, HistFinanceBuffer* pBuffer)
{
    // An empty code means the request's own security. The file goes into the given buffer or,
    // without one, into m_statement.
    if (strCode.IsEmpty() && m_pRequest != NULL)
    {
        char szCode[7];
        strCode = StockCodeText(m_pRequest->key, szCode);
    }
    HistFinanceBuffer* pInto = pBuffer != NULL ? pBuffer : &m_statement;
    return pInto->LoadFile(strCode) ? 1 : 0;
}

// Averages the statements of a block's members, report date by report date, into the buffer and
// returns the number of dates. Sums and member counts are collected first and divided at the end.
int CKqDataSource::BuildBlockStatement(CString strBlockName, int nFromDate, int nToDate, HistFinanceBuffer* pBuffer,
                                       int nOption)
{
    UNUSED(nOption);
    HistFinanceBuffer* pInto = pBuffer != NULL ? pBuffer : &m_statement;
    if (pInto->IsHeader(nToDate, strBlockName))
        return pInto->GetCount();
    pInto->Free();
    const CString strName = CleanBlockName(strBlockName);
    if (strName.IsEmpty())
        return 0;
    CBlockFile file(GetBlockFilePath(strName));
    file.Load();
    if (file.GetKeyCount() == 0)
        return 0;
    std::vector<HistFinanceRecord> records;
    std::map<long, size_t> byDate;   // report date -> index in records
    std::vector<int> members;        // members that reported, per record
    // One buffer is reused for each member's file, apart from the buffer that receives the
    // averages.
    HistFinanceBuffer scratch;
    for (const StockKey& key : file.GetKeys())
    {
        char szCode[7];
        const CString strCode = StockCodeText(key, szCode);
        if (!scratch.LoadFile(strCode) || scratch.NeedsLoad(strCode))
            continue;
        long nFirst = 0, nEnd = 0;
        scratch.FindDateRange(nFromDate, nToDate, nFirst, nEnd);
        for (long k = nFirst < 0 ? 0 : nFirst; k < nEnd && k < scratch.GetCount(); k++)
        {
            const HistFinanceRecord* pRecord = scratch.GetRecord((int)k);
            auto found = byDate.find(pRecord->lDate);
            if (found == byDate.end())
            {
                byDate[pRecord->lDate] = records.size();
                // The first member to report a date supplies the whole record; later ones add only
                // their figures, so the other fields stay the first member's.
                records.push_back(*pRecord);
                members.push_back(1);
                continue;
            }
            HistFinanceRecord& sum = records[found->second];
            for (int v = 0; v < 118; v++)
                sum.fFigures[v] += pRecord->fFigures[v];
            members[found->second]++;
        }
    }
    // Each date is divided by the members that reported it, not by the size of the block: if two
    // of three members have 4 and 6, the mean is 5.
    for (size_t i = 0; i < records.size(); i++)
        for (int v = 0; v < 118; v++)
            records[i].fFigures[v] /= (float)members[i];
    if (!records.empty() && !pInto->SetRecords(records.data(), (int)records.size()))
        return 0;
    // The records were collected in the order in which the members brought up new dates, while
    // FillStatementSeries reads a continuous date range.
    pInto->SortByDate();
    // The header marks the buffer as a block's, which is how GetStockFinanceSeries knows that it
    // must load again.
    pInto->SetHeader(nFromDate, nToDate, strBlockName);
    return pInto->GetCount();
}

// Writes one column as cells with the report date in their side data. Given dates take precedence:
// the result then has one cell for each of them, in their order. Without dates the reports between
// the from and to dates are listed.
void CKqDataSource::FillStatementSeries(const HistFinanceBuffer& buffer, int nColumnId, int nFromDate, int nToDate,
                                        FormulaOperand* pDates, int nYear, FormulaOperand* pOut)
{
    if (pDates != NULL && pDates->array != NULL && pDates->count >= 1)
    {
        const int n = (int)pDates->count;
        pOut->SetArraySize(n, FormulaCell(FORMULA_NO_VALUE));
        if (pOut->array == NULL)
            return;
        for (int i = 0; i < n; i++)
        {
            // A cell without a date keeps its no value, so the positions still match those of the
            // dates series.
            if (pDates->array[i].extra == NULL)
                continue;
            // A year is 10000 in a yyyymmdd number: 20230630 with nYear = -1 looks for 20220630.
            const long lKey = CellDate(pDates->array[i]) + (long)nYear * 10000;
            const long nFound = buffer.FindByDate(lKey, -1, -1, FALSE, TRUE);
            const HistFinanceRecord* pRecord = nFound >= 0 ? buffer.GetRecord((int)nFound) : NULL;
            if (pRecord == NULL)
                continue;
            FormulaCell& cell = pOut->array[i];
            cell.value = GetHistFinanceValue(pRecord, nColumnId).value;
            // The date written is that of the report found, not the one searched for.
            if (cell.SetExtra(NULL, true) != NULL)
                cell.extra->value = pRecord->lDate;
        }
        return;
    }
    long nFirst = 0, nEnd = 0;
    buffer.FindDateRange(nFromDate, nToDate, nFirst, nEnd);
    if (nFirst < 0)
        nFirst = 0;
    if (nEnd > buffer.GetCount())
        nEnd = buffer.GetCount();
    // An empty range leaves pOut without an array.
    if (nEnd <= nFirst)
        return;
    pOut->SetArraySize((int)(nEnd - nFirst), FormulaCell(FORMULA_NO_VALUE));
    if (pOut->array == NULL)
        return;
    for (long k = nFirst; k < nEnd; k++)
    {
        const HistFinanceRecord* pRecord = buffer.GetRecord((int)k);
        FormulaCell& cell = pOut->array[k - nFirst];
        cell.value = GetHistFinanceValue(pRecord, nColumnId).value;
        if (cell.SetExtra(NULL, true) != NULL)
            cell.extra->value = pRecord->lDate;
    }
}

// The mark is returned in every case; on failure pOut simply has no array. File and memory
// exceptions are logged and end here, so that they do not break off the formula's evaluation.
FormulaCell CKqDataSource::GetStockFinanceSeries(CString strColumn, int nFromDate, int nToDate,
                                                 FormulaOperand* pDates, int nYear, CString strCode,
                                                 FormulaOperand* pOut)
{
    if (pOut == NULL)
        return FormulaCell(FORMULA_ARRAY_MARK);
    pOut->ReleaseArray();
    try
    {
        if (strCode.IsEmpty() && m_pRequest != NULL)
        {
            char szCode[7];
            strCode = StockCodeText(m_pRequest->key, szCode);
        }
        // A buffer that holds a block's averages is never a security's.
        const bool bHeldBlock = m_statement.GetHeader() != NULL;
        // The header has to be read before this line clears it, since the condition below still
        // needs to know whether a block was held.
        m_statement.ClearHeader();
        if ((bHeldBlock || m_statement.NeedsLoad(strCode)) && !LoadStockStatement(strCode, &m_statement))
            return FormulaCell(FORMULA_ARRAY_MARK);
        const int nColumnId = StatementColumnId(strColumn);
        if (nColumnId < 0)
            return FormulaCell(FORMULA_ARRAY_MARK);
        FillStatementSeries(m_statement, nColumnId, nFromDate, nToDate, pDates, nYear, pOut);
    }
    catch (CFileException* e)
    {
        ReportStatementError(DescribeFileException(e));
        e->Delete();
    }
    catch (CMemoryException* e)
    {
        ReportStatementError(RUNLOG_MEMORY_EXCEPTION);
        e->Delete();
    }
    return FormulaCell(FORMULA_ARRAY_MARK);
}

FormulaCell CKqDataSource::GetBlockFinanceSeries(CString strColumn, CString strBlockName, int nFromDate, int nToDate,
                                                 FormulaOperand* pDates, int nYear, FormulaOperand* pOut, int nOption)
{
    if (pOut == NULL)
        return FormulaCell(FORMULA_ARRAY_MARK);
    pOut->ReleaseArray();
    const int nColumnId = StatementColumnId(strColumn);
    if (nColumnId < 0)
        return FormulaCell(FORMULA_ARRAY_MARK);
    try
    {
        int nFrom = nFromDate, nTo = nToDate;
        if (pDates != NULL && pDates->array != NULL && pDates->count >= 1)
        {
            // The window the dates span, the last date included.
            long lFirst = 0, lLast = 0;
            for (long i = 0; i < pDates->count; i++)
            {
                if (pDates->array[i].extra == NULL)
                    continue;
                // The first and last dated cells are taken as the ends of the span, so the series
                // is expected in ascending order.
                if (lFirst == 0)
                    lFirst = CellDate(pDates->array[i]);
                lLast = CellDate(pDates->array[i]);
            }
            // Dates from 20230331 to 20231231 with nYear = -1 give the window 20220331 to
            // 20221232; the added 1 brings the last date inside an exclusive end.
            nFrom = (int)(lFirst + (long)nYear * 10000);
            nTo = (int)(lLast + (long)nYear * 10000 + 1);
        }
        BuildBlockStatement(strBlockName, nFrom, nTo, &m_statement, nOption);
        FillStatementSeries(m_statement, nColumnId, nFromDate, nToDate, pDates, nYear, pOut);
    }
    catch (CFileException* e)
    {
        ReportStatementError(DescribeFileException(e));
        e->Delete();
    }
    catch (CMemoryException* e)
    {
        ReportStatementError(RUNLOG_MEMORY_EXCEPTION);
        e->Delete();
    }
    return FormulaCell(FORMULA_ARRAY_MARK);
}

// ---------------------------------------------------------------------------
// User data

void CKqDataSource::FreeUserData()
{
    POSITION pos = m_userData.GetStartPosition();
    while (pos != NULL)
    {
        WORD wId = 0;
        void* p = NULL;
        m_userData.GetNextAssoc(pos, wId, p);
        UserDataBlock* pBlock = (UserDataBlock*)p;
        // The data came from malloc and the block from new, so each is released in its own way.
        if (pBlock != NULL)
            free(pBlock->data);
        delete pBlock;
    }
    m_userData.RemoveAll();
}

void CKqDataSource::SetUserData(int nId, const UserDataBlock* pBlock)
{
    // A null block clears the user data of all ids, not just of nId.
    if (pBlock == NULL)
    {
        FreeUserData();
        return;
    }
    void* p = NULL;
    UserDataBlock* pOwn = NULL;
    if (m_userData.Lookup((WORD)nId, p))
        pOwn = (UserDataBlock*)p;
    if (pOwn == NULL)
    {
        pOwn = new UserDataBlock;
        pOwn->data = NULL;
        pOwn->size = 0;
        m_userData.SetAt((WORD)nId, pOwn);
    }
    // The old data goes before the new is copied, so pBlock must not be the block that GetUserData
    // gave for this id. If the allocation fails, the entry stays in the map with size 0.
    free(pOwn->data);
    pOwn->data = NULL;
    pOwn->size = 0;
    if (pBlock->size > 0 && pBlock->data != NULL)
    {
        pOwn->data = malloc((size_t)pBlock->size);
        if (pOwn->data != NULL)
        {
            memcpy(pOwn->data, pBlock->data, (size_t)pBlock->size);
            pOwn->size = pBlock->size;
        }
    }
}

UserDataBlock* CKqDataSource::GetUserData(int nId) const
{
    void* p = NULL;
    if (!m_userData.Lookup((WORD)nId, p) || p == NULL)
        return NULL;
    UserDataBlock* pBlock = (UserDataBlock*)p;
    // An entry without data counts as absent. The block returned remains the source's and changes
    // with the next SetUserData for the id.
    return pBlock->data != NULL && pBlock->size > 0 ? pBlock : NULL;
}

// ---------------------------------------------------------------------------
// Ex-rights adjustment

int CKqDataSource::AdjustForExRights(KLineRecord* pBar) const
{
    if (pBar == NULL)
        return 0;
    // Forward goes first when both flags are set. Without either flag the bar is untouched and the
    // result is 0.
    const bool bForward = (m_dwDataFlags & DATA_SOURCE_ADJUST_FORWARD) != 0;
    const bool bBackward = !bForward && (m_dwDataFlags & DATA_SOURCE_ADJUST_BACKWARD) != 0;
    if (!bForward && !bBackward)
        return 0;
    const long nBarDate = BarDateOf(pBar->dwTime);
    const double dUnit = m_priceUnit.value != 0.0 ? m_priceUnit.value : 1.0;
    for (INT_PTR i = 0; i < m_exRights.GetSize(); i++)
    {
        const ExRightsEvent* pEvent = (const ExRightsEvent*)m_exRights.GetAt(i);
        if (pEvent == NULL || pEvent->bKind != 1)
            continue;
        // Forward adjustment uses the events dated after the bar, backward those dated before it.
        // An event on the bar's own day counts in neither direction.
        if (bForward ? pEvent->lDate <= nBarDate : pEvent->lDate >= nBarDate)
            continue;
        long* apPrices[] = {&pBar->lOpen, &pBar->lHigh, &pBar->lLow, &pBar->lClose};
        for (long* pPrice : apPrices)
        {
            // ((price / unit + offset) / divisor) x unit, worked out in
            // price units so that exact prices stay exact.
            double d = *pPrice + (double)pEvent->fOffset * dUnit;
            // With unit 100, a stored 1000, offset -0.5 and divisor 2 give (1000 - 50) / 2 = 475,
            // that is 4.75. Each further event starts from the price the last one left, so their
            // order in the list matters.
            if (pEvent->fDivisor != 0.0f)
                d /= pEvent->fDivisor;
            *pPrice = TruncToLong(d);
        }
        // An event without a divisor moves prices only.
        if (pEvent->fDivisor != 0.0f)
        {
            double dVolume = (double)pBar->dwVolume * pEvent->fDivisor;
            // The product is held inside the unsigned 32-bit range, because casting a double
            // outside it is undefined.
            pBar->dwVolume = dVolume <= 0.0 ? 0 : dVolume >= 4294967295.0 ? 0xFFFFFFFFu : (DWORD)dVolume;
            pBar->lAmount = TruncToLong(pBar->lAmount * (double)pEvent->fDivisor);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The main data source

CKqDataSource* InstallMainDataSource()
{
    // The static object is built at the first call and lives until the program ends, so the
    // pointer kept by the display settings stays valid.
    static CKqDataSource s_mainSource;
    CPublicData* pSettings = GetDisplaySettings();
    // A repeated call finds the source already set and does not set it again.
    if (pSettings != NULL && pSettings->GetDataSource() != &s_mainSource)
        pSettings->SetDataSource(&s_mainSource);
    return &s_mainSource;
}
