/*
 * Checks loading a finance file into a table that outlives each call, and reading it back by
 * security. Two helpers build record and file bytes, the first test writes them to a temporary
 * folder, InstallFinanceFile() loads them and Find() looks up one record by market and code. The
 * steps of that test depend on their order: a lookup sees the table left by the last install that
 * succeeded, until FreeFinanceData() empties it. The second test fills a record by hand and needs
 * no table.
 */
#include "datastore/FinanceMap.h"
#include "datastore/DataTestFolder.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

FinanceFileRecord Record(WORD wMarket, const char* pszCode, float fBase)
{
    FinanceFileRecord r = {};
    r.wMarket = wMarket;
    // At most 6 bytes go in, without a terminator; a shorter code leaves the rest at the zeros set
    // above.
    memcpy(r.szCode, pszCode, std::min<size_t>(strlen(pszCode), 6));
    for (int i = 0; i < 39; i++)
        r.fValues[i] = fBase + i + 1;      // element k holds fBase + k
    return r;
}

std::vector<BYTE> FinanceFile(const std::vector<FinanceFileRecord>& records, size_t nTail = 0)
{
    std::vector<BYTE> data(8, 0);
    for (const FinanceFileRecord& r : records)
        data.insert(data.end(), (const BYTE*)&r, (const BYTE*)&r + sizeof(r));
    data.resize(data.size() + nTail, 0xEE);
    return data;
}

const FinanceRecord* Find(WORD wType, const char* pszCode)
{
    StockKey key = MakeKey(wType, pszCode);
    return FindFinanceData(&key);
}

} // namespace

TEST(Finance, InstallingAFinanceFile)
{
    DataTestFolder folder;
    const std::string strDefault = folder.SettingFile("curfinance.fin");
    // Three records and 100 bytes of a fourth; the second 600000 is dropped.
    std::vector<BYTE> data = FinanceFile({Record(0, "600000", 0), Record(0, "000001", 100), Record(0, "600000", 500)},
                                         100);
    const std::string strSource = folder / "curfinance.dat";
    testsupport::WriteWholeFile(strSource, data.data(), data.size());
    // The repeated code and the 100 tail bytes are not counted, yet the copy in the settings
    // folder keeps them byte for byte.
    ASSERT_EQ(InstallFinanceFile(strSource.c_str()), 2);
    EXPECT_EQ(DataTestFolder::ReadBytes(strDefault), data);

    const FinanceRecord* p = Find(0x1101, "600000");
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ(p->lValid, 1);
    // With base 0 an element's value is its own number: ids 11151 to 11159 run from element 3 to
    // 11, ids 11172 to 11199 from 12 to 39, and 11160 in the gap gives the marker.
    EXPECT_EQ(p->GetValue(11151).value, 3.0);     // element 3
    EXPECT_EQ(p->GetValue(11159).value, 11.0);
    EXPECT_EQ(p->GetValue(11172).value, 12.0);
    EXPECT_EQ(p->GetValue(11199).value, 39.0);
    EXPECT_EQ(p->GetValue(11160).value, FORMULA_NO_VALUE_LOW);
    EXPECT_EQ(p->GetValue(11150).value, FORMULA_NO_VALUE_LOW);
    // GetValueAt(i) gives element i + 2: -1 reads the first element, 37 the last.
    EXPECT_EQ(p->GetValueAt(-1).value, 1.0);
    EXPECT_EQ(p->GetValueAt(37).value, 39.0);
    EXPECT_EQ(p->GetValueAt(38).value, FORMULA_NO_VALUE_LOW);
    EXPECT_TRUE(p->GetValue(11151).extra == NULL);   // a plain number

    // Shanghai index 000001 does not get the Shenzhen share's figures.
    EXPECT_TRUE(Find(0x1100, "000001") == NULL);
    ASSERT_TRUE(Find(0x1201, "000001") != NULL);
    // Base 100 plus element 3.
    EXPECT_EQ(Find(0x1201, "000001")->GetValue(11151).value, 103.0);

    // A file that names the markets keeps both.
    std::vector<BYTE> both = FinanceFile({Record(0x1100, "000001", 7), Record(0x1200, "000001", 9)});
    testsupport::WriteWholeFile(strSource, both.data(), both.size());
    ASSERT_EQ(InstallFinanceFile(strSource.c_str()), 2);
    EXPECT_EQ(Find(0x1100, "000001")->GetValue(11151).value, 10.0);
    EXPECT_EQ(Find(0x1201, "000001")->GetValue(11151).value, 12.0);

    // Written back from the table and read again.
    ASSERT_EQ(InstallFinanceFile((strDefault).c_str()), 0);
    ASSERT_EQ(InstallFinanceFile(NULL), 2);
    EXPECT_EQ(Find(0x1100, "000001")->GetValue(11151).value, 10.0);

    // A file shorter than its header, or a missing one, changes nothing.
    testsupport::WriteWholeFile(strSource, both.data(), 5);
    EXPECT_EQ(InstallFinanceFile(strSource.c_str()), 0);
    EXPECT_EQ(InstallFinanceFile((folder / "none.fin").c_str()), 0);
    EXPECT_TRUE(Find(0x1100, "000001") != NULL);
    FreeFinanceData(TRUE);
    EXPECT_TRUE(Find(0x1100, "000001") == NULL);
}

TEST(Finance, TradableShares)
{
    FinanceRecord r = {};
    r.lValid = 1;
    for (int i = 0; i < 39; i++)
        r.fValues[i] = (float)(i + 1);
    StockKey a = MakeKey(0x1101, "600000"), b = MakeKey(0x1102, "900901"), index = MakeKey(0x1100, "000001");
    // The result is the element times 100, and the market type picks the column.
    EXPECT_EQ(r.GetTradableShares(&a), 900.0);      // column 11157 = element 9
    EXPECT_EQ(r.GetTradableShares(&b), 700.0);      // column 11155 = element 7
    EXPECT_EQ(r.GetTradableShares(&index), 0.0);
    EXPECT_EQ(r.GetTradableShares(NULL), FORMULA_NO_VALUE_LOW);
    // The marker comes back unchanged, not multiplied by 100.
    r.fValues[8] = (float)FORMULA_NO_VALUE_LOW;
    EXPECT_EQ(r.GetTradableShares(&a), FORMULA_NO_VALUE_LOW);
}
