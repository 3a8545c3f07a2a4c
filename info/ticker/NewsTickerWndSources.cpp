// The ticker's sources: the scrolling-news file, the quotes of the block's
// stocks, the real-time notices, and the answers that update them.
#include "info/ticker/NewsTickerWnd.h"
#include "info/ticker/NewsTickers.h"
#include "info/ticker/NewsTickerSettings.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/InfoConfig.h"
#include "base/InfoFavorites.h"
#include "base/InfoIndexAnswer.h"
#include "base/QuoteFormat.h"
#include "base/RealTimeRecord.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "market/TradingTime.h"
#include <algorithm>
#include <string.h>
#include <vector>

namespace {

// Offsets and sizes of the packets handled here. The file answer's fields touch: the name takes
// 192 bytes from 224, so the length stands at 416 and, being 4 bytes long, the data starts at 420.
enum
{
    ANSWER_REQUESTER_OFFSET = 4,
    ANSWER_KEY_OFFSET = 8,
    QUOTE_COUNT_OFFSET = 16,
    QUOTE_FIRST_ENTRY = 20,
    QUOTE_BODY_KEPT = 112,
    QUOTE_ENTRY_BUFFER = 145,
    QUOTE_REQUEST_HEAD = 20,
    QUOTE_REQUEST_TAIL = 8,
    FILE_NAME_OFFSET = 224,
    FILE_NAME_SIZE = 192,
    FILE_LENGTH_OFFSET = 416,
    FILE_DATA_OFFSET = 420,
    NOTICE_SOURCE_OFFSET = 32,
    TEXT_FIELD_SIZE = 32,
};

const char INITIAL_FIELD_TEXT[] = " -";

// Copies the bytes instead of casting the pointer, since a packet field may not be aligned for a
// long. No length is checked: the caller makes sure that four bytes are there.
long ReadLong(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, sizeof(l));
    return l;
}

CString ScrollNewsFileName()
{
    return GetIniString("ScollNew", "ScollNewFileName", "", GetAppProfilePath()).Left(MAX_PATH);
}

// The news file Setting\<name>; empty when the name is not a plain file name.
CString ScrollNewsFilePath(const CString& strName)
{
    if (strName.IsEmpty() || !IsSafeNameComponent(strName))
        return CString();
    return GetSysPath(SYSPATH_SETTING) + strName;
}

// Reads from the handle's present position, so it expects a handle just opened. An empty file
// counts as read; a short read is a failure.
bool ReadWholeFile(HANDLE h, std::vector<BYTE>& content)
{
    const DWORD dwSize = ::GetFileSize(h, NULL);
    if (dwSize == INVALID_FILE_SIZE)
        return false;
    content.resize(dwSize);
    DWORD dwRead = 0;
    return dwSize == 0 || (::ReadFile(h, content.data(), dwSize, &dwRead, NULL) && dwRead == dwSize);
}

} // namespace

// Makes one item from each section with at least two values. The values "Title", "Body" and "x"
// give the text "Title Body" and the action "x".
void CNewsTickerWnd::LoadNewsFile()
{
    const CString strPath = ScrollNewsFilePath(ScrollNewsFileName());
    if (strPath.IsEmpty() || ::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        return;
    CStringArray sections;
    ReadIniSectionKeys(NULL, sections, strPath);
    for (INT_PTR i = 0; i < sections.GetSize(); i++)
    {
        CStringArray values;
        ReadIniSectionValues(sections[i], values, strPath);
        if (values.GetSize() < 2)
            continue;
        NewsTickerItem* pItem = new NewsTickerItem;
        pItem->m_nImage = TICKER_IMAGE_NEWS;
        pItem->m_strText = values[0] + " " + values[1];
        if (values.GetSize() > 2)
            pItem->m_strAction = values[2];
        m_items.Add(pItem);
    }
}

// Makes one item for each stock the main window names for the block. SendMessage returns only when
// the message has been handled, so the list can be read at once. It stays in m_query for
// BuildQuoteRequest and OnCompileData.
void CNewsTickerWnd::LoadBlockStocks()
{
    CWnd* pMain = GetNewsTickerShared().pMainWnd;
    if (pMain == NULL || !::IsWindow(pMain->GetSafeHwnd()))
        return;
    const NewsTickerSettings& settings = GetNewsTickerSettings();
    m_query.strName = CString(settings.szBlock, (int)strnlen(settings.szBlock, sizeof(settings.szBlock)));
    m_query.stocks.RemoveAll();
    pMain->SendMessage(g_nMsgCompileData, TICKER_ASK_BLOCK, (LPARAM)&m_query);
    const CDWordArray& fields = GetNewsTickerFields();
    for (INT_PTR i = 0; i < m_query.stocks.GetSize(); i++)
    {
        StockEntry* pStock = (StockEntry*)m_query.stocks[i];
        if (pStock == NULL)
            continue;
        NewsTickerItem* pItem = new NewsTickerItem;
        pItem->m_nImage = TICKER_IMAGE_STOCK;
        pItem->m_strText = pStock->GetName();
        // Only the pointer is kept. FindQuoteItem and UpdateStockQuote read the key and the
        // reference price through it, so the entry must live as long as the item.
        pItem->m_pSource = pStock;
        for (INT_PTR f = 0; f < fields.GetSize(); f++)
            pItem->SetFieldText(fields[f], INITIAL_FIELD_TEXT);
        // A quote entry is one with fields, also when only the name is chosen.
        if (pItem->m_fields.IsEmpty())
            pItem->SetFieldText(TICKER_FIELD_NAME, INITIAL_FIELD_TEXT);
        m_items.Add(pItem);
    }
}

// Appends copies of the file's last nCount records: of 30 records with nCount 20, those from index
// 10 on. Records without a title are skipped but still use up a place. The result also counts
// notices that were in m_notices before the call.
int CNewsTickerWnd::LoadRecentNotices(int nCount)
{
    int nRecords = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nRecords, GetTickerNoticesPath());
    if (pRecords != NULL)
    {
        int nFirst = nRecords - nCount;
        if (nFirst < 0)
            nFirst = 0;
        for (int i = nFirst; i < nRecords; i++)
        {
            if (pRecords[i].record.szTitle[0] == '\0')
                continue;
            InfoFavoriteRecord* pCopy = new InfoFavoriteRecord;
            memcpy(pCopy, &pRecords[i], sizeof(*pCopy));
            m_notices.Add(pCopy);
        }
        delete[] pRecords;
    }
    return (int)m_notices.GetSize();
}

// Deletes the notices, after writing them out when bWrite is set; an empty list then leaves an
// empty file. The records go out as raw memory, so a change to InfoFavoriteRecord changes the
// file's layout too.
void CNewsTickerWnd::ClearNotices(BOOL bWrite)
{
    if (bWrite)
    {
        CFile file;
        if (file.Open(GetTickerNoticesPath(), CFile::modeCreate | CFile::modeWrite))
        {
            for (INT_PTR i = 0; i < m_notices.GetSize(); i++)
                file.Write(m_notices[i], sizeof(InfoFavoriteRecord));
            file.Close();
        }
    }
    for (INT_PTR i = 0; i < m_notices.GetSize(); i++)
        delete (InfoFavoriteRecord*)m_notices[i];
    m_notices.RemoveAll();
}

// Packs the keys of the stocks in m_query; NULL when there are none. The parameter works both
// ways: its low byte goes into the packet as the serial, then the packet's length replaces it. The
// array comes from new[] and passes to the caller.
BYTE* CNewsTickerWnd::BuildQuoteRequest(WORD* pSerialAndLength)
{
    const int nStocks = (int)m_query.stocks.GetSize();
    if (pSerialAndLength == NULL || nStocks <= 0)
        return NULL;
    const int nLength = QUOTE_REQUEST_HEAD + 8 * nStocks + QUOTE_REQUEST_TAIL;
    // The length has to fit the WORD that returns it: 8188 stocks make 20 + 65504 + 8 = 65532
    // bytes, one more would make 65540.
    if (nLength > 0xFFFF)
        return NULL;
    BYTE* pPacket = new BYTE[(size_t)nLength];
    memset(pPacket, 0, (size_t)nLength);
    const WORD wType = TICKER_QUOTE_REQUEST_TYPE;
    memcpy(pPacket, &wType, sizeof(wType));
    pPacket[2] = (BYTE)*pSerialAndLength;
    const DWORD dwRequester = AddressToField32(this);
    memcpy(pPacket + ANSWER_REQUESTER_OFFSET, &dwRequester, sizeof(dwRequester));
    const WORD wCount = (WORD)nStocks;
    memcpy(pPacket + QUOTE_COUNT_OFFSET, &wCount, sizeof(wCount));
    for (int i = 0; i < nStocks; i++)
    {
        const StockEntry* pStock = (const StockEntry*)m_query.stocks[i];
        if (pStock != NULL)
            memcpy(pPacket + QUOTE_REQUEST_HEAD + 8 * i, &pStock->m_key, sizeof(StockKey));
    }
    *pSerialAndLength = (WORD)nLength;
    return pPacket;
}

// Searches from the end, so of two items for one stock the later is found. Notices are ruled out
// before m_pSource is read as a StockEntry.
NewsTickerItem* CNewsTickerWnd::FindQuoteItem(const BYTE* pKey)
{
    for (INT_PTR i = m_items.GetSize() - 1; i >= 0; i--)
    {
        NewsTickerItem* pItem = (NewsTickerItem*)m_items[i];
        if (pItem->m_pSource != NULL && pItem->m_nKind != TICKER_KIND_NOTICE &&
            memcmp(&((const StockEntry*)pItem->m_pSource)->m_key, pKey, sizeof(StockKey)) == 0)
            return pItem;
    }
    return NULL;
}

// Works out the texts of one item from a quote entry that begins with the stock's key. The reads
// reach byte 139, so p must point to at least 140 bytes, as the buffer in TakeQuoteAnswer does.
void CNewsTickerWnd::UpdateStockQuote(const BYTE* p)
{
    NewsTickerItem* pItem = p != NULL ? FindQuoteItem(p) : NULL;
    CWnd* pMain = GetNewsTickerShared().pMainWnd;
    // Without the main window the price unit is unknown: nothing changes.
    if (pItem == NULL || pMain == NULL || !::IsWindow(pMain->GetSafeHwnd()))
        return;
    const StockEntry* pStock = (const StockEntry*)pItem->m_pSource;
    StockKey key;
    memcpy(&key, p, sizeof(key));
    const long PU = (long)pMain->SendMessage(g_nMsgCompileData, TICKER_ASK_PRICE_UNIT, (LPARAM)&key);
    const short PD = (short)pMain->SendMessage(g_nMsgCompileData, TICKER_ASK_PRICE_DECIMALS, (LPARAM)&key);
    const long PC = pStock->m_lRefPrice;
    // A value the answer did not supply reads as 0 from the cleared buffer; 100 then takes its
    // place, so no zero is passed on as a unit.
    long H = ReadLong(p, 136);
    if (H == 0)
        H = 100;
    const long lOpen = ReadLong(p, 32), lHigh = ReadLong(p, 36), lLow = ReadLong(p, 40), lNow = ReadLong(p, 44);
    const DWORD dwTotal = (DWORD)ReadLong(p, 48);
    float fAmount;
    memcpy(&fAmount, p + 52, sizeof(fAmount));
    const long lBid = ReadLong(p, 56), lAsk = ReadLong(p, 96);
    // Sums five levels, 8 bytes apart, for each side. The DWORD cast keeps large volumes positive,
    // and the doubles keep the sums from overflowing.
    double B = 0, A = 0;
    for (int i = 0; i < 5; i++)
    {
        B += (DWORD)ReadLong(p, 60 + 8 * i);
        A += (DWORD)ReadLong(p, 100 + 8 * i);
    }
    char sz[64];
    auto put = [&](DWORD dwField) { pItem->SetFieldText(dwField, sz); };
    auto price = [&](DWORD dwField, long lValue) {
        FormatQuoteValue(lValue, PC, PU, PD, sz, 0);
        put(dwField);
    };
    auto volume = [&](DWORD dwField, DWORD dwValue) {
        FormatQuoteTextU(dwValue, 0, H, 0, sz, 0);
        put(dwField);
    };
    // The cast drops the fraction before formatting, so a caller scales the value up and passes
    // the matching unit: 2.00 goes in as 200 with unit 100.
    auto number = [&](DWORD dwField, double dValue, long lUnit, short nDecimals) {
        FormatQuoteDouble((double)(long long)dValue, 0, lUnit, nDecimals, sz, 0);
        put(dwField);
    };
    price(10048, lOpen);
    price(10049, lNow);
    // Without the test a current price of 0 would give a change of minus the whole reference
    // price.
    FormatQuoteValue(lNow != 0 ? lNow - PC : 0, 0, PU, PD, sz, 0);
    put(10050);
    volume(10051, dwTotal);
    volume(10052, (DWORD)ReadLong(p, 12));
    price(10053, lHigh);
    price(10054, lLow);
    price(10055, lBid);
    price(10056, lAsk);
    // The change in percent, with the reference price as the unit: for PC 1000 and lNow 1050, 50 *
    // 100 = 5000 over 1000 stands for 5 percent.
    FormatQuoteValue(lNow != 0 ? (lNow - PC) * 100 : 0, 0, PC, PD, sz, 0);
    put(10057);
    price(10059, PC);
    if (pStock->m_lAvgVolume5 != 0)
    {
        // Compares the volume so far with the average's share for the elapsed time. With 59
        // minutes elapsed, 240 points, an average of 2400 and a total of 1200: 1200 * 240 * 100 /
        // (60 * 2400) = 200, which is 2.00 in units of 100. The added minute keeps the divisor
        // from being 0 when no minute has elapsed.
        const double dMinutes = (double)GetElapsedMinutes(key.wMarketType) + 1.0;
        number(10060, (double)dwTotal * GetTrendPointCount(key.wMarketType) * 100.0 /
                          (dMinutes * (double)pStock->m_lAvgVolume5), 100, 2);
    }
    price(10061, lBid);
    volume(10062, (DWORD)ReadLong(p, 60));
    price(10063, lAsk);
    volume(10064, (DWORD)ReadLong(p, 100));
    volume(10065, (DWORD)ReadLong(p, 20));
    volume(10066, (DWORD)ReadLong(p, 16));
    number(10067, (double)fAmount * 100.0, 10000, 2);
    // The average price in price units: an amount of 50000 with PU 1000 and a total of 5000 gives
    // 10000. A total of 0 is not divided by.
    FormatQuoteDouble(dwTotal != 0 ? (double)(long long)((double)fAmount * PU / dwTotal) : 0.0, PC, PU, PD, sz, 0);
    put(10069);
    number(10070, ((double)lHigh - lLow) * 100.0, PC, 2);
    // The surplus of one side as a share of both: B 300 and A 100 give 200 * 10000 / 400 = 5000,
    // or 50.00 percent in units of 100.
    number(10071, (B + A == 0 || B == A) ? 0.0 : (B - A) * 10000.0 / (B + A), 100, 2);
    number(10072, B - A, H, 2);
    RedrawItem(pItem);
}

// Walks entries of varying size: the market type in each head gives the body size, and that the
// start of the next entry. The count is only an upper limit. The walk stops at an entry that would
// pass lLength or whose body size is not positive, for then the next start is unknown.
void CNewsTickerWnd::TakeQuoteAnswer(const BYTE* pPacket, long lLength)
{
    if (lLength < QUOTE_FIRST_ENTRY)
        return;
    const long lCount = ReadLong(pPacket, QUOTE_COUNT_OFFSET);
    long lAt = QUOTE_FIRST_ENTRY;
    CDC mem;
    CBitmap* pOld = NULL;
    // UpdateStockQuote ends by redrawing its item, so the whole loop runs between this call and
    // EndItemRedraws, which share mem and pOld.
    BeginItemRedraws(mem, pOld);
    for (long i = 0; i < lCount; i++)
    {
        if (lAt + REALTIME_ENTRY_HEAD > lLength)
            break;
        WORD wMarketType;
        memcpy(&wMarketType, pPacket + lAt, sizeof(wMarketType));
        const int nBody = GetRealTimeBodySize(wMarketType);
        if (nBody <= 0 || lAt + REALTIME_ENTRY_HEAD + nBody > lLength)
            break;
        // The cleared buffer lets UpdateStockQuote read its fixed offsets even when the body is
        // short. At most 112 body bytes are kept, but lAt moves on by the full size.
        BYTE entry[QUOTE_ENTRY_BUFFER];
        memset(entry, 0, sizeof(entry));
        memcpy(entry, pPacket + lAt, REALTIME_ENTRY_HEAD + (nBody < QUOTE_BODY_KEPT ? nBody : QUOTE_BODY_KEPT));
        UpdateStockQuote(entry);
        lAt += REALTIME_ENTRY_HEAD + nBody;
    }
    EndItemRedraws(mem, pOld);
    if (m_nScrollTimer == 0)
        Invalidate(FALSE);
}

void CNewsTickerWnd::TakeFileAnswer(const BYTE* pPacket, long lLength)
{
    if (!(GetNewsTickerSettings().wFlags & TICKER_NEWS_FILE) || lLength < FILE_DATA_OFFSET)
        return;
    const long lContent = ReadLong(pPacket, FILE_LENGTH_OFFSET);
    // lLength is at least 420 here, so the difference is not negative: an answer of 500 bytes can
    // hold 80 bytes of content.
    if (lContent < 0 || lContent > lLength - FILE_DATA_OFFSET)
        return;
    const char* pszName = (const char*)pPacket + FILE_NAME_OFFSET;
    const CString strName(pszName, (int)strnlen(pszName, FILE_NAME_SIZE));
    const CString strConfigured = ScrollNewsFileName();
    if (strName.IsEmpty() || strName.CompareNoCase(strConfigured) != 0)
        return;
    const CString strPath = ScrollNewsFilePath(strConfigured);
    if (strPath.IsEmpty())
        return;
    // OPEN_EXISTING means an answer can update the news file but does not create it. Reading is
    // needed for the comparison, writing for the replacement.
    HANDLE h = ::CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::vector<BYTE> current;
    const bool bSame = ReadWholeFile(h, current) && current.size() == (size_t)lContent &&
                       (lContent == 0 || memcmp(current.data(), pPacket + FILE_DATA_OFFSET, (size_t)lContent) == 0);
    bool bWritten = false;
    if (!bSame)
    {
        // Reading moved the file position, and SetEndOfFile cuts the file where the position
        // stands. The rewind must therefore come first, or old text would stay in front of the
        // new.
        DWORD dwWritten = 0;
        ::SetFilePointer(h, 0, NULL, FILE_BEGIN);
        bWritten = ::SetEndOfFile(h) &&
                   (lContent == 0 || (::WriteFile(h, pPacket + FILE_DATA_OFFSET, (DWORD)lContent, &dwWritten, NULL) &&
                                      dwWritten == (DWORD)lContent));
    }
    ::CloseHandle(h);
    if (bWritten)
    {
        // The profile reader must not keep the old text.
        ::WritePrivateProfileStringA(NULL, NULL, NULL, strPath);
        RebuildItems();
        Layout(NULL);
    }
}

// Replaces the notices and their file with the newest records of the answer. An answer that cannot
// be parsed, or has no records, leaves both as they were.
void CNewsTickerWnd::TakeNoticeAnswer(const CommEventRecord* pEvent)
{
    if (!(GetNewsTickerSettings().wFlags & TICKER_NOTICES) || CompleteAnswerBytes(pEvent) < INFO_ANSWER_DATA_OFFSET ||
        ReadLong(pEvent->pPacket, ANSWER_REQUESTER_OFFSET) != TICKER_NOTICE_ANSWER_TYPE)
        return;
    CPtrArray records;
    if (!ParseInfoIndexAnswer(INFO_KIND_INTRADAY, pEvent, &records, NULL, FALSE) || records.GetSize() == 0)
    {
        FreeInfoRecordList(records);
        return;
    }
    // Newest first: date and time as one number.
    std::vector<InfoIndexRecord*> sorted;
    // These pointers are borrowed: records still holds them all, so the resize frees nothing, and
    // FreeInfoRecordList may run only after the copies are made.
    for (INT_PTR i = 0; i < records.GetSize(); i++)
        sorted.push_back((InfoIndexRecord*)records[i]);
    // The date moves up six digits to make room for lSecondId: 5 and 93015 give 5093015. An
    // eight-digit date then needs 14 digits, too many for a 32-bit long.
    auto stamp = [](const InfoIndexRecord* r) { return (long long)r->lDate * 1000000 + r->lSecondId; };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const InfoIndexRecord* a, const InfoIndexRecord* b) { return stamp(a) > stamp(b); });
    if (sorted.size() > (size_t)TICKER_NOTICES_SHOWN)
        sorted.resize(TICKER_NOTICES_SHOWN);
    CPtrArray fresh;
    CFile file;
    const BOOL bFile = file.Open(GetTickerNoticesPath(), CFile::modeCreate | CFile::modeWrite);
    for (const InfoIndexRecord* pRecord : sorted)
    {
        if (pRecord->szTitle[0] == '\0')
            continue;
        InfoFavoriteRecord* pNotice = new InfoFavoriteRecord;
        memcpy(&pNotice->record, pRecord, sizeof(pNotice->record));
        memcpy(&pNotice->key, pEvent->pPacket + ANSWER_KEY_OFFSET, sizeof(pNotice->key));
        memcpy(pNotice->szSource, pEvent->pPacket + NOTICE_SOURCE_OFFSET, sizeof(pNotice->szSource));
        fresh.Add(pNotice);
        if (bFile)
            file.Write(pNotice, sizeof(*pNotice));
    }
    if (bFile)
        file.Close();
    FreeInfoRecordList(records);
    // FALSE, since the file was rewritten above and the old notices must not replace the fresh
    // ones. The pointers in fresh pass to m_notices, and the items are rebuilt at once because the
    // old records are gone.
    ClearNotices(FALSE);
    m_notices.Append(fresh);
    RebuildItems();
    Layout(NULL);
}

// Hands an answer on by the WORD at its start; one too short to hold it is dropped. Quotes are
// accepted under the request's type as well as the answer's.
LRESULT CNewsTickerWnd::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    const long lLength = CompleteAnswerBytes(pEvent);
    if (lLength < (long)sizeof(WORD))
        return 0;
    WORD wType;
    memcpy(&wType, pEvent->pPacket, sizeof(wType));
    switch (wType)
    {
    case TICKER_STRIP_ANSWER_TYPE:
        if (IsFloating() && IsVertical() && GetNewsTickerShared().pfnPainter != NULL)
        {
            // Only the caption band above the item area is invalidated, less 16 at the right, so
            // the items need no redrawing.
            CRect rcBand(m_rcArea.left, m_rcArea.top - TICKER_CAPTION_HEIGHT, m_rcArea.right - 16, m_rcArea.top);
            InvalidateRect(&rcBand, FALSE);
        }
        break;
    case TICKER_QUOTE_REQUEST_TYPE:
    case TICKER_QUOTE_ANSWER_TYPE:
        TakeQuoteAnswer(pEvent->pPacket, lLength);
        break;
    case TICKER_FILE_ANSWER_TYPE:
        TakeFileAnswer(pEvent->pPacket, lLength);
        break;
    case TICKER_NOTICE_ANSWER_TYPE:
        TakeNoticeAnswer(pEvent);
        break;
    default:
        break;
    }
    return 0;
}

// The code in wParam decides what lParam points to: a CString with the block name, a WORD that
// goes in and out, or a CWordArray to fill.
LRESULT CNewsTickerWnd::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    switch (wParam)
    {
    case TICKER_CODE_MENU:
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ShowContextMenu(pt);
        return 0;
    }
    case TICKER_CODE_BLOCK:
        if (lParam != 0)
        {
            NewsTickerSettings& settings = GetNewsTickerSettings();
            // Clearing first leaves no tail of a longer old name. A name that fills szBlock has no
            // terminator, which is why LoadBlockStocks reads it with strnlen.
            memset(settings.szBlock, 0, sizeof(settings.szBlock));
            const CString& strName = *(const CString*)lParam;
            memcpy(settings.szBlock, (LPCSTR)strName,
                   (size_t)(strName.GetLength() < (int)sizeof(settings.szBlock) ? strName.GetLength()
                                                                                : (int)sizeof(settings.szBlock)));
            RebuildItems();
            Layout(NULL);
        }
        return 0;
    case TICKER_CODE_QUOTE_REQUEST:
        return (LRESULT)BuildQuoteRequest((WORD*)lParam);
    case TICKER_CODE_WATCHED:
    {
        if (lParam == 0)
            return 0;
        // Each stock adds the 8 bytes of its key as four WORDs: three stocks append 12 WORDs, and
        // the result is 3.
        CWordArray& keys = *(CWordArray*)lParam;
        for (INT_PTR i = 0; i < m_query.stocks.GetSize(); i++)
        {
            const StockEntry* pStock = (const StockEntry*)m_query.stocks[i];
            WORD words[4];
            memcpy(words, &pStock->m_key, sizeof(words));
            for (WORD w : words)
                keys.Add(w);
        }
        return (LRESULT)m_query.stocks.GetSize();
    }
    default:
        return 0;
    }
}
