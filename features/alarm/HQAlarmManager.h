// CHQAlarmManager: the price alarms' settings (stock list with break prices,
// eight thresholds, the mask of optional tests), the check of real-time
// answers against them, the hits found, and the alarm file
// Setting\HqAlarm.Dat. Owned by the alarm list window; no window, timer or
// thread of its own.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "features/alarm/AlarmHitRecord.h"
#include "features/alarm/AlarmStockRecord.h"
#include "base/KeyBitsHash.h"
#include <unordered_map>
#include <vector>

class StockEntry;

// Bits of the condition mask.
enum
{
    ALARM_NEW_HIGH = 0x001,
    ALARM_NEW_LOW = 0x002,
    ALARM_HALT = 0x004,
    ALARM_RISE = 0x008,
    ALARM_VOLUME_RATIO = 0x010,
    ALARM_SINGLE_TRADE = 0x020,
    ALARM_BIG_AMOUNT = 0x040,
    ALARM_BIG_SHARE = 0x080,
    ALARM_ORDER_DIFFERENCE = 0x100,
    ALARM_FALL = 0x200,
    ALARM_ORDER_RATIO = 0x400,
    ALARM_DEFAULT_MASK = 0x7FB,
};

// Answer types the alarms watch.
enum : WORD
{
    ALARM_ANSWER_PUSH = 0x0A03,
    ALARM_ANSWER_REALTIME = 0x0201,
};

class CHQAlarmManager
{
public:
    // Defaults, then the alarm file.
    CHQAlarmManager();
    // Saves the alarm file, then drops hits and stocks.
    ~CHQAlarmManager();

    // 1 when read in full. A file that cannot be opened leaves the
    // defaults. A file that ends early keeps what was read and is set aside
    // under a new name (never deleted), so the next save writes it whole.
    int Load(LPCSTR lpszPath);
    // The alarm file's bytes, read into the settings: 1 read in full, -1
    // damaged (what was read is kept), 0 without memory for a stock.
    int ReadData(const BYTE* pData, int nSize);
    // Writes a temporary file next to the path and puts it in the old
    // file's place: 1 done; 0 when it could not be written (the old file
    // stays as it was).
    int Save(LPCSTR lpszPath);
    void ResetDefaults();

    // A complete answer of type 0x0A03 or 0x0201: 1 when a new hit was
    // filed, 0 when none, -1 without memory for a hit. The walk stops where
    // a record would run past the packet or its market has no body size.
    int OnRealtimeData(const BYTE* pPacket, int nLength);
    // Runs the tests on one real-time record of nSize bytes (fields beyond
    // it read as 0), its prices in units of 1/nScale (GetMarketPriceScale
    // of its market): 1 and the hit filled when a test fired.
    int CheckStock(const BYTE* pRecord, int nSize, int nScale, AlarmHitRecord& hit);

    int FindStockIndex(const StockKey* pKey) const;
    AlarmStockRecord* FindStock(const StockKey* pKey) const;
    // Appends a record for the entry (no duplicate check); 0 without memory.
    int AddStock(const StockEntry* pEntry);
    // Takes the record (owned from now on).
    void AppendStock(AlarmStockRecord* pRecord);
    void RemoveStockAt(int nIndex);
    void RemoveAllStocks();
    int GetStockCount() const { return (int)m_stocks.GetSize(); }
    AlarmStockRecord* GetStockAt(int nIndex) const { return (AlarmStockRecord*)m_stocks.GetAt(nIndex); }

    // Takes the hit: 0 (deleted) when an equal one is listed, else 1.
    int AddHit(AlarmHitRecord* pHit);
    void RemoveAllHits();
    const CPtrArray& GetHitArray() const { return m_hits; }
    // While the alarms run: every stock record appended (each starts with
    // its key); the number. 0 while stopped.
    int CollectAlarmStocks(CPtrArray* pStocks) const;

    CPtrArray m_stocks;          // AlarmStockRecord*
    long m_nMask;
    double m_dRise;
    double m_dFall;
    double m_dVolumeRatio;
    double m_dSingleTrade;
    double m_dBigAmount;
    double m_dBigShare;
    double m_dOrderRatio;
    double m_dOrderDifference;
    CPtrArray m_hits;            // AlarmHitRecord*

private:
    void RebuildStockIndex();

    std::unordered_map<unsigned long long, int, KeyBitsHash> m_stockIndex;
    std::unordered_multimap<size_t, int> m_hitIndex;
};

// Default thresholds, in the file's order.
const double ALARM_DEFAULT_RISE = 5.0;
const double ALARM_DEFAULT_FALL = 5.0;
const double ALARM_DEFAULT_VOLUME_RATIO = 5.0;
const double ALARM_DEFAULT_SINGLE_TRADE = 0.1;
const double ALARM_DEFAULT_BIG_AMOUNT = 50.0;
const double ALARM_DEFAULT_BIG_SHARE = 0.1;
const double ALARM_DEFAULT_ORDER_RATIO = 50.0;
const double ALARM_DEFAULT_ORDER_DIFFERENCE = 500.0;
