// What the readers and writers of the local request service share: bounded
// access to the bytes of a packet and the history base of a security's
// market.
#pragma once
#include "fw/afx.h"
#include <cstring>
#include "base/StockKey.h"
#include "datastore/HisDataBaseFile.h"
#include <cstddef>

namespace kqdisk {

// A value at a byte offset of a packet (the caller has checked the bounds).
template <class T> T Read(const BYTE* p, int nOffset)
{
    T v;
    memcpy(&v, p + nOffset, sizeof(T));
    return v;
}
template <class T> void Write(BYTE* p, int nOffset, T v)
{
    memcpy(p + nOffset, &v, sizeof(T));
}

// Whether nSize bytes from nOffset lie inside a packet of nLength bytes.
inline BOOL HasBytes(int nLength, long long nOffset, long long nSize)
{
    return nOffset >= 0 && nSize >= 0 && nOffset + nSize <= nLength;
}

// The history base of a security's market, opened on demand and ready to
// read and write, with the history bases' lock held for as long as this
// lives (so that the market-initialisation worker cannot close or rebuild
// the file meanwhile); NULL when the market word is 0, the market table is
// missing or the file cannot be opened.
class HistoryBase
{
public:
    explicit HistoryBase(const StockKey& key);
    CHisDataBaseFile* Get() const { return m_pFile; }
    CHisDataBaseFile* operator->() const { return m_pFile; }
    explicit operator bool() const { return m_pFile != NULL; }
    friend bool operator==(const HistoryBase& base, std::nullptr_t) { return base.m_pFile == NULL; }
    friend bool operator!=(const HistoryBase& base, std::nullptr_t) { return base.m_pFile != NULL; }

private:
    HistoryBase(const HistoryBase&) = delete;
    HistoryBase& operator=(const HistoryBase&) = delete;

    CHisDataBaseLock m_lock;
    CHisDataBaseFile* m_pFile;
};

// Use as: HistoryBase pFile = HistoryBaseOf(key);
inline HistoryBase HistoryBaseOf(const StockKey& key)
{
    return HistoryBase(key);
}

} // namespace kqdisk
