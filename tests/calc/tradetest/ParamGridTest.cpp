// The parameter grid of an optimisation run (ranges, combinations, the
// ranges a formula parameter gives, its archive whole and damaged), the
// combination's parameter text and the formula kind names.
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "calc/tradetest/FormulaKindName.h"
#include "calc/tradetest/FormulaRef.h"
#include "calc/tradetest/ParamGrid.h"
#include "calc/tradetest/TestCombination.h"
#include "calc/tradetest/TestNotifier.h"
#include "formula/ExpValue.h"
#include "formula/NumericValue.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {

// Builds parameter ranges and grids by hand and checks the numbers they give: step counts,
// combinations decoded into values, and the narrowing of a formula parameter. Archive tests go
// through two templates: one stores an object into a memory file and returns its bytes, the other
// loads bytes that a test may have cut or patched first. Tests that load a formula reference fill
// the program's shared formula table first, because the load looks the formula up there. The
// notifier test uses a real window, whose answer tells a sent message from a skipped one.
ParamRange Range(const char* pszName, double dMin, double dMax, double dStep)
{
    ParamRange range;
    // The whole struct is cleared first, so the bytes of the name after its terminator are zero.
    // strcpy checks no length: a name must fit szName with its terminator, and the longest one
    // used in these tests has 63 characters.
    memset(&range, 0, sizeof(range));
    strcpy(range.szName, pszName);
    range.dMin = dMin;
    range.dMax = dMax;
    range.dStep = dStep;
    return range;
}

// The archive's bytes of an object stored through its Serialize.
template <class T> std::string StoreGrid(T& grid)
{
    CMemFile file;
    {
        // The archive buffers its output and is closed inside this block. The length read
        // afterwards therefore counts all the bytes, and the archive is gone before the file is
        // rewound.
        CArchive ar(&file, CArchive::store);
        grid.Serialize(ar);
        ar.Close();
    }
    const ULONGLONG n = file.GetLength();
    std::string bytes((size_t)n, '\0');
    file.SeekToBegin();
    file.Read(&bytes[0], (UINT)n);
    return bytes;
}

// Loads the bytes; false when the archive refused them.
template <class T> bool LoadGrid(T& grid, std::string bytes)
{
    // The string is taken by value because CMemFile wants a writable buffer. The file only
    // attaches to that buffer, so the string has to outlive it, which the parameter does.
    CMemFile file((BYTE*)&bytes[0], (UINT)bytes.size());
    try
    {
        // Declared inside the try, so unwinding destroys the archive before the handler runs,
        // while the file it refers to still exists. After a refusal the grid may hold part of the
        // data.
        CArchive ar(&file, CArchive::load);
        grid.Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        // Framework exceptions are thrown as pointers, and the handler that stops one has to
        // release it with Delete.
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

TEST(ParamRange, StepsValuesAndTheRangeOfAFormulaParameter)
{
    struct StepCase
    {
        double dMin, dMax, dStep;
        long lSteps;
    } const kSteps[] = {{1, 3, 1, 3}, {10, 20, 5, 3}, {1, 100, 0, 1}, {0, 1, 0.3, 4}, {5, 5, 1, 1}};
    // The count takes in both ends when the step reaches max: 10 to 20 by 5 is 10, 15, 20, so 3.
    // From 0 to 1 by 0.3 the values 0, 0.3, 0.6 and 0.9 fit, so 4. A step of 0 gives one value
    // instead of a division by zero.
    for (const StepCase& c : kSteps)
        EXPECT_EQ(c.lSteps, Range("P", c.dMin, c.dMax, c.dStep).StepCount()) << c.dMin << "-" << c.dMax << "/" << c.dStep;
    // ValueAt never goes beyond max, and below 0 gives min.
    const ParamRange r = Range("P", 0, 1, 0.3);
    EXPECT_DOUBLE_EQ(0, r.ValueAt(-1));
    EXPECT_DOUBLE_EQ(0.9, r.ValueAt(3));
    // Index 4 would be 0 + 4 * 0.3 = 1.2 and is cut to 1. The last index that StepCount allows
    // here is 3, with 0.9.
    EXPECT_DOUBLE_EQ(1, r.ValueAt(4));
    EXPECT_DOUBLE_EQ(1, r.ValueAt(1000));

    struct FromCase
    {
        double dMin, dMax, dValue, dStep;
        bool bVary;
        double dWantMin, dWantMax, dWantStep;
    } const kFrom[] = {
        {1, 100, 3, 2, true, 1, 8, 1},       // five either side inside min
        {1, 100, 99, 2, true, 94, 100, 1},   // and inside max
        {1, 100, 50, 2, false, 1, 100, 2},   // held: the parameter's own step
        {1, 100, 50, 0, false, 1, 100, 99},  // no step: the whole range
        {3, 3, 3, 0, false, 3, 3, 1},        // no range either: 1
        {1, 6, 3, 0.5, true, 1, 6, 0.5},     // a range below 6 is not narrowed
    };
    for (const FromCase& c : kFrom)
    {
        // With bVary set and a wide range, the result reaches five to either side of the value,
        // stays within the bounds and takes step 1 instead of the parameter's 2: value 3 gives 1
        // to 8, value 99 gives 94 to 100. The range 1 to 6 spans only 5, so it keeps both its
        // bounds and its own step of 0.5.
        const ParamRange got = ParamRange::FromParameter("N", c.dMin, c.dMax, c.dValue, c.dStep, c.bVary);
        EXPECT_STREQ("N", got.szName);
        EXPECT_DOUBLE_EQ(c.dWantMin, got.dMin) << c.dValue;
        EXPECT_DOUBLE_EQ(c.dWantMax, got.dMax) << c.dValue;
        EXPECT_DOUBLE_EQ(c.dWantStep, got.dStep) << c.dValue;
    }
}

TEST(ParamGrid, CombinationsOfTheFlaggedRanges)
{
    ParamGrid grid;
    // A grid that was not allocated is invalid and has no combinations. Allocate fixes the number
    // of places before ranges are added.
    EXPECT_FALSE(grid.IsValid());
    EXPECT_EQ(0, grid.CombinationCount());
    ASSERT_EQ(1, grid.Allocate(3));
    ASSERT_TRUE(grid.Add(Range("N", 1, 3, 1), true));
    ASSERT_TRUE(grid.Add(Range("held", 7, 9, 1), false));
    ASSERT_TRUE(grid.Add(Range("M", 10, 20, 5), true));
    // The three places are taken, so a fourth range is turned away. The counts checked next show
    // that it left the grid unchanged.
    EXPECT_FALSE(grid.Add(Range("full", 0, 1, 1), true));
    EXPECT_EQ(2, grid.FlaggedCount());
    // FlaggedIndex turns a position among the flagged ranges into a position among all ranges. The
    // unflagged range sits at 1, so the second flagged one is at 2; a position past the last
    // flagged range gives -1.
    EXPECT_EQ(2, grid.FlaggedIndex(1));
    EXPECT_EQ(-1, grid.FlaggedIndex(2));
    EXPECT_FALSE(grid.IsFlagged(1));
    // N and M have three values each, so 3 * 3 = 9. The three values of the unflagged range do not
    // multiply the count.
    ASSERT_EQ(9, grid.CombinationCount());
    struct Case
    {
        long c;
        double d0, d1;
    } const kCases[] = {{4, 2, 15}, {8, 3, 20}, {5, 2, 20}};
    for (const Case& c : kCases)
    {
        double values[2] = {-1, -1};
        // The last flagged range changes fastest. For combination 5, 5 / 3 = 1 picks the second
        // value of N, 2, and 5 % 3 = 2 picks the third value of M, 20. The values come out in
        // flagged order, without a place for the held range.
        ASSERT_EQ(1, grid.CombinationValues(c.c, values, 2)) << c.c;
        EXPECT_DOUBLE_EQ(c.d0, values[0]) << c.c;
        EXPECT_DOUBLE_EQ(c.d1, values[1]) << c.c;
    }
    double values[2] = {-1, -1};
    // Combinations are numbered from 0, so 9 is the first number past the end.
    EXPECT_EQ(0, grid.CombinationValues(9, values, 2));
    EXPECT_EQ(0, grid.CombinationValues(-1, values, 2));
    EXPECT_EQ(0, grid.CombinationValues(0, NULL, 2));
    EXPECT_EQ(0, grid.CombinationValues(0, values, 1)) << "fewer places than flagged ranges";
}

TEST(ParamGrid, ArchiveComesBackWholeAndDamagedOnesAreRefused)
{
    ParamGrid grid;
    ASSERT_EQ(1, grid.Allocate(4));
    grid.Add(Range("N", 1, 3, 1), true);
    grid.Add(Range(std::string(63, 'x').c_str(), 10, 20, 5), false);
    const std::string bytes = StoreGrid(grid);
    ParamGrid copy;
    ASSERT_TRUE(LoadGrid(copy, bytes));
    EXPECT_EQ(2, copy.m_lCount);
    // The capacity travels in the archive next to the count, so the copy keeps its two free
    // places.
    EXPECT_EQ(4, copy.m_lCapacity);
    EXPECT_STREQ(std::string(63, 'x').c_str(), copy.m_pRanges[1].szName);
    EXPECT_DOUBLE_EQ(20, copy.m_pRanges[1].dMax);
    EXPECT_TRUE(copy.IsFlagged(0));
    EXPECT_FALSE(copy.IsFlagged(1));

    // The archive starts with the count and then the capacity, four bytes each. The lambda patches
    // a copy, so each case starts from the undamaged bytes.
    auto counted = [&](long lCount, long lCapacity) {
        std::string b = bytes;
        memcpy(&b[0], &lCount, 4);
        memcpy(&b[4], &lCapacity, 4);
        return b;
    };
    struct Case
    {
        // A cut at 6 bytes leaves the count whole and the capacity half read; dropping the last
        // byte ends the archive inside the flags. The other rows keep the full length and lie only
        // in the two numbers.
        const char* pszWhat;
        std::string bytes;
    } const kCases[] = {
        {"cut in the flags", bytes.substr(0, bytes.size() - 1)},
        {"cut in the counts", bytes.substr(0, 6)},
        {"a count beyond the bytes", counted(1000000, 1000000)},
        {"a negative count", counted(-1, 4)},
        {"a capacity below the count", counted(2, 1)},
    };
    for (const Case& c : kCases)
    {
        ParamGrid damaged;
        EXPECT_FALSE(LoadGrid(damaged, c.bytes)) << c.pszWhat;
    }
    // A huge capacity with few entries keeps what was read without asking
    // for the claimed memory.
    ParamGrid large;
    // The count of 2 matches the stored entries, so the load succeeds although the capacity is not
    // believed.
    ASSERT_TRUE(LoadGrid(large, counted(2, 0x7FFFFFFF)));
    EXPECT_EQ(2, large.m_lCount);
    // At most 1024 places beyond the two entries may be reserved, whatever capacity the archive
    // claims.
    EXPECT_LE(large.m_lCapacity, 2 + 1024);
}

TEST(TestCombination, ParameterTextsAndKindNames)
{
    TestCombination combination;
    EXPECT_EQ(CString("无参数"), combination.GetParamText());
    combination.m_values = {5.00, 5.50};
    // Numbers lose trailing zeros after the point, and the point too when nothing follows it: 5.00
    // becomes 5 and 5.50 becomes 5.5.
    EXPECT_EQ(CString("(5,5.5)"), combination.GetParamText());
    combination.m_values = {10.00, 0.25};
    EXPECT_EQ(CString("(10,0.25)"), combination.GetParamText()) << "only the zeros after the point go";
    combination.m_lIndex = 7;
    // Sort column 0 is the combination's own number, given as a double like the other sort values.
    EXPECT_DOUBLE_EQ(7, combination.GetSortValue(0));

    struct Kind
    {
        int nKind;
        const char* pszName;
    } const kKinds[] = {{1, "技术指标"}, {2, "条件选股"}, {4, "交易系统"}, {8, "五彩Ｋ线"}, {16, ""}, {0, ""}};
    // The named kinds are the single bits 1, 2, 4 and 8. Any other number in the table gives an
    // empty text rather than an error.
    for (const Kind& k : kKinds)
        EXPECT_EQ(CString(k.pszName), FormulaKindName(k.nKind)) << k.nKind;
}

TEST(FormulaRef, KindNameParameterTextAndArchive)
{
    FormulaRef none;
    EXPECT_EQ(CString(""), none.GetKindName());
    EXPECT_EQ(CString(""), none.GetParamText());

    // The formula lives in the program's table, as the loading finds it.
    CExpression* pFormula = new CExpression;
    pFormula->SetName("TESTMA");
    pFormula->SetKind(8);
    CExpValue value;
    value.SetValuePtr(pFormula);
    CPublicData::GetFormulaTable()->RemoveAll();
    // Name and kind are set before this point, since loading a reference searches this table by
    // both.
    CPublicData::GetFormulaTable()->SetAt(pFormula->GetKeyName(), &value);

    FormulaRef ref;
    ref.m_pFormula = pFormula;
    EXPECT_EQ(CString("五彩Ｋ线"), ref.GetKindName());
    pFormula->SetKind(16);
    EXPECT_EQ(CString(""), ref.GetKindName());
    // Kind 8 is put back because the archive checks below expect that byte and a table lookup that
    // succeeds.
    pFormula->SetKind(8);
    // A formula without parameters gives the opening bracket alone, while a reference without any
    // formula gives an empty text.
    EXPECT_EQ(CString("("), ref.GetParamText()) << "no parameters";
    for (double d : {5.00, 5.50, 5.10, 0.25})
    {
        CNumericValue* pNumber = new CNumericValue;
        pNumber->SetValue(d);
        // The names run P0 to P3, built from the number of parameters added so far. One digit is
        // enough for up to ten.
        pFormula->AddParameter(CString("P") + CString((char)('0' + pFormula->GetParamCount())), pNumber);
    }
    EXPECT_EQ(CString("(5,5.5,5.1,0.25)"), ref.GetParamText());

    // Name, kind, b, a; loading finds the formula by name and kind.
    ref.m_lA = 12;
    ref.m_lB = 3;
    const std::string bytes = StoreGrid(ref);
    FormulaRef copy;
    ASSERT_TRUE(LoadGrid(copy, bytes));
    EXPECT_EQ(pFormula, copy.m_pFormula);
    EXPECT_EQ(12, copy.m_lA);
    EXPECT_EQ(3, copy.m_lB);
    // The last nine bytes are the kind (1), m_lB (4) and m_lA (4). Counting from the end makes the
    // place independent of the name's length.
    EXPECT_EQ((char)8, bytes[bytes.size() - 9]) << "the kind byte before b and a";
    // Another kind finds nothing; a cut archive is refused.
    std::string other = bytes;
    other[other.size() - 9] = 1;
    ASSERT_TRUE(LoadGrid(copy, other));
    // An unknown formula does not fail the load. The pointer that the earlier load had set is
    // replaced by null.
    EXPECT_EQ(NULL, copy.m_pFormula);
    // Two bytes less ends the archive inside m_lA, the last field.
    EXPECT_FALSE(LoadGrid(copy, bytes.substr(0, bytes.size() - 2)));
    FormulaRef empty;
    ASSERT_TRUE(LoadGrid(copy, StoreGrid(empty)));
    EXPECT_EQ(NULL, copy.m_pFormula);
    // The defaults 6 and 1 were stored with the empty reference and replace the values copy held
    // before.
    EXPECT_EQ(6, copy.m_lA);
    EXPECT_EQ(1, copy.m_lB);
    // The table is shared by the whole program, so it is emptied for the tests that follow.
    CPublicData::GetFormulaTable()->RemoveAll();
}

TEST(ParamGrid, FilledFromAFormulasParametersAndAppliedBack)
{
    CExpression formula;
    struct Parameter
    {
        const char* pszName;
        double dValue, dLow, dHigh, dStep;
    } const kParameters[] = {{"N", 3, 1, 100, 2}, {"M", 99, 1, 100, 0}, {"P", 2, 1, 4, 0}};
    for (const Parameter& p : kParameters)
    {
        CNumericValue* pNumber = new CNumericValue;
        pNumber->SetValue(p.dValue);
        pNumber->SetLowerBound(p.dLow);
        pNumber->SetUpperBound(p.dHigh);
        pNumber->SetFourth(p.dStep);
        formula.AddParameter(p.pszName, pNumber);
    }
    struct Want
    {
        double dMin, dMax, dStep;
    };
    // Expected ranges when varied. P spans only 4 - 1 = 3, so it is not narrowed, and its step of
    // 0 becomes that span, 3.
    const Want kVaried[] = {{1, 8, 1}, {94, 100, 1}, {1, 4, 3}};
    // Expected ranges when held: the bounds stay as they are, and only a step of 0 is replaced,
    // for M by 100 - 1 = 99.
    const Want kHeld[] = {{1, 100, 2}, {1, 100, 99}, {1, 4, 3}};
    for (bool bVary : {true, false})
    {
        ParamGrid grid;
        ASSERT_EQ(1, grid.FillFromFormula(&formula, bVary));
        ASSERT_EQ(3, grid.m_lCount);
        // bVary also decides the flags: varied parameters are all flagged, held ones are present
        // but give no combinations.
        EXPECT_EQ(bVary ? 3 : 0, grid.FlaggedCount());
        for (int i = 0; i < 3; i++)
        {
            const Want& w = (bVary ? kVaried : kHeld)[i];
            EXPECT_STREQ(kParameters[i].pszName, grid.m_pRanges[i].szName);
            EXPECT_DOUBLE_EQ(w.dMin, grid.m_pRanges[i].dMin) << i << bVary;
            EXPECT_DOUBLE_EQ(w.dMax, grid.m_pRanges[i].dMax) << i << bVary;
            EXPECT_DOUBLE_EQ(w.dStep, grid.m_pRanges[i].dStep) << i << bVary;
        }
        // A null formula empties it.
        EXPECT_EQ(1, grid.FillFromFormula(NULL, bVary));
        EXPECT_EQ(0, grid.m_lCount);
    }
    ParamGrid none;
    CExpression bare;
    ASSERT_EQ(1, none.FillFromFormula(&bare, true));
    EXPECT_EQ(0, none.m_lCount);
    EXPECT_EQ(0, none.CombinationCount());

    // ApplyTo writes the range back into a parameter.
    CNumericValue parameter;
    parameter.SetValue(5);
    Range("N", 2, 9, 0.5).ApplyTo(&parameter);
    EXPECT_DOUBLE_EQ(2, parameter.GetLowerBound());
    EXPECT_DOUBLE_EQ(9, parameter.GetUpperBound());
    EXPECT_DOUBLE_EQ(0.5, parameter.GetFourth());
    // Only the bounds and the step are written; the parameter's current value of 5 stays.
    EXPECT_DOUBLE_EQ(5, parameter.GetValue(NULL));
    // A null parameter has to be accepted without effect.
    Range("N", 2, 9, 0.5).ApplyTo(NULL);
}

TEST(TestNotifier, SendsOnlyWhileEnabledAndTheWindowExists)
{
    TestNotifier notifier;
    EXPECT_FALSE(notifier.IsReady());
    EXPECT_EQ(1, notifier.Send(0, 0)) << "no window";
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hWnd != NULL);
    notifier.m_hWnd = hWnd;
    // The window answers this message itself with the length of its text. For "abc" that is 3,
    // which cannot be mistaken for the 1 that Send returns when it sends nothing.
    notifier.m_nMessage = WM_GETTEXTLENGTH;
    ::SetWindowTextA(hWnd, "abc");
    EXPECT_TRUE(notifier.IsReady());
    EXPECT_EQ(3, notifier.Send(0, 0)) << "the window's answer";
    notifier.m_bEnabled = FALSE;
    EXPECT_EQ(1, notifier.Send(0, 0));
    // Enabled again before the window goes, so the refusal below can only come from the destroyed
    // window. The notifier still holds the old handle, so it has to ask whether the window exists.
    notifier.m_bEnabled = TRUE;
    ::DestroyWindow(hWnd);
    EXPECT_FALSE(notifier.IsReady());
    EXPECT_EQ(1, notifier.Send(0, 0));
}
