// Figure groups over the figure panes of a page (painter flags, option
// word, formula members), the refresh marks and painter flags of a page's
// figures, the auxiliary figures, and the default answers of the objects'
// operations without a fixed role.
#include "chart/ChartTestSupport.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace charttest;

namespace {

// Drives figure groups and pages through small fakes and reads the outcome back from painters,
// option words, an id log and the host's counters and figure list. Groups are given ids rather
// than pointers and find their figures through the page, so each figure gets its id before it
// joins a page. The fakes supply analysis flags, log or fail a line calculation, and count
// whole-view repaints. Where a heap page is registered with a host, the host's list is emptied
// before the page is deleted, because deleting the page deletes figures that list points to.
class FakeAnalysis : public IFigureAnalysis
{
public:
    explicit FakeAnalysis(DWORD dwFlags) : m_dwFlags(dwFlags) {}
    virtual DWORD GetAnalysisFlags() const { return m_dwFlags; }
    virtual void AddAnalysisFlags(DWORD dwBits) { m_dwFlags |= dwBits; }
    virtual bool IsInactive() const { return false; }
    virtual int GetLineCount() const { return 0; }
    virtual FormulaLine* GetLine(int) const { return NULL; }
    virtual const KLineBarRecord* GetExtremeRecord(int) const { return NULL; }
    virtual long GetStateValue() const { return 0; }
    DWORD m_dwFlags;
};

// A formula figure with an analysis object.
class FormulaFigure : public CDrawTechKLine
{
public:
    explicit FormulaFigure(DWORD dwFlags) : CDrawTechKLine(RECT{0, 0, 100, 100}, 0, 0), m_analysis(dwFlags) {}
    // The method is const but the caller needs a pointer that allows AddAnalysisFlags, hence the
    // cast. The object is a member of the figure, so the pointer is good only while the figure
    // lives.
    virtual IFigureAnalysis* GetAnalysis() const { return const_cast<FakeAnalysis*>(&m_analysis); }
    FakeAnalysis m_analysis;
};

// A formula figure that records its line calculations; one can fail.
class CalcFigure : public CDrawTechKLine
{
public:
    // The log is kept by reference and must outlive the figure, so the tests declare the vector
    // before the page.
    CalcFigure(std::vector<long>& log, BYTE cFixed, bool bThrow = false)
        : CDrawTechKLine(RECT{0, 0, 100, 100}, 0, 0), m_log(log), m_bThrow(bThrow)
    {
        // m_cFixed belongs to a base class, so it is assigned in the body; the initializer list
        // cannot name it.
        m_cFixed = cFixed;
    }
    virtual void CalcLines(void*, int, const BYTE*)
    {
        // The id is logged before the throw, so a failing member still shows up in the log as
        // reached.
        m_log.push_back(GetId());
        if (m_bThrow)
            AfxThrowInvalidArgException();
    }
    std::vector<long>& m_log;
    bool m_bThrow;
};

// Counts whole-view repaints apart from those of a single figure, which TestHost counts in
// m_nChanged; the refresh-mark test needs to tell the two kinds apart.
class CountingHost : public TestHost
{
public:
    CountingHost() : m_nInvalidates(0) {}
    virtual void Invalidate() { m_nInvalidates++; }
    int m_nInvalidates;
};

// A page whose figures carry the given ids; the page deletes them.
template <class T>
T* AddWithId(CCutBase& page, T* pFigure, DWORD dwId)
{
    // The result is not checked here. SetIdAndKind refuses an id that is not above the running id
    // counter, and a group would then not find the figure, so the tests use high ids, from 0x40001
    // on.
    pFigure->SetIdAndKind(dwId, 2);
    page.AddFigure(pFigure);
    return pFigure;
}

std::vector<void*> FigureList(CKqView& host)
{
    std::vector<void*> v;
    // GetNext moves pos on as it returns the entry, so the loop header has no step of its own.
    for (POSITION pos = host.GetFigureList()->GetHeadPosition(); pos != NULL;)
        v.push_back(host.GetFigureList()->GetNext(pos));
    return v;
}

} // namespace

TEST(FigureGroups, PainterFlagsAndOptionWordReachEveryLivingPane)
{
    CCutBase page;
    CKqMinuteFigure* pA = AddWithId(page, new CKqMinuteFigure, 0x40001);
    CDrawTechKLine* pB = AddWithId(page, new CDrawTechKLine(RECT{0, 0, 50, 50}, -1, 0), 0x40002);
    // A plain drawing object among the members: the group must pass over it, as over the id
    // 0x40009 that no figure carries.
    CKqDrawObj* pPlain = AddWithId(page, new CKqDrawObj, 0x40003);
    CKqFigureGroup group(NULL, NULL, &page);
    for (long lId : {0x40001L, 0x40002L, 0x40003L, 0x40009L})   // 0x40009 no longer exists
        group.AddMember(lId, FALSE);
    // The start words differ in bit 0x2, so a call that assigned one word to all members instead
    // of changing bits would show.
    pA->GetPainter()->SetFlags(0x1);
    pB->GetPainter()->SetFlags(0x3);

    group.AddPainterFlags(0x2000000);
    EXPECT_EQ(0x2000001u, pA->GetPainter()->GetFlags());
    EXPECT_EQ(0x2000003u, pB->GetPainter()->GetFlags());
    // Bit 0x2 is set only in pB, the high bit in both: 0x2000001 and 0x2000003 both end at 0x1.
    group.RemovePainterFlags(0x2000002);
    EXPECT_EQ(0x1u, pA->GetPainter()->GetFlags());
    EXPECT_EQ(0x1u, pB->GetPainter()->GetFlags());
    // Operation 2 replaces the word: 0x1 becomes 0x40, where adding would give 0x41.
    group.ChangePainterFlags(2, 0x40);   // the whole word
    EXPECT_EQ(0x40u, pA->GetPainter()->GetFlags());
    EXPECT_EQ(0x40u, pB->GetPainter()->GetFlags());
    group.ChangePainterFlags(0, 0x1);    // unknown operation: nothing
    EXPECT_EQ(0x40u, pA->GetPainter()->GetFlags());

    // Only bit 0x8 may change, and each member flips its own: 0x11 becomes 0x19 and returns to
    // 0x11, while pB goes from 0 to 0x8 and back.
    pA->m_nOptionWord = 0x11;
    group.ToggleMemberFlag8();
    EXPECT_EQ(0x19, pA->m_nOptionWord);
    EXPECT_EQ(0x8, pB->m_nOptionWord);
    group.ToggleMemberFlag8();
    EXPECT_EQ(0x11, pA->m_nOptionWord);
    EXPECT_EQ(0x0, pB->m_nOptionWord);
    EXPECT_EQ(0u, pPlain->GetStyle() & 0x8);
}

TEST(FigureGroups, MemberWithFlagLooksAtTheFlagByteOfFormulaFigures)
{
    CCutBase page;
    AddWithId(page, new CKqMinuteFigure, 0x50001);
    AddWithId(page, new CDrawTechKLine(RECT{0, 0, 50, 50}, 0, 0), 0x50002);   // no analysis object
    // 0x100 lies above the low byte, so this figure does not match even a search for exactly
    // 0x100.
    AddWithId(page, new FormulaFigure(0x100), 0x50003);
    AddWithId(page, new FormulaFigure(0x6), 0x50004);
    AddWithId(page, new FormulaFigure(0x4), 0x50005);
    CKqFigureGroup group(NULL, NULL, &page);
    for (long lId = 0x50001; lId <= 0x50005; lId++)
        group.AddMember(lId, FALSE);
    struct Case
    {
        DWORD dwBits;
        long lId;
    } cases[] = {{0x4, 0x50004}, {0x2, 0x50004}, {0x1, -1}, {0x100, -1}, {0, -1}};
    // Both 0x50004 and 0x50005 have 0x4, and the earlier member wins. Asking for no bits gives -1,
    // not the first member.
    for (const Case& c : cases)
        EXPECT_EQ(c.lId, group.FindMemberWithFlag(c.dwBits)) << std::hex << c.dwBits;
    CKqFigureGroup empty;
    EXPECT_EQ(-1, empty.FindMemberWithFlag(0xFF));
}

TEST(FigureGroups, RecalcMembersByReasonCode)
{
    std::vector<long> log;
    CCutBase page;
    AddWithId(page, new CalcFigure(log, 1), 0x51001);   // fixed
    AddWithId(page, new CKqMinuteFigure, 0x51002);      // not formula-driven
    AddWithId(page, new CalcFigure(log, 0), 0x51003);
    CKqFigureGroup group(NULL, NULL, &page);
    for (long lId : {0x51001L, 0x51002L, 0x51003L})
        group.AddMember(lId, FALSE);
    struct Case
    {
        // No code and code 7 recalculate both formula figures, 8 and 11 leave out the fixed one, 9
        // and 0 calculate nothing.
        int nCode;   // -1: no code
        std::vector<long> calculated;
    } cases[] = {{-1, {0x51001, 0x51003}}, {7, {0x51001, 0x51003}}, {8, {0x51003}}, {11, {0x51003}},
                 {9, {}}, {0, {}}};
    for (const Case& c : cases)
    {
        log.clear();
        // For -1 the cast gives 0xFF, but that byte is never passed: the call gets NULL instead.
        BYTE cCode = (BYTE)c.nCode;
        group.RecalcMembers(NULL, 0, c.nCode < 0 ? NULL : &cCode);
        EXPECT_EQ(c.calculated, log) << c.nCode;
    }

    // A failing member stops the loop; the exception stays inside.
    CCutBase failing;
    AddWithId(failing, new CalcFigure(log, 0, true), 0x52001);
    AddWithId(failing, new CalcFigure(log, 0), 0x52002);
    CKqFigureGroup second(NULL, NULL, &failing);
    second.AddMember(0x52001, FALSE);
    second.AddMember(0x52002, FALSE);
    log.clear();
    second.RecalcMembers(NULL, 0, NULL);
    EXPECT_EQ((std::vector<long>{0x52001}), log);
}

TEST(FigureGroups, BringMembersToFrontPutsTheMovableFormulaFiguresFirst)
{
    std::vector<long> log;
    TestHost host;
    CCutBase* pPage = new CCutBase(NULL, 0, &host, 0);
    CKqDrawObj* pOther = AddWithId(*pPage, new CKqDrawObj, 0x53001);
    CalcFigure* pFixed = AddWithId(*pPage, new CalcFigure(log, 1), 0x53002);
    CalcFigure* pA = AddWithId(*pPage, new CalcFigure(log, 0), 0x53003);
    CalcFigure* pB = AddWithId(*pPage, new CalcFigure(log, 0), 0x53004);
    // With 0 the page itself stays out of the host's list, which then holds just the four figures;
    // the tests that pass 1 find the page in it too.
    pPage->RegisterWithView(&host, 0);
    // A fixed and a movable figure both get a selection rectangle, since flag 0x100000 must be off
    // on each afterwards, moved or not.
    pFixed->GetPainter()->SetSelectRect(1, 1, 20, 10, NULL, 0);
    pB->GetPainter()->SetSelectRect(1, 1, 20, 10, NULL, 0);
    CKqFigureGroup group(NULL, &host, pPage);
    group.AddMember(0x53002, FALSE);
    group.AddMember(0x53003, FALSE);
    group.AddMember(0x53004, FALSE);

    group.BringMembersToFront();
    // Moving each movable member to the head in member order, pA and then pB, leaves pB foremost;
    // pOther and the fixed figure follow in their old order.
    EXPECT_EQ((std::vector<void*>{pB, pA, pOther, pFixed}), FigureList(host));
    EXPECT_FALSE(pFixed->GetPainter()->TestFlags(0x100000));
    EXPECT_FALSE(pB->GetPainter()->TestFlags(0x100000));

    // A single member changes nothing.
    CKqFigureGroup single(NULL, &host, pPage);
    single.AddMember(0x53003, FALSE);
    single.BringMembersToFront();
    EXPECT_EQ((std::vector<void*>{pB, pA, pOther, pFixed}), FigureList(host));
    host.RemoveAllFigures();
    delete pPage;
}

TEST(ChartPages, ClearRefreshMarksClearsStyleAndSelectionMarks)
{
    CountingHost host;
    CCutBase* pPage = new CCutBase(NULL, 0, &host, 0);
    CKqMinuteFigure* pStyled = AddWithId(*pPage, new CKqMinuteFigure, 0x60001);
    CKqMinuteFigure* pSelected = AddWithId(*pPage, new CKqMinuteFigure, 0x60002);
    CKqMinuteFigure* pQuiet = AddWithId(*pPage, new CKqMinuteFigure, 0x60003);
    CKqDrawObj* pPlain = AddWithId(*pPage, new CKqDrawObj, 0x60004);
    pPage->RegisterWithView(&host, 0);
    pStyled->AddStyle(KQSTYLE_REFRESH);
    pStyled->GetPainter()->SetSelectedItem(3);
    // Item 0 is a real selection; -1 is the value for none.
    pSelected->GetPainter()->SetSelectedItem(0);
    pPlain->AddStyle(KQSTYLE_REFRESH);
    // The setup may already have notified the host, so these records start afresh. m_nInvalidates
    // is not reset: the 2 expected below counts from the host's creation.
    host.m_nChanged = 0;
    host.m_repaints.clear();

    pPage->ClearRefreshMarks();
    EXPECT_EQ(0u, pStyled->IsStyle(KQSTYLE_REFRESH));
    EXPECT_EQ(0u, pPlain->IsStyle(KQSTYLE_REFRESH));
    for (CKqMinuteFigure* p : {pStyled, pSelected, pQuiet})
        EXPECT_EQ(-1, p->GetPainter()->GetSelectedItem());
    // The two style marks repaint the whole view, the selection its figure.
    EXPECT_EQ(2, host.m_nInvalidates);
    // pStyled had item 3 selected as well, yet adds nothing to this count; only pSelected does, so
    // it is 1 and not 2.
    EXPECT_EQ(1, host.m_nChanged);

    // Nothing marked: nothing repainted.
    pPage->ClearRefreshMarks();
    EXPECT_EQ(2, host.m_nInvalidates);
    EXPECT_EQ(1, host.m_nChanged);
    host.RemoveAllFigures();
    delete pPage;
}

TEST(ChartPages, PainterFlagsOfEveryFigurePane)
{
    CCutBase page;
    CKqMinuteFigure* pA = AddWithId(page, new CKqMinuteFigure, 0x70001);
    AddWithId(page, new CKqDrawObj, 0x70002);
    CKqMinuteFigure* pB = AddWithId(page, new CKqMinuteFigure, 0x70003);
    pA->GetPainter()->SetFlags(0x0F);
    pB->GetPainter()->SetFlags(0x00);
    // 0x0F with 0x30 set is 0x3F, and clearing 0x21 leaves 0x1E; 0x00 goes through 0x30 to 0x10.
    // Clearing first would leave bit 0x20 on, giving 0x3E and 0x30.
    page.SetFigurePainterFlags(0x30, 0x21, 0);   // set first, then clear
    EXPECT_EQ(0x1Eu, pA->GetPainter()->GetFlags());
    EXPECT_EQ(0x10u, pB->GetPainter()->GetFlags());
}

TEST(ChartPages, AuxiliaryFiguresAreTheCursorLabelsOfTheView)
{
    TestHost host;
    CCutBase* pPage = new CCutBase(NULL, 0, &host, 0);
    CKqDrawObj* pFigure = AddWithId(*pPage, new CKqDrawObj, 0x80001);
    // Set before the registration, after which both auxiliary pointers must be filled.
    pPage->m_cAuxFlag = 1;
    pPage->RegisterWithView(&host, 1);
    // The cast gives NULL for a missing figure and for one of another type, so the ASSERT lines
    // check both before the pointers are used.
    CDrawCursorLabel* pFirst = dynamic_cast<CDrawCursorLabel*>(pPage->m_pAuxFirst);
    CDrawCursorLabel* pSecond = dynamic_cast<CDrawCursorLabel*>(pPage->m_pAuxSecond);
    ASSERT_NE(nullptr, pFirst);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_NE(0u, pFirst->IsStyle(KQSTYLE_AUX_FIRST));
    EXPECT_NE(0u, pSecond->IsStyle(KQSTYLE_AUX_SECOND));
    EXPECT_EQ(&host, pFirst->GetView());
    EXPECT_TRUE(::IsRectEmpty(&pFirst->m_rect));
    EXPECT_EQ((std::vector<void*>{pFigure, pPage, pFirst, pSecond}), FigureList(host));

    // A second registration keeps the same two figures.
    host.RemoveAllFigures();
    pPage->RegisterWithView(&host, 1);
    EXPECT_EQ(pFirst, pPage->m_pAuxFirst);
    EXPECT_EQ(pSecond, pPage->m_pAuxSecond);

    // RemoveAll takes the auxiliary figures out of the view's list (the
    // page's own figures are the view host's to unregister).
    pPage->RemoveAll();
    EXPECT_EQ(nullptr, pPage->m_pAuxFirst);
    EXPECT_EQ(nullptr, pPage->m_pAuxSecond);
    std::vector<void*> after = FigureList(host);
    // Four entries less the two labels leave the figure and the page.
    EXPECT_EQ(2u, after.size());
    // The labels may be gone by now, so their pointers serve only as addresses to search for and
    // are not followed.
    for (void* p : {(void*)pFirst, (void*)pSecond})
        EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), p));
    host.RemoveAllFigures();
    delete pPage;
}

TEST(ChartObjects, OperationsWithoutARoleGiveTheirDefaults)
{
    CCutBase page;
    // The same page is called through its base types, so the defaults are reached by the slots of
    // CKqBase and CKqDrawState.
    CKqBase* pBase = &page;
    CKqDrawState* pState = &page;
    EXPECT_EQ(0, pBase->HookText("x"));
    EXPECT_EQ(0, pBase->QueryFour(1, 2, 3, 4));
    // OR-ing joins several answers in one check, as the result is 0 only if each of them is 0.
    // Answers of -1 are checked one by one.
    EXPECT_EQ(0, pBase->QueryOneA(1) | pBase->QueryOneB(1) | pBase->QueryOneC(1) | pBase->QueryOneD(1));
    EXPECT_EQ(nullptr, pBase->QueryObject());
    EXPECT_EQ(0, pBase->QueryTwo(1, 2) | pBase->QueryPlain() | pBase->QueryOneE(1));
    EXPECT_EQ(0, pBase->QueryPlainB() | pBase->QueryPlainC());
    EXPECT_FALSE(pState->QueryStateTwo(1, 2));
    EXPECT_EQ(-1, pState->QueryStateOne(1));
    EXPECT_EQ(0, page.QueryDrawFour(1, 2, 3, 4));
    EXPECT_EQ(-1, page.QueryCutMinus());
    EXPECT_EQ(0, page.QueryCut() | page.QueryCutA() | page.QueryCutB() | page.QueryCutC());
    EXPECT_EQ(0, page.QueryCutThree(1, 2, 3));
    // The page takes the cursor-mode code through the object's slot.
    pBase->SetPendingAction(5);
    EXPECT_EQ(5, page.TakePendingAction());
    // A plain CKqBase does not keep the code: 5 goes in and 0 comes out.
    CKqBase plain;
    plain.SetPendingAction(5);
    EXPECT_EQ(0, plain.TakePendingAction());
    TestHost host;
    EXPECT_EQ(nullptr, host.QueryViewPointer());
}
