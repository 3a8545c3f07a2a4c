// Figures of the information browser: 5,000 full items listed (sorted
// newest first) and then sorted by each of the title, author and source
// columns, each against one 16 ms frame; and the lookup of an item in a
// favourites file of 5,000 records (the one before adding to it). The
// window templates are the program's: taken from Torqu.exe beside the
// benchmark.
#include "fw/afx.h"
#include "base/InfoFavorites.h"
#include "base/InfoItem.h"
#include "base/PublicData.h"
#include "fw/File.h"
#include "fw/MDIFrameWnd.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoBrowseRes.h"
#include "info/browser/InfoDataBrowse.h"
#include "pages/KqChildFrame.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchFramework.h"

namespace {

// Measures the browser window by driving it as a user would: it opens the window over a synthetic
// list, then sends it column-click notifications, and last times a membership test in a favourites
// file built from the same items. The framework, resource module, display settings and main window
// have to be ready, in that order, before a browser is opened. The sort figures use the window
// left by the last opening round. Each figure is the smallest over ROUNDS, since outside
// disturbance can only lengthen a run.
const int ITEMS = 5000;
const int ROUNDS = 5;
const double FRAME_MS = 16.0;

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("InfoBrowserBench") {}
};
CBenchApp theApp;

// Varying fields derive from i, so runs are repeatable. The multipliers scatter the names: items 0
// to 3 get author numbers 0000, 7919, 5838 and 3757, which gives the column sorts real work. Only
// 28 dates occur, so many items share a date and differ by time.
InfoItem Item(int i)
{
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.cKind = INFO_ITEM_FULL_KIND;
    item.lDate = 20240101 + (i % 28);
    item.lTime = (i * 37) % 240000;
    item.lGroup = -1;
    snprintf(item.szTitle, sizeof(item.szTitle), "模拟股份 第%d条资讯标题", i);
    // Formatted apart and then copied at the field's full width, because snprintf straight into
    // the field would spend its last byte on a terminator. The fields must not be longer than
    // these 16 bytes.
    char szAuthor[16], szSource[16];
    snprintf(szAuthor, sizeof(szAuthor), "作者%04d", (i * 7919) % 10000);
    snprintf(szSource, sizeof(szSource), "来源%06d", (i * 104729) % 1000000);
    memcpy(item.szAuthor, szAuthor, sizeof(item.szAuthor));
    memcpy(item.szSource, szSource, sizeof(item.szSource));
    return item;
}

void Report(const char* pszWhat, double dMs)
{
    printf("%-44s %8.2f ms  (%.2f frames)\n", pszWhat, dMs, dMs / FRAME_MS);
}

} // namespace

int main()
{
    if (!BenchStartFramework())
        return 1;
    // Mapped as data, the module supplies resources without its code being run.
    HMODULE hProgram = ::LoadLibraryExA("Torqu.exe", NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hProgram == NULL)
    {
        printf("Torqu.exe not found beside the benchmark\n");
        return 1;
    }
    AfxSetResourceHandle(hProgram);
    GetDisplaySettings()->InitDefaultItems();
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    if (!pMain->Create(NULL, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE))
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    theApp.m_pMainWnd = pMain;

    std::vector<InfoItem> items;
    for (int i = 0; i < ITEMS; i++)
        items.push_back(Item(i));
    // Addresses are taken only once the vector is full; a later push_back could move the items and
    // leave a kept pointer dangling.
    InfoItemList list;
    for (InfoItem& item : items)
        list.Add(&item);

    // 1. The list shown: copied, sorted newest first, listed.
    double dBest = 1e9;
    CDlgKqInfoDataBrowse* pBrowser = NULL;
    for (int r = 0; r < ROUNDS; r++)
    {
        InfoBrowseList browse;
        browse.pItems = &list;
        browse.strSection.Format("栏目%d", r);   // a new list every round
        browse.strTreeFile = "InfoTree.ini";
        const double t0 = BenchMilliseconds();
        pBrowser = OpenInfoBrowserDialog(pMain, browse);
        if (pBrowser == NULL)
        {
            printf("no browser window\n");
            return 1;
        }
        // Forces the pending paint inside the timed span; no message loop runs here that would
        // deliver it later.
        pBrowser->GetTitleList().UpdateWindow();
        const double t = BenchMilliseconds() - t0;
        dBest = t < dBest ? t : dBest;
    }
    printf("rows in the title list: %d\n", pBrowser->GetTitleList().GetItemCount());
    Report("5,000 items listed (best of 5)", dBest);

    // 2. Sorted by each column, as a header click does.
    const char* const columns[] = {"title", "author", "source"};
    // The index serves both as the name's position and as the column number sent, so the names
    // must stay in the list's column order.
    for (int nColumn = 0; nColumn < 3; nColumn++)
    {
        dBest = 1e9;
        for (int r = 0; r < ROUNDS; r++)
        {
            NMLISTVIEW info = {};
            info.hdr.hwndFrom = pBrowser->GetTitleList().GetSafeHwnd();
            info.hdr.idFrom = IDC_INFO_BROWSE_LIST;
            info.hdr.code = LVN_COLUMNCLICK;
            info.iItem = -1;
            info.iSubItem = nColumn;
            const double t0 = BenchMilliseconds();
            // SendMessage returns only after the handler has finished, so the sort falls within
            // the clock and the stack-held info stays valid.
            pBrowser->SendMessage(WM_NOTIFY, IDC_INFO_BROWSE_LIST, (LPARAM)&info);
            pBrowser->GetTitleList().UpdateWindow();
            const double t = BenchMilliseconds() - t0;
            dBest = t < dBest ? t : dBest;
        }
        char szWhat[64];
        snprintf(szWhat, sizeof(szWhat), "sorted by %s column (best of 5)", columns[nColumn]);
        Report(szWhat, dBest);
    }

    // 3. A favourites file of 5,000 records: is an item in it?
    const std::string strFile = std::string(GetInfoFavoritesDir("")) + "bench.fav";
    ::DeleteFileA(strFile.c_str());
    {
        std::vector<InfoFavoriteRecord> records(ITEMS);
        memset(records.data(), 0, records.size() * sizeof(InfoFavoriteRecord));
        // Copies just the head of each item, which relies on InfoItem beginning with the layout of
        // InfoIndexRecord.
        for (int i = 0; i < ITEMS; i++)
            memcpy(&records[i].record, &items[i], sizeof(InfoIndexRecord));
        CFile file;
        if (file.Open(strFile.c_str(), CFile::modeCreate | CFile::modeWrite))
        {
            file.Write(records.data(), (UINT)(records.size() * sizeof(InfoFavoriteRecord)));
            file.Close();
        }
    }
    // The last record is the longest case for a search from the front: 4,999 others precede it.
    const InfoIndexRecord last = items[ITEMS - 1].ToRecord();
    dBest = 1e9;
    BOOL bFound = FALSE;
    for (int r = 0; r < ROUNDS; r++)
    {
        const double t0 = BenchMilliseconds();
        bFound = IsInfoInFavorites(&last, strFile.c_str());
        const double t = BenchMilliseconds() - t0;
        dBest = t < dBest ? t : dBest;
    }
    printf("favourites file: %d records, the last found: %s\n", ITEMS, bFound ? "yes" : "no");
    Report("IsInfoInFavorites on 5,000 records (best of 5)", dBest);
    ::DeleteFileA(strFile.c_str());

    pBrowser->DestroyWindow();
    pMain->DestroyWindow();
    theApp.m_pMainWnd = NULL;
    return 0;
}
