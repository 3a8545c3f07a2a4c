/*
 * Turns packed times into seconds and computes CRC-32 checksums over memory or part of a file.
 * FileCrc32 opens the file in binary, imitates text-mode reading block by block, and passes each
 * filtered block to UpdateCrc32. The register carries over from block to block, and the lookup
 * table is built on first use.
 */
#include "datastore/DataHelpers.h"
#include "base/PackedTime.h"
#include <time.h>

namespace {

struct Crc32Table
{
    DWORD entries[256];
    Crc32Table()
    {
        for (DWORD i = 0; i < 256; i++)
        {
            DWORD c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            entries[i] = c;
        }
    }
};

const Crc32Table& GetCrc32Table()
{
    static const Crc32Table table;
    return table;
}

} // namespace

// Results beyond LONG_MAX become -1 as well, because long has 32 bits on Windows and the cast
// would otherwise wrap.
long ParsePackedTime(long lValue)
{
    time_t t = PackedTimeToTime(lValue);
    return (t == (time_t)-1 || t > (time_t)LONG_MAX) ? -1 : (long)t;
}

// With no inversion at either end, checksumming a block in pieces, each call given the previous
// result, equals one call over the whole.
DWORD UpdateCrc32(DWORD dwCrc, const void* pData, size_t nLength)
{
    const DWORD* table = GetCrc32Table().entries;
    const BYTE* p = static_cast<const BYTE*>(pData);
    for (size_t i = 0; i < nLength; i++)
        dwCrc = table[(dwCrc ^ p[i]) & 0xFF] ^ (dwCrc >> 8);
    return dwCrc;
}

DWORD FileCrc32(LPCSTR lpszPath, long lFrom, long lTo)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return 0;
    HANDLE hFile = CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size) || size.QuadPart > LONG_MAX)
    {
        CloseHandle(hFile);
        return 0;
    }
    long lEnd = (long)size.QuadPart;
    if (lFrom < 0 || lFrom > lEnd)
        lFrom = 0;
    if (lTo < 0 || lTo > lEnd)
        lTo = lEnd;
    if (lTo <= lFrom)
    {
        CloseHandle(hFile);
        return 0;
    }
    SetFilePointer(hFile, lFrom, NULL, FILE_BEGIN);

    // Text-mode reading delivers (lTo - lFrom) bytes: it drops a CR that an
    // LF follows and ends at 0x1A.
    long lWanted = lTo - lFrom;
    // lWanted counts delivered bytes, not raw ones: for "A\r\nB" with range 0 to 3, the output is
    // A, LF, B, so reading passes lTo.
    DWORD dwCrc = 0;
    BYTE raw[65536];
    BYTE out[65536];
    bool bPendingCr = false;
    bool bEnd = false;
    while (lWanted > 0 && !bEnd)
    {
        DWORD dwRead = 0;
        if (!ReadFile(hFile, raw, sizeof(raw), &dwRead, NULL) || dwRead == 0)
            break;
        size_t nOut = 0;
        for (DWORD i = 0; i < dwRead && lWanted > 0; i++)
        {
            BYTE b = raw[i];
            // A CR is held until its successor is known, even across blocks: CR CR LF yields CR
            // LF.
            if (bPendingCr)
            {
                bPendingCr = false;
                if (b != '\n')
                {
                    out[nOut++] = '\r';
                    if (--lWanted == 0)
                        break;
                }
            }
            if (b == 0x1A)
            {
                bEnd = true;
                break;
            }
            if (b == '\r')
            {
                bPendingCr = true;
                continue;
            }
            out[nOut++] = b;
            lWanted--;
        }
        dwCrc = UpdateCrc32(dwCrc, out, nOut);
    }
    // A CR at the end of the file has no LF after it, so it counts.
    if (bPendingCr && lWanted > 0)
    {
        BYTE cr = '\r';
        dwCrc = UpdateCrc32(dwCrc, &cr, 1);
    }
    CloseHandle(hFile);
    return dwCrc;
}
