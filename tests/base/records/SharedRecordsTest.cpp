// The small records shared by windows, dialogs, grids and the formula
// engine: stock record, drag data, the DLL message blocks, screening
// conditions with their archive forms and texts, keyed pairs, and the
// number and token text helpers.
#include "base/ConditionGroupList.h"
#include "base/ConditionTexts.h"
#include "base/DragDataParam.h"
#include "base/FormulaDllMessage.h"
#include "base/KeyedPairs.h"
#include "base/NamedListGroup.h"
#include "base/StockInfoRecord.h"
#include "base/StringTokens.h"
#include "fw/afxwin.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/MemFile.h"
#include "support/ArchiveRoundTrip.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks the shared records by setting fields, copying, clearing and archiving them, then reading
// them back. Key, MakeItem and ExpectSameItem supply the stock keys, condition lines and field
// comparison that several tests use. Condition lines go into groups and groups into lists, each
// taking over what is added, and the archive tests follow that nesting. The text tests then turn
// periods, operands and whole condition lines into their display strings.
StockKey Key(WORD wType, const char* pszCode)
{
    StockKey key;
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return key;
}

// The item comes from new and belongs to the caller, who either deletes it or hands it to a
// ConditionGroup, after which the group owns it.
SelectConditionItem* MakeItem(const char* pszName, long nKind, short nPeriod, const char* pszLine, BYTE nOp,
                              const char* pszText1, const char* pszText2)
{
    SelectConditionItem* pItem = new SelectConditionItem;
    pItem->m_strFormulaName = pszName;
    pItem->m_nFormulaKind = nKind;
    pItem->m_nConditionPeriod = nPeriod;
    pItem->m_strLine = pszLine;
    pItem->m_operand.nKind = nOp;
    pItem->m_operand.strText1 = pszText1;
    pItem->m_operand.strText2 = pszText2;
    return pItem;
}

// Compares field by field without stopping, so one failure shows every field that differs. A field
// added to the item has to be added here too, or the copy and archive tests will not notice its
// loss.
void ExpectSameItem(const SelectConditionItem& a, const SelectConditionItem& b)
{
    EXPECT_EQ(a.m_strFormulaName, b.m_strFormulaName);
    EXPECT_EQ(a.m_nFormulaKind, b.m_nFormulaKind);
    EXPECT_EQ(a.m_nConditionPeriod, b.m_nConditionPeriod);
    EXPECT_EQ(a.m_strLine, b.m_strLine);
    EXPECT_EQ(a.m_operand.nKind, b.m_operand.nKind);
    EXPECT_EQ(a.m_operand.strText1, b.m_operand.strText1);
    EXPECT_EQ(a.m_operand.strText2, b.m_operand.strText2);
}

} // namespace

TEST(NumberTexts, StripTrailingZeros)
{
    // Zeros go only after a decimal point, and then the point itself, so "1200." gives "1200"
    // while "100" keeps its zeros. Leading zeros go as well, but one digit stays: "05" gives "5"
    // and ".00" gives "0". An empty text stays empty.
    const struct
    {
        const char* pszIn;
        const char* pszOut;
    } cases[] = {
        {"12.500", "12.5"}, {"10.00", "10"}, {"5.0", "5"},   {"3.140", "3.14"}, {"0.000", "0"}, {"0.0", "0"},
        {"0.50", "0.5"},    {"100", "100"},  {"05", "5"},    {"00", "0"},       {".00", "0"},   {"-2.50", "-2.5"},
        {"", ""},           {"7", "7"},      {"1200.", "1200"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.pszOut), StripTrailingZeros(c.pszIn)) << c.pszIn;
}

TEST(NumberTexts, TokenizeSkipsEmptyPieces)
{
    CStringArray parts;
    // An element left from before shows that the call replaces the array's content; were it
    // appended to, parts[0] would still be "old".
    parts.Add("old");
    EXPECT_EQ(2, TokenizeString("a,,b", ",", parts));
    EXPECT_EQ(CString("a"), parts[0]);
    EXPECT_EQ(CString("b"), parts[1]);
    // Each character of "; " separates by itself. Taken as one two-character separator, this text
    // would give two pieces, not three.
    EXPECT_EQ(3, TokenizeString(";x; y;;z;", "; ", parts));
    EXPECT_EQ(0, TokenizeString(",,,", ",", parts));
    EXPECT_EQ(0, parts.GetSize());
}

TEST(StockInfoRecord, NameCodeAndCopy)
{
    StockInfoRecord rec;
    rec.SetName(std::string(40, 'N').c_str());
    // The 32 bytes are filled completely with no room for a terminator, so the field must be read
    // with its length given, as here.
    EXPECT_EQ(std::string(32, 'N'), std::string(rec.szName, 32));
    EXPECT_EQ(CString(std::string(32, 'N').c_str()), rec.GetName()) << "32 characters, no terminator";
    // A short name after a full one: nothing of the earlier N's may show behind it.
    rec.SetName("浦发银行");
    EXPECT_EQ(CString("浦发银行"), rec.GetName());
    rec.key = Key(0x1101, "600000");
    EXPECT_EQ(CString("600000"), rec.GetCode());
    rec.key = Key(0x1201, "2A01");
    EXPECT_EQ(CString("2A01"), rec.GetCode());

    StockInfoRecord copy;
    copy.CopyFrom(&rec);
    // memcmp covers the whole object, so the copy has to match in every byte, not just in the
    // fields with accessors.
    EXPECT_EQ(0, memcmp(&copy, &rec, sizeof(rec)));
    // Null leaves this record as it was, unlike DragDataParam::CopyFrom, where null empties the
    // item.
    copy.CopyFrom(NULL);
    EXPECT_EQ(0, memcmp(&copy, &rec, sizeof(rec))) << "nothing for null";
}

TEST(DragDataParam, SettersClearTheWholeItem)
{
    DragDataParam data;
    // The kind is set once and must outlast every setter and copy below, which clear only the key,
    // text and record.
    data.lKind = 4096;
    StockKey key = Key(0x1101, "600000");
    data.SetCode(&key);
    EXPECT_FALSE(data.HasText());
    EXPECT_EQ(CString("600000"), data.GetKeyText()) << "the code when there is no text";
    EXPECT_EQ(&data.key, data.GetKey());

    data.SetText("MACD");
    EXPECT_TRUE(data.HasText());
    EXPECT_EQ(0, data.key.wMarketType) << "a text replaces the key";
    EXPECT_EQ(CString("MACD"), data.GetKeyText());

    StockInfoRecord rec;
    rec.lValue = 7;
    rec.SetName("名称");
    data.SetRecord(&rec);
    EXPECT_FALSE(data.HasText());
    EXPECT_EQ(7, data.record.lValue);

    DragDataParam other;
    other.lKind = 1;
    other.SetText("KDJ");
    // The whole item is taken over: the text arrives, and the record value 7 set above gives way
    // to the other's 0.
    data.CopyFrom(&other);
    EXPECT_STREQ("KDJ", data.szText);
    EXPECT_EQ(0, data.record.lValue);
    EXPECT_EQ(4096, data.lKind) << "the kind stays";
    data.CopyFrom(NULL);
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(4096, data.lKind);
}

TEST(DragDataParam, MarketTypeAbove1200)
{
    DragDataParam data;
    // More than a plain comparison with 0x1200 is expected: 0x1201 is larger but does not count,
    // while 0x1211 does, and 0x2301 is larger still and does not count either.
    const struct
    {
        WORD wType;
        bool bAbove;
    } cases[] = {{0x1201, false}, {0x1211, true}, {0x1401, true}, {0x1101, false}, {0x2301, false}};
    for (const auto& c : cases)
    {
        StockKey key = Key(c.wType, "000001");
        data.SetCode(&key);
        EXPECT_EQ(c.bAbove, data.HasMarketTypeAbove1200()) << std::hex << c.wType;
    }
    StockKey key = Key(0x1401, "000001");
    data.SetCode(&key);
    // Written straight into the field because SetText would clear the key; the result would then
    // be false for lack of a market type and prove nothing about the text.
    strcpy(data.szText, "x");
    EXPECT_FALSE(data.HasMarketTypeAbove1200()) << "only without a text";
}

TEST(FormulaDllMessage, Blocks)
{
    FormulaDllMessage msg(0x931);
    EXPECT_EQ(0x931, msg.wCode);
    EXPECT_EQ(nullptr, msg.pParam);
    // The code is masked with the argument: 0x931 & 0xFF leaves 0x31.
    EXPECT_EQ(0x31, msg.TestCode(0xFF));
    // The address only has to be non-null, so that Clear has something to reset.
    msg.pOwner = &msg;
    msg.Clear();
    EXPECT_EQ(0, msg.wCode);
    EXPECT_EQ(nullptr, msg.pOwner);

    DllPopupPlacement placement;
    placement.rect.right = 5;
    placement.wValue2 = 3;
    placement.Clear();
    EXPECT_EQ(0, placement.rect.right);
    EXPECT_EQ(0, placement.wValue2);
}

TEST(ConditionRecords, ItemRoundTripAndCopy)
{
    SelectConditionItem fresh;
    // These defaults matter to the round trip below: they differ from the 1, 7 and 3 written
    // there, so a number that is not read back shows up as a mismatch.
    EXPECT_EQ(LONG_MIN, fresh.m_nFormulaKind);
    EXPECT_EQ(64, fresh.m_nConditionPeriod);
    EXPECT_EQ(255, fresh.m_operand.nKind);

    SelectConditionItem* pItem = MakeItem("MACD", 1, 7, "DIF", 3, "1.50", "2");
    SelectConditionItem read;
    // The first function writes the item to an archive and the second reads the same bytes into
    // another object.
    testsupport::ArchiveRoundTrip([&](CArchive& ar) { pItem->Serialize(ar); },
                                  [&](CArchive& ar) { read.Serialize(ar); });
    ExpectSameItem(*pItem, read);

    SelectConditionItem copy;
    copy.CopyFrom(pItem);
    ExpectSameItem(*pItem, copy);
    copy.CopyFrom(NULL);
    ExpectSameItem(*pItem, copy);
    delete pItem;
}

TEST(ConditionRecords, GroupsAndListsRoundTrip)
{
    ConditionGroupList list;
    list.m_strName = "我的条件";
    ConditionGroup* pGroup = new ConditionGroup;
    pGroup->m_strName = "组一";
    pGroup->m_nValue1 = 1;
    pGroup->m_nValue2 = 2;
    pGroup->m_nValue3 = 3;
    // 70000 does not fit in 16 bits; cut to a short it would come back as 4464, so this value
    // proves that the long is stored whole.
    pGroup->m_nValue4 = 70000;
    pGroup->m_nFlag = 9;
    pGroup->Add(MakeItem("KDJ", 1, 6, "K", 0, "80", ""));
    pGroup->Add(MakeItem("MA", 18, 6, "MA1", 4, "0", "10.00"));
    list.Add(pGroup);
    list.Add(new ConditionGroup);   // an empty group writes count 0

    ConditionGroupList read;
    read.Add(new ConditionGroup);   // replaced by what is read
    testsupport::ArchiveRoundTrip([&](CArchive& ar) { list.Serialize(ar); },
                                  [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(CString("我的条件"), read.m_strName);
    ASSERT_EQ(2, read.GetCount());
    ConditionGroup* pRead = read.GetAt(0);
    EXPECT_EQ(CString("组一"), pRead->m_strName);
    EXPECT_EQ(1, pRead->m_nValue1);
    EXPECT_EQ(2, pRead->m_nValue2);
    EXPECT_EQ(3, pRead->m_nValue3);
    EXPECT_EQ(70000, pRead->m_nValue4);
    EXPECT_EQ(9, pRead->m_nFlag);
    ASSERT_EQ(2, pRead->GetCount());
    // The second line is compared because it uses both operand texts, and because it is read
    // correctly only if the first took exactly its own bytes.
    ExpectSameItem(*pGroup->GetAt(1), *pRead->GetAt(1));
    EXPECT_EQ(0, read.GetAt(1)->GetCount());

    // A copy keeps the target's value3 and value4.
    ConditionGroup target;
    // Set to values that differ from the source's 3 and 70000, so that a copy of either would be
    // noticed.
    target.m_nValue3 = -5;
    target.m_nValue4 = 44;
    target.CopyFrom(pGroup);
    EXPECT_EQ(CString("组一"), target.m_strName);
    EXPECT_EQ(2, target.m_nValue2);
    EXPECT_EQ(9, target.m_nFlag);
    EXPECT_EQ(-5, target.m_nValue3);
    EXPECT_EQ(44, target.m_nValue4);
    ASSERT_EQ(2, target.GetCount());
    // The pointers must differ because each group deletes its own lines; a shared line would be
    // deleted twice.
    EXPECT_NE(pGroup->GetAt(0), target.GetAt(0)) << "deep copies";
    ExpectSameItem(*pGroup->GetAt(0), *target.GetAt(0));

    ConditionGroupList copy;
    copy.CopyFrom(&list);
    ASSERT_EQ(2, copy.GetCount());
    EXPECT_EQ(2, copy.GetAt(0)->GetCount());
}

TEST(ConditionRecords, DamagedArchiveEndsInTheArchiveException)
{
    ConditionGroup group;
    group.Add(MakeItem("KDJ", 1, 6, "K", 0, "80", ""));
    CMemFile file;
    {
        // The inner block ends the archive before the file is measured, since closing it writes
        // out what is still buffered.
        CArchive ar(&file, CArchive::store);
        group.Serialize(ar);
    }
    // The group claims a million lines but holds one.
    ULONGLONG nSize = file.GetLength();
    // Writing left the position at the end, so the file is rewound before it is read.
    file.SeekToBegin();
    std::string bytes((size_t)nSize, '\0');
    file.Read(&bytes[0], (UINT)nSize);
    // name (1 length byte + 4 bytes), three shorts, a long, a byte, then the count
    const size_t nCountAt = 1 + 4 + 6 + 4 + 1;
    LONG nHuge = 1000000;
    memcpy(&bytes[nCountAt], &nHuge, 4);
    CMemFile damaged;
    damaged.Write(bytes.data(), (UINT)bytes.size());
    damaged.SeekToBegin();
    ConditionGroup read;
    bool bThrown = false;
    try
    {
        CArchive ar(&damaged, CArchive::load);
        // The first line is complete; the data end while a later one is read, and that has to
        // raise the exception.
        read.Serialize(ar);
    }
    catch (CArchiveException* e)
    {
        // The flag is set only for the end-of-file cause, so an archive exception of another kind
        // fails the test too.
        bThrown = e->m_cause == CArchiveException::endOfFile;
        // The exception is caught by pointer, so the handler has to release it.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    EXPECT_GE(read.GetCount(), 1) << "what was read stays owned by the group";
}

TEST(ConditionTexts, OperatorsAndPeriods)
{
    int nCount = 0;
    const char* const* ppNames = ConditionOperatorNames(&nCount);
    // Entries 0 to 5 stand in the order of operand kinds 0 to 5, whose texts the Descriptions test
    // checks.
    ASSERT_EQ(6, nCount);
    EXPECT_STREQ("大于", ppNames[0]);
    EXPECT_STREQ("下破", ppNames[5]);

    int nIndex = 0;
    // Periods count from 1 and the index from 0, so period 1 has index 0 and period 9 index 8.
    // Outside 1 to 9 the name is empty and the index -1.
    EXPECT_EQ(CString("1分钟线"), PeriodNameOf(1, &nIndex));
    EXPECT_EQ(0, nIndex);
    EXPECT_EQ(CString("多日线"), PeriodNameOf(9, &nIndex));
    EXPECT_EQ(8, nIndex);
    EXPECT_EQ(CString(), PeriodNameOf(10, &nIndex));
    EXPECT_EQ(-1, nIndex);
    EXPECT_EQ(CString(), PeriodNameOf(0, &nIndex));
    EXPECT_EQ(-1, nIndex);

    // Despite its name this gives the period number counted from 1, not the index from 0: 周线 is 7
    // here and entry 6 in the combo box.
    EXPECT_EQ(7, PeriodIndexOfName("周线"));
    EXPECT_EQ(1, PeriodIndexOfName("1分钟线"));
    EXPECT_EQ(9, PeriodIndexOfName("多日线"));
    EXPECT_EQ(6, PeriodIndexOfName("年线"));
    // A name that is not found does not give -1: the empty text falls back to 6.
    EXPECT_EQ(6, PeriodIndexOfName(""));
}

TEST(ConditionTexts, PeriodComboHoldsTheNineNames)
{
    FillPeriodCombo(NULL);   // nothing without a window
    // A real control is needed because the entries are read back with its own messages. It is
    // created without the visible style and never appears.
    HWND hCombo = CreateWindowA("COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 200, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hCombo);
    CWnd wnd;
    wnd.Attach(hCombo);
    FillPeriodCombo(&wnd);
    EXPECT_EQ(9, (int)SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
    char szText[32] = {};
    SendMessageA(hCombo, CB_GETLBTEXT, 6, (LPARAM)szText);
    EXPECT_STREQ("周线", szText);
    // Detached first, so that the wrapper no longer holds the handle when the window is destroyed
    // and wnd goes out of scope.
    wnd.Detach();
    DestroyWindow(hCombo);
}

TEST(ConditionTexts, Descriptions)
{
    // Kinds 0 to 5 put the first text, stripped of trailing zeros, after the operator, and kind 3
    // uses both texts as bounds. Kinds 6 and 7 read the first text as a whole number of periods,
    // so "5.9" becomes 5, and compare with the second. Kind 255, the default of a new item, has no
    // text.
    const struct
    {
        BYTE nKind;
        const char* pszText1;
        const char* pszText2;
        const char* pszOut;
    } operands[] = {
        {0, "12.500", "", "大于12.5"},         {1, "0.000", "", "小于0"},
        {2, "10.00", "", "等于10"},            {3, "1.50", "3.0", "介于1.5与3之间"},
        {4, "20", "", "上穿20"},               {5, "0.0", "", "下破0"},
        {6, "5.9", "10.00", "5周期后上穿10"},  {7, "3", "0.5", "3周期后下破0.5"},
        {255, "1", "", ""},
    };
    for (const auto& c : operands)
    {
        ConditionOperand op;
        op.nKind = c.nKind;
        op.strText1 = c.pszText1;
        op.strText2 = c.pszText2;
        EXPECT_EQ(CString(c.pszOut), DescribeOperand(&op)) << (int)c.nKind;
    }
    EXPECT_EQ(CString(), DescribeOperand(NULL));

    CString strLabel("条件1");
    SelectConditionItem* pItem = MakeItem("KDJ", 1, 7, "K", 0, "80.0", "");
    EXPECT_EQ(CString("[周线]条件1:KDJ指标线K大于80"), pItem->GetDescription(&strLabel));
    EXPECT_EQ(CString(), pItem->GetDescription(NULL)) << "kind 1 needs a label";
    // Kind 2 keeps the period, label and formula name but leaves out the line and its comparison.
    pItem->m_nFormulaKind = 2;
    EXPECT_EQ(CString("[周线]条件1:KDJ"), pItem->GetDescription(&strLabel));
    // Kind 18 uses neither period nor label, so a null label is accepted here, where kind 1
    // returned an empty text.
    pItem->m_nFormulaKind = 18;
    EXPECT_EQ(CString("KDJ:[K]大于80"), pItem->GetDescription(NULL));
    // A kind without a text form gives an empty string even when a label is there.
    pItem->m_nFormulaKind = 3;
    EXPECT_EQ(CString(), pItem->GetDescription(&strLabel));
    EXPECT_EQ(0, pItem->GetReserved());
    delete pItem;
}

TEST(KeyedPairs, Construction)
{
    TextIdPair pair;
    EXPECT_TRUE(pair.strText.IsEmpty());
    EXPECT_EQ(0, pair.nId);
    KeyedValue value;
    EXPECT_EQ(-1, value.nId);
    EXPECT_EQ(-1.0, value.dValue);

    // Mind the argument order: the third number goes to nValue4, and nValue3 comes last, after the
    // text.
    CodeTextRecord rec(1, 2, 4, "文字", 3);
    EXPECT_EQ(CString("文字"), rec.strText);
    CodeTextRecord other;
    other.strText = "留下";
    other.CopyValues(&rec);
    EXPECT_EQ(1, other.nValue1);
    EXPECT_EQ(2, other.nValue2);
    EXPECT_EQ(3, other.nValue3);
    EXPECT_EQ(4, other.nValue4);
    EXPECT_EQ(CString("留下"), other.strText) << "the text is not copied";

    NamedListGroup group;
    NamedItemArray* pArray = new NamedItemArray;
    pArray->items.Add(5);
    group.m_arrays.Add(pArray);
    group.m_values.Add(1);
    // This block comes from malloc while the other elements come from new, so RemoveAll has to
    // release each kind in its own way. The test frees nothing itself; the group owns whatever is
    // added.
    group.m_blocks.Add(malloc(16));
    group.m_objects.Add(new CObArray);
    group.RemoveAll();
    EXPECT_EQ(0, group.m_arrays.GetSize());
    EXPECT_EQ(0, group.m_blocks.GetSize());
    EXPECT_EQ(0, group.m_objects.GetSize());
}
