// Figures of the information page: a 0x0502 index answer of 5,000 records
// parsed and filled into the title bar, the same 5,000 titles sorted and
// filled into the record list, and a 200 KB text shown in the text pane,
// each against one 16 ms frame.
#include "fw/afx.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/InfoItem.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockInfoRecord.h"
#include "fw/MDIFrameWnd.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/trees/ViewInfo.h"
#include "controls/PimListCtrlBase.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"
#include "pages/PimCoolTab.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "bench/BenchAnswers.h"
#include "bench/BenchFramework.h"

namespace {

const int RECORDS = 5000;
const int TEXT_BYTES = 200 * 1024;
const int ROUNDS = 5;
const double FRAME_MS = 16.0;

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("InfoPageBench") {}
};
CBenchApp theApp;

InfoItem Record(int i)
{
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.lDate = 20240101 + (i % 28);
    item.lTime = (i * 37) % 240000;
    snprintf(item.szTitle, sizeof(item.szTitle), "模拟股份 第%d条资讯标题", i);
    return item;
}

// A 0x0502 answer of the view: head, the length at 416, from 420 the
// information file ("kqinfo", kind 127, 1, counts) and the records.
std::vector<BYTE> IndexAnswer(CViewInfo* pView)
{
    std::vector<BYTE> packet(420, 0);
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = 0x0502;
    head.cRequestIndex = AdvanceRequestIndex(0);
    head.lRequester = (long)AddressToField32(pView);
    memcpy(packet.data(), &head, sizeof(head));
    // The request's source text, echoed at 32.
    const char szSource[] = "%sF10资讯路径; ; ;infopath.ini";
    memcpy(&packet[32], szSource, sizeof(szSource));
    std::string file("kqinfo\0\0", 8);
    file += (char)127;
    file += (char)1;
    const short nCount = (short)RECORDS;
    const long lCount = RECORDS;
    file.append((const char*)&nCount, 2);
    file.append((const char*)&lCount, 4);
    for (int i = 0; i < RECORDS; i++)
    {
        const InfoItem item = Record(i);
        file.append((const char*)&item, sizeof(item));
    }
    const long lLength = (long)file.size();
    memcpy(&packet[416], &lLength, 4);
    packet.insert(packet.end(), file.begin(), file.end());
    return packet;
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
    GetDisplaySettings()->InitDefaultItems();
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    if (!pMain->Create(NULL, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE))
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    theApp.m_pMainWnd = pMain;
    CKqChildFrame* pFrame = new CKqChildFrame;
    if (!pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      CRect(0, 0, 900, 700), pMain))
    {
        printf("no page frame\n");
        return 1;
    }
    CViewInfo* pView = new CViewInfo;
    pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 660), pFrame, 1001, NULL);
    pFrame->SetActiveView(pView, FALSE);
    pView->OnInitialUpdate();

    // 1. The index answer: parsed, titles made and filled into the title bar.
    std::vector<BYTE> answer = IndexAnswer(pView);
    printf("0x0502 answer: %d records, %.0f KB\n", RECORDS, answer.size() / 1024.0);
    double dBest = 1e9;
    for (int r = 0; r < ROUNDS; r++)
    {
        CommEventRecord event = BenchWholeAnswer(answer);
        const double t0 = BenchMilliseconds();
        pView->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
        const double t = BenchMilliseconds() - t0;
        dBest = t < dBest ? t : dBest;
    }
    printf("titles in the title bar: %d\n", pView->GetTitleBar()->GetItemCount());
    Report("0x0502 parsed, titles filled (best of 5)", dBest);

    // 2. The same titles sorted newest first and filled into the record
    // list (the information browser's form: a list outside a page frame,
    // so without a security of its own).
    CViewInfo* pListView = new CViewInfo;
    pListView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 660), pMain, 1002, NULL);
    std::vector<InfoItem> items;
    for (int i = 0; i < RECORDS; i++)
        items.push_back(Record(i));
    StockInfoRecord stock;   // zeroed
    for (int nRows : {500, 1000, 2000, RECORDS})
    {
        dBest = 1e9;
        for (int r = 0; r < ROUNDS; r++)
        {
            CArray<InfoItem*, InfoItem*> titles;
            for (int i = 0; i < nRows; i++)
                titles.Add(&items[i]);
            const double t0 = BenchMilliseconds();
            pListView->ShowInfoList("%sF10资讯路径", NULL, &stock, NULL, &titles, "资讯", "", "", "");
            pListView->GetRecordList()->UpdateWindow();
            const double t = BenchMilliseconds() - t0;
            dBest = t < dBest ? t : dBest;
        }
        char szWhat[64];
        snprintf(szWhat, sizeof(szWhat), "%d titles sorted and listed (best of 5)", nRows);
        printf("rows in the record list: %d\n", pListView->GetRecordList()->GetItemCount());
        Report(szWhat, dBest);
    }

    // 3. A 200 KB text into the text pane.
    std::string text;
    int nLine = 0;
    while ((int)text.size() < TEXT_BYTES)
    {
        char sz[128];
        snprintf(sz, sizeof(sz), "第%d行：模拟股份有限公司公告正文，模拟数据仅供测试。\r\n", ++nLine);
        text += sz;
    }
    dBest = 1e9;
    for (int r = 0; r < ROUNDS; r++)
    {
        const double t0 = BenchMilliseconds();
        pView->GetTextView()->SetInfoText(text.c_str());
        pView->GetTextView()->UpdateWindow();
        const double t = BenchMilliseconds() - t0;
        dBest = t < dBest ? t : dBest;
    }
    printf("text: %.0f KB, %d lines\n", text.size() / 1024.0, nLine);
    Report("200 KB text shown (best of 5)", dBest);

    pMain->DestroyWindow();
    theApp.m_pMainWnd = NULL;
    return 0;
}
