/*
 * Turns an import text into stock keys: ParseBlockImportText cuts it at each CR LF pair and hands
 * every piece to AddLineKey, which appends one key or nothing. The returned count includes the
 * skipped lines, so it can exceed the number of keys added.
 */
#include "pages/BlockImportText.h"
#include <stdlib.h>
#include <string>

namespace {

void AddLineKey(const char* pLine, size_t nLength, std::vector<StockKey>& keys)
{
    const char* pEnd = pLine + nLength;
    const char* pBlank = (const char*)memchr(pLine, ' ', nLength);
    if (pBlank == NULL)
        return;
    const char* pCode = pBlank + 1;
    const char* pCodeEnd = (const char*)memchr(pCode, ' ', (size_t)(pEnd - pCode));
    if (pCodeEnd == NULL)
        pCodeEnd = pEnd;
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = (WORD)atoi(std::string(pLine, pBlank).c_str());
    const size_t nCode = (size_t)(pCodeEnd - pCode);
    // A longer code is cut at the field's size and a shorter one keeps the zero fill: "4353 600000
    // x" gives market type 4353 and code 600000.
    memcpy(key.szCode, pCode, nCode < sizeof(key.szCode) ? nCode : sizeof(key.szCode));
    keys.push_back(key);
}

} // namespace

int ParseBlockImportText(const char* pText, size_t nLength, std::vector<StockKey>& keys)
{
    if (pText == NULL || nLength == 0)
        return 0;
    int nLines = 0;
    size_t nStart = 0;
    while (nStart < nLength)
    {
        size_t nEnd = nStart;
        // A lone CR or LF stays part of the line.
        while (nEnd < nLength && !(pText[nEnd] == '\r' && nEnd + 1 < nLength && pText[nEnd + 1] == '\n'))
            nEnd++;
        nLines++;
        AddLineKey(pText + nStart, nEnd - nStart, keys);
        nStart = nEnd + 2;
    }
    return nLines;
}
