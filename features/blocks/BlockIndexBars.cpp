/*
 * Gives a block index its code, converts its definition between structure and text, and computes
 * its day bars. No state is shared between calls. A caller finds each member's base close with
 * FindBlockIndexBaseRecord, puts weight, base close and history into a BlockIndexSeries and hands
 * the series to ComputeBlockIndexBars. Formatting and parsing mirror each other, so a change to
 * the line layout has to be made in both.
 */
#include "features/blocks/BlockIndexBars.h"
#include "base/StockKey.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int CODE_LENGTH = 6;
const char CODE_FORMAT[] = "888%03i";
const int MAX_INDEX_NUMBER = 999;

bool HasPrices(const KLineRecord& r)
{
    // One zero price rules out the whole record, since it would pull the weighted sum down as if
    // the share were worthless.
    return r.dwTime != 0 && r.lOpen != 0 && r.lHigh != 0 && r.lLow != 0 && r.lClose != 0;
}

// The fields of a line split at commas.
std::vector<std::string> SplitFields(const std::string& strLine)
{
    std::vector<std::string> fields;
    size_t nStart = 0;
    while (true)
    {
        const size_t nComma = strLine.find(',', nStart);
        fields.push_back(strLine.substr(nStart, nComma == std::string::npos ? std::string::npos : nComma - nStart));
        if (nComma == std::string::npos)
            break;
        nStart = nComma + 1;
    }
    return fields;
}

} // namespace

CString NextBlockIndexCode(LPCSTR lpszFolder)
{
    int nLargest = 0;
    WIN32_FIND_DATAA found;
    // The folder must end in a separator, because the wildcard is appended directly.
    HANDLE hFind = ::FindFirstFileA(CString(lpszFolder) + "*", &found);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            CString strTitle = found.cFileName;
            const int nDot = strTitle.ReverseFind('.');
            if (nDot >= 0)
                strTitle = strTitle.Left(nDot);
            if (strTitle.GetLength() != CODE_LENGTH)
                continue;
            // The first three characters are not compared, so a file titled 600123 also pushes the
            // next code to at least 888124. Text without digits counts as 0.
            const int nNumber = atoi(strTitle.Right(3));
            if (nNumber > nLargest)
                nLargest = nNumber;
        } while (::FindNextFileA(hFind, &found));
        ::FindClose(hFind);
    }
    // Three digits: past 999 no code is free.
    CString strCode;
    // With 888002 and 888007 present the result is 888008: gaps are not filled.
    if (nLargest < MAX_INDEX_NUMBER)
        strCode.Format(CODE_FORMAT, nLargest + 1);
    return strCode;
}

bool IsBlockIndexMemberType(WORD wMarketType)
{
    if (MarketClassOf(wMarketType) != MARKET_CLASS_SHSZ)
        return false;
    if ((wMarketType & MARKET_EXCHANGE_MASK) == 0)
        return true;
    const int nKind = MarketKindOf(wMarketType);
    return nKind != MARKET_KIND_INDEX && nKind != MARKET_KIND_INDEX_EX;
}

std::string FormatBlockIndexDefinition(const BlockIndexDefinition& definition)
{
    CString strLine;
    strLine.Format("%s,%i\r\n", (LPCSTR)definition.strName, (int)definition.lBaseDate);
    std::string strText = (LPCSTR)strLine;
    for (const BlockIndexMemberLine& m : definition.members)
    {
        strLine.Format("%s,%i,%f,%i\r\n", (LPCSTR)m.strCode, (int)m.lBaseClose, m.dShares, (int)m.wMarketType);
        strText += (LPCSTR)strLine;
    }
    return strText;
}

BOOL ParseBlockIndexDefinition(const char* pText, size_t nLength, BlockIndexDefinition& definition)
{
    // Reset first, so that a failed parse leaves no members of an earlier definition behind.
    definition = BlockIndexDefinition();
    definition.lBaseDate = 0;
    if (pText == NULL)
        return FALSE;
    const std::string strText(pText, nLength);
    std::vector<std::string> lines;
    size_t nStart = 0;
    while (nStart < strText.size())
    {
        size_t nEnd = strText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        std::string strLine = strText.substr(nStart, nEnd - nStart);
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        lines.push_back(strLine);
        nStart = nEnd + 1;
    }
    if (lines.empty())
        return FALSE;
    // The date follows the last comma: a name may hold commas of its own.
    const size_t nComma = lines[0].rfind(',');
    if (nComma == std::string::npos)
        return FALSE;
    definition.strName = lines[0].substr(0, nComma).c_str();
    // A missing or non-numeric date becomes 0, and the parse still succeeds.
    definition.lBaseDate = atol(lines[0].c_str() + nComma + 1);
    for (size_t i = 1; i < lines.size(); i++)
    {
        const std::vector<std::string> fields = SplitFields(lines[i]);
        if (fields.size() < 4 || fields[0].empty())
            continue;
        BlockIndexMemberLine m;
        m.strCode = fields[0].substr(0, CODE_LENGTH).c_str();
        m.lBaseClose = atol(fields[1].c_str());
        m.dShares = atof(fields[2].c_str());
        m.wMarketType = (WORD)atoi(fields[3].c_str());
        definition.members.push_back(m);
    }
    return TRUE;
}

int FindBlockIndexBaseRecord(const KLineRecord* pRecords, int nCount, long lBaseDate)
{
    int nSeen = 0;
    for (int i = 0; i < nCount; i++)
    {
        // For base date 20200103 and records of 20200102, 20200103 and 20200106, the first match
        // only raises nSeen to 1 and the result is index 2.
        if ((long)pRecords[i].dwTime >= lBaseDate && ++nSeen == 2)
            return i;
    }
    return -1;
}

void ComputeBlockIndexBars(const std::vector<BlockIndexSeries>& members, const KLineRecord* pCalendar, int nDays,
                           std::vector<KLineRecord>& bars)
{
    bars.clear();
    std::vector<int> cursors(members.size(), 0);
    for (int d = 0; d < nDays; d++)
    {
        const DWORD dwDate = pCalendar[d].dwTime;
        double dBase = 0, dOpen = 0, dHigh = 0, dLow = 0, dClose = 0;
        DWORD dwVolume = 0;
        long lAmount = 0;
        for (size_t m = 0; m < members.size(); m++)
        {
            const BlockIndexSeries& s = members[m];
            if (s.dBaseClose <= 0 || s.dShares <= 0)
                continue;
            // The reference keeps the position from one day to the next, so each history is walked
            // once. This needs both the calendar and the histories in ascending date order.
            int& n = cursors[m];
            while (n < s.nCount && s.pRecords[n].dwTime < dwDate)
                n++;
            // A member without a usable record that day drops out of the base sum as well as the
            // price sums, so its absence does not look like a fall in price.
            if (n >= s.nCount || s.pRecords[n].dwTime != dwDate || !HasPrices(s.pRecords[n]))
                continue;
            const KLineRecord& r = s.pRecords[n];
            dBase += s.dShares * s.dBaseClose;
            dOpen += s.dShares * r.lOpen;
            dHigh += s.dShares * r.lHigh;
            dLow += s.dShares * r.lLow;
            dClose += s.dShares * r.lClose;
            dwVolume += r.dwVolume;
            // Added as unsigned, because signed overflow is undefined while unsigned addition
            // wraps.
            lAmount = (long)((unsigned long)lAmount + (unsigned long)r.lAmount);
        }
        if (dBase <= 0)
            continue;
        KLineRecord bar;
        memset(&bar, 0, sizeof(bar));
        bar.dwTime = dwDate;
        // Two members with base close 10000, 100 shares closing at 11000 and 300 at 13000, give
        // 5000000 / 4000000 * 100000 = 125000. The cast drops any fraction.
        bar.lOpen = (long)(dOpen / dBase * BLOCK_INDEX_BASE_POINTS);
        bar.lHigh = (long)(dHigh / dBase * BLOCK_INDEX_BASE_POINTS);
        bar.lLow = (long)(dLow / dBase * BLOCK_INDEX_BASE_POINTS);
        bar.lClose = (long)(dClose / dBase * BLOCK_INDEX_BASE_POINTS);
        bar.lAmount = lAmount;
        bar.dwVolume = dwVolume;
        bars.push_back(bar);
    }
}

bool IsBlockIndexCode(LPCSTR lpszCode)
{
    if (lpszCode == NULL || strlen(lpszCode) != CODE_LENGTH)
        return false;
    for (int i = 0; i < CODE_LENGTH; i++)
    {
        if (lpszCode[i] < '0' || lpszCode[i] > '9')
            return false;
    }
    return true;
}
