/*
 * Stores one user's stock keys for a single day as one letter-coded INI value. The writer packs
 * date, count and keys into a byte record and encodes it; the reader decodes it and checks date
 * and count before copying keys out. Both functions spell out the byte offsets, so a change of
 * layout has to be made in both.
 */
#include "features/dormant/SearchLog.h"
#include "base/IniFile.h"
#include "calc/LetterCoding.h"
#include <string.h>

std::vector<StockKey> ReadSearchLog(LPCSTR lpszFile, LPCSTR lpszUser, long lToday)
{
    std::vector<StockKey> keys;
    CString strValue;
    if (!ReadIniString(SEARCH_LOG_SECTION, lpszUser, strValue, lpszFile) || strValue.IsEmpty())
        return keys;
    if (strValue.GetLength() > SEARCH_LOG_VALUE_MAX)
        strValue = strValue.Left(SEARCH_LOG_VALUE_MAX);
    // Two letters make one byte, so the longest value of 4095 letters yields 2047 bytes and the
    // odd letter is ignored.
    const int nBytes = strValue.GetLength() / 2;
    if (nBytes < SEARCH_LOG_HEAD)
        return keys;
    std::vector<BYTE> record((size_t)nBytes + 1, 0);
    DecodeLetters(strValue, strValue.GetLength(), record.data(), nBytes);
    long lDate = 0, lCount = 0;
    memcpy(&lDate, record.data(), 4);
    memcpy(&lCount, record.data() + 4, 4);
    if (lDate != lToday)
    {
        WriteIniString(SEARCH_LOG_SECTION, lpszUser, "", lpszFile);
        return keys;
    }
    // The count must fit the decoded bytes.
    if (lCount < 0 || lCount > (nBytes - SEARCH_LOG_HEAD) / (long)sizeof(StockKey))
        return keys;
    for (long i = 0; i < lCount; i++)
    {
        StockKey key;
        memcpy(&key, record.data() + SEARCH_LOG_HEAD + i * sizeof(StockKey), sizeof(key));
        keys.push_back(key);
    }
    return keys;
}

BOOL WriteSearchLog(LPCSTR lpszFile, LPCSTR lpszUser, long lToday, const std::vector<StockKey>& keys)
{
    if (::GetFileAttributesA(lpszFile) == INVALID_FILE_ATTRIBUTES)
    {
        HANDLE hFile = ::CreateFileA(lpszFile, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE)
            ::CloseHandle(hFile);
    }
    if (keys.empty())
        return FALSE;
    // What fits in one value.
    const size_t nMax = (SEARCH_LOG_VALUE_MAX / 2 - SEARCH_LOG_HEAD) / sizeof(StockKey);
    // With 8-byte keys, 4095 / 2 = 2047 bytes less the head of 8 leave 2039, room for 254 keys;
    // those after the first 254 are not stored.
    const long lCount = (long)(keys.size() < nMax ? keys.size() : nMax);
    std::vector<BYTE> record(SEARCH_LOG_HEAD + lCount * sizeof(StockKey) + 1, 0);
    memcpy(record.data(), &lToday, 4);
    memcpy(record.data() + 4, &lCount, 4);
    for (long i = 0; i < lCount; i++)
        memcpy(record.data() + SEARCH_LOG_HEAD + i * sizeof(StockKey), &keys[i], sizeof(StockKey));
    // The buffer has one spare byte at its end, which is left out of the encoded text.
    const CString strValue = EncodeLetters(record.data(), (int)(record.size() - 1));
    return WriteIniString(SEARCH_LOG_SECTION, lpszUser, strValue, lpszFile);
}
