// Files that the servers send: the names of downloaded files (split into
// parts that must stay inside their folder), and the finance and
// ex-rights tables that a download installs, parsed from memory.
#include "FuzzHelpers.h"
#include "datastore/DownloadedFiles.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"

using namespace fuzz;

namespace {

void NameSeeds(std::vector<Bytes>& seeds)
{
    for (const char* pszName :
         {"F10\\600000.txt", "sysblock.dat", "资讯/公告/一则.htm", "a/b/c/d.ini", "../x", "C:x", "a\\..\\x",
          "NUL", "com1.log", "x.", "x ", "a//b", "a*b", "x:stream", "\\\\server\\share\\x", "\x81\\x"})
        seeds.push_back(FromText(pszName));
}

bool IsBadChar(char c)
{
    return (BYTE)c < 0x20 || strchr(":*?\"<>|", c) != NULL;
}

// A name that passed may not hold a part that leaves or escapes the
// folder: the fuzzer faults on one.
void RunName(const BYTE* pData, size_t nSize)
{
    // The name is a text field of the answer: it ends at its first zero.
    CString strName((LPCSTR)pData, (int)strnlen((const char*)pData, nSize));
    CStringArray arrParts;
    if (!SplitSafeRelativeName(strName, arrParts))
        return;
    for (INT_PTR i = 0; i < arrParts.GetSize(); i++)
    {
        const CString& strPart = arrParts[i];
        bool bBad = strPart.IsEmpty() || strPart == "." || strPart == ".." || strPart.Right(1) == "." ||
                    strPart.Right(1) == " ";
        for (int k = 0; k < strPart.GetLength() && !bBad; k++)
        {
            if (IsDBCSLeadByteEx(936, (BYTE)strPart[k]) && k + 1 < strPart.GetLength())
            {
                k++;
                continue;
            }
            bBad = IsBadChar(strPart[k]) || strPart[k] == '\\' || strPart[k] == '/';
        }
        if (bBad)
            RaiseException(0xE0F0F020, EXCEPTION_NONCONTINUABLE, 0, NULL);   // a hostile part let through
    }
}

void FinanceSeeds(std::vector<Bytes>& seeds)
{
    FinanceMap map(97);
    float values[sizeof(FinanceRecord().fValues) / sizeof(float)];
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); i++)
        values[i] = (float)(i * 2.5);
    map.Add(0x11, "600000", values);
    map.Add(0x12, "000001", values);
    std::vector<BYTE> data;
    map.BuildFile(data);
    seeds.push_back(Bytes(data.begin(), data.end()));
    seeds.push_back(Bytes(16, 0));
}

void RunFinance(const BYTE* pData, size_t nSize)
{
    FinanceMap map(97);
    ParseDownloadedFinance(pData, (int)nSize, map);
    ExRightsMap rights(97);
    ParseDownloadedExRights(pData, (int)nSize, rights);
}

} // namespace

FUZZ_TARGET(downloadname, "name.download", "name", NameSeeds, RunName, NULL, NULL);
FUZZ_TARGET(downloadtables, "file.downloadtables", "file", FinanceSeeds, RunFinance, NULL, NULL);
