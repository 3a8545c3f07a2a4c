/*
 * Keeps a map from market class to heap-allocated sets of four securities, held by one
 * program-wide object. The setters change members in memory and then call Save; Save and Load hand
 * the object to LoadSaveArchiveFile, and Serialize defines the layout for both directions. The map
 * owns its sets, so a pointer got from FindSet, GetCurrentSet, FillDefaults or ListAll is good
 * only until Load or the destructor runs FreeSets.
 */
#include "features/settings/IndexSetStore.h"
#include "base/ObjectFile.h"
#include "base/SysPath.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"

namespace {

const char FILE_NAME[] = "IndexSets.dat";
const WORD DEFAULT_MARKET = MARKET_CLASS_SHSZ;
const int DEFAULT_KINDS[3] = {18, 27, 16};
const char DEFAULT_LAST_CODE[] = "399101";
const WORD DEFAULT_LAST_TYPE = 0x1206;
const WORD LISTED_MARKETS[] = {MARKET_CLASS_SHSZ, MARKET_CLASS_FUTURES, MARKET_CLASS_FOREX, MARKET_CLASS_HK,
                               MARKET_CLASS_OVERSEAS};
// A stored set count beyond every market class is damage.
const LONG MAX_STORED_SETS = 0x10000;

IndexSetStore g_indexSetStore;

} // namespace

IndexSetStore& GetIndexSetStore()
{
    return g_indexSetStore;
}

// --- IndexSet ----------------------------------------------------------------

void IndexSetStore::IndexSet::Serialize(CArchive& ar)
{
    for (StockEntry& entry : entries)
        entry.Serialize(ar);
}

// Market type and code must both match, so the same code in another market is not taken for the
// key. With duplicates the lowest entry wins; a match at entry 2 gives 2 x 5 = 10.
int IndexSetStore::IndexSet::PositionOf(const StockKey* pKey) const
{
    if (pKey == NULL)
        return -1;
    char szWanted[7];
    StockCodeText(*pKey, szWanted);
    for (int i = 0; i < INDEX_SET_ENTRIES; i++)
    {
        const StockEntry& entry = entries[i];
        if (entry.m_key.wMarketType == pKey->wMarketType && entry.GetCode().CompareNoCase(szWanted) == 0)
            return i * INDEX_SET_POSITION_STEP;
    }
    return -1;
}

// --- IndexSetStore -------------------------------------------------------------

IndexSetStore::IndexSetStore()
    : m_dwValue(0), m_wCurrentMarket(DEFAULT_MARKET), m_sets(10), m_byFlag(1)
{
    m_firstPair.lFirst = m_firstPair.lSecond = 0;
    m_secondPair.lFirst = m_secondPair.lSecond = 0;
}

IndexSetStore::~IndexSetStore()
{
    FreeSets();
}

void IndexSetStore::FreeSets()
{
    POSITION pos = m_sets.GetStartPosition();
    // The map holds void pointers and frees none of them, so each is cast back to IndexSet before
    // delete. RemoveAll then drops the stale pointers, and the map can be filled again.
    while (pos != NULL)
    {
        WORD wClass = 0;
        void* pSet = NULL;
        m_sets.GetNextAssoc(pos, wClass, pSet);
        delete (IndexSet*)pSet;
    }
    m_sets.RemoveAll();
}

CString IndexSetStore::GetFilePath()
{
    // The index strip's file names the folder (and makes it); the sets
    // have a file of their own there.
    CString strPath = GetSysPath(SYSPATH_USERDEFINEINDEX);
    // The backslash is kept: in "D:\U\a.ini" nSlash is 4 and Left(5) gives "D:\U\".
    const int nSlash = strPath.ReverseFind('\\');
    return strPath.Left(nSlash + 1) + FILE_NAME;
}

int IndexSetStore::Load(LPCSTR lpszPath)
{
    // The old sets must go before reading, because Serialize keeps a set already in the map and
    // would drop the one from the file.
    FreeSets();
    const CString strPath = lpszPath != NULL ? CString(lpszPath) : GetFilePath();
    // A damaged file is set aside (the user told) and leaves no sets.
    const int nResult = LoadSaveArchiveFile(this, strPath, TRUE, "指数组合改为空");
    // Serialize adds sets as it reads them, so a failure halfway can leave some in the map; they
    // are removed here.
    if (nResult != 1)
        FreeSets();
    return nResult;
}

int IndexSetStore::Save(LPCSTR lpszPath)
{
    const CString strPath = lpszPath != NULL ? CString(lpszPath) : GetFilePath();
    return LoadSaveArchiveFile(this, strPath, FALSE);
}

void IndexSetStore::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_wCurrentMarket;
        ar << (LONG)m_sets.GetCount();
        POSITION pos = m_sets.GetStartPosition();
        while (pos != NULL)
        {
            WORD wClass = 0;
            void* pSet = NULL;
            m_sets.GetNextAssoc(pos, wClass, pSet);
            ar << wClass;
            ((IndexSet*)pSet)->Serialize(ar);
        }
        return;
    }
    LONG lCount = 0;
    ar >> m_wCurrentMarket;
    ar >> lCount;
    if (lCount < 0 || lCount > MAX_STORED_SETS)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (LONG i = 0; i < lCount; i++)
    {
        WORD wClass = 0;
        ar >> wClass;
        IndexSet* pSet = new IndexSet;
        // Until SetAt the map does not own the new set, so a throw while reading has to free it
        // here before going on to the caller.
        try
        {
            pSet->Serialize(ar);
        }
        catch (...)
        {
            delete pSet;
            throw;
        }
        void* pKnown = NULL;
        // A repeated market class is still read in full, which leaves the archive at the start of
        // the next set; only then is the copy dropped.
        if (m_sets.Lookup(wClass, pKnown))
            delete pSet;
        else
            m_sets.SetAt(wClass, pSet);
    }
}

BOOL IndexSetStore::IsFirstPair(const void* pValue) const
{
    return pValue != NULL && memcmp(pValue, &m_firstPair, sizeof(m_firstPair)) == 0;
}

BOOL IndexSetStore::IsSecondPair(const void* pValue) const
{
    return pValue != NULL && memcmp(pValue, &m_secondPair, sizeof(m_secondPair)) == 0;
}

void IndexSetStore::SetPairs(const IndexSetPair& first, const IndexSetPair& second)
{
    m_firstPair = first;
    m_secondPair = second;
    Save();
}

void IndexSetStore::SetFirstPair(const IndexSetPair& pair)
{
    m_firstPair = pair;
    Save();
}

void IndexSetStore::SetSecondPair(const IndexSetPair& pair)
{
    m_secondPair = pair;
    Save();
}

void IndexSetStore::SetCurrentMarket(WORD wMarketClass)
{
    m_wCurrentMarket = wMarketClass;
    Save();
}

void IndexSetStore::SetEntry(int nEntry, const StockEntry* pStock)
{
    // GetCurrentSet adds a set when the market has none, so the first entry chosen creates it.
    // Save runs even when the arguments are refused.
    if (nEntry >= 0 && nEntry < INDEX_SET_ENTRIES - 1 && pStock != NULL)
        GetCurrentSet()->entries[nEntry].CopyFrom(pStock);
    Save();
}

CString IndexSetStore::GetMarketName() const
{
    switch (m_wCurrentMarket)
    {
    case MARKET_CLASS_SHSZ: return "沪深";
    case MARKET_CLASS_HK: return "港股";
    case MARKET_CLASS_FUTURES: return "期货";
    case MARKET_CLASS_OVERSEAS: return "外盘";
    case MARKET_CLASS_FOREX: return "外汇";
    default: return "设置";
    }
}

IndexSetStore::IndexSet* IndexSetStore::FindSet(WORD wMarketClass) const
{
    void* pSet = NULL;
    return m_sets.Lookup(wMarketClass, pSet) ? (IndexSet*)pSet : NULL;
}

IndexSetStore::IndexSet* IndexSetStore::GetOrAddSet(WORD wMarketClass)
{
    IndexSet* pSet = FindSet(wMarketClass);
    if (pSet == NULL)
    {
        pSet = new IndexSet;
        m_sets.SetAt(wMarketClass, pSet);
    }
    return pSet;
}

IndexSetStore::IndexSet* IndexSetStore::GetCurrentSet()
{
    return GetOrAddSet(m_wCurrentMarket);
}

// Defaults go only into blank entries, so a chosen security stays. They change the set in memory
// without a Save, and the array is not emptied first: the size returned counts what it held
// before.
int IndexSetStore::FillDefaults(IndexSet* pSet, CPtrArray& out)
{
    if (pSet == NULL)
        return (int)out.GetSize();
    for (int i = 0; i < 3; i++)
    {
        if (pSet->entries[i].IsBlank())
            pSet->entries[i].CopyFrom(FindIndexStock(DEFAULT_KINDS[i]));
    }
    if (pSet->entries[3].IsBlank())
        pSet->entries[3].CopyFrom(FindStock(DEFAULT_LAST_CODE, DEFAULT_LAST_TYPE, 1, FALSE));
    // The array receives pointers into the set itself. An entry still blank after the lookups is
    // left out, so array indexes need not match entry numbers.
    for (StockEntry& entry : pSet->entries)
    {
        if (!entry.IsBlank())
            out.Add(&entry);
    }
    return (int)out.GetSize();
}

int IndexSetStore::ListAll(CPtrArray& out)
{
    for (WORD wClass : LISTED_MARKETS)
        FillDefaults(GetOrAddSet(wClass), out);
    return (int)out.GetSize();
}

int IndexSetStore::PositionOf(const StockKey* pKey) const
{
    // FindSet is used rather than GetCurrentSet, since a query on a const store must not add a
    // set.
    const IndexSet* pSet = FindSet(m_wCurrentMarket);
    return pSet != NULL ? pSet->PositionOf(pKey) : -1;
}
