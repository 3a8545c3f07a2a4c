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

// The input comes at the very end of its region, before a page without
// access (the engine's guarded copy): a read past it faults at once.
void RunPushed(const BYTE* pData, size_t nSize)
{
    PushedFileRecord record = {};
    if (ReadPushedFileRecord(pData, (int)nSize, record))
    {
        if (record.nContent < 0 || record.pContent < pData || record.pContent + record.nContent > pData + nSize ||
            record.strName.GetLength() >= 192)
            abort();
    }
}

} // namespace

FUZZ_TARGET(pushedfile, "answer.pushedfile", "answer", PushedSeeds, RunPushed, NULL, NULL);
