// Nested containers in the bar state file: a container is written as one
// tree (its node, then its bars as children in row order, a row's first bar
// after the first row marked), its bars are left out of the framework's dock
// state, and reading the file into a frame without containers makes them
// anew around the same bars, docked or in a floating frame of their own.
#include "DockingFixture.h"
#include "uilib/docking/UxBarLayoutState.h"
#include "uilib/docking/UxDockDynBar.h"
#include "uilib/docking/UxDynControlBar.h"
#include "fw/ControlBarInfo.h"
#include "fw/MemFile.h"

namespace {

// The tests nest one bar beside another by NestBarBeside, which puts both into a container, and
// then look either at the tree that CUxBarLayoutState captures or at its bytes. For the way back,
// LoadIntoFreshFrame destroys the frame with its bars, builds the fixture anew and reads the bytes
// into it. After that call containers and frames found earlier are gone and must be looked up
// again, while B, N and D already name the new bars. Some tests change the captured tree before it
// is stored, to give the reader values the live frame did not have.
typedef std::vector<BYTE> Bytes;

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    // The length has to be taken before Detach, which empties the file, and after the archive has
    // closed and flushed its buffer into it. The detached block belongs to the caller and comes
    // from malloc, hence the free.
    const ULONGLONG n = file.GetLength();
    BYTE* p = file.Detach();
    Bytes b(p, p + n);
    free(p);
    return b;
}

// at() throws when the last of the four bytes lies past the end, so a file that is too short fails
// the test and is not read beyond its end.
DWORD DwordAt(const Bytes& b, size_t pos)
{
    DWORD d = 0;
    (void)b.at(pos + 3);   // in range
    memcpy(&d, &b[pos], 4);
    return d;
}

// Offsets in a written node (32-bit values): the flags are the sixth, the
// child count the last of a leaf's 32.
const size_t kFlags = 5 * 4, kChildCount = 31 * 4, kNode = 32 * 4;

} // namespace

class ContainerStateTest : public DockingTest
{
public:
    // NULL means that the bar is not in a container: its dock bar is then of another class, or
    // missing, and the downcast gives NULL.
    static CUxDynControlBar* ContainerOf(CControlBar* pBar)
    {
        CUxDockDynBar* pInner = DYNAMIC_DOWNCAST(CUxDockDynBar, (CObject*)pBar->m_pDockBar);
        return pInner != NULL ? pInner->GetContainer() : NULL;
    }
    // The raw entries, where NULL ends a row: {NULL, D, N, NULL} is one row of two bars, {NULL, D,
    // NULL, N, NULL} two rows of one.
    static std::vector<void*> EntriesOf(CDockBar* pDock)
    {
        std::vector<void*> v;
        for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); i++)
            v.push_back(pDock->m_arrBars[i]);
        return v;
    }
    // Looks at the top-level trees only. The node still belongs to st, so a change made through
    // the result is written by st.Serialize.
    BarTreeNode* FindContainerTree(CUxBarLayoutState& st)
    {
        for (INT_PTR i = 0; i < st.m_arrTrees.GetSize(); i++)
            if (st.m_arrTrees[i]->dwFlags & UXBTN_CONTAINER)
                return st.m_arrTrees[i];
        return NULL;
    }
    Bytes SaveState()
    {
        return Store([&](CArchive& ar) { SerializeBarState(ar, m_pFrame, NULL); });
    }
    // A fresh frame (bars in their first places) reads the bytes.
    void LoadIntoFreshFrame(const Bytes& b)
    {
        TearDown();
        // TearDown deletes the bars but leaves their pointers in m_owned. Without this the next
        // TearDown would delete them a second time.
        m_owned.clear();
        SetUp();
        ASSERT_EQ(ContainerOf(D), nullptr);
        // The file works directly on b's memory, and loading only reads it, so the const_cast
        // changes nothing.
        CMemFile file(const_cast<BYTE*>(b.data()), (UINT)b.size());
        CArchive ar(&file, CArchive::load);
        SerializeBarState(ar, m_pFrame, NULL);
    }
};

TEST_F(ContainerStateTest, AContainerOfTwoRowsIsOneNodeWithTwoChildrenTheSecondStartingARow)
{
    // D beside N, then in two rows: D above N.
    ASSERT_TRUE(N->NestBarBeside(D, UX_DOCKBAR_LEFT));
    CUxDynControlBar* pContainer = ContainerOf(N);
    ASSERT_NE(pContainer, nullptr);
    // The container's own id tells how its bars are laid out: UX_DOCKBAR_TOP for side by side,
    // UX_DOCKBAR_LEFT for one above the other.
    EXPECT_EQ(pContainer->GetDlgCtrlID(), (int)UX_DOCKBAR_TOP) << "a drop on the left half: side by side";
    ASSERT_EQ(EntriesOf(pContainer->m_pInnerDockBar), (std::vector<void*>{NULL, D, N, NULL}));
    // A NULL between the two bars splits the row: the entries become NULL, D, NULL, N, NULL. The
    // windows move only at RecalcLayout.
    pContainer->m_pInnerDockBar->m_arrBars.InsertAt(2, (void*)NULL);
    m_pFrame->RecalcLayout();
    EXPECT_EQ(WindowRect(D).bottom, WindowRect(N).top) << "two rows, one below the other";
    EXPECT_EQ(WindowRect(D).Width(), WindowRect(N).Width());

    CUxBarLayoutState st(m_pFrame);
    st.Capture();
    BarTreeNode* pTree = FindContainerTree(st);
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->nBarID, (int)UX_DOCKBAR_TOP);
    EXPECT_EQ(pTree->nDockBarID, (int)UX_DOCKBAR_TOP);
    EXPECT_EQ(pTree->nRing, 0);
    ASSERT_EQ(pTree->children.GetSize(), 2);
    EXPECT_EQ(pTree->children[0]->nBarID, 0x2d05);
    EXPECT_EQ(pTree->children[1]->nBarID, 0x2d02);
    // The framework's dock state names neither the container nor its bars.
    for (INT_PTR i = 0; i < st.m_pDockState->m_arrBarInfo.GetSize(); i++)
    {
        const CControlBarInfo* p = (const CControlBarInfo*)st.m_pDockState->m_arrBarInfo[i];
        EXPECT_NE(p->m_nBarID, 0x2d05u);
        EXPECT_NE(p->m_nBarID, 0x2d02u);
    }

    // The bytes: the container node, then its two children.
    const Bytes b = Store([&](CArchive& ar) { pTree->Serialize(ar); });
    // Nodes follow each other with no header or padding: 3 * 128 = 384 bytes, with the container
    // at 0, D at 128 and N at 256.
    ASSERT_EQ(b.size(), 3 * kNode);
    EXPECT_EQ(DwordAt(b, 0), UX_DOCKBAR_TOP);
    EXPECT_EQ(DwordAt(b, kFlags), (DWORD)(UXBTN_CONTAINER | UXBTN_VISIBLE)) << "bit 1, visible";
    EXPECT_EQ(DwordAt(b, kChildCount), 2u);
    EXPECT_EQ(DwordAt(b, kNode), 0x2d05u);
    EXPECT_EQ(DwordAt(b, kNode + kFlags), (DWORD)(UXBTN_PLAIN | UXBTN_VISIBLE | UXBTN_IN_CONTAINER));
    EXPECT_EQ(DwordAt(b, kNode + kChildCount), 0u);
    EXPECT_EQ(DwordAt(b, 2 * kNode), 0x2d02u);
    EXPECT_EQ(DwordAt(b, 2 * kNode + kFlags),
        (DWORD)(UXBTN_PLAIN | UXBTN_VISIBLE | UXBTN_IN_CONTAINER | UXBTN_NEW_ROW))
        << "the second starts a row";
}

TEST_F(ContainerStateTest, ReadingTheFileMakesADockedContainerAnew)
{
    // N keeps its place and D leaves the bottom to join it, so the container stands where N stood,
    // beside B.
    ASSERT_TRUE(N->NestBarBeside(D, UX_DOCKBAR_TOP));
    m_pFrame->RecalcLayout();
    CUxDynControlBar* pContainer = ContainerOf(N);
    ASSERT_NE(pContainer, nullptr);
    const CSize sizeD = WindowRect(D).Size(), sizeN = WindowRect(N).Size();
    const Bytes b = SaveState();

    LoadIntoFreshFrame(b);
    pContainer = ContainerOf(N);
    ASSERT_NE(pContainer, nullptr) << "N is in a container again";
    EXPECT_EQ(ContainerOf(D), pContainer);
    EXPECT_EQ(pContainer->GetDlgCtrlID(), (int)UX_DOCKBAR_LEFT);
    EXPECT_EQ(EntriesOf(pContainer->m_pInnerDockBar), (std::vector<void*>{NULL, D, N, NULL}));
    EXPECT_EQ(pContainer->m_pDockBar, Side(UX_DOCKBAR_TOP));
    EXPECT_EQ(EntriesOf(Side(UX_DOCKBAR_TOP)), (std::vector<void*>{NULL, B, pContainer, NULL})) << "in B's row again";
    // The bottom side held D alone, so just its opening NULL is left.
    EXPECT_EQ(EntriesOf(Side(UX_DOCKBAR_BOTTOM)), (std::vector<void*>{NULL})) << "D left the bottom";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pContainer->IsWindowVisible() && D->IsWindowVisible(); },
        "the container shown"));
    EXPECT_EQ(WindowRect(D).bottom, WindowRect(N).top);
    EXPECT_EQ(WindowRect(D).Size(), sizeD);
    EXPECT_EQ(WindowRect(N).Size(), sizeN);
}

TEST_F(ContainerStateTest, AContainerInAFloatingFrameOfItsOwnComesBackThere)
{
    CRect rcView;
    m_pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rcView);
    // RepositionBars gives the free area in client coordinates, while FloatControlBar takes a
    // place on the screen.
    m_pFrame->ClientToScreen(&rcView);
    B->m_sizeFloated = CSize(260, 220);
    B->FloatControlBar(rcView.left + 40, rcView.top + 20, CBRS_ALIGN_TOP);
    ASSERT_TRUE(B->NestBarBeside(D, UX_DOCKBAR_TOP));
    CUxDynControlBar* pContainer = ContainerOf(B);
    ASSERT_NE(pContainer, nullptr);
    CFrameWnd* pMini = pContainer->GetParentFrame();
    ASSERT_TRUE(pMini != NULL && pMini != m_pFrame);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pMini->IsWindowVisible() != FALSE; }, "the floating frame"));
    const CRect rcMini = WindowRect(pMini);

    CUxBarLayoutState st(m_pFrame);
    st.Capture();
    BarTreeNode* pTree = FindContainerTree(st);
    ASSERT_NE(pTree, nullptr);
    EXPECT_TRUE(pTree->dwFlags & UXBTN_FLOATING_FRAME);
    EXPECT_EQ(pTree->rcFrame, rcMini);
    EXPECT_EQ(pTree->nDockBarID, (int)UX_DOCKBAR_FLOAT);
    ASSERT_EQ(pTree->children.GetSize(), 2);
    for (INT_PTR i = 0; i < st.m_pDockState->m_arrBarInfo.GetSize(); i++)
        EXPECT_FALSE(((const CControlBarInfo*)st.m_pDockState->m_arrBarInfo[i])->m_bFloating) << "its floating dock bar is in the tree only";

    const Bytes b = SaveState();
    LoadIntoFreshFrame(b);
    pContainer = ContainerOf(B);
    ASSERT_NE(pContainer, nullptr);
    EXPECT_EQ(ContainerOf(D), pContainer);
    // The downcast gives NULL for a mini frame of another class, so the check below covers the
    // frame's type as well as its presence.
    CUxMiniDockFrameWnd* pNewMini = DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, pContainer->GetParentFrame());
    ASSERT_NE(pNewMini, nullptr) << "a library floating frame";
    EXPECT_EQ(WindowRect(pNewMini).TopLeft(), rcMini.TopLeft());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pNewMini->IsWindowVisible() && D->IsWindowVisible(); },
        "the floating frame shown"));
    EXPECT_EQ(WindowRect(D).bottom, WindowRect(B).top) << "D above B";
    EXPECT_EQ(pNewMini->GetCaptionText(), CString(""));
}

// A file whose floating container's frame lies far beyond the screen: the
// frame comes back onto the monitor's work area.
TEST_F(ContainerStateTest, AFloatingContainerFarOffTheScreenComesBackOntoIt)
{
    B->FloatControlBar(200, 200, CBRS_ALIGN_TOP);
    ASSERT_TRUE(B->NestBarBeside(D, UX_DOCKBAR_TOP));
    ASSERT_NE(ContainerOf(B), nullptr);
    CUxBarLayoutState st(m_pFrame);
    st.Capture();
    BarTreeNode* pTree = FindContainerTree(st);
    ASSERT_NE(pTree, nullptr);
    ASSERT_TRUE(pTree->dwFlags & UXBTN_FLOATING_FRAME);
    const CSize size = pTree->rcFrame.Size();
    pTree->rcFrame.OffsetRect(20000, 30000);
    // st is stored here and not SaveState's bytes, which would come from the live frame and miss
    // the shifted rectangle.
    const Bytes b = Store([&](CArchive& ar) { st.Serialize(ar); });

    LoadIntoFreshFrame(b);
    CUxDynControlBar* pContainer = ContainerOf(B);
    ASSERT_NE(pContainer, nullptr);
    CFrameWnd* pMini = pContainer->GetParentFrame();
    ASSERT_TRUE(pMini != NULL && pMini != m_pFrame);
    MONITORINFO mi = {sizeof(mi)};
    ASSERT_TRUE(::GetMonitorInfo(::MonitorFromWindow(pMini->m_hWnd, MONITOR_DEFAULTTONEAREST), &mi));
    const CRect rcMini = WindowRect(pMini);
    EXPECT_EQ(rcMini.Size(), size);
    // The shift went right and down, so the frame is pushed back just until its right and bottom
    // edges meet those of the work area, without shrinking.
    EXPECT_EQ(rcMini.right, mi.rcWork.right);
    EXPECT_EQ(rcMini.bottom, mi.rcWork.bottom);
}

// The floating frame of a container comes back with the window style the
// file holds for it, as far as one floating frame may differ from another;
// a style that would make it a child, disabled, minimised or maximised is
// not taken.
TEST_F(ContainerStateTest, AFloatingContainersFrameTakesItsSavedStyle)
{
    const struct
    {
        const char* pszWhat;
        DWORD dwRemove, dwAdd;
    } cases[] = {
        {"no system menu, no activation look of its owner", WS_SYSMENU | MFS_SYNCACTIVE, 0},
        {"a hostile style", WS_POPUP | MFS_SYNCACTIVE,
            WS_CHILD | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE | WS_SYSMENU},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        B->FloatControlBar(260, 220, CBRS_ALIGN_TOP);
        ASSERT_TRUE(B->NestBarBeside(D, UX_DOCKBAR_TOP));
        ASSERT_NE(ContainerOf(B), nullptr);
        const DWORD dwLive = ContainerOf(B)->GetParentFrame()->GetStyle();
        CUxBarLayoutState st(m_pFrame);
        st.Capture();
        BarTreeNode* pTree = FindContainerTree(st);
        ASSERT_NE(pTree, nullptr);
        ASSERT_TRUE(pTree->dwFlags & UXBTN_FLOATING_FRAME);
        EXPECT_EQ(pTree->dwFrameStyle, dwLive) << "the frame's window style is written";
        // The cases take these bits away, which proves something only if the live frame has them.
        ASSERT_TRUE((dwLive & (WS_POPUP | WS_SYSMENU | MFS_SYNCACTIVE)) == (WS_POPUP | WS_SYSMENU | MFS_SYNCACTIVE));
        // Bits are removed before others are added. In the second case WS_SYSMENU is already set
        // and stays, while MFS_SYNCACTIVE goes, so the new frame must have the one and not the
        // other.
        pTree->dwFrameStyle = (dwLive & ~c.dwRemove) | c.dwAdd;
        const DWORD dwSaved = pTree->dwFrameStyle;
        const Bytes b = Store([&](CArchive& ar) { st.Serialize(ar); });

        LoadIntoFreshFrame(b);
        CUxDynControlBar* pContainer = ContainerOf(B);
        ASSERT_NE(pContainer, nullptr);
        CUxMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, pContainer->GetParentFrame());
        ASSERT_NE(pMini, nullptr);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return pMini->IsWindowVisible() != FALSE; }, "the floating frame"));
        const DWORD dwNow = pMini->GetStyle();
        EXPECT_EQ(dwNow & (WS_SYSMENU | MFS_SYNCACTIVE), dwSaved & (WS_SYSMENU | MFS_SYNCACTIVE));
        EXPECT_EQ(dwNow & (WS_POPUP | WS_CHILD), (DWORD)WS_POPUP) << "a popup window, never a child";
        EXPECT_TRUE(pMini->IsWindowEnabled());
        EXPECT_FALSE(pMini->IsIconic());
        EXPECT_FALSE(pMini->IsZoomed());
        EXPECT_EQ(::GetAncestor(pMini->m_hWnd, GA_PARENT), ::GetDesktopWindow()) << "a top-level window";
        EXPECT_EQ(WindowRect(D).bottom, WindowRect(B).top) << "its bars laid out, D above B";
        // Each case starts from a frame without containers, and the last round leaves a live
        // fixture for the test framework's own TearDown.
        TearDown();
        m_owned.clear();
        SetUp();
    }
}
