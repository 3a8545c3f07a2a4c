/*
 * Gets process ids and names out of raw performance data. FindPerfProcessIndexes turns two English
 * names into the system's indexes; one selects the object to query, the other goes to
 * ReadPerfProcesses with the answer. That walks from the block header to the first object, through
 * its counter definitions to learn where the id lies, then through the instances, each followed by
 * its own counter block. Structures are copied out only after a check that they lie within the
 * buffer.
 */
#include "base/PerfProcessData.h"
#include <winperf.h>

namespace {

template <class T> bool ReadAt(const BYTE* pData, size_t nSize, size_t nOffset, T& value)
{
    // Subtracting after the first test cannot wrap round, as adding sizeof(T) to the offset could.
    // The copy also avoids reading T from an unaligned address.
    if (nOffset > nSize || nSize - nOffset < sizeof(T))
        return false;
    memcpy(&value, pData + nOffset, sizeof(T));
    return true;
}

// Moves the offset on by a length read from the data; false when that
// would leave the data (the sum is never formed past it: in a 32-bit build
// it would wrap round to a small offset).
bool Advance(size_t& nOffset, DWORD dwBy, size_t nSize)
{
    if (nOffset > nSize || dwBy > nSize - nOffset)
        return false;
    nOffset += dwBy;
    return true;
}

} // namespace

BOOL FindPerfProcessIndexes(const char* pNames, size_t nSize, CString& strObjectIndex, DWORD& dwIdIndex)
{
    BOOL bObject = FALSE, bId = FALSE;
    size_t nAt = 0;
    std::string strLast;
    // The strings come in pairs, index then name, up to an empty string: at "Process" in "230",
    // "Process", strLast holds "230".
    while (nAt < nSize && pNames[nAt] != '\0')
    {
        // Bounded, so that a last string without its zero ends at the buffer's end.
        const size_t nLength = strnlen(pNames + nAt, nSize - nAt);
        const std::string strText(pNames + nAt, nLength);
        if (lstrcmpiA(strText.c_str(), "Process") == 0 && !strLast.empty())
        {
            strObjectIndex = strLast.c_str();
            bObject = TRUE;
        }
        else if (lstrcmpiA(strText.c_str(), "ID Process") == 0 && !strLast.empty())
        {
            dwIdIndex = (DWORD)strtoul(strLast.c_str(), NULL, 10);
            bId = TRUE;
        }
        strLast = strText;
        nAt += nLength + 1;
    }
    return bObject && bId;
}

BOOL ReadPerfProcesses(const BYTE* pData, size_t nSize, DWORD dwIdIndex,
                       std::vector<std::pair<DWORD, std::string>>& processes)
{
    PERF_DATA_BLOCK block;
    // The signature is four wide characters without a terminator, hence 8 bytes.
    if (pData == NULL || !ReadAt(pData, nSize, 0, block) || memcmp(block.Signature, L"PERF", 8) != 0)
        return FALSE;
    const size_t nObject = block.HeaderLength;
    PERF_OBJECT_TYPE object;
    if (!ReadAt(pData, nSize, nObject, object))
        return FALSE;
    // The counter of the process id among the object's definitions.
    size_t nDefinition = nObject;
    if (!Advance(nDefinition, object.HeaderLength, nSize))
        return FALSE;
    DWORD dwIdOffset = 0;
    BOOL bFound = FALSE;
    for (DWORD i = 0; i < object.NumCounters && !bFound; i++)
    {
        PERF_COUNTER_DEFINITION counter;
        // A length below the structure's size means damaged data; a length of 0 would keep the
        // walk on the same definition.
        if (!ReadAt(pData, nSize, nDefinition, counter) || counter.ByteLength < sizeof(counter))
            return FALSE;
        if (counter.CounterNameTitleIndex == dwIdIndex)
        {
            dwIdOffset = counter.CounterOffset;
            bFound = TRUE;
        }
        if (!Advance(nDefinition, counter.ByteLength, nSize))
            return FALSE;
    }
    // An object without instances has -1 here, not 0.
    if (!bFound || object.NumInstances <= 0)
        return FALSE;
    // Counted from the object's start, because the loop above stops at the counter it seeks, not
    // at the end of the definitions.
    size_t nInstance = nObject;
    if (!Advance(nInstance, object.DefinitionLength, nSize))
        return FALSE;
    for (LONG i = 0; i < object.NumInstances; i++)
    {
        PERF_INSTANCE_DEFINITION instance;
        // ReadAt has shown that nInstance is within the data, so the subtraction cannot wrap; the
        // last test keeps nCounters below within it too.
        if (!ReadAt(pData, nSize, nInstance, instance) || instance.ByteLength < sizeof(instance) ||
            instance.ByteLength > nSize - nInstance)
            return FALSE;
        // The wide name within the instance definition.
        std::string strName;
        if (instance.NameOffset >= sizeof(instance) && instance.NameOffset < instance.ByteLength)
        {
            // A ByteLength of 48 with a NameOffset of 24 leaves 24 bytes, 12 characters;
            // "explorer" and its zero fill 9, and the cut below leaves 8.
            const size_t nChars = (instance.ByteLength - instance.NameOffset) / sizeof(WCHAR);
            std::wstring strWide(nChars, L'\0');
            memcpy(&strWide[0], pData + nInstance + instance.NameOffset, nChars * sizeof(WCHAR));
            strWide.resize(wcsnlen(strWide.c_str(), nChars));
            // One byte is held back, so the text stays terminated. A name that does not fit fails
            // to convert, stays empty, and its process is left out.
            char szName[260] = "";
            if (!strWide.empty() &&
                ::WideCharToMultiByte(CP_ACP, 0, strWide.c_str(), (int)strWide.size(), szName, sizeof(szName) - 1,
                                      NULL, NULL) > 0)
                strName = szName;
        }
        const size_t nCounters = nInstance + instance.ByteLength;
        DWORD dwId = 0;
        PERF_COUNTER_BLOCK counters;
        if (!ReadAt(pData, nSize, nCounters, counters) || counters.ByteLength < sizeof(counters))
            return FALSE;
        // A process without a usable id or name is only passed over. A damaged length ends the
        // walk with FALSE, the processes found so far still in the vector, so the result must be
        // checked before they are used.
        if (dwIdOffset <= counters.ByteLength && counters.ByteLength - dwIdOffset >= sizeof(DWORD) &&
            ReadAt(pData, nSize, nCounters + dwIdOffset, dwId) &&
            dwId != 0 && !strName.empty())
            processes.push_back(std::make_pair(dwId, strName + ".exe"));
        nInstance = nCounters;
        if (!Advance(nInstance, counters.ByteLength, nSize))
            return FALSE;
    }
    return TRUE;
}
