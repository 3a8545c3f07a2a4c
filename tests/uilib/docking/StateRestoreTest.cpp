// Reading a bar state back into the frame it was written from, after the
// user changed the layout: the bars go back to the rows, rings and sizes the
// file holds, whatever floats, nests or moved rings meanwhile; the restore
// ends with the bars' command states brought up to date and the idle prompt.
#include "DockingFixture.h"
#include "uilib/docking/UxBarLayoutState.h"
#include "uilib/docking/UxBarButton.h"
#include "uilib/docking/UxDockDynBar.h"
#include "uilib/docking/UxDynControlBar.h"
#include "uilib/docking/UxToolControlBar.h"
#include "fw/ControlBarInfo.h"
#include "fw/MemFile.h"

namespace {

typedef std::vector<BYTE> Bytes;

} // namespace

class StateRestoreTest : public DockingTest
{
public:
    void SetUp() override
    {
        DockingTest::SetUp();
        static const UINT kIDs[] = {3001, 3002, 3003};
        T = new CUxToolControlBar;
        m_owned.push_back(T);
        ASSERT_TRUE(T->Create("工具", m_pFrame, 0x2d30,
            WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC));
        ASSERT_TRUE(T->SetButtons(kIDs, 3));
        T->EnableDocking(CBRS_ALIGN_ANY);
        Side(UX_DOCKBAR_TOP)->DockControlBar(T);
        m_pFrame->RecalcLayout();
        m_pFrame->RecalcLayout();
        ASSERT_TRUE(testsupport::PumpThroughQueue());
    }

    Bytes Save()
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            SerializeBarState(ar, m_pFrame, NULL);
            ar.Close();
        }
        const ULONGLONG n = file.GetLength();
        BYTE* p = file.Detach();
        Bytes b(p, p + n);
        free(p);
        return b;
    }
    void Load(const Bytes& b)
    {
        CMemFile file(const_cast<BYTE*>(b.data()), (UINT)b.size());
        CArchive ar(&file, CArchive::load);
        SerializeBarState(ar, m_pFrame, NULL);
    }

    // What the layout is: every dock bar's entries (the frame's sides and
    // rings), which bars float or sit in a container, and their rectangles.
    struct Layout
    {
        std::vector<std::vector<UINT>> entries;
        std::vector<bool> floating, nested, visible;
        std::vector<CRect> rects;
        bool operator==(const Layout& o) const
        {
            return entries == o.entries && floating == o.floating && nested == o.nested && visible == o.visible &&
                rects == o.rects;
        }
    };
    std::vector<CUxControlBar*> Bars() { return {B, N, L, R, D, I, T}; }
    Layout Now()
    {
        Layout l;
        for (UINT nSide : {UX_DOCKBAR_TOP, UX_DOCKBAR_LEFT, UX_DOCKBAR_RIGHT, UX_DOCKBAR_BOTTOM})
            for (int nRing = 0; nRing < 4; nRing++)
                if (CUxDockBar* p = CUxDockBar::FindRingBar(m_pFrame, nRing, nSide, FALSE))
                    l.entries.push_back(Entries(p));
        for (CUxControlBar* p : Bars())
        {
            l.floating.push_back(p->IsFloating() != FALSE);
            l.nested.push_back(DYNAMIC_DOWNCAST(CUxDockDynBar, (CObject*)p->m_pDockBar) != NULL);
            l.visible.push_back(p->IsWindowVisible() != FALSE);
            l.rects.push_back(WindowRect(p));
        }
        return l;
    }
    static std::string Show(const Layout& l)
    {
        std::string s;
        for (const auto& v : l.entries)
        {
            s += "[";
            for (UINT n : v)
                s += std::to_string(n == 0 ? 0 : n - 0x2d00) + " ";
            s += "]";
        }
        for (size_t i = 0; i < l.rects.size(); i++)
            s += " " + std::to_string(i) + (l.floating[i] ? "f" : "") + (l.nested[i] ? "n" : "") +
                (l.visible[i] ? "" : "h") + ":" + std::to_string(l.rects[i].left) + "," +
                std::to_string(l.rects[i].top) + "," + std::to_string(l.rects[i].right) + "," +
                std::to_string(l.rects[i].bottom);
        return s;
    }
    // The visible floating frames of the frame's bars.
    int VisibleFloatingFrames()
    {
        int n = 0;
        POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition();
        while (pos != NULL)
        {
            CControlBar* p = (CControlBar*)m_pFrame->m_listControlBars.GetNext(pos);
            if (p->IsDockBar() && ((CDockBar*)p)->m_bFloating && p->GetParentFrame() != NULL &&
                p->GetParentFrame()->IsWindowVisible())
                n++;
        }
        return n;
    }

    CUxToolControlBar* T = NULL;
};

TEST_F(StateRestoreTest, ReadingTheFileAfterTheLayoutChangedGivesTheSavedLayout)
{
    const struct
    {
        const char* pszWhat;
        std::function<void(StateRestoreTest&)> change;
    } cases[] = {
        {"a bar of the outermost ring floats", [](StateRestoreTest& t) { t.B->FloatControlBar(300, 320, CBRS_ALIGN_TOP); }},
        {"the bar of the inner ring floats", [](StateRestoreTest& t) { t.I->FloatControlBar(320, 300, CBRS_ALIGN_TOP); }},
        {"the toolbar floats", [](StateRestoreTest& t) { t.m_pFrame->FloatControlBar(t.T, CPoint(340, 340)); }},
        {"two bars nest in a container", [](StateRestoreTest& t) { t.N->NestBarBeside(t.D, UX_DOCKBAR_TOP); }},
        {"a bar of the outermost ring moves into the inner ring",
            [](StateRestoreTest& t) { t.L->DockAtSide(UX_DOCKBAR_LEFT, 1, NULL, TRUE); }},
        {"two bars nest in a floating container",
            [](StateRestoreTest& t) {
                t.B->FloatControlBar(300, 320, CBRS_ALIGN_TOP);
                t.B->NestBarBeside(t.I, UX_DOCKBAR_TOP);
            }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        const Layout saved = Now();
        ASSERT_EQ(VisibleFloatingFrames(), 0);
        const Bytes b = Save();
        c.change(*this);
        m_pFrame->RecalcLayout();
        ASSERT_TRUE(testsupport::PumpThroughQueue());
        ASSERT_FALSE(Now() == saved) << "the change changed the layout";

        Load(b);
        m_pFrame->RecalcLayout();
        Layout now;
        const bool bSame = testsupport::PumpUntil([&] {
            now = Now();
            return now == saved && VisibleFloatingFrames() == 0;
        }, "the saved layout");
        EXPECT_TRUE(bSame) << "saved " << Show(saved) << "\nnow   " << Show(now) << "\nfloating frames shown "
                           << VisibleFloatingFrames();
        TearDown();
        m_owned.clear();
        SetUp();
    }
}

// At its end a restore brings every bar's command state up to date (the
// frame handles none of the toolbar's commands: they turn disabled) and puts
// the idle prompt back.
TEST_F(StateRestoreTest, RestoreEndsWithTheCommandStatesAndTheIdlePrompt)
{
    const Bytes b = Save();
    for (UINT nID : {3001u, 3002u, 3003u})
        T->GetButton(T->CommandToIndex(nID))->ModifyStyle(0, TBBS_DISABLED);
    m_pFrame->SendMessage(WM_SETMESSAGESTRING, 30057);
    ASSERT_EQ(m_pFrame->m_nIDLastMessage, 30057u);

    Load(b);
    // Looked at before any message is handled.
    for (UINT nID : {3001u, 3002u, 3003u})
        EXPECT_TRUE(T->GetButton(T->CommandToIndex(nID))->IsDisabled()) << nID;
    EXPECT_EQ(m_pFrame->m_nIDLastMessage, (UINT)AFX_IDS_IDLEMESSAGE);
}

// A file may name any ring for a bar of an inner ring: the bar docks at
// most one ring inside the side's innermost one (no run of new rings), and
// a ring below 0 is the outermost.
TEST_F(StateRestoreTest, ARingNumberFromTheFileIsKeptToTheRingsThereAre)
{
    const struct
    {
        const char* pszWhat;
        int nRing;
        int nExpected;
    } cases[] = {{"far inside", 0x7FFFFFFF, 1}, {"below 0", -5, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CUxBarLayoutState st(m_pFrame);
        st.Capture();
        BarTreeNode* pNode = NULL;
        for (INT_PTR i = 0; i < st.m_arrTrees.GetSize(); i++)
            if (st.m_arrTrees[i]->nBarID == (int)I->GetDlgCtrlID())
                pNode = st.m_arrTrees[i];
        ASSERT_NE(pNode, nullptr) << "the bar of the inner ring is a tree";
        ASSERT_EQ(pNode->nRing, 1);
        pNode->nRing = c.nRing;
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            st.Serialize(ar);
            ar.Close();
        }
        const ULONGLONG n = file.GetLength();
        BYTE* p = file.Detach();
        const Bytes b(p, p + n);
        free(p);

        Load(b);
        CUxDockBar* pDock = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)I->m_pDockBar);
        ASSERT_NE(pDock, nullptr);
        EXPECT_EQ((UINT)pDock->GetDlgCtrlID(), UX_DOCKBAR_LEFT);
        EXPECT_EQ(pDock->m_nRing, c.nExpected);
        EXPECT_EQ(CUxDockBar::FindRingBar(m_pFrame, 2, UX_DOCKBAR_LEFT, FALSE), nullptr) << "no ring made beyond";
        EXPECT_TRUE(I->IsWindowVisible());
        TearDown();
        m_owned.clear();
        SetUp();
    }
}

// Counts the shown floating frames among a thread's windows.
static BOOL CALLBACK CountShownFloatingFrames(HWND h, LPARAM l)
{
    CWnd* p = CWnd::FromHandlePermanent(h);
    if (p != NULL && p->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)) && ::IsWindowVisible(h))
        ++*(int*)l;
    return TRUE;
}

// Read back over the very layout it was written from, a floating container
// comes back once: one floating frame shows, holding both bars.
TEST_F(StateRestoreTest, AFloatingContainerReadOverItselfComesBackOnce)
{
    B->FloatControlBar(300, 320, CBRS_ALIGN_TOP);
    ASSERT_TRUE(B->NestBarBeside(D, UX_DOCKBAR_TOP));
    m_pFrame->RecalcLayout();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return VisibleFloatingFrames() == 1; }, "the floating frame"));
    CFrameWnd* pMini = B->GetParentFrame();
    const CRect rcMini = WindowRect(pMini);
    const Bytes b = Save();

    Load(b);
    m_pFrame->RecalcLayout();
    CUxDockDynBar* pInner = DYNAMIC_DOWNCAST(CUxDockDynBar, (CObject*)B->m_pDockBar);
    ASSERT_NE(pInner, nullptr) << "B in a container";
    EXPECT_EQ(D->m_pDockBar, pInner) << "D in the same one";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return VisibleFloatingFrames() == 1; }, "one floating frame shown"));
    pMini = B->GetParentFrame();
    ASSERT_TRUE(pMini != NULL && pMini != m_pFrame);
    EXPECT_TRUE(pMini->IsWindowVisible());
    EXPECT_EQ(WindowRect(pMini), rcMini);
    EXPECT_EQ(WindowRect(D).bottom, WindowRect(B).top) << "D above B";
    // No other floating frame of the test's thread shows.
    int nShown = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CountShownFloatingFrames, (LPARAM)&nShown);
    EXPECT_EQ(nShown, 1);
}

// A bar that floated when the file was written floats again in a library
// frame at the same place and size, in a frame that had it docked.
TEST_F(StateRestoreTest, AFloatingBarComesBackAtItsPlaceAndSize)
{
    B->m_sizeFloated = CSize(260, 180);
    B->FloatControlBar(300, 320, CBRS_ALIGN_TOP);
    m_pFrame->RecalcLayout();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return VisibleFloatingFrames() == 1; }, "the floating frame"));
    const CRect rcMini = WindowRect(B->GetParentFrame());
    const Bytes b = Save();

    TearDown();
    m_owned.clear();
    SetUp();
    ASSERT_FALSE(B->IsFloating());
    Load(b);
    ASSERT_TRUE(B->IsFloating());
    CUxMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, B->GetParentFrame());
    ASSERT_NE(pMini, nullptr) << "the library's floating frame";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return VisibleFloatingFrames() == 1; }, "the floating frame shown"));
    EXPECT_EQ(WindowRect(pMini), rcMini);
    EXPECT_EQ(Entries(Side(UX_DOCKBAR_TOP)), (std::vector<UINT>{0, 0x2d02, 0, 0x2d30, 0})) << "N alone in its row";
}

// A file whose floating bar lies far beyond the screen's left and top: its
// floating frame comes back onto the work area.
TEST_F(StateRestoreTest, AFloatingBarFarOffTheScreenComesBackOntoIt)
{
    B->FloatControlBar(300, 320, CBRS_ALIGN_TOP);
    m_pFrame->RecalcLayout();
    const CSize size = WindowRect(B->GetParentFrame()).Size();
    CUxBarLayoutState st(m_pFrame);
    st.Capture();
    int nMoved = 0;
    for (INT_PTR i = 0; i < st.m_pDockState->m_arrBarInfo.GetSize(); i++)
    {
        CControlBarInfo* p = (CControlBarInfo*)st.m_pDockState->m_arrBarInfo[i];
        if (p->m_bFloating)
        {
            p->m_pointPos = CPoint(-30000, -20000);
            nMoved++;
        }
    }
    ASSERT_EQ(nMoved, 1) << "one floating dock bar";
    for (INT_PTR i = 0; i < st.m_arrBarSizes.GetSize(); i++)
        if (st.m_arrBarSizes[i].bFloating)
            st.m_arrBarSizes[i].ptFloat = CPoint(-30000, -20000);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        st.Serialize(ar);
        ar.Close();
    }
    const ULONGLONG n = file.GetLength();
    BYTE* p = file.Detach();
    const Bytes b(p, p + n);
    free(p);

    TearDown();
    m_owned.clear();
    SetUp();
    Load(b);
    ASSERT_TRUE(B->IsFloating());
    CFrameWnd* pMini = B->GetParentFrame();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pMini->IsWindowVisible() != FALSE; }, "the floating frame"));
    MONITORINFO mi = {sizeof(mi)};
    ASSERT_TRUE(::GetMonitorInfo(::MonitorFromWindow(pMini->m_hWnd, MONITOR_DEFAULTTONEAREST), &mi));
    const CRect rc = WindowRect(pMini);
    EXPECT_EQ(rc.Size(), size);
    EXPECT_EQ(rc.left, mi.rcWork.left);
    EXPECT_EQ(rc.top, mi.rcWork.top);
}

// A docked bar's next floating place is the most-recently-used floating
// position the framework's dock state holds for it, over the size record's.
TEST_F(StateRestoreTest, ADockedBarFloatsNextWhereItsDockStateSays)
{
    CUxBarLayoutState st(m_pFrame);
    st.Capture();
    int nFound = 0;
    for (INT_PTR i = 0; i < st.m_pDockState->m_arrBarInfo.GetSize(); i++)
    {
        CControlBarInfo* p = (CControlBarInfo*)st.m_pDockState->m_arrBarInfo[i];
        if (p->m_nBarID == (UINT)N->GetDlgCtrlID())
        {
            ASSERT_TRUE(p->m_bDocking);
            p->m_ptMRUFloatPos = CPoint(222, 333);
            nFound++;
        }
    }
    ASSERT_EQ(nFound, 1);
    for (INT_PTR i = 0; i < st.m_arrBarSizes.GetSize(); i++)
        if (st.m_arrBarSizes[i].nBarID == (DWORD)N->GetDlgCtrlID())
            st.m_arrBarSizes[i].ptFloat = CPoint(444, 111);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        st.Serialize(ar);
        ar.Close();
    }
    const ULONGLONG n = file.GetLength();
    BYTE* p = file.Detach();
    const Bytes b(p, p + n);
    free(p);

    Load(b);
    EXPECT_EQ(N->m_ptFloatPos, CPoint(222, 333));
    N->ToggleDocking();
    ASSERT_TRUE(N->IsFloating());
    EXPECT_EQ(WindowRect(N->GetParentFrame()).TopLeft(), CPoint(222, 333)) << "a double click floats it there";
}
