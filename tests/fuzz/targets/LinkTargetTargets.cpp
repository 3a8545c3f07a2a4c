// Texts from the network that decide what runs: the declared digest of a
// downloaded setup program, and the targets of information links (which
// server answers rewrite). The digest text ends where an unreadable page
// begins; a link's program must always stay inside the client folder.
#include "FuzzHelpers.h"
#include "base/FileSha256.h"
#include "pages/InfoLinkTarget.h"
#include "base/ProgramLauncher.h"

using namespace fuzz;

namespace {

// The input as a zero-terminated text whose terminator is the last
// readable byte; null when no memory.
char* TextBeforeGuard(const BYTE* pData, size_t nSize, BYTE*& pBase, size_t& nTotal)
{
    SYSTEM_INFO si;
    ::GetSystemInfo(&si);
    const size_t nPage = si.dwPageSize;
    const size_t nPages = (nSize + 1 + nPage - 1) / nPage + 1;
    nTotal = nPages * nPage;
    pBase = (BYTE*)::VirtualAlloc(NULL, nTotal, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pBase == NULL)
        return NULL;
    DWORD dwOld = 0;
    ::VirtualProtect(pBase + (nPages - 1) * nPage, nPage, PAGE_NOACCESS, &dwOld);
    char* pText = (char*)pBase + (nPages - 1) * nPage - nSize - 1;
    if (nSize > 0)
        memcpy(pText, pData, nSize);
    pText[nSize] = '\0';
    return pText;
}

void DigestSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    seeds.push_back(FromText("  E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855\r\n"));
    seeds.push_back(FromText("ba78"));
}

void RunDigest(const BYTE* pData, size_t nSize)
{
    BYTE* pBase = NULL;
    size_t nTotal = 0;
    const char* pszText = TextBeforeGuard(pData, nSize, pBase, nTotal);
    if (pszText == NULL)
        return;
    BYTE digest[32];
    if (ParseSha256Text(pszText, digest))
    {
        // A parsed digest reads back the same from its own text.
        char szText[65];
        FormatSha256Text(digest, szText);
        BYTE again[32];
        if (!ParseSha256Text(szText, again) || memcmp(again, digest, sizeof(digest)) != 0)
            abort();
    }
    ::VirtualFree(pBase, 0, MEM_RELEASE);
}

void LinkSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("trade\\client.exe"));
    seeds.push_back(FromText("D:\\tools\\..\\x.exe"));
    seeds.push_back(FromText("..\\..\\x.exe"));
    seeds.push_back(FromText("http://h/%s%n?u=%%user&p=%%PASSWORD"));
    seeds.push_back(FromText("\\\\server\\share\\x.exe"));
}

void RunLink(const BYTE* pData, size_t nSize)
{
    const CString strTarget((LPCSTR)pData, (int)nSize);
    const CString strClient = "C:\\client\\";
    for (BOOL bExtern = FALSE; bExtern <= TRUE; ++bExtern)
    {
        const CString strProgram = ResolveInfoLinkProgram(strClient, strTarget, bExtern);
        if (strProgram.IsEmpty())
            continue;
        if (strProgram.GetLength() <= strClient.GetLength() ||
            strProgram.Left(strClient.GetLength()).CompareNoCase(strClient) != 0)
            abort();
        // No "." or ".." is left to step out of the folder.
        const CString strRest = "\\" + strProgram.Mid(strClient.GetLength()) + "\\";
        if (strRest.Find("\\..\\") >= 0 || strRest.Find("\\.\\") >= 0)
            abort();
    }
    // Filled as text: the shown form never holds the password.
    const CString strShown = LinkTargetForDisplay(strTarget, "u", "600000");
    const CString strFilled = SubstituteLinkTarget(strTarget, "u", "Q7secret", "600000");
    if (strTarget.Find("Q7secret") < 0 && strShown.Find("Q7secret") >= 0)
        abort();
    if (strFilled.GetLength() > strTarget.GetLength() + 16)
        abort();
}

} // namespace

FUZZ_TARGET(sha256text, "text.setupdigest", "text", DigestSeeds, RunDigest, NULL, NULL);
FUZZ_TARGET(linktarget, "text.infolink", "text", LinkSeeds, RunLink, NULL, NULL);

namespace {

void CommandSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("cd D:\\Tools ; run.exe -x"));
    seeds.push_back(FromText("run.exe cd D:\\Tools ;"));
    seeds.push_back(FromText("CD \"C:\\Program Files\\T\";\"t.exe\" \"a b\""));
}

void RunCommand(const BYTE* pData, size_t nSize)
{
    BYTE* pBase = NULL;
    size_t nTotal = 0;
    const char* pszText = TextBeforeGuard(pData, nSize, pBase, nTotal);
    if (pszText == NULL)
        return;
    static CProgramLauncher* s_pLauncher = new CProgramLauncher;
    CString strProgram, strArguments, strFolder;
    const int nResult = s_pLauncher->ParseCommand(pszText, strProgram, strArguments, strFolder);
    // Every part comes from the text.
    const size_t nText = strlen(pszText);
    if ((nResult == 1 && strProgram.IsEmpty()) || (size_t)strProgram.GetLength() > nText ||
        (size_t)strArguments.GetLength() > nText || (size_t)strFolder.GetLength() > nText)
        abort();
    ::VirtualFree(pBase, 0, MEM_RELEASE);
}

} // namespace

FUZZ_TARGET(launchcommand, "text.launchcommand", "text", CommandSeeds, RunCommand, NULL, NULL);
