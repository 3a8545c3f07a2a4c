// The memo book's files as the program finds them: an index of any length
// and bytes (whole records read, the rest ignored) and a content file of any
// bytes, read through the book's own readers.
#include "FuzzHelpers.h"
#include "base/SysPath.h"
#include "features/tools/MemoBookFiles.h"
#include "fw/afxcoll.h"
#include <string>

using namespace fuzz;

namespace {

const char kBook[] = "fuzzbook";

void MemoSeeds(std::vector<Bytes>& seeds)
{
    for (int nRecords : {0, 1, 2})
    {
        Bytes b;
        for (int i = 0; i < nRecords; i++)
        {
            MemoRecord r;
            memset(&r, 0, sizeof(r));
            strcpy(r.szTitle, "title");
            r.nDate = 20240102;
            r.nCreateTime = 1000 + i;
            Add(b, r);
        }
        if (nRecords == 2)
            b.resize(b.size() + 30, 'z');   // a partial record at the end
        seeds.push_back(b);
    }
    Bytes full(MEMO_RECORD_SIZE, 0xFF);
    seeds.push_back(full);
}

void MemoSetUp()
{
    MakeDir(GetMemoBookFolder(kBook), TRUE);
}

void MemoTearDown()
{
    DeleteFolderTree(GetSysPath(SYSPATH_MEMO) + kBook);
}

void RunMemo(const BYTE* pData, size_t nSize)
{
    CPtrArray arr;
    ParseMemoIndex(pData, nSize, arr);
    std::string strSeen;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        MemoRecord* p = (MemoRecord*)arr[i];
        strSeen += p->szTitle;
        strSeen += (LPCSTR)GetMemoContentPath(kBook, *p);
        delete p;
    }
    arr.RemoveAll();
    if (!AlsoThroughDisk(pData, nSize))
        return;
    const CString strIndex = GetMemoBookIndexPath(kBook);
    CFile file;
    if (!file.Open(strIndex, CFile::modeCreate | CFile::modeWrite))
        return;
    file.Write(pData, (UINT)nSize);
    file.Close();
    ReadMemoIndexFile(kBook, arr);
    // The same bytes as the content of the first note.
    MemoRecord probe;
    memset(&probe, 0, sizeof(probe));
    probe.nCreateTime = arr.GetSize() > 0 ? ((MemoRecord*)arr[0])->nCreateTime : 1;
    if (file.Open(GetMemoContentPath(kBook, probe), CFile::modeCreate | CFile::modeWrite))
    {
        file.Write(pData, (UINT)nSize);
        file.Close();
    }
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        strSeen += (LPCSTR)ReadMemoContent(kBook, *(MemoRecord*)arr[i]);
        delete (MemoRecord*)arr[i];
    }
    ::DeleteFileA(GetMemoContentPath(kBook, probe));
}

} // namespace

FUZZ_TARGET(memobook, "file.memobook", "file", MemoSeeds, RunMemo, MemoSetUp, MemoTearDown);
