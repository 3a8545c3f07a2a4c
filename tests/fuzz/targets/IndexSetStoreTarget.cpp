// The per-market index set file (behind its 16-byte header: the current
// market class, the sets with their four stock entries) read, written and
// read back with the same sets.
#include "FuzzHelpers.h"
#include "base/SerialFileHeader.h"
#include "features/settings/IndexSetStore.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"

using namespace fuzz;

namespace {

Bytes StoreOf(IndexSetStore& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerialFileHeader header;
        header.Serialize(ar);
        store.Serialize(ar);
        ar.Close();
    }
    const ULONGLONG nLength = file.GetLength();
    BYTE* p = file.Detach();
    Bytes b(p, p + nLength);
    free(p);
    return b;
}

// FALSE when the bytes do not read (the store's clear error).
BOOL LoadFrom(const BYTE* pData, size_t nSize, IndexSetStore& store)
{
    CMemFile file(const_cast<BYTE*>(pData), (UINT)nSize);
    try
    {
        CArchive ar(&file, CArchive::load);
        SerialFileHeader header;
        header.Serialize(ar);
        store.Serialize(ar);
        return TRUE;
    }
    catch (CException* pEx)
    {
        pEx->Delete();
    }
    return FALSE;
}

void IndexSetSeeds(std::vector<Bytes>& seeds)
{
    IndexSetStore store;
    seeds.push_back(StoreOf(store));
    store.GetCurrentSet()->entries[1].m_key.wMarketType = 0x1101;
    SetStockCode(store.GetCurrentSet()->entries[1].m_key, "600000");
    StockEntry::CopyTextField(store.GetCurrentSet()->entries[1].m_szName, 16, "浦发银行");
    seeds.push_back(StoreOf(store));
}

void RunIndexSets(const BYTE* pData, size_t nSize)
{
    IndexSetStore store;
    if (!LoadFrom(pData, nSize, store))
        return;
    const Bytes again = StoreOf(store);
    IndexSetStore back;
    if (!LoadFrom(again.data(), again.size(), back) || back.GetSetCount() != store.GetSetCount() ||
        back.GetCurrentMarket() != store.GetCurrentMarket())
    {
        fprintf(stderr, "a written index set file does not read back the same\n");
        abort();
    }
}

} // namespace

FUZZ_TARGET(indexsets, "file.indexsets", "file", IndexSetSeeds, RunIndexSets, NULL, NULL);
