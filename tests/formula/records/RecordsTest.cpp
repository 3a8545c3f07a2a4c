/*
 * Checks how formula cells, their side data, operands, lines and the array pool take and return
 * memory through a replaceable pair of hooks. The fixture puts counting wrappers in place before a
 * test body and removes them afterwards, then compares the balance per kind with zero, so whatever
 * a body takes through the hooks must go back while the wrappers are still installed. Calls made
 * straight to MemAllocHook and MemFreeHook bypass the counts, and the tests pair those by hand.
 * Beside memory, the tests pin down sentinel values, copying, growth, percent ranges and number
 * formatting.
 */
#include "formula/MemoryHooks.h"
#include "formula/FormulaCell.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineInfo.h"
#include "base/InfoConfig.h"
#include "base/InfoDateGroup.h"
#include "base/InfoIndexAnswer.h"
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// Installs the program's hooks through counting wrappers, so that every
// test can tell that what its records took was given back.
std::map<int, int> g_live;

// The meaning of arg depends on nKind: a byte count for kind 0, the list to append to for kinds 1
// and 2, the source to copy for kinds 3 and 6, a cell count for kind 4.
void* CountingAlloc(INT_PTR arg, int nKind)
{
    void* p = MemAllocHook(arg, nKind);
    // A refused request, such as zero bytes, leaves nothing to free, so it must not raise the
    // balance.
    if (p != NULL)
        g_live[nKind]++;
    return p;
}

// Mirrors CountingAlloc: null is not counted here either, otherwise a harmless free of null would
// push the balance below zero and hide a leak of the same kind.
void CountingFree(void* p, int nKind)
{
    if (p != NULL)
        g_live[nKind]--;
    MemFreeHook(p, nKind);
}

// Objects local to a test body are destroyed before TearDown runs, so their destructors still
// reach the counting hooks.
class FormulaRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The map is global, so the counts of a failed test would otherwise carry over into the
        // next one.
        g_live.clear();
        SetMemoryHooks(CountingAlloc, CountingFree);
    }
    void TearDown() override
    {
        SetMemoryHooks(NULL, NULL);
        // A count below zero fails as well; it means that more objects of that kind were released
        // than were handed out through the wrappers.
        for (const auto& kv : g_live)
            EXPECT_EQ(kv.second, 0) << "objects of kind " << kv.first << " left";
    }
};

// Works only for the start address of a block from the process heap. A pointer into the block,
// such as the first cell of an array, has to be moved back first.
SIZE_T BlockSize(const void* p)
{
    return ::HeapSize(::GetProcessHeap(), 0, p);
}

} // namespace

// Runs one allocation per row through HookAlloc, checks the block according to its kind and gives
// it back in the same round.
TEST_F(FormulaRecords, HookKinds)
{
    // Holds bare pointers and does not own them. Entries of earlier rounds may point to freed
    // objects, so a round reads only the entry it has just added.
    CPtrArray list;
    CString strSource("文本");
    FormulaCellExtra source;
    source.value = 2.5;
    struct Case
    {
        const char* what;
        int nKind;
        INT_PTR arg;
        SIZE_T nBlock;        // 0: null expected
        int nBlockOffset;     // where the block starts before the pointer
    } cases[] = {
        {"bytes", 0, 16, 16, 0},
        {"no bytes", 0, 0, 0, 0},
        {"negative bytes", 0, -5, 0, 0},
        {"index record", 1, (INT_PTR)&list, 256, 0},
        {"index record without list", 1, 0, 0, 0},
        {"date group", 2, (INT_PTR)&list, sizeof(InfoDateGroup), 0},
        {"date group without list", 2, 0, 0, 0},
        {"extra copy", 3, (INT_PTR)&source, sizeof(FormulaCellExtra), 0},
        {"empty extra", 3, 0, sizeof(FormulaCellExtra), 0},
        {"three cells", 4, 3, sizeof(long) + 3 * sizeof(FormulaCell), 4},
        {"no cells", 4, 0, 0, 0},
        {"negative cells", 4, -1, 0, 0},
        {"cells beyond memory", 4, 0x7FFFFFFF, 0, 0},
        {"string", 5, 0, sizeof(CString), 0},
        {"string copy", 6, (INT_PTR)&strSource, sizeof(CString), 0},
        {"string copy of null", 6, 0, sizeof(CString), 0},
        {"unknown kind", 7, 16, 0, 0},
        {"negative kind", -1, 16, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Taken anew in each round, so the checks below measure growth and do not depend on what
        // earlier rounds left in the list.
        const INT_PTR nListed = list.GetSize();
        void* p = HookAlloc(c.arg, c.nKind);
        if (c.nBlock == 0)
        {
            EXPECT_TRUE(p == NULL);
            // A refused request must not append a null entry either.
            EXPECT_EQ(list.GetSize(), nListed);
            continue;
        }
        ASSERT_TRUE(p != NULL);
        // An array of cells starts after a long that holds its count, so the pointer for three
        // cells lies 4 bytes into the block. The other kinds have offset 0.
        const BYTE* pBlock = (const BYTE*)p - c.nBlockOffset;
        // Information records and groups come from new, like the ones the
        // information code makes itself; the rest from the process heap.
        if (c.nKind != 1 && c.nKind != 2)
        {
            EXPECT_EQ(BlockSize(pBlock), c.nBlock);
        }
        switch (c.nKind)
        {
        case 0:
            // Raw bytes are handed out zeroed.
            for (int i = 0; i < 16; i++)
                EXPECT_EQ(pBlock[i], 0);
            break;
        case 1:
            // The record is 256 bytes of zeros. It then shares the list checks with the date
            // group, because both are appended to the list given in arg.
            for (int i = 0; i < 256; i++)
                EXPECT_EQ(pBlock[i], 0);
            // fall through
        case 2:
            // Must be an ASSERT, since the next line indexes the list at nListed.
            ASSERT_EQ(list.GetSize(), nListed + 1);
            EXPECT_EQ(list[nListed], p);
            // Index records arrive here too by falling through, and the cast is valid only for a
            // date group.
            if (c.nKind == 2)
            {
                EXPECT_EQ(((InfoDateGroup*)p)->arrRecords.GetSize(), 0);
            }
            break;
        case 3:
            // With a source its value 2.5 is copied; without one the side data starts at 0.0.
            EXPECT_EQ(((FormulaCellExtra*)p)->value, c.arg != 0 ? 2.5 : 0.0);
            break;
        case 4:
            // The stored count is read once directly and once through FormulaCellArrayCount, which
            // ties the block layout to the function that relies on it.
            EXPECT_EQ(*(const long*)pBlock, 3);
            EXPECT_EQ(FormulaCellArrayCount((FormulaCell*)p), 3);
            for (int i = 0; i < 3; i++)
            {
                // The cells are constructed and not merely zeroed, because an unset cell holds
                // FORMULA_NO_VALUE and not 0.
                EXPECT_EQ(((FormulaCell*)p)[i].value, FORMULA_NO_VALUE);
                EXPECT_TRUE(((FormulaCell*)p)[i].extra == NULL);
            }
            break;
        case 5:
        case 6:
            // Kind 5 has arg 0 in its row and gives an empty string, as does a copy of null; only
            // the copy with a source carries text.
            EXPECT_STREQ(*(CString*)p, c.arg != 0 ? "文本" : "");
            break;
        }
        HookFree(p, c.nKind);
    }
    // Lists the hooks filled and lists the information code filled are
    // freed alike, by either side.
    CPtrArray records, groups;
    ASSERT_TRUE(MemAllocHook((INT_PTR)&records, 1) != NULL);
    InfoDateGroup* pGroup = (InfoDateGroup*)MemAllocHook((INT_PTR)&groups, 2);
    ASSERT_TRUE(pGroup != NULL);
    // The hook appends the new record to the list records, at index 1, while Add also puts it into
    // the group. For a moment two lists hold the same record.
    pGroup->arrRecords.Add(MemAllocHook((INT_PTR)&records, 1));
    // Leaves the group as the only holder. Without this, the two list releases below would free
    // the record twice.
    records.RemoveAt(1);
    FreeInfoRecordList(records);
    FreeInfoDateGroupList(groups);
    EXPECT_EQ(records.GetSize(), 0);
    EXPECT_EQ(groups.GetSize(), 0);
    // Objects made with plain new are accepted by the hook for kinds 1 and 2, so both ways of
    // making them can be mixed.
    MemFreeHook(new InfoIndexRecord(), 1);
    MemFreeHook(new InfoDateGroup(), 2);

    // Release of null or of an unknown kind does nothing.
    for (int nKind = 0; nKind <= 7; nKind++)
        MemFreeHook(NULL, nKind);
}

// With no hooks installed every allocation yields null. The setters must then leave pointer and
// count in agreement, so that a loop over count never touches a null array.
TEST_F(FormulaRecords, UnsetHooksLeaveMembersNull)
{
    SetMemoryHooks(NULL, NULL);
    EXPECT_TRUE(HookAlloc(16, 0) == NULL);
    FormulaCell cell;
    EXPECT_TRUE(cell.SetExtra(NULL, true) == NULL);
    FormulaCellExtra extra;
    CString str("x");
    EXPECT_TRUE(extra.SetText(&str) == NULL);
    EXPECT_TRUE(extra.SetCellCount(5) == NULL);
    // Stays 0 although 5 cells were asked for, because the count follows the array and not the
    // request.
    EXPECT_EQ(extra.count, 0);
    FormulaLine line;
    line.SetSize(10, 0);
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(line.count, 0);
    // A position outside the cells in use reads as 0.0, so an empty line can be read without a
    // check.
    EXPECT_EQ(line.GetValue(0), 0.0);
    line.SetFormatText(&str);
    EXPECT_TRUE(line.HasNoFormatText());
    FormulaOperand op;
    op.SetArraySize(4, FormulaCell(1.0));
    EXPECT_TRUE(op.array == NULL);
    EXPECT_EQ(op.count, 0);
    // Freeing without a hook does nothing: the block is still there.
    void* p = MemAllocHook(8, 0);
    HookFree(p, 0);
    // The heap still knows the block with its full 8 bytes, which shows that HookFree did not
    // release it.
    EXPECT_EQ(BlockSize(p), 8u);
    // Goes straight to the program's hook, the counterpart of the direct allocation above.
    MemFreeHook(p, 0);
}

// Builds a cell with nested side data, copies it by Assign and by constructor, then frees the
// original. A copy that shared a pointer at any depth would now read freed memory.
TEST_F(FormulaRecords, CellsAndExtrasCopyDeep)
{
    FormulaCell fresh;
    EXPECT_EQ(fresh.value, FORMULA_NO_VALUE);
    EXPECT_TRUE(fresh.extra == NULL);

    // A cell with a text and two cells, the second with a text of its own.
    FormulaCell cell(4.0);
    // With a null source and true, SetExtra creates empty side data and returns it, which allows
    // the chained SetText calls further down.
    FormulaCellExtra* pExtra = cell.SetExtra(NULL, true);
    ASSERT_TRUE(pExtra != NULL);
    EXPECT_EQ(pExtra->value, 0.0);
    CString strTop("top"), strInner("inner");
    pExtra->flags[2] = 7;
    pExtra->SetText(&strTop);
    ASSERT_TRUE(pExtra->SetCellCount(2) != NULL);
    EXPECT_EQ(pExtra->count, 2);
    pExtra->cells[0].value = 1.0;
    pExtra->cells[1].SetExtra(NULL, true)->SetText(&strInner);

    FormulaCell copy;
    copy.Assign(&cell);
    copy.Assign(NULL);   // nothing
    FormulaCell constructed(cell);
    // Must come before the checks, since only then do they prove that the copies own their data.
    cell.Free();
    EXPECT_TRUE(cell.extra == NULL);
    for (FormulaCell* p : {&copy, &constructed})
    {
        EXPECT_EQ(p->value, 4.0);
        ASSERT_TRUE(p->extra != NULL);
        EXPECT_EQ(p->extra->flags[2], 7);
        EXPECT_STREQ(*p->extra->text, "top");
        ASSERT_EQ(p->extra->count, 2);
        EXPECT_EQ(p->extra->cells[0].value, 1.0);
        EXPECT_STREQ(*p->extra->cells[1].extra->text, "inner");
    }

    // A move hands the side data over.
    FormulaCell moved(std::move(constructed));
    // The source has to give up its pointer, or both destructors would free the same side data.
    EXPECT_TRUE(constructed.extra == NULL);
    EXPECT_STREQ(*moved.extra->text, "top");

    // CopyFrom of an extra without text or cells drops the text and keeps
    // the own cells; CopyFrom of itself or of null changes nothing.
    FormulaCellExtra plain;
    plain.value = 9.0;
    copy.extra->CopyFrom(&plain);
    // Source and target are the same object here, so nothing may be released before it has been
    // read.
    copy.extra->CopyFrom(copy.extra);
    copy.extra->CopyFrom(NULL);
    EXPECT_EQ(copy.extra->value, 9.0);
    EXPECT_TRUE(copy.extra->text == NULL);
    EXPECT_EQ(copy.extra->count, 2);
    copy.SetExtra(copy.extra, false);   // from its own side data
    EXPECT_EQ(copy.extra->count, 2);

    // Arithmetic takes no notice of no value.
    FormulaCell sum(1.5);
    // Worked through: 1.5 + 2.0 = 3.5, times 2.0 = 7.0, minus 7.0 = 0. The steps chain because
    // each returns the cell it changed.
    sum.AddInPlace(FormulaCell(2.0)).MultiplyInPlace(FormulaCell(2.0)).AddInPlace(-7.0);
    EXPECT_EQ(sum.GetValue(), 0.0L);
    EXPECT_FALSE(sum.IsNonZero());
}

TEST_F(FormulaRecords, OperandArrays)
{
    FormulaOperand op(FORMULA_OPERAND_STRICT);
    // An operand's own cell starts at 0.0, unlike a cell standing alone, which starts at
    // FORMULA_NO_VALUE.
    EXPECT_EQ(op.cell.value, 0.0);
    EXPECT_EQ(op.flags, FORMULA_OPERAND_STRICT);
    op.inherited1 = 1;
    op.inherited3 = 3;
    op.index = 5;
    op.SetArraySize(4, FormulaCell(1.5));
    ASSERT_EQ(op.count, 4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(op.array[i].value, 1.5);
    FormulaCell* pOld = op.array;
    op.SetArraySize(4, FormulaCell(2.0));   // same size: refilled in place
    EXPECT_EQ(op.array, pOld);
    // The 0.0 passed here must not show up: array[2] is still 2.0 below.
    op.FillFirst(4, FormulaCell(0.0));      // n equal to count: nothing
    op.FillFirst(2, FormulaCell(FORMULA_NO_VALUE));
    EXPECT_EQ(op.array[1].value, FORMULA_NO_VALUE);
    EXPECT_EQ(op.array[2].value, 2.0);

    CString a("a"), c("c");
    op.array[0].SetExtra(NULL, true)->SetText(&a);
    // Cell 1 has side data without text and cell 2 has none at all. JoinTexts passes over both,
    // which leaves "ac".
    op.array[1].SetExtra(NULL, true);
    op.array[3].SetExtra(NULL, true)->SetText(&c);
    EXPECT_STREQ(op.JoinTexts(), "ac");

    // A child takes over the inherited members but starts its own index, flags and array, so index
    // 5 of the parent becomes 0.
    FormulaOperand child(&op);
    EXPECT_EQ(child.inherited1, 1);
    EXPECT_EQ(child.inherited3, 3);
    EXPECT_EQ(child.index, 0);
    EXPECT_EQ(child.flags, 0u);
    EXPECT_TRUE(child.array == NULL);

    // A borrowed array is never written nor freed through the operand.
    child.array = op.array;
    child.count = op.count;
    // The flag belongs with the pointer and count set above. Without it the child would treat the
    // array as its own and free it, although op still uses it.
    child.AddFlags(FORMULA_OPERAND_BORROWED);
    // The size matches, yet the array is not refilled in place as an owned one would be. The child
    // gets a new array and loses the borrowed flag, since from now on it must free what it holds.
    child.SetArraySize(4, FormulaCell(8.0));
    EXPECT_NE(child.array, op.array);
    EXPECT_EQ(op.array[2].value, 2.0);
    EXPECT_EQ(child.TestFlags(FORMULA_OPERAND_BORROWED), 0u);
    FormulaOperand borrower;
    borrower.array = op.array;
    borrower.count = op.count;
    borrower.SetFlags(FORMULA_OPERAND_BORROWED);
    // Only lets go of the pointer; op's values stay readable.
    borrower.ReleaseArray();
    EXPECT_EQ(op.array[2].value, 2.0);
    op.SetArraySize(0, FormulaCell());
    EXPECT_TRUE(op.array == NULL);
    EXPECT_EQ(op.count, 0);
}

// Follows capacity as a line grows. A new array gets 1000 cells more than asked for, and a request
// that fits the capacity changes only the count. The second argument is the count before the call.
TEST_F(FormulaRecords, LineSizing)
{
    FormulaLine line;
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(line.reserved3, -1);
    EXPECT_EQ(line.style.m_nKind, -1);
    EXPECT_EQ(line.style.m_crColor, 0xFFFFFFu);
    EXPECT_EQ(line.minLimit.value, FORMULA_NO_VALUE);
    EXPECT_EQ(line.maxLimit.value, FORMULA_NO_VALUE);

    line.SetSize(10, 0);
    ASSERT_FALSE(line.IsEmpty());
    EXPECT_EQ(line.count, 10);
    EXPECT_EQ(line.capacity, 1010);
    EXPECT_EQ(FormulaCellArrayCount(line.data), 1010);
    // ASSERT stops at the first wrong cell instead of reporting up to 1010 of them.
    for (int i = 0; i < 1010; i++)
        ASSERT_EQ(line.data[i].value, FORMULA_NO_VALUE);
    FormulaCell* pFirst = line.data;
    line.data[0].value = 5.0;
    line.SetSize(500, 10);
    // 500 fits into 1010, so the array and its address stay.
    EXPECT_EQ(line.data, pFirst);
    EXPECT_EQ(line.count, 500);
    line.SetSize(500, 500);
    EXPECT_EQ(line.count, 500);
    // One cell more than the capacity of 1010 forces a new array of 1011 + 1000 = 2011 cells.
    line.SetSize(1011, 500);
    EXPECT_EQ(line.capacity, 2011);
    EXPECT_EQ(line.count, 1011);
    EXPECT_EQ(line.data[0].value, FORMULA_NO_VALUE);   // the old values are gone
    line.SetSize(0, 1011);
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(line.count, 0);
    EXPECT_EQ(line.capacity, 0);
}

TEST_F(FormulaRecords, LineValuesAndRanges)
{
    FormulaLine line;
    // Holds both sentinels. GetValue turns FORMULA_NO_VALUE into 0.0 but returns
    // FORMULA_NO_VALUE_LOW unchanged.
    const double values[] = {FORMULA_NO_VALUE, FORMULA_NO_VALUE_LOW, 10.0, 12.0, FORMULA_NO_VALUE, 8.0, 11.0};
    line.SetSize(7, 0);
    for (int i = 0; i < 7; i++)
        line.data[i].value = values[i];
    EXPECT_EQ(line.GetValue(0), 0.0);
    EXPECT_EQ(line.GetValue(1), FORMULA_NO_VALUE_LOW);
    EXPECT_EQ(line.GetValue(3), 12.0);
    EXPECT_EQ(line.GetValue(7), 0.0);    // beyond the cells in use
    EXPECT_EQ(line.GetValue(-1), 0.0);

    double up = 0, down = 0;
    // The first valid value, 10.0 at index 2, is the base. The highest, 12.0, gives +20 percent
    // and the lowest, 8.0, gives -20 percent; sentinels are skipped and the end is cut to the 7
    // cells in use.
    EXPECT_EQ(line.GetPercentRange(0, 100, &up, &down), 1);   // end beyond count
    EXPECT_DOUBLE_EQ(up, 20.0);
    EXPECT_DOUBLE_EQ(down, -20.0);
    // The end is exclusive: cells 0 and 1 are both sentinels, while including cell 2 would have
    // given a valid base.
    EXPECT_EQ(line.GetPercentRange(0, 2, &up, &down), 0);     // nothing valid
    EXPECT_EQ(line.GetPercentRange(6, 7, &up, &down), 1);
    EXPECT_EQ(up, 0.0);
    line.data[2].value = 0.0005;
    EXPECT_EQ(line.GetPercentRange(0, 7, &up, &down), 0);     // the first value is about zero

    line.ResetLimits();
    EXPECT_EQ(line.minLimit.value, FORMULA_NO_VALUE);
    // Differs from a new line, where both limits are FORMULA_NO_VALUE.
    EXPECT_EQ(line.maxLimit.value, FORMULA_NO_VALUE_LOW);
    line.AddStyle(FORMULA_LINE_IN_DATA_WINDOW | 1);
    line.RemoveStyle(1);
    EXPECT_EQ(line.styleFlags, FORMULA_LINE_IN_DATA_WINDOW);
}

TEST_F(FormulaRecords, FormatValue)
{
    CString strText("文字");
    FormulaCell texted(12.9);
    texted.SetExtra(NULL, true)->SetText(&strText);
    FormulaCell noText(12.9);
    noText.SetExtra(NULL, true);
    // A format counts only if it holds exactly one number conversion, besides plain text and "%%";
    // otherwise three decimals are used. Integer conversions cut towards zero, so -12.9 gives -12,
    // and 3e12 prints in full although it exceeds 32 bits. FORMULA_NO_VALUE gives an empty text,
    // FORMULA_NO_VALUE_LOW an ordinary number.
    struct Case
    {
        const char* format;   // null: no format text
        double value;
        const FormulaCell* cell;
        const char* expected;
    } cases[] = {
        {"%d", 12.9, NULL, "12"},
        {"%i", -12.9, NULL, "-12"},
        {"%5D", 12.9, NULL, "   12"},
        {"%.2f元", 12.9, NULL, "12.90元"},
        {"约%5.1f%%", 12.9, NULL, "约 12.9%"},
        {"%ld", 3e12, NULL, "3000000000000"},
        {NULL, 12.9, NULL, "12.900"},
        {"", 12.9, NULL, "12.900"},
        {"no conversion", 12.9, NULL, "12.900"},
        {"%s", 12.9, NULL, "12.900"},         // not a number conversion
        {"%d %d", 12.9, NULL, "12.900"},      // two conversions
        {"%n", 12.9, NULL, "12.900"},
        {"%999f", 12.9, NULL, "12.900"},      // an absurd width
        {"%d", FORMULA_NO_VALUE, NULL, ""},
        {NULL, FORMULA_NO_VALUE, NULL, ""},
        {"%d", FORMULA_NO_VALUE_LOW, NULL, "-2147483648"},
        {"%d", 0, &texted, "文字"},
        {NULL, 0, &texted, "文字"},
        {"%.1f", 0, &noText, "12.9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format != NULL ? c.format : "(none)");
        FormulaLine line;
        if (c.format != NULL)
        {
            CString strFormat(c.format);
            line.SetFormatText(&strFormat);
        }
        EXPECT_EQ(line.HasNoFormatText(), c.format == NULL);
        FormulaCell plain(c.value);
        // A given cell replaces the value column. Its own text wins over number and format, but
        // side data without text does not: "%.1f" then still formats 12.9.
        EXPECT_STREQ(line.FormatValue(c.cell != NULL ? *c.cell : plain), c.expected);
    }
    // A null format argument still gives the line an (empty) format text.
    FormulaLine line;
    line.SetFormatText(NULL);
    EXPECT_FALSE(line.HasNoFormatText());
    EXPECT_STREQ(line.FormatValue(FormulaCell(1.0)), "1.000");
}

TEST_F(FormulaRecords, LineInfo)
{
    FormulaLineInfo info;
    EXPECT_EQ(info.flags, 0);
    EXPECT_EQ(info.style.m_nKind, -1);
    EXPECT_EQ(info.style.m_crColor, 0xFFFFFFu);
    EXPECT_TRUE(info.name.IsEmpty() && info.text.IsEmpty() && info.text2.IsEmpty());
    info.AddFlags(FORMULA_LINE_INFO_SHOW_TEXT2 | 0x100);
    info.RemoveFlags(0x100);
    EXPECT_EQ(info.TestFlags(0xFFFF), FORMULA_LINE_INFO_SHOW_TEXT2);
}

TEST_F(FormulaRecords, CellPoolKeepsArraysForItsScope)
{
    // Without a pool arrays come from and go back to the allocator.
    FormulaCell* pPlain = AllocCellArray(8);
    ASSERT_TRUE(pPlain != NULL);
    // The last of the 8 cells is read to show that the array was constructed to its end.
    EXPECT_EQ(pPlain[7].value, FORMULA_NO_VALUE);
    FreeCellArray(pPlain);
    EXPECT_EQ(g_live[MEMHOOK_CELLS], 0);
    FreeCellArray(NULL);

    // Declared outside the scope block, so it outlives the scope and keeps its arrays after it is
    // no longer current.
    FormulaCellPool pool;
    {
        FormulaCellPoolScope scope(&pool);
        EXPECT_EQ(FormulaCellPool::Current(), &pool);
        FormulaOperand op;
        op.SetArraySize(8, FormulaCell(1.0));
        FormulaCell* pFirst = op.array;
        CString text("t");
        op.array[2].SetExtra(NULL, true)->SetText(&text);
        op.ReleaseArray();   // kept, side data and all, until taken again
        EXPECT_EQ(pool.GetHeldCount(), 1);
        // A held array has not gone back to the allocator, so it still counts as live.
        EXPECT_EQ(g_live[MEMHOOK_CELLS], 1);

        // Another size is not served from the pool; the same size is, its
        // side data gone.
        FormulaCell* pOther = AllocCellArray(9);
        EXPECT_NE(pOther, pFirst);
        FormulaCell* pAgain = AllocCellArray(8);
        EXPECT_EQ(pAgain, pFirst);
        EXPECT_TRUE(pAgain[2].extra == NULL);
        // The old side data was released when the array was taken again, not when it was put into
        // the pool.
        EXPECT_EQ(g_live[MEMHOOK_CELL_EXTRA], 0);
        EXPECT_EQ(pool.GetHeldCount(), 0);
        FreeCellArray(pAgain);
        FreeCellArray(pOther);

        // A nested scope has its own pool; the outer one comes back.
        FormulaCellPool inner;
        {
            FormulaCellPoolScope nested(&inner);
            FreeCellArray(AllocCellArray(8));
            EXPECT_EQ(inner.GetHeldCount(), 1);
        }
        EXPECT_EQ(FormulaCellPool::Current(), &pool);
        // Without this the array held by inner would still be live and the count of 16 below would
        // be 17.
        inner.Clear();
        EXPECT_EQ(inner.GetHeldCount(), 0);

        // A full pool leaves further arrays to the allocator.
        std::vector<FormulaCell*> arrays;
        // The pool already holds one array of 8 cells and one of 9. The first request takes the
        // one of 8, the other 19 come from the allocator.
        for (int i = 0; i < 20; i++)
            arrays.push_back(AllocCellArray(8));
        for (FormulaCell* p : arrays)
            FreeCellArray(p);
        // The limit covers all sizes together: beside the array of 9 cells, 15 of the 20 find room
        // and 5 go back to the allocator.
        EXPECT_EQ(pool.GetHeldCount(), 16);
        EXPECT_EQ(g_live[MEMHOOK_CELLS], 16);
    }
    EXPECT_TRUE(FormulaCellPool::Current() == NULL);
    // Outside the scope a released array goes to the allocator again.
    FreeCellArray(AllocCellArray(8));
    EXPECT_EQ(pool.GetHeldCount(), 16);
    // The pool has to be emptied before the balance is checked, because its 16 arrays still count
    // as live.
    pool.Clear();
    EXPECT_EQ(g_live[MEMHOOK_CELLS], 0);
}
