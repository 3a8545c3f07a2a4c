// The star field's answers and pushes: the column-value answer (0x0202:
// masks at 16 and 20, the record area's length at 24, field-masked records
// from 28) and the real-time push (0x0A01), handed to a star-field page of
// three securities and then drawn, picked over, tipped and exported.
#include "FuzzMarkets.h"
#include "base/PublicData.h"
#include "chart/kline/CutStarField.h"
#include "chart/kline/DrawTStarField.h"
#include "chart/viewhost/KqView.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"

using namespace fuzz;

namespace {

const WORD kTypes[3] = {0x1101, 0x1201, 0x2101};
const char* const kCodes[3] = {"600001", "000002", "00005"};
CKqView* s_pView = NULL;
CPimMain* s_pMain = NULL;
CCutStarField* s_pPage = NULL;

StockKey KeyOf(int n)
{
    return StockKeyOf(kTypes[n], kCodes[n]);
}

void StarSetUp()
{
    GetDisplaySettings()->InitDefaultItems();
    InstallChartHooks();
    BuildSecurityMarkets(kTypes, kCodes, 3);
    s_pMain = new CPimMain;
    s_pView = new CKqView;
    s_pView->SetStockNavigator(s_pMain);
    PageCreation creation;
    creation.nClass = PAGE_CLASS_STAR_FIELD;
    creation.pHost = s_pView;
    const StockKey key = KeyOf(0);
    creation.pEntry = FindStockByKey(&key, FALSE);
    s_pPage = new CCutStarField(creation);
    const RECT rect = {0, 0, 400, 300};
    s_pPage->SetRect(&rect, NULL);
    s_pPage->SetColumns(10057, 10072);
}

void StarTearDown()
{
    delete s_pPage;
    s_pPage = NULL;
    delete s_pView;
    s_pView = NULL;
    delete s_pMain;
    s_pMain = NULL;
    FreeMarketTables();
}

// The selection of the three markets, listed again for every input.
void Classify()
{
    StockInfoRecord record;
    record.key = KeyOf(0);
    record.lKindWord = 0x100;
    for (int i = 0; i < 3; i++)
        record.awValues[i] = kTypes[i];
    s_pPage->SetClassification(&record);
}

void StarSeeds(std::vector<Bytes>& seeds)
{
    const DWORD dwMask1 = 0x6AAAA88, dwMask2 = 0xE;
    for (int nRecords = 1; nRecords <= 3; nRecords++)
    {
        Bytes records;
        for (int n = 0; n < nRecords; n++)
        {
            Add(records, KeyOf(n));
            for (int bit = 0; bit < 28; bit++)
                if (dwMask1 & (1u << bit))
                    Add(records, (long)(bit == 3 ? 1000 + 10 * n : 100 * bit + n));
            for (int bit = 0; bit < 6; bit++)
                if (dwMask2 & (1u << bit))
                    Add(records, (long)(7 * bit));
        }
        Bytes answer = AnswerHead(0x0202, KeyOf(0));
        answer.resize(16);
        Add(answer, dwMask1);
        Add(answer, dwMask2);
        Add(answer, (long)records.size());
        Add(answer, records);
        seeds.push_back(answer);
    }
    Bytes push = AnswerHead(0x0A01, KeyOf(0));
    push.resize(16);
    Add(push, (short)2);
    Add(push, (short)0);
    for (int n = 0; n < 2; n++)
    {
        Bytes record(32 + 112, 0);
        const StockKey key = KeyOf(n);
        memcpy(record.data(), &key, 8);
        const long lPrice = 1010 + n;
        memcpy(&record[44], &lPrice, 4);
        Add(push, record);
    }
    seeds.push_back(push);
}

void RunStars(const BYTE* pData, size_t nSize)
{
    Classify();
    Bytes packet(pData, pData + nSize);
    if (packet.size() >= 8)
        AddressAnswerTo(packet, s_pPage);
    s_pPage->TakeFieldAnswer(packet.data(), (int)packet.size());
    CommEventRecord event = WholeAnswerEvent(packet);
    s_pPage->OnQuoteData(&event, s_pView);
    s_pPage->TakeQuotePush(packet.data(), (int)packet.size());
    // The field is painted for the inputs chosen to be (AlsoPainted); its
    // tips and picks read what the answers left every time.
    CDrawTStarField* pFigure = s_pPage->GetFigure();
    if (AlsoPainted(pData, nSize))
        pFigure->Draw(&PaintDC(), 0, 0);
    StarTipRecord tip;
    for (POINT pt : {POINT{80, 40}, POINT{200, 150}, POINT{390, 250}})
    {
        pFigure->GetDataWindowText(&tip, pt);
        pFigure->PickStar(pt);
    }
    s_pPage->OnPageKey(VK_END);
    s_pPage->OnPageKey(VK_RETURN);
}

} // namespace

FUZZ_TARGET(starfield, "answer.starfield", "answer", StarSeeds, RunStars, StarSetUp, StarTearDown);
