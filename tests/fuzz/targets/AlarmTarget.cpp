// The alarm file (Setting\HqAlarm.Dat) read from memory into the alarm
// manager's settings: eight thresholds, the stock count and mask, the
// stock records and the popup switch.
#include "FuzzHelpers.h"
#include "features/alarm/HQAlarmManager.h"

using namespace fuzz;

namespace {

// The code is written behind one length byte, so it can hold at most 255 characters. The byte
// count of each later field follows from the argument's type, so the int32_t casts are part of the
// layout.
void Record(Bytes& b, const char* pszCode, WORD wMarket)
{
    b.push_back((BYTE)strlen(pszCode));
    AddText(b, pszCode);
    Add(b, wMarket);
    Add(b, 10.5);
    Add(b, 9.5);
    Add(b, (int32_t)10000);
    Add(b, (int32_t)10000);
    Add(b, (int32_t)-1);
}

void AlarmSeeds(std::vector<Bytes>& seeds)
{
    // The count written is also the number of records that follow: none, one, or three, of which
    // only the second has market 0x1201.
    for (int nStocks : {0, 1, 3})
    {
        Bytes b;
        for (double d : {5.0, 5.0, 3.0, 500.0, 1000.0, 10000.0, 2.0, 500.0})
            Add(b, d);
        Add(b, (int32_t)nStocks);
        Add(b, (int32_t)0x7FB);
        Add(b, (int32_t)0);
        const char* codes[] = {"600000", "000001", "1A0001"};
        for (int i = 0; i < nStocks; i++)
            Record(b, codes[i], i == 1 ? 0x1201 : 0x1101);
        Add(b, (int32_t)1);
        seeds.push_back(b);
    }
}

CHQAlarmManager* g_pManager = NULL;

void AlarmSetUp()
{
    g_pManager = new CHQAlarmManager;
}

void AlarmTearDown()
{
    delete g_pManager;
    g_pManager = NULL;
}

void RunAlarm(const BYTE* pData, size_t nSize)
{
    // One manager serves every input, so the stocks and settings of the last one are cleared
    // before the next is read.
    g_pManager->RemoveAllStocks();
    g_pManager->ResetDefaults();
    g_pManager->ReadData(pData, (int)nSize);
    std::string strOut;
    // Writing each stock out again makes use of what was read; the text itself is dropped.
    for (int i = 0; i < g_pManager->GetStockCount(); i++)
        g_pManager->GetStockAt(i)->AppendTo(strOut);
}

} // namespace

FUZZ_TARGET(alarm, "file.alarm", "file", AlarmSeeds, RunAlarm, AlarmSetUp, AlarmTearDown);
