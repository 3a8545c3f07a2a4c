// The notice store's reading of a real-time commentary answer (0x0A08):
// the items listed within the answer's bytes (each whole, in order), and
// for the inputs of the disk road every whole item stored as the program
// stores it (its text file and its favourites record in the notice's
// list), the list then holding whole records only.
#include "FuzzHelpers.h"
#include "base/SysPath.h"
#include "datastore/NoticeStore.h"
#include "support/TestFiles.h"

using namespace fuzz;

namespace {

Bytes Item(long lFirst, long lSecond, const char* pszTitle, WORD wKind, const char* pszText)
{
    Bytes b;
    Add(b, lFirst);
    Add(b, lSecond);
    Bytes title(64, 0);
    memcpy(title.data(), pszTitle, strlen(pszTitle));
    Add(b, title);
    Add(b, wKind);
    const WORD wLength = (WORD)strlen(pszText);
    Add(b, wLength);
    AddText(b, pszText);
    if (wLength == 0)
        b.push_back(0);
    return b;
}

void NoticeSeeds(std::vector<Bytes>& seeds)
{
    Bytes answer(16, 0);
    answer[0] = 0x08;
    answer[1] = 0x0A;
    Add(answer, (WORD)1);   // the notice id
    Add(answer, (WORD)3);   // items
    Add(answer, Item(20240105, 1, "早盘点评", 0, "大盘高开"));
    Add(answer, Item(20240105, 2, "摘要", 1, "摘要文字"));
    Add(answer, Item(20240105, 3, "空", 0, ""));
    seeds.push_back(answer);
    Bytes cut = answer;
    cut.resize(cut.size() - 3);   // the last item cut short
    seeds.push_back(cut);
}

void NoticeTearDown()
{
    testsupport::RemoveFolderTree((LPCSTR)GetNoticeFavoritesDir());
}

void RunNotice(const BYTE* pData, size_t nSize)
{
    std::vector<int> offsets;
    const int nCount = ListNoticeItems(pData, (int)nSize, offsets);
    if ((int)offsets.size() > nCount && nCount >= 0)
        abort();
    int nLast = 0;
    for (int nAt : offsets)
    {
        // Each item lies whole within the answer, after the one before it.
        WORD wText = 0;
        if (nAt < 20 || nAt <= nLast || (size_t)nAt + NOTICE_ITEM_HEAD > nSize)
            abort();
        memcpy(&wText, pData + nAt + 74, 2);
        if ((size_t)nAt + NOTICE_ITEM_HEAD + wText > nSize)
            abort();
        nLast = nAt;
    }
    if (!AlsoThroughDisk(pData, nSize))
        return;
    StoreNoticeAnswer(pData, (int)nSize);
    // Every list of the store holds whole records.
    const std::string strRoot = (LPCSTR)GetNoticeFavoritesDir();
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strRoot + "*.fav").c_str(), &data);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (data.nFileSizeLow % NOTICE_FAVORITE_SIZE != 0)
                abort();
        } while (FindNextFileA(hFind, &data));
        FindClose(hFind);
    }
    testsupport::RemoveFolderTree(strRoot);
}

} // namespace

FUZZ_TARGET(noticestore, "answer.noticestore", "answer", NoticeSeeds, RunNotice, NULL, NoticeTearDown);
