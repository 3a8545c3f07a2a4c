/*
 * Checks real-time quote records against the watched stocks and keeps the resulting hits.
 * OnRealtimeData cuts a packet into records, CheckStock tests one record against the mask, the
 * thresholds and the stock's own limits, and AddHit stores the result unless an equal hit is there
 * already. The stock and hit arrays own their records, and a hash index beside each maps a key or
 * hash to an array position, so an array and its index must change together. Settings are loaded
 * in the constructor and saved in the destructor, with ReadData and Save sharing one byte layout.
 */
#include "features/alarm/HQAlarmManager.h"
#include "features/alarm/AlarmFunctions.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "datastore/KqDisk.h"
#include "market/PacketHead.h"
#include "market/StockLookup.h"
#include "market/TradingTime.h"
#include "fw/MoveInPlace.h"
#include <new>
#include <string>

namespace {

enum
{
    FILE_HEAD_SIZE = 76,
    RECORD_HEAD_SIZE = 32,
    PACKET_HEAD_SIZE = 20,
    // Offsets in a real-time record.
    RT_MINUTE = 8,
    RT_TRADE_VOLUME = 12,
    // Offsets count from the start of the 32-byte record head, so this is the first field of the
    // body, while the minute and the trade volume lie in the head.
    RT_OPEN = 32,
    RT_LOW = 40,
    RT_NEWEST = 44,
    RT_VOLUME = 48,
    RT_AMOUNT = 52,
    RT_BID_VOLUME = 60,
    RT_ASK_VOLUME = 100,
    // The distance between two of the five levels: bid volumes are read at 60, 68, 76, 84 and 92,
    // ask volumes from 100 to 132.
    RT_LEVEL_STEP = 8,
    RT_HAND = 136,
};

// The fields of one real-time record; a field beyond the record reads 0.
class RealtimeFields
{
public:
    RealtimeFields(const BYTE* pRecord, int nSize) : m_p(pRecord), m_n(nSize) {}
    long Int(int nOffset) const
    {
        int32_t v = 0;
        if (nOffset + 4 <= m_n)
            memcpy(&v, m_p + nOffset, 4);
        return v;
    }
    // The step through uint32_t keeps large volumes positive: four FF bytes give 4294967295, not
    // -1.
    unsigned long UInt(int nOffset) const { return (unsigned long)(uint32_t)Int(nOffset); }
    float Float(int nOffset) const
    {
        float f = 0;
        if (nOffset + 4 <= m_n)
            memcpy(&f, m_p + nOffset, 4);
        return f;
    }
    WORD Word(int nOffset) const
    {
        WORD w = 0;
        if (nOffset + 2 <= m_n)
            memcpy(&w, m_p + nOffset, 2);
        return w;
    }
    StockKey Key() const
    {
        StockKey key;
        memset(&key, 0, sizeof(key));
        if (m_n >= (int)sizeof(key))
            memcpy(&key, m_p, sizeof(key));
        return key;
    }
    // The fallback of 100 also guarantees a divisor above zero for the callers that turn shares
    // into hands.
    long SharesPerHand() const
    {
        long n = Int(RT_HAND);
        return n > 0 ? n : 100;
    }
    long long BidSum() const { return Sum(RT_BID_VOLUME); }
    long long AskSum() const { return Sum(RT_ASK_VOLUME); }

private:
    // The total is 64 bits wide, so five 32-bit volumes cannot overflow it.
    long long Sum(int nFirst) const
    {
        long long s = 0;
        for (int i = 0; i < 5; i++)
            s += Int(nFirst + i * RT_LEVEL_STEP);
        return s;
    }
    const BYTE* m_p;
    int m_n;
};

// The amount of the trade in ten thousands of the currency, counting whole hands only. Price 1050
// at scale 100 with 2050 shares and 100 per hand is 20 hands: 10.50 * 2000 = 21000, returned as
// 2.1.
double GetTradeAmount(const RealtimeFields& f, int nScale)
{
    unsigned long ulHand = (unsigned long)f.SharesPerHand();
    unsigned long ulHands = f.UInt(RT_TRADE_VOLUME) / ulHand;
    if (ulHands == 0)
        return 0.0;
    return (double)f.Int(RT_NEWEST) * (double)ulHands / (double)nScale * (double)ulHand * 0.0001;
}

// The trade as a percentage of the total volume, both cut to whole hands first. With 100 shares
// per hand, 3050 of 120000 shares become 30 of 1200 hands, which is 2.5.
double GetBigTradeShare(const RealtimeFields& f)
{
    unsigned long ulHand = (unsigned long)f.SharesPerHand();
    unsigned long ulTrade = f.UInt(RT_TRADE_VOLUME) / ulHand;
    unsigned long ulTotal = f.UInt(RT_VOLUME) / ulHand;
    if (ulTrade > 0 && ulTotal > 0)
        return (double)ulTrade * 100.0 / (double)ulTotal;
    return 0.0;
}

// Bid minus ask volume in hands, cut toward zero: 5000 against 5250 shares at 100 per hand gives
// -2.
long long GetOrderDifference(const RealtimeFields& f)
{
    return (f.BidSum() - f.AskSum()) / f.SharesPerHand();
}

// Bids of 300 against asks of 100 give 200 * 100 / 400 = 50. Empty books on both sides give 0
// instead of a division by zero.
double GetOrderRatio(const RealtimeFields& f)
{
    long long b = f.BidSum(), a = f.AskSum();
    if (b + a > 0)
        return (double)(b - a) * 100.0 / (double)(b + a);
    return 0.0;
}

long long GetVolumeRatio(const RealtimeFields& f, const StockKey& key)
{
    const StockEntry* pEntry = FindStockByKey(&key, TRUE);
    if (pEntry == NULL || pEntry->m_lAvgVolume5 == 0)
        return 0;
    // Scales the volume so far to a full session and compares it with m_lAvgVolume5, in percent.
    // Volume 60000 at minute 59 with 240 trend points and an average of 200000 gives 60000 * 240 *
    // 100 / (60 * 200000) = 120. Adding 1 keeps minute 0 from dividing by zero.
    double dValue = (double)f.UInt(RT_VOLUME) * (double)GetTrendPointCount(key.wMarketType) * 100.0 /
                    (((double)f.Word(RT_MINUTE) + 1.0) * (double)pEntry->m_lAvgVolume5);
    // Converting a double outside the range of long long is undefined in C++, so the value is
    // capped first.
    if (dValue > 9.0e18 || dValue < -9.0e18)
        return dValue > 0 ? (long long)9.0e18 : (long long)-9.0e18;
    return (long long)dValue;
}

void AddReason(CString& strReason, LPCSTR lpszText)
{
    if (!strReason.IsEmpty())
        strReason += "|";
    strReason += lpszText;
}

// Appends the raw bytes of the value, which ReadData copies back with memcpy. Integers must be
// cast to int32_t by the caller so that the width in the file is fixed.
template <class T>
void AppendValue(std::string& strOut, const T& value)
{
    strOut.append((const char*)&value, sizeof(value));
}

// A free name next to the path for a damaged file.
CString DamagedFileName(LPCSTR lpszPath)
{
    CString strBase = CString(lpszPath) + ".damaged";
    CString strName = strBase;
    // Tries ".damaged", then ".damaged1" and so on up to ".damaged999". The last name is returned
    // untested; if it is taken, MoveFileA fails and Load logs that.
    for (int i = 1; ::GetFileAttributesA(strName) != INVALID_FILE_ATTRIBUTES && i < 1000; i++)
        strName.Format("%s%d", (LPCSTR)strBase, i);
    return strName;
}

} // namespace

CHQAlarmManager::CHQAlarmManager()
{
    // Defaults come first because Load changes nothing when the file does not exist.
    ResetDefaults();
    Load(GetAlarmFilePath());
}

CHQAlarmManager::~CHQAlarmManager()
{
    // Saving must come before the removal, or the file would be written without stocks.
    Save(GetAlarmFilePath());
    RemoveAllHits();
    RemoveAllStocks();
}

void CHQAlarmManager::ResetDefaults()
{
    m_nMask = ALARM_DEFAULT_MASK;
    m_dRise = ALARM_DEFAULT_RISE;
    m_dFall = ALARM_DEFAULT_FALL;
    m_dVolumeRatio = ALARM_DEFAULT_VOLUME_RATIO;
    m_dSingleTrade = ALARM_DEFAULT_SINGLE_TRADE;
    m_dBigAmount = ALARM_DEFAULT_BIG_AMOUNT;
    m_dBigShare = ALARM_DEFAULT_BIG_SHARE;
    m_dOrderRatio = ALARM_DEFAULT_ORDER_RATIO;
    m_dOrderDifference = ALARM_DEFAULT_ORDER_DIFFERENCE;
}

int CHQAlarmManager::Load(LPCSTR lpszPath)
{
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    std::string strData;
    BOOL bReadError = FALSE;
    for (;;)
    {
        char buffer[4096];
        DWORD dwRead = 0;
        if (!::ReadFile(hFile, buffer, sizeof(buffer), &dwRead, NULL))
        {
            bReadError = TRUE;
            break;
        }
        if (dwRead == 0)
            break;
        strData.append(buffer, dwRead);
        // The limit stops a runaway file and keeps the size within the int that ReadData takes.
        if (strData.size() > 64 * 1024 * 1024)
        {
            bReadError = TRUE;
            break;
        }
    }
    ::CloseHandle(hFile);

    // A read error is treated as damage: size 0 makes ReadData return -1 before it has changed a
    // member.
    const int nRead = ReadData((const BYTE*)strData.data(), bReadError ? 0 : (int)strData.size());
    if (nRead >= 0)
        return nRead;
    // Damaged: set aside so that nothing of the user's is lost.
    CString strAside = DamagedFileName(lpszPath);
    // The handle had to be closed before this: it was opened without FILE_SHARE_DELETE, so Windows
    // would refuse the rename.
    if (!::MoveFileA(lpszPath, strAside))
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, __FILE__, __LINE__, "预警文件损坏,无法改名: " + CString(lpszPath)));
    else
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, __FILE__, __LINE__, "预警文件损坏,已改名为: " + strAside));
    return 0;
}

// Layout: eight doubles, the stock count, the mask, four skipped bytes, the stock records and the
// popup value. Returns 1 for a whole file, 0 when memory runs out and -1 when the data ends early
// or a record is refused. Values are taken over as they are read, so those ahead of a cut remain
// set.
int CHQAlarmManager::ReadData(const BYTE* p, int nSize)
{
    int nPos = 0;
    BOOL bWhole = FALSE;
    // The order must match the array in Save, since the file holds bare values without names.
    double* aThresholds[8] = { &m_dRise, &m_dFall, &m_dVolumeRatio, &m_dSingleTrade,
                               &m_dBigAmount, &m_dBigShare, &m_dOrderRatio, &m_dOrderDifference };
    do
    {
        int i = 0;
        for (; i < 8 && nPos + 8 <= nSize; i++, nPos += 8)
            memcpy(aThresholds[i], p + nPos, 8);
        if (i < 8 || nSize - nPos < 12)
            break;
        int32_t nCount = 0, nMask = 0;
        memcpy(&nCount, p + nPos, 4);
        memcpy(&nMask, p + nPos + 4, 4);
        m_nMask = nMask;
        nPos += 12;
        int n = 0;
        // A count of zero or less reads no stocks and goes straight on to the popup value.
        for (; n < nCount; n++)
        {
            AlarmStockRecord record;
            if (!record.ReadFrom(p, nSize, &nPos))
                break;
            AlarmStockRecord* pRecord = new (std::nothrow) AlarmStockRecord(record);
            if (pRecord == NULL)
                return 0;  // the file is whole: it stays as it is
            AppendStock(pRecord);
        }
        if (n < nCount || nSize - nPos < 4)
            break;
        int32_t nPopup = 0;
        memcpy(&nPopup, p + nPos, 4);
        g_nAlarmPopup = nPopup;
        bWhole = TRUE;
    } while (false);
    return bWhole ? 1 : -1;
}

// Builds the whole file in memory, writes it to a ".tmp" neighbour and moves that over the real
// name. A failed write therefore leaves the previous file as it was. Returns 1 on success, else 0.
int CHQAlarmManager::Save(LPCSTR lpszPath)
{
    std::string strData;
    const double aThresholds[8] = { m_dRise, m_dFall, m_dVolumeRatio, m_dSingleTrade,
                                    m_dBigAmount, m_dBigShare, m_dOrderRatio, m_dOrderDifference };
    for (double d : aThresholds)
        AppendValue(strData, d);
    AppendValue(strData, (int32_t)GetStockCount());
    AppendValue(strData, (int32_t)m_nMask);
    AppendValue(strData, (int32_t)0);
    for (int i = 0; i < GetStockCount(); i++)
        GetStockAt(i)->AppendTo(strData);
    AppendValue(strData, (int32_t)g_nAlarmPopup);

    CString strTemp = CString(lpszPath) + ".tmp";
    HANDLE hFile = ::CreateFileA(strTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    DWORD dwWritten = 0;
    // A short write counts as a failure, and the flush puts the bytes on disk before the file
    // takes over the real name.
    BOOL bOk = ::WriteFile(hFile, strData.data(), (DWORD)strData.size(), &dwWritten, NULL) &&
               dwWritten == (DWORD)strData.size() && ::FlushFileBuffers(hFile);
    ::CloseHandle(hFile);
    if (!bOk || !AfxMoveFileInPlace(strTemp, lpszPath))
    {
        ::DeleteFileA(strTemp);
        return 0;
    }
    return 1;
}

// Returns 1 when at least one new hit was stored, 0 when none was, and -1 when memory runs out;
// hits stored before that stay.
int CHQAlarmManager::OnRealtimeData(const BYTE* pPacket, int nLength)
{
    if (pPacket == NULL || nLength < PACKET_HEAD_SIZE)
        return 0;
    PacketHead head;
    memcpy(&head, pPacket, sizeof(head));
    int nResult = 0;
    int nPos = PACKET_HEAD_SIZE;
    // The price scale asks the market tables (and the main window): once
    // per market of the answer, not once per record.
    WORD wScaleType = 0;
    int nScale = 0;
    for (int i = 0; i < head.nCount; i++)
    {
        if (nLength - nPos < RECORD_HEAD_SIZE)
            break;
        WORD wType;
        memcpy(&wType, pPacket + nPos, sizeof(wType));
        // The body length depends on the market type. Without a positive length the start of the
        // next record is unknown, so the walk ends there and keeps the hits found so far.
        int nBody = GetRealTimeBodySize(wType);
        if (nBody <= 0 || nLength - nPos < RECORD_HEAD_SIZE + nBody)
            break;
        const int nRecord = RECORD_HEAD_SIZE + nBody;
        if (nScale == 0 || wType != wScaleType)
        {
            wScaleType = wType;
            nScale = GetMarketPriceScale(wType);
        }
        AlarmHitRecord work;
        if (CheckStock(pPacket + nPos, nRecord, nScale, work) == 1)
        {
            AlarmHitRecord* pHit = new (std::nothrow) AlarmHitRecord(work);
            if (pHit == NULL)
                return -1;
            // AddHit takes ownership whatever it returns, and deletes a duplicate, so pHit must
            // not be used afterwards.
            if (AddHit(pHit) == 1)
                nResult = 1;
        }
        nPos += nRecord;
    }
    return nResult;
}

// Returns 1 with hit filled in when a condition fires, else 0 with hit untouched. Several
// conditions can fire on one record; their texts are joined by "|" into one reason. Stocks that
// are not watched leave at once.
int CHQAlarmManager::CheckStock(const BYTE* pRecord, int nSize, int nScale, AlarmHitRecord& hit)
{
    RealtimeFields f(pRecord, nSize);
    const StockKey key = f.Key();
    AlarmStockRecord* pStock = FindStock(&key);
    if (pStock == NULL)
        return 0;
    CString strReason;
    const long lNewest = f.Int(RT_NEWEST);
    BOOL bFired = FALSE;
    // A quote that is zero throughout counts as a halt and skips the other tests, where a price of
    // 0 would otherwise be taken for a fall below the lower limit.
    if ((m_nMask & ALARM_HALT) && f.Int(RT_OPEN) == 0 && f.Int(RT_LOW) == 0 && lNewest == 0 &&
        f.Int(RT_VOLUME) == 0 && f.Float(RT_AMOUNT) == 0.0f)
    {
        strReason = "停板预警";
        bFired = TRUE;
    }
    else
    {
        const double x = (double)lNewest / (double)nScale;
        // The two break prices have no mask bit, so they are tested whatever m_nMask holds. A
        // price equal to a limit does not fire.
        if (x > pStock->dUpper)
            AddReason(strReason, "冲破上破价预警");
        else if (x < pStock->dLower)
            AddReason(strReason, "冲破下破价预警");
        const double dAmount = GetTradeAmount(f, nScale);
        if ((m_nMask & ALARM_BIG_AMOUNT) && dAmount > m_dBigAmount)
            AddReason(strReason, "大笔限值预警");
        if ((m_nMask & ALARM_BIG_SHARE) && GetBigTradeShare(f) > m_dBigShare)
            AddReason(strReason, "大笔份额预警");
        // The ratio needs a stock lookup, so it is worked out once and only when one of its two
        // tests is on.
        long long nVolumeRatio = -1;
        if (m_nMask & (ALARM_SINGLE_TRADE | ALARM_VOLUME_RATIO))
            nVolumeRatio = GetVolumeRatio(f, key);
        if ((m_nMask & ALARM_SINGLE_TRADE) && dAmount > m_dBigAmount && (double)nVolumeRatio > m_dSingleTrade)
            AddReason(strReason, "单笔升跌预警");
        if ((m_nMask & ALARM_ORDER_DIFFERENCE) && (double)GetOrderDifference(f) > m_dOrderDifference)
            AddReason(strReason, "委差预警");
        if ((m_nMask & ALARM_ORDER_RATIO) && GetOrderRatio(f) > m_dOrderRatio)
            AddReason(strReason, "委比预警");
        if ((m_nMask & ALARM_VOLUME_RATIO) && (double)nVolumeRatio > m_dVolumeRatio)
            AddReason(strReason, "量比预警");
        if (m_nMask & (ALARM_RISE | ALARM_FALL))
        {
            // bUp gives the direction and picks which of the two limits dPercent is compared with.
            BOOL bUp = FALSE;
            double dPercent = GetChangePercent(lNewest, GetPreviousClose(key), bUp);
            if ((m_nMask & ALARM_RISE) && bUp && dPercent > m_dRise)
                AddReason(strReason, "涨幅预警");
            if ((m_nMask & ALARM_FALL) && !bUp && dPercent > m_dFall)
                AddReason(strReason, "跌幅预警");
        }
        // The stored high moves up with the price, so a level fires once: with lHigh at 1050, a
        // quote of 1060 fires and the next 1060 does not. The low below works the same way
        // downward. Both marks move only while their mask bit is set.
        if ((m_nMask & ALARM_NEW_HIGH) && lNewest > pStock->lHigh)
        {
            pStock->lHigh = lNewest;
            AddReason(strReason, "创新高预警");
        }
        if ((m_nMask & ALARM_NEW_LOW) && lNewest <= pStock->lHigh && lNewest < pStock->lLow)
        {
            pStock->lLow = lNewest;
            AddReason(strReason, "创新低预警");
        }
        bFired = !strReason.IsEmpty();
    }
    if (bFired)
    {
        hit.strReason = strReason;
        hit.dPrice = (double)lNewest / (double)nScale;
        hit.lVolume = (long)(f.UInt(RT_TRADE_VOLUME) / (unsigned long)f.SharesPerHand());
        hit.lTime = GetClockTimeHHMM(key.wMarketType, f.Word(RT_MINUTE));
        hit.key = key;
    }
    pStock->lLastVolume = f.Int(RT_VOLUME);
    return bFired ? 1 : 0;
}

int CHQAlarmManager::FindStockIndex(const StockKey* pKey) const
{
    if (pKey == NULL)
        return -1;
    auto it = m_stockIndex.find(AlarmKeyValue(*pKey));
    return it != m_stockIndex.end() ? it->second : -1;
}

AlarmStockRecord* CHQAlarmManager::FindStock(const StockKey* pKey) const
{
    int nIndex = FindStockIndex(pKey);
    return nIndex >= 0 ? GetStockAt(nIndex) : NULL;
}

// Takes any non-null entry without looking for a duplicate; the caller has to do that. The
// previous close is scaled to a price, 1050 at scale 100 becoming 10.5, while a close of -1 is
// passed on as -1.0 unscaled.
int CHQAlarmManager::AddStock(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        return 0;
    AlarmStockRecord* pRecord = new (std::nothrow) AlarmStockRecord;
    if (pRecord == NULL)
        return 0;
    const long lClose = GetPreviousClose(pEntry->m_key);
    const double dPrice = lClose == -1 ? -1.0 : (double)lClose / (double)GetMarketPriceScale(pEntry->m_key.wMarketType);
    pRecord->Init(pEntry->m_key, dPrice, 0.05, lClose);
    AppendStock(pRecord);
    return 1;
}

void CHQAlarmManager::AppendStock(AlarmStockRecord* pRecord)
{
    // The size before the Add is the position the record is about to get, so the index entry has
    // to come first. The array owns the record from here on.
    m_stockIndex.emplace(AlarmKeyValue(pRecord->key), (int)m_stocks.GetSize());
    m_stocks.Add(pRecord);
}

void CHQAlarmManager::RemoveStockAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetStockCount())
        return;
    delete GetStockAt(nIndex);
    m_stocks.RemoveAt(nIndex);
    // Removal shifts the later records down by one, which makes their stored positions wrong.
    // Without the rebuild FindStock would return a neighbouring stock or read past the end.
    RebuildStockIndex();
}

void CHQAlarmManager::RemoveAllStocks()
{
    for (int i = 0; i < GetStockCount(); i++)
        delete GetStockAt(i);
    m_stocks.RemoveAll();
    m_stockIndex.clear();
}

void CHQAlarmManager::RebuildStockIndex()
{
    m_stockIndex.clear();
    for (int i = 0; i < GetStockCount(); i++)
        m_stockIndex.emplace(AlarmKeyValue(GetStockAt(i)->key), i);
}

int CHQAlarmManager::AddHit(AlarmHitRecord* pHit)
{
    const size_t nHash = pHit->Hash();
    // The hash only narrows the search: different hits may share one, so IsSame decides.
    auto range = m_hitIndex.equal_range(nHash);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (((AlarmHitRecord*)m_hits.GetAt(it->second))->IsSame(*pHit))
        {
            delete pHit;
            return 0;
        }
    }
    m_hitIndex.emplace(nHash, (int)m_hits.GetSize());
    m_hits.Add(pHit);
    return 1;
}

void CHQAlarmManager::RemoveAllHits()
{
    for (INT_PTR i = 0; i < m_hits.GetSize(); i++)
        delete (AlarmHitRecord*)m_hits.GetAt(i);
    m_hits.RemoveAll();
    // Positions left in the index would point into the emptied array on the next AddHit.
    m_hitIndex.clear();
}

// Appends to whatever pStocks already holds, and only while the alarm is running. The pointers are
// lent: the manager still owns the records, and removing a stock leaves its pointer dangling.
int CHQAlarmManager::CollectAlarmStocks(CPtrArray* pStocks) const
{
    if (pStocks == NULL || GetAlarmState() != ALARM_RUNNING)
        return 0;
    for (int i = 0; i < GetStockCount(); i++)
        pStocks->Add(GetStockAt(i));
    return GetStockCount();
}
