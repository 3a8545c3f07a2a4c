// IndexSetStore: the program-wide store of an index set (four index
// securities) per market class and the market class last chosen, kept in
// a file of its own beside the status bar's index strip file
// (UserDefineIndex\IndexSets.dat). Built when the program starts; nothing
// in the program changes, loads or saves it yet.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/MapWordToPtr.h"
#include "base/StockEntry.h"

class CArchive;

enum
{
    INDEX_SET_ENTRIES = 4,
    INDEX_SET_POSITION_STEP = 5,    // position of entry n: n x 5
};

// Two int32 values set through the store's operations; not stored.
#pragma pack(push, 4)
struct IndexSetPair
{
    LONG lFirst;
    LONG lSecond;
};
#pragma pack(pop)
static_assert(sizeof(IndexSetPair) == 8, "an 8-byte pair");

class IndexSetStore
{
public:
    // Four entries, all empty at first (market type 0).
    struct IndexSet
    {
        StockEntry entries[INDEX_SET_ENTRIES];

        // The archive forms of the four entries, entry 0 first.
        void Serialize(CArchive& ar);
        // 0, 5, 10 or 15 for the first entry with the key's market type and
        // code (case-blind); -1 for none and for no key.
        int PositionOf(const StockKey* pKey) const;
    };

    IndexSetStore();
    ~IndexSetStore();

    // UserDefineIndex\IndexSets.dat (the folder made when missing).
    static CString GetFilePath();

    // Loading empties the sets first; both give LoadSaveArchiveFile's result.
    int Load(LPCSTR lpszPath = NULL);
    int Save(LPCSTR lpszPath = NULL);
    // Current market class, the number of sets, then per set its market
    // class and entries. Reading keeps the first set of a market class.
    void Serialize(CArchive& ar);

    // The pairs: their addresses, and whether 8 bytes equal one (FALSE
    // for none given).
    IndexSetPair* GetFirstPair() { return &m_firstPair; }
    IndexSetPair* GetSecondPair() { return &m_secondPair; }
    BOOL IsFirstPair(const void* pValue) const;
    BOOL IsSecondPair(const void* pValue) const;

    // Setters; each saves the store afterwards.
    void SetPairs(const IndexSetPair& first, const IndexSetPair& second);
    void SetFirstPair(const IndexSetPair& pair);
    void SetSecondPair(const IndexSetPair& pair);
    void SetCurrentMarket(WORD wMarketClass);
    // Entry 0, 1 or 2 of the current market's set from the security; any
    // other entry number changes nothing.
    void SetEntry(int nEntry, const StockEntry* pStock);

    WORD GetCurrentMarket() const { return m_wCurrentMarket; }
    // "沪深", "港股", "期货", "外盘", "外汇", else "设置".
    CString GetMarketName() const;
    // The set of a market class, or NULL.
    IndexSet* FindSet(WORD wMarketClass) const;
    // The current market's set, made empty and added when missing.
    IndexSet* GetCurrentSet();
    int GetSetCount() const { return (int)m_sets.GetCount(); }

    // Empty entries 0-2 become the indexes of kinds 18, 27 and 16, entry 3
    // the security "399101" of type 0x1206; the non-empty entries are
    // appended to the array, whose size is returned.
    static int FillDefaults(IndexSet* pSet, CPtrArray& out);
    // The sets of 0x1000, 0x4000, 0x8000, 0x2000 and 0x5000 in this order,
    // each made when missing, with their defaults appended; the size.
    int ListAll(CPtrArray& out);
    // The key's position in the current market's set; -1 without a set.
    int PositionOf(const StockKey* pKey) const;

private:
    IndexSetStore(const IndexSetStore&) = delete;
    IndexSetStore& operator=(const IndexSetStore&) = delete;

    IndexSet* GetOrAddSet(WORD wMarketClass);
    void FreeSets();

    DWORD m_dwValue;
    IndexSetPair m_firstPair;
    IndexSetPair m_secondPair;
    CPtrArray m_pointers;
    WORD m_wCurrentMarket;
    CMapWordToPtr m_sets;
    BYTE m_byFlag;
};

// The program-wide store.
IndexSetStore& GetIndexSetStore();
