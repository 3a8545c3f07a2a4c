// The dock state archive: its exact bytes, reading it back (scaled to the
// screen, kept on it), truncated archives, and a live frame's state.
#include "BarsTestApp.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/MemFile.h"

namespace {

std::vector<BYTE> Store(CDockState& state)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        state.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes((size_t)file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(&bytes[0], (UINT)bytes.size());
    return bytes;
}

void Load(CDockState& state, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.empty() ? NULL : &bytes[0], (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    state.Serialize(ar);
    ar.Close();
}

void PutLong(std::vector<BYTE>& bytes, size_t nOffset, LONG l)
{
    for (int i = 0; i < 4; i++)
        bytes[nOffset + i] = (BYTE)(l >> (8 * i));
}

CControlBarInfo* Info(CDockState& state, int i)
{
    return (CControlBarInfo*)state.m_arrBarInfo[i];
}

// A toolbar docked in the top dock bar, and that dock bar.
void MakeTwoBarState(CDockState& state)
{
    CControlBarInfo* pBar = new CControlBarInfo;
    pBar->m_nBarID = AFX_IDW_TOOLBAR;
    pBar->m_bVisible = TRUE;
    pBar->m_pointPos = CPoint(-2, -2);
    pBar->m_bDocking = TRUE;
    pBar->m_uMRUDockID = AFX_IDW_DOCKBAR_TOP;
    pBar->m_rectMRUDockPos = CRect(0, 0, 100, 28);
    pBar->m_dwMRUFloatStyle = CBRS_ALIGN_TOP;
    pBar->m_ptMRUFloatPos = CPoint(10, 20);
    state.m_arrBarInfo.Add(pBar);

    CControlBarInfo* pDock = new CControlBarInfo;
    pDock->m_nBarID = AFX_IDW_DOCKBAR_TOP;
    pDock->m_bVisible = TRUE;
    pDock->m_bHorz = TRUE;
    pDock->m_bDockBar = TRUE;
    const UINT ids[] = { 0, AFX_IDW_TOOLBAR, 0, ID_BAR1 | 0x10000, 0 };
    for (UINT id : ids)
        pDock->m_arrBarID.Add((void*)(UINT_PTR)id);
    state.m_arrBarInfo.Add(pDock);
}

// The archive of MakeTwoBarState, the screen size at offset 4.
const BYTE twoBarArchive[] = {
    0x02, 0x00, 0x00, 0x00,                     // dock state version 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // screen cx, cy
    0x02, 0x00,                                 // two bar records
    // the toolbar
    0x00, 0xE8, 0x00, 0x00,                     // id 0xE800
    0x01, 0x00, 0x00, 0x00,                     // visible
    0x00, 0x00, 0x00, 0x00,                     // not a floating dock bar
    0x00, 0x00, 0x00, 0x00,                     // not horizontal (no dock bar)
    0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF,   // position (-2, -2)
    0xFF, 0x7F, 0x00, 0x00,                     // MRU width 32767
    0x01, 0x00, 0x00, 0x00,                     // docking: the MRU fields follow
    0x1B, 0xE8, 0x00, 0x00,                     // MRU dock bar 0xE81B
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // MRU rect 0, 0,
    0x64, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00,   //          100, 28
    0x00, 0x20, 0x00, 0x00,                     // MRU float style CBRS_ALIGN_TOP
    0x0A, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,   // MRU float position (10, 20)
    0x00, 0x00,                                 // no entries
    // the top dock bar
    0x1B, 0xE8, 0x00, 0x00,                     // id 0xE81B
    0x01, 0x00, 0x00, 0x00,                     // visible
    0x00, 0x00, 0x00, 0x00,                     // docked, not floating
    0x01, 0x00, 0x00, 0x00,                     // horizontal
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,   // position (-1, -1)
    0xFF, 0x7F, 0x00, 0x00,                     // MRU width 32767
    0x00, 0x00, 0x00, 0x00,                     // no dock context
    0x05, 0x00,                                 // five entries:
    0x00, 0x00, 0x00, 0x00,                     //   row start
    0x00, 0xE8, 0x00, 0x00,                     //   the toolbar
    0x00, 0x00, 0x00, 0x00,                     //   row end
    0x30, 0xE8, 0x01, 0x00,                     //   kept place of 0xE830
    0x00, 0x00, 0x00, 0x00,                     //   row end
};

std::vector<BYTE> ExpectedTwoBarBytes()
{
    std::vector<BYTE> bytes(twoBarArchive, twoBarArchive + sizeof(twoBarArchive));
    PutLong(bytes, 4, ::GetSystemMetrics(SM_CXSCREEN));
    PutLong(bytes, 8, ::GetSystemMetrics(SM_CYSCREEN));
    return bytes;
}

} // namespace

TEST(DockState, TwoBarLayoutArchiveBytes)
{
    CDockState state;
    MakeTwoBarState(state);
    EXPECT_EQ(Store(state), ExpectedTwoBarBytes());
}

TEST(DockState, ArchiveReadsBack)
{
    CDockState state;
    Load(state, ExpectedTwoBarBytes());
    ASSERT_EQ(state.m_arrBarInfo.GetSize(), 2);
    CControlBarInfo* pBar = Info(state, 0);
    EXPECT_EQ(pBar->m_nBarID, (UINT)AFX_IDW_TOOLBAR);
    EXPECT_TRUE(pBar->m_bVisible);
    EXPECT_FALSE(pBar->m_bFloating);
    EXPECT_EQ(pBar->m_pointPos, CPoint(-2, -2));
    EXPECT_EQ(pBar->m_nMRUWidth, 32767u);
    EXPECT_TRUE(pBar->m_bDocking);
    EXPECT_EQ(pBar->m_uMRUDockID, (UINT)AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(pBar->m_rectMRUDockPos, CRect(0, 0, 100, 28));
    EXPECT_EQ(pBar->m_dwMRUFloatStyle, (DWORD)CBRS_ALIGN_TOP);
    EXPECT_EQ(pBar->m_ptMRUFloatPos, CPoint(10, 20));
    CControlBarInfo* pDock = Info(state, 1);
    EXPECT_TRUE(pDock->m_bHorz);
    ASSERT_EQ(pDock->m_arrBarID.GetSize(), 5);
    EXPECT_EQ((UINT)(UINT_PTR)pDock->m_arrBarID[3], (UINT)(ID_BAR1 | 0x10000));

    // Stored again: the same bytes.
    EXPECT_EQ(Store(state), ExpectedTwoBarBytes());
}

TEST(DockState, PositionsOfAnotherScreenAreScaledAndKeptOnScreen)
{
    std::vector<BYTE> bytes = ExpectedTwoBarBytes();
    int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    // Saved on a screen twice as large, floating at (200, 100).
    PutLong(bytes, 4, cx * 2);
    PutLong(bytes, 8, cy * 2);
    size_t nFloatPos = 14 + 4 * 4 + 8 + 4 + 4 + 4 + 16 + 4;
    PutLong(bytes, nFloatPos, 200);
    PutLong(bytes, nFloatPos + 4, 100);
    CDockState state;
    Load(state, bytes);
    EXPECT_EQ(Info(state, 0)->m_ptMRUFloatPos, CPoint(100, 50));
    EXPECT_EQ(Info(state, 0)->m_rectMRUDockPos, CRect(0, 0, 100, 28));

    // Far off the screen: brought back where the caption can be reached.
    bytes = ExpectedTwoBarBytes();
    PutLong(bytes, nFloatPos, cx * 3);
    PutLong(bytes, nFloatPos + 4, cy * 3);
    Load(state, bytes);
    CPoint pt = Info(state, 0)->m_ptMRUFloatPos;
    EXPECT_LT(pt.x, cx);
    EXPECT_LT(pt.y, cy);
}

TEST(DockState, TruncatedArchiveThrows)
{
    std::vector<BYTE> bytes = ExpectedTwoBarBytes();
    for (size_t nCut : { (size_t)2, (size_t)13, bytes.size() / 2, bytes.size() - 1 })
    {
        SCOPED_TRACE(nCut);
        std::vector<BYTE> cut(bytes.begin(), bytes.begin() + nCut);
        CDockState state;
        try
        {
            Load(state, cut);
            ADD_FAILURE() << "no exception";
        }
        catch (CArchiveException* e)
        {
            EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
            e->Delete();
        }
    }
}

TEST(DockState, ProfileSectionsOfALiveFrame)
{
    char szPath[MAX_PATH];
    ::GetTempPath(MAX_PATH, szPath);
    lstrcat(szPath, "BarsTestProfile.ini");
    ::DeleteFile(szPath);
    TestApp().UseProfileFile(szPath);

    CBarsFrame* pFrame = CBarsFrame::Make(NULL);
    ASSERT_NE(pFrame, nullptr);
    pFrame->ShowControlBar(&pFrame->m_wndBar2, FALSE, FALSE);
    CDockState state;
    pFrame->GetDockState(state);
    // One record per control bar: three bars, the status bar, four dock bars.
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 8);

    // Stored and read back: the same archive.
    std::vector<BYTE> bytes = Store(state);
    CDockState copy;
    Load(copy, bytes);
    EXPECT_EQ(Store(copy), bytes);

    // The profile: empty dock bars are left out, hidden bars say so.
    pFrame->SaveBarState("Bars");
    CWinApp& app = TestApp();
    int nBars = (int)app.GetProfileInt("Bars-Summary", "Bars", 0);
    EXPECT_EQ(nBars, 5);
    BOOL bHiddenFound = FALSE, bTopFound = FALSE;
    for (int i = 0; i < nBars; i++)
    {
        CString strSection;
        strSection.Format("Bars-Bar%d", i);
        UINT nID = app.GetProfileInt(strSection, "BarID", 0);
        if (nID == ID_BAR2)
            bHiddenFound = app.GetProfileInt(strSection, "Visible", 1) == 0;
        if (nID == AFX_IDW_DOCKBAR_TOP)
        {
            bTopFound = TRUE;
            EXPECT_EQ((int)app.GetProfileInt(strSection, "Bars", 0), 7);
            EXPECT_EQ(app.GetProfileInt(strSection, "Bar#1", 0), (UINT)AFX_IDW_TOOLBAR);
            EXPECT_EQ(app.GetProfileInt(strSection, "Bar#5", 0), (UINT)ID_BAR2);
        }
    }
    EXPECT_TRUE(bHiddenFound);
    EXPECT_TRUE(bTopFound);
    DestroyFrame(pFrame);
    ::DeleteFile(szPath);
}
