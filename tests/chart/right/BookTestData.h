// Test data of the order-book tables: snapshots of the 96-byte share and
// the Hong Kong 84-byte layout, their answers, and the lines of a cell.
#pragma once
#include "base/AddressField.h"
#include "base/StockKey.h"
#include "fw/afx.h"
#include <string.h>
#include <string>
#include <vector>

namespace booktest {

template <class T> void Put(std::string& s, size_t nAt, T value)
{
    if (s.size() < nAt + sizeof(T))
        s.resize(nAt + sizeof(T), '\0');
    memcpy(&s[nAt], &value, sizeof(T));
}

// A 96-byte share snapshot.
inline std::string ShareSnapshot(short nMinute, DWORD dwVolume, long lPrice, long lBid1, long lAsk1)
{
    std::string s(96, '\0');
    Put<short>(s, 0, nMinute);
    Put<DWORD>(s, 4, dwVolume);
    Put<long>(s, 8, lPrice);
    for (int k = 0; k < 5; k++)
    {
        Put<long>(s, 16 + 8 * k, lBid1 - k);
        Put<long>(s, 20 + 8 * k, 100 * (k + 1));
        Put<long>(s, 56 + 8 * k, lAsk1 + k);
        Put<long>(s, 60 + 8 * k, 200 * (k + 1));
    }
    return s;
}

// An 84-byte Hong Kong snapshot.
inline std::string HKSnapshot(short nMinute, DWORD dwVolume, long lPrice, long lBid1, long lAsk1)
{
    std::string s(84, '\0');
    Put<short>(s, 0, nMinute);
    Put<DWORD>(s, 4, dwVolume);
    Put<long>(s, 8, lPrice);
    Put<long>(s, 16, lBid1);
    Put<long>(s, 20, lAsk1);
    for (int k = 0; k < 5; k++)
        Put<long>(s, 24 + 4 * k, 1000 * (k + 1)), Put<long>(s, 44 + 4 * k, 2000 * (k + 1));
    return s;
}

// A snapshot answer (0x0602 or the Hong Kong 0x0607) of the day for the
// requester (none: 0).
inline std::string BookAnswer(WORD wType, const StockKey& key, long lDay, const std::vector<std::string>& records,
                              const void* pRequester = NULL)
{
    std::string s(20, '\0');
    Put<WORD>(s, 0, wType);
    Put<long>(s, 4, (long)AddressToField32(pRequester));
    memcpy(&s[8], &key, 8);
    Put<long>(s, 20, lDay);
    if (wType == 0x0602)
        Put<long>(s, 24, (long)records.size());
    else
        Put<short>(s, 24, (short)records.size()), Put<short>(s, 26, 0);
    for (const std::string& r : records)
        s += r;
    return s;
}

// The lines of a cell.
inline std::vector<std::string> Lines(const CString& strText)
{
    std::vector<std::string> lines;
    std::string s = (LPCSTR)strText;
    size_t nAt = 0;
    for (size_t n; (n = s.find("\r\n", nAt)) != std::string::npos; nAt = n + 2)
        lines.push_back(s.substr(nAt, n - nAt));
    lines.push_back(s.substr(nAt));
    return lines;
}

inline int AcceptEverything(const void*)
{
    return 1;
}

} // namespace booktest
