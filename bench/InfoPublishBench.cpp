// Information publishing: a title-list answer of 5,000 items read, filtered
// to the author's own (half of them) and sorted by title line as the
// publishing dialog does, the sorted rows filled into a report list of five
// columns (one 16 ms frame is the aim), and a publish of four 1 MB
// attachments built and framed as its packet. Prints milliseconds per step
// (best of five).
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "base/RecordSort.h"
#include "info/publish/InfoItemOperations.h"
#include "info/publish/InfoListEntry.h"
#include "info/publish/InfoMaintAnswer.h"
#include "info/publish/InfoPublishPayload.h"
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

// Runs the publishing dialog's data path without the dialog: a fabricated answer is parsed,
// filtered into entries, sorted through flat key records and shown in a list, after which a
// publish packet is built from fresh attachments. The entry array owns the entries, while the sort
// records and list rows only borrow their pointers, so the rows are removed before the entries are
// freed. Setup and cleanup between the steps stay outside the three clocks. Each time is the
// smallest over ROUNDS.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("InfoPublishBench") {}
};
CBenchApp theApp;

const int ITEMS = 5000;
const int ROUNDS = 5;

// Builds a 16-byte head that starts with "kqinfo", followed by the raw item records. Even items
// get operator 101 and odd ones 102, so the filter on 101 can pass at most 2,500 of the 5,000.
// Appending by size keeps the zero bytes inside the records.
std::string TitleData()
{
    std::string data(16, '\0');
    memcpy(&data[0], "kqinfo", 6);
    for (int i = 0; i < ITEMS; i++)
    {
        InfoItem item;
        memset(&item, 0, sizeof(item));
        item.cKind = 127;
        item.lDate = 20240101 + i % 28;
        item.lTime = 90000 + (i * 37) % 60000;
        snprintf(item.szTitle, sizeof(item.szTitle), "[公告] 模拟资讯第%d条", i);
        item.lService = 1000 + i;
        item.lStatus = i % 9;
        item.lOperator = i % 2 == 0 ? 101 : 102;
        item.lGroup = 1;
        data.append((const char*)&item, sizeof(item));
    }
    return data;
}

// The sorter is told only a record size and a key offset, so the key lies inside the struct and
// the pointer travels with it when records are moved.
struct SortRecord
{
    InfoListEntry* pEntry;
    // Has no terminator when the title line fills all 64 bytes; read it by width, not as a string.
    char szKey[64];
};

} // namespace

int main()
{
    // A console main has no framework startup of its own, so this must precede the first window.
    AfxWinInit(GetModuleHandle(NULL), NULL, GetCommandLineA(), SW_HIDE);
    BenchSettle();
    const std::string data = TitleData();
    double dParse = 1e9, dFill = 1e9, dPublish = 1e9;
    size_t nListed = 0, nPacket = 0;
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, NULL, NULL);
    CListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, CRect(0, 0, 780, 560), &host,
                1);
    list.SetExtendedStyle(0x21);
    for (int c = 0; c < 5; c++)
        list.InsertColumn(c, "列", LVCFMT_LEFT, c == 0 ? 300 : 80);
    for (int r = 0; r < ROUNDS; r++)
    {
        double t0 = BenchMilliseconds();
        std::vector<InfoItem> items;
        ReadTitleListRecords((const BYTE*)data.data(), (int)data.size(), items);
        InfoListEntryArray entries;
        // The last argument is the position in the whole answer, not among the kept ones: if all
        // items are readable, item 4 becomes entry 2 but still carries 4.
        for (size_t i = 0; i < items.size(); i++)
            if (items[i].IsReadable() && items[i].lOperator == 101 && items[i].lGroup == 1)
                entries.Add(new InfoListEntry(items[i].lService, items[i], (int)i));
        std::vector<SortRecord> records((size_t)entries.GetSize());
        for (INT_PTR i = 0; i < entries.GetSize(); i++)
        {
            const CString strKey = FormatInfoTitleLine(*entries[i]->pItem);
            records[(size_t)i].pEntry = entries[i];
            // Zero padding keeps leftover bytes out of the comparison when a title is shorter than
            // 64 bytes. Longer titles are cut, so two that differ only after byte 64 have equal
            // keys.
            memset(records[(size_t)i].szKey, 0, 64);
            memcpy(records[(size_t)i].szKey, (LPCSTR)strKey, std::min(strKey.GetLength(), 64));
        }
        // The last two values bound the range inclusively: 0 and 2499 for 2,500 records.
        SortRecordParam param = {records.data(), (short)sizeof(SortRecord), (short)offsetof(SortRecord, szKey), 64, 0,
                                 (long)records.size() - 1};
        SortRecordsDescending(&param);
        double t1 = BenchMilliseconds();
        dParse = std::min(dParse, t1 - t0);
        // With redraw off, the inserts do not each cause painting; the whole list is painted once
        // by UpdateWindow, still inside the fill time.
        list.SetRedraw(FALSE);
        list.DeleteAllItems();
        for (size_t i = 0; i < records.size(); i++)
        {
            const InfoItem& item = *records[i].pEntry->pItem;
            // Formatted again from the item because the sort key may be cut. The returned row
            // index is the one the other cells must use.
            const int nLine = list.InsertItem((int)i, FormatInfoTitleLine(item));
            list.SetItemText(nLine, 1, GetReviewStateText(item.lStatus));
            list.SetItemText(nLine, 2, GetReturnStateText(item.lStatus));
            list.SetItemText(nLine, 3, GetValidityStateText(item.lStatus));
            list.SetItemText(nLine, 4, "总部");
            list.SetItemData(nLine, (DWORD_PTR)records[i].pEntry);
        }
        list.SetRedraw(TRUE);
        list.UpdateWindow();
        double t2 = BenchMilliseconds();
        dFill = std::min(dFill, t2 - t1);
        nListed = records.size();
        // Rows hold entry pointers as item data, so they go before the entries are freed.
        list.DeleteAllItems();
        FreeInfoListEntries(entries);

        // Two views of the same attachments: this one is kept for freeing, the const one is passed
        // to the payload builder.
        std::vector<AttachmentRecord*> owned;
        std::vector<const AttachmentRecord*> attachments;
        for (int a = 0; a < 4; a++)
        {
            owned.push_back(AttachmentRecord::Create(1048576, NULL));
            owned.back()->SetName("data.bin");
            attachments.push_back(owned.back());
        }
        const CString strText(' ', 20000);
        double t3 = BenchMilliseconds();
        InfoItem item;
        memset(&item, 0, sizeof(item));
        const std::vector<BYTE> payload = BuildPublishPayload(item, strText, attachments, {0, 1, 2, 3}, 4);
        const std::vector<BYTE> packet = BuildInfoPacket(INFO_PACKET_PUBLISH, payload.data(), (int)payload.size());
        double t4 = BenchMilliseconds();
        // The payload waits 1 ms between attachments (4 ms in all) for rising ids.
        dPublish = std::min(dPublish, t4 - t3);
        nPacket = packet.size();
        for (AttachmentRecord* p : owned)
            AttachmentRecord::Free(p);
    }
    printf("title list: %d items read, filtered and sorted (%u listed): %.2f ms\n", ITEMS, (unsigned)nListed, dParse);
    printf("title list: %u rows filled into the list: %.2f ms\n", (unsigned)nListed, dFill);
    printf("publish: 4 x 1 MB attachments, payload and packet of %u bytes: %.2f ms (4 ms of it the waits)\n",
           (unsigned)nPacket, dPublish);
    host.DestroyWindow();
    return 0;
}
