// The bar state archive and the command profile stream, byte by byte: what
// a frame writes, and which archives reading refuses.
#include "DockingFixture.h"
#include "uilib/docking/UxBarLayoutState.h"
#include "uilib/docking/UxCommandProfile.h"
#include "uilib/docking/UxCommandItem.h"
#include "fw/ArchiveException.h"
#include "fw/MemFile.h"
#include <cstring>

namespace {

typedef std::vector<BYTE> Bytes;

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const ULONGLONG n = file.GetLength();
    BYTE* p = file.Detach();
    Bytes b(p, p + n);
    free(p);
    return b;
}

// Reads the bytes; the archive exception's cause, or -1 when none came.
int LoadCause(const Bytes& b, const std::function<void(CArchive&)>& read)
{
    CMemFile file(const_cast<BYTE*>(b.data()), (UINT)b.size());
    try
    {
        CArchive ar(&file, CArchive::load);
        read(ar);
    }
    catch (CArchiveException* e)
    {
        int n = e->m_cause;
        e->Delete();
        return n;
    }
    return -1;
}

// Little readers over the written bytes.
struct Reader
{
    const Bytes& b;
    size_t pos = 0;
    std::string String()
    {
        size_t n = b.at(pos++);
        std::string s((const char*)&b.at(pos), n);
        pos += n;
        return s;
    }
    DWORD Dword()
    {
        DWORD d;
        memcpy(&d, &b.at(pos + 3) - 3, 4);
        pos += 4;
        return d;
    }
    WORD Word()
    {
        WORD w;
        memcpy(&w, &b.at(pos + 1) - 1, 2);
        pos += 2;
        return w;
    }
};

void PutDword(Bytes& b, size_t pos, DWORD d) { memcpy(&b.at(pos + 3) - 3, &d, 4); }

} // namespace

// A frame without library bars: the header, the six DWORDs, the placement,
// the framework's dock state and two counts 0.
TEST(BarStateArchive, FrameWithoutLibraryBars)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "Plain", WS_OVERLAPPEDWINDOW, CRect(30, 40, 630, 480)));
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    const Bytes b = Store([&](CArchive& ar) { SerializeBarState(ar, pFrame, NULL); });
    CDockState dock;
    pFrame->GetDockState(dock);
    const Bytes dockBytes = Store([&](CArchive& ar) { dock.Serialize(ar); });
    WINDOWPLACEMENT wp = {sizeof(wp)};
    pFrame->GetWindowPlacement(&wp);
    pFrame->DestroyWindow();

    Reader r{b};
    EXPECT_EQ(r.String(), "Tav-lo (v. 2.2.2.1) control bar state");
    EXPECT_EQ(r.Dword(), 0x02020201u);
    EXPECT_EQ(r.Dword(), 0x202u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(r.Dword(), 0u);
    char sz[128];
    wsprintfA(sz, "%d,%d,%d,%d,%d,%d", (int)wp.rcNormalPosition.left, (int)wp.rcNormalPosition.top,
        (int)wp.rcNormalPosition.right, (int)wp.rcNormalPosition.bottom, (int)wp.showCmd, (int)wp.flags);
    EXPECT_EQ(r.String(), sz);
    ASSERT_EQ(b.size(), r.pos + dockBytes.size() + 8);
    EXPECT_TRUE(std::equal(dockBytes.begin(), dockBytes.end(), b.begin() + r.pos)) << "the framework's dock state";
    r.pos += dockBytes.size();
    EXPECT_EQ(r.Dword(), 0u) << "no size records";
    EXPECT_EQ(r.Dword(), 0u) << "no trees";
}

// Reading refuses a state version other than 0x202 and a placement string
// of anything but six numbers (the placement is then cleared); a count the
// archive cannot hold and a tree deeper than 64 levels are refused too.
TEST(BarStateArchive, ReadingRefusesBadArchives)
{
    CUxBarLayoutState good(NULL);
    good.m_wp.rcNormalPosition = CRect(1, 2, 3, 4);
    const Bytes b = Store([&](CArchive& ar) { good.Serialize(ar); });
    const size_t nAfterHeader = 1 + strlen("Tav-lo (v. 2.2.2.1) control bar state");
    EXPECT_EQ(LoadCause(b, [](CArchive& ar) { CUxBarLayoutState s(NULL); s.Serialize(ar); }), -1);

    Bytes bad = b;
    PutDword(bad, nAfterHeader + 4, 0x201);
    EXPECT_EQ(LoadCause(bad, [](CArchive& ar) { CUxBarLayoutState s(NULL); s.Serialize(ar); }),
        (int)CArchiveException::genericException);

    const struct
    {
        const char* psz;
        bool bGood;
    } placements[] = {{"1,2,3,4,5", false}, {"1,2,3,4,5,6", true}, {"1,2,3,4,5,6,7", false}, {"1,2,x,4,5,6", false},
        {"", false}};
    for (const auto& p : placements)
    {
        SCOPED_TRACE(p.psz);
        CUxBarLayoutState s(NULL);
        const Bytes bytes = Store([&](CArchive& ar) {
            ar << CString("Tav-lo (v. 2.2.2.1) control bar state") << (DWORD)0x02020201 << (DWORD)0x202 << (DWORD)0
               << (DWORD)0 << (DWORD)0 << (DWORD)0 << CString(p.psz) << (DWORD)2 << (LONG)800 << (LONG)600 << (WORD)0
               << (DWORD)0 << (DWORD)0;
        });
        s.m_wp.showCmd = 9;
        int nCause = LoadCause(bytes, [&](CArchive& ar) { s.Serialize(ar); });
        if (p.bGood)
        {
            EXPECT_EQ(nCause, -1);
            EXPECT_EQ(CRect(s.m_wp.rcNormalPosition), CRect(1, 2, 3, 4));
            EXPECT_EQ(s.m_wp.showCmd, 5u);
        }
        else
        {
            EXPECT_EQ(nCause, (int)CArchiveException::genericException);
            EXPECT_EQ(s.m_wp.length, 44u);
            EXPECT_EQ(s.m_wp.showCmd, 0u) << "the placement cleared";
            EXPECT_TRUE(CRect(s.m_wp.rcNormalPosition).IsRectNull());
        }
    }

    // Counts beyond what the archive holds, and depth beyond 64.
    Bytes many = b;
    PutDword(many, many.size() - 8, 0xFFFFFFF0);   // the size records
    EXPECT_EQ(LoadCause(many, [](CArchive& ar) { CUxBarLayoutState s(NULL); s.Serialize(ar); }),
        (int)CArchiveException::genericException);
    CUxBarLayoutState deep(NULL);
    BarTreeNode* pNode = new BarTreeNode;
    deep.m_arrTrees.Add(pNode);
    for (int i = 0; i < 70; i++)
    {
        BarTreeNode* pChild = new BarTreeNode;
        pNode->children.Add(pChild);
        pNode = pChild;
    }
    const Bytes deepBytes = Store([&](CArchive& ar) { deep.Serialize(ar); });
    EXPECT_EQ(LoadCause(deepBytes, [](CArchive& ar) { CUxBarLayoutState s(NULL); s.Serialize(ar); }),
        (int)CArchiveException::genericException);
    const Bytes shortBytes(b.begin(), b.end() - 3);
    EXPECT_EQ(LoadCause(shortBytes, [](CArchive& ar) { CUxBarLayoutState s(NULL); s.Serialize(ar); }),
        (int)CArchiveException::endOfFile);
}

// What a frame with library bars writes: a resizable bar of the outermost
// ring has a size record whose empty row-position record is the WORD 1
// alone; the bars of an inner ring are trees, a bar after a row end
// carrying bit 6.
TEST_F(DockingTest, BarStateOfLibraryBars)
{
    // A second bar in ring 1 on the left, in a row of its own.
    CUxDockBar* pRing1 = CUxDockBar::FindRingBar(m_pFrame, 1, UX_DOCKBAR_LEFT, FALSE);
    ASSERT_NE(pRing1, nullptr);
    CDockTestBar* pSecond = NewBar("内圈二", 0x2d07);
    ASSERT_NE(pSecond, nullptr);
    pRing1->DockControlBar(pSecond);
    m_pFrame->RecalcLayout();
    ASSERT_EQ(Entries(pRing1), (std::vector<UINT>{0, 0x2d06, 0, 0x2d07, 0}));

    CUxBarLayoutState state(m_pFrame);
    state.Capture();
    // B, N, L, R and D in the outermost ring; I and the second in ring 1.
    ASSERT_EQ(state.m_arrBarSizes.GetSize(), 5);
    ASSERT_EQ(state.m_arrTrees.GetSize(), 2);
    for (INT_PTR i = 0; i < 2; i++)
    {
        const BarTreeNode* p = state.m_arrTrees[i];
        EXPECT_EQ(p->nBarID, i == 0 ? 0x2d06 : 0x2d07);
        EXPECT_EQ(p->nDockBarID, (int)UX_DOCKBAR_LEFT);
        EXPECT_EQ(p->nRing, 1);
        EXPECT_EQ(p->dwFlags, (DWORD)(UXBTN_PLAIN | UXBTN_VISIBLE | UXBTN_NEW_ROW));
        EXPECT_EQ(p->children.GetSize(), 0);
    }
    const Bytes b = Store([&](CArchive& ar) { state.Serialize(ar); });
    // The last size record ends with the WORD 1; then the trees.
    const size_t nTrees = b.size() - 2 * 32 * 4 - 4;
    Reader r{b};
    r.pos = nTrees - 2;
    EXPECT_EQ(r.Word(), 1) << "an empty row-position record";
    EXPECT_EQ(r.Dword(), 2u) << "two trees";
    EXPECT_EQ(r.Dword(), 0x2d06u);

    // Read back into a new state: the same records.
    CUxBarLayoutState back(NULL);
    ASSERT_EQ(LoadCause(b, [&](CArchive& ar) { back.Serialize(ar); }), -1);
    ASSERT_EQ(back.m_arrBarSizes.GetSize(), 5);
    EXPECT_EQ(back.m_arrBarSizes[0].nBarID, state.m_arrBarSizes[0].nBarID);
    EXPECT_EQ(back.m_arrBarSizes[0].sizeDockedH, state.m_arrBarSizes[0].sizeDockedH);
    EXPECT_EQ(back.m_arrBarSizes[0].rowPos.nReserved, 1);
    ASSERT_EQ(back.m_arrTrees.GetSize(), 2);
    EXPECT_EQ(back.m_arrTrees[1]->nBarID, 0x2d07);
    EXPECT_EQ(back.m_arrTrees[1]->dwFlags, state.m_arrTrees[1]->dwFlags);
}

namespace {

void MakeProfile(CUxCommandProfile& profile, UINT nTotal, std::initializer_list<UINT> saved)
{
    for (UINT n : saved)
    {
        CUxCommandItem* p = profile.NewCommand(n);
        p->SetBasic(false);
        p->m_nUsage = n % 7;
    }
    profile.m_nUsageTotal = nTotal;
}

} // namespace

// The profile stream: header, 28 bytes, the records of saved commands, the
// terminator; a short version other than 0x0202 changes nothing; a record
// of a command the profile does not have is read and dropped.
TEST(ProfileStateArchive, StreamAndItsChecks)
{
    CUxCommandProfile empty("Torquelin");
    const Bytes b = Store([&](CArchive& ar) { EXPECT_TRUE(empty.SerializeProfileState(ar)); });
    const std::string strHeader = "Tav-lo (v. 2.2.2.1) command profile";
    ASSERT_EQ(b.size(), 1 + strHeader.size() + 28 + 4);
    Reader r{b};
    EXPECT_EQ(r.String(), strHeader);
    EXPECT_EQ(r.Dword(), 0x02020201u);
    EXPECT_EQ(r.Dword(), 0x0202u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(r.Dword(), 0u);
    EXPECT_EQ(r.Dword(), 0u) << "total";
    EXPECT_EQ(r.Dword(), 0u) << "terminator";

    CUxCommandProfile source("Torquelin");
    MakeProfile(source, 40, {32771, 32772, 32790});
    const Bytes full = Store([&](CArchive& ar) { source.SerializeProfileState(ar); });
    EXPECT_EQ(full.size(), b.size() + 3 * 8);

    // Read into a profile that lacks one of the commands.
    CUxCommandProfile target("Torquelin");
    MakeProfile(target, 3, {32771, 32772});
    target.GetCommand(32771)->m_nUsage = 0;
    Bytes wrong = full;
    PutDword(wrong, 1 + strHeader.size() + 4, 0x0203);
    {
        CMemFile file(wrong.data(), (UINT)wrong.size());
        CArchive ar(&file, CArchive::load);
        EXPECT_FALSE(target.SerializeProfileState(ar));
    }
    EXPECT_EQ(target.m_nUsageTotal, 3u) << "nothing changed";
    EXPECT_EQ(target.GetCommand(32771)->m_nUsage, 0u);
    {
        Bytes copy = full;
        CMemFile file(copy.data(), (UINT)copy.size());
        CArchive ar(&file, CArchive::load);
        EXPECT_TRUE(target.SerializeProfileState(ar));
    }
    EXPECT_EQ(target.m_nUsageTotal, 40u);
    EXPECT_EQ(target.GetCommand(32771)->m_nUsage, 32771u % 7);
    EXPECT_EQ(target.GetCommand(32790), nullptr) << "no command made from the file";

    // Cut short: false, and nothing changed.
    target.m_nUsageTotal = 5;
    Bytes cut(full.begin(), full.end() - 2);
    {
        CMemFile file(cut.data(), (UINT)cut.size());
        CArchive ar(&file, CArchive::load);
        EXPECT_FALSE(target.SerializeProfileState(ar));
    }
    EXPECT_EQ(target.m_nUsageTotal, 5u);
}

// Reading a bar state into a frame: a damaged archive (state version 0x201)
// throws and leaves every bar where it was; a whole one gives the bars the
// sizes it holds.
TEST_F(DockingTest, ReadingBarStateIntoTheFrame)
{
    const CSize sizeB = B->m_sizeDockedH;
    const Bytes good = Store([&](CArchive& ar) { SerializeBarState(ar, m_pFrame, NULL); });
    const std::vector<UINT> topBefore = Entries(Side(UX_DOCKBAR_TOP));
    const CRect rcB = WindowRect(B);

    Bytes bad = good;
    PutDword(bad, 1 + strlen("Tav-lo (v. 2.2.2.1) control bar state") + 4, 0x201);
    B->m_sizeDockedH = CSize(333, 77);
    EXPECT_EQ(LoadCause(bad, [&](CArchive& ar) { SerializeBarState(ar, m_pFrame, NULL); }),
        (int)CArchiveException::genericException);
    EXPECT_EQ(B->m_sizeDockedH, CSize(333, 77)) << "nothing applied";
    EXPECT_EQ(Entries(Side(UX_DOCKBAR_TOP)), topBefore);
    EXPECT_EQ(WindowRect(B), rcB);

    EXPECT_EQ(LoadCause(good, [&](CArchive& ar) { SerializeBarState(ar, m_pFrame, NULL); }), -1);
    EXPECT_EQ(B->m_sizeDockedH, sizeB) << "the size the archive holds";
}
