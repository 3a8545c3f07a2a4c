// The record of a pushed file as the page frame reads it before it looks
// at the notice and prompt files: the record ends where an unreadable page
// begins, and a record that is read must lie inside the input.
#include "FuzzHelpers.h"
#include "pages/PushedFiles.h"

using namespace fuzz;

namespace {

Bytes Record(const char* pszName, const std::string& strContent)
{
    Bytes record(420 + strContent.size(), 0);
    PutAt(record, 0, (WORD)0x0505);
    memcpy(&record[224], pszName, strlen(pszName));
    PutAt(record, 416, (int32_t)strContent.size());
    memcpy(record.data() + 420, strContent.data(), strContent.size());
    return record;
}

void PushedSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Record("Notice.cfg", std::string(40, 'n')));
    seeds.push_back(Record("prompt.txt", "k1;http://127.0.0.1/a"));
    seeds.push_back(Record("x", ""));
}

void RunPushed(const BYTE* pData, size_t nSize)
{
    SYSTEM_INFO si;
    ::GetSystemInfo(&si);
    const size_t nPage = si.dwPageSize;
    const size_t nPages = (nSize + nPage - 1) / nPage + 1;
    BYTE* pBase = (BYTE*)::VirtualAlloc(NULL, nPages * nPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pBase == NULL)
        return;
    DWORD dwOld = 0;
    ::VirtualProtect(pBase + (nPages - 1) * nPage, nPage, PAGE_NOACCESS, &dwOld);
    BYTE* pCopy = pBase + (nPages - 1) * nPage - nSize;
    if (nSize > 0)
        memcpy(pCopy, pData, nSize);
    PushedFileRecord record = {};
    if (ReadPushedFileRecord(pCopy, (int)nSize, record))
    {
        if (record.nContent < 0 || record.pContent < pCopy || record.pContent + record.nContent > pCopy + nSize ||
            record.strName.GetLength() >= 192)
            abort();
    }
    ::VirtualFree(pBase, 0, MEM_RELEASE);
}

} // namespace

FUZZ_TARGET(pushedfile, "answer.pushedfile", "answer", PushedSeeds, RunPushed, NULL, NULL);
