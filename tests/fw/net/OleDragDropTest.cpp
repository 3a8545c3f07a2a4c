// COleDropTarget and COleDataSource::DoDragDrop: a drag driven by a drop
// source that decides by itself when to drop, over a real window under the
// cursor.
#include <gtest/gtest.h>
#include "fw/afxwin.h"
#include "fw/afxole.h"
#include "DroppedText.h"
#include "support/Waits.h"
#include <string>

namespace {

// Accepts text as a copy and records every call.
class CRecordingDropTarget : public COleDropTarget
{
public:
    int m_nEnter = 0, m_nOver = 0, m_nLeave = 0, m_nDrop = 0;
    CWnd* m_pWndSeen = nullptr;
    std::string m_strDropped;
    DROPEFFECT m_dropEffect = DROPEFFECT_NONE;
    CPoint m_ptDrop;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD, CPoint) override
    {
        m_nEnter++;
        m_pWndSeen = pWnd;
        return pDataObject->IsDataAvailable(CF_TEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) override
    {
        m_nOver++;
        return pDataObject->IsDataAvailable(CF_TEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    void OnDragLeave(CWnd*) override { m_nLeave++; }
    BOOL OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override
    {
        m_nDrop++;
        m_dropEffect = dropEffect;
        m_ptDrop = point;
        m_strDropped = DroppedText(pDataObject);
        return TRUE;
    }
};

// Starts at once, keeps the drag going for a few checks, then drops or
// cancels. It notes when the cursor was not on the drop point over the
// window at a check (the group runs on a desktop of its own: nothing else
// moves the cursor there).
class CScriptedDropSource : public COleDropSource
{
public:
    CScriptedDropSource(SCODE scEnd, HWND hWndTarget, POINT ptDrop)
        : m_scEnd(scEnd), m_hWndTarget(hWndTarget), m_ptDrop(ptDrop)
    {
    }
    int m_nQueries = 0;
    bool m_bDisturbed = false;

    BOOL OnBeginDrag(CWnd*) override
    {
        m_bDragStarted = TRUE;
        return TRUE;
    }
    SCODE QueryContinueDrag(BOOL, DWORD) override
    {
        POINT pt;
        ::GetCursorPos(&pt);
        if (pt.x != m_ptDrop.x || pt.y != m_ptDrop.y || ::WindowFromPoint(pt) != m_hWndTarget)
            m_bDisturbed = true;
        return ++m_nQueries < 6 ? S_OK : m_scEnd;
    }

private:
    SCODE m_scEnd;
    HWND m_hWndTarget;
    POINT m_ptDrop;
};

// One window for the suite (destroying a shown window takes Wine's X11
// driver a while).
class OleDragDropTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(AfxOleInit());
        s_pWnd = new CWnd;
        ASSERT_TRUE(s_pWnd->CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "drop here",
                                     WS_POPUP | WS_VISIBLE, 1200, 650, 300, 200, NULL, NULL));
        ::UpdateWindow(s_pWnd->m_hWnd);
    }
    static void TearDownTestSuite()
    {
        if (s_pWnd->m_hWnd != NULL)
            s_pWnd->DestroyWindow();
        delete s_pWnd;
        s_pWnd = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, s_pWnd->m_hWnd);
        ASSERT_TRUE(m_target.Register(s_pWnd));
        m_source.CacheGlobalData(CF_TEXT, Text("dragged 数据"));
    }
    void TearDown() override { m_target.Revoke(); }

    // Drags from the drop point, (150, 100) in the window, and ends the drag
    // as the drop source says.
    DROPEFFECT Drag(DWORD dwEffects, SCODE scEnd, bool& bDisturbed)
    {
        POINT ptDrop = { 1350, 750 };
        ::SetCursorPos(ptDrop.x, ptDrop.y);
        // The drag starts once the window is under the pointer.
        EXPECT_TRUE(testsupport::WaitFor([&] {
            POINT pt;
            return ::GetCursorPos(&pt) && pt.x == ptDrop.x && pt.y == ptDrop.y &&
                   ::WindowFromPoint(ptDrop) == s_pWnd->m_hWnd;
        }, "the window under the pointer at the drop point"));
        CScriptedDropSource dropSource(scEnd, s_pWnd->m_hWnd, ptDrop);
        DROPEFFECT dropEffect = m_source.DoDragDrop(dwEffects, NULL, &dropSource);
        bDisturbed = dropSource.m_bDisturbed;
        return dropEffect;
    }

    static HGLOBAL Text(const char* psz)
    {
        size_t n = strlen(psz) + 1;
        HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, n);
        memcpy(::GlobalLock(hGlobal), psz, n);
        ::GlobalUnlock(hGlobal);
        return hGlobal;
    }

    static CWnd* s_pWnd;
    CRecordingDropTarget m_target;
    COleDataSource m_source;
};
CWnd* OleDragDropTest::s_pWnd = nullptr;

TEST_F(OleDragDropTest, DropDeliversTheDataInClientCoordinates)
{
    bool bDisturbed;
    DROPEFFECT dropEffect = Drag(DROPEFFECT_COPY | DROPEFFECT_MOVE, DRAGDROP_S_DROP, bDisturbed);
    EXPECT_FALSE(bDisturbed) << "the cursor left the drop point or the window was covered during the drag";
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_COPY, dropEffect);
    EXPECT_EQ(1, m_target.m_nEnter);
    EXPECT_EQ(s_pWnd, m_target.m_pWndSeen);
    EXPECT_EQ(1, m_target.m_nDrop);
    EXPECT_EQ(0, m_target.m_nLeave);
    EXPECT_EQ("dragged 数据", m_target.m_strDropped);
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_COPY, m_target.m_dropEffect);
    EXPECT_EQ(CPoint(150, 100), m_target.m_ptDrop);
}

TEST_F(OleDragDropTest, CancelledDragLeavesTheTarget)
{
    bool bDisturbed;
    DROPEFFECT dropEffect = Drag(DROPEFFECT_COPY, DRAGDROP_S_CANCEL, bDisturbed);
    EXPECT_FALSE(bDisturbed) << "the cursor left the drop point or the window was covered during the drag";
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_NONE, dropEffect);
    EXPECT_EQ(1, m_target.m_nEnter);
    EXPECT_EQ(1, m_target.m_nLeave);
    EXPECT_EQ(0, m_target.m_nDrop);
}

TEST_F(OleDragDropTest, LinkOnlySourceGetsNoCopy)
{
    bool bDisturbed;
    DROPEFFECT dropEffect = Drag(DROPEFFECT_LINK, DRAGDROP_S_DROP, bDisturbed);
    EXPECT_FALSE(bDisturbed) << "the cursor left the drop point or the window was covered during the drag";
    // A copy becomes a link when that is all the source allows.
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_LINK, dropEffect);
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_LINK, m_target.m_dropEffect);
}

TEST_F(OleDragDropTest, WindowTakesOneTarget)
{
    CRecordingDropTarget second;
    EXPECT_FALSE(second.Register(s_pWnd));
    m_target.Revoke();
    EXPECT_TRUE(second.Register(s_pWnd));
    second.Revoke();
}

TEST(DropEffectFilterTest, MapsToWhatTheSourceAllows)
{
    struct Case
    {
        DROPEFFECT wanted, allowed, result;
    } cases[] = {
        { DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY },
        { DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_MOVE },
        { DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_COPY },
        { DROPEFFECT_MOVE, DROPEFFECT_LINK, DROPEFFECT_LINK },
        { DROPEFFECT_LINK, DROPEFFECT_COPY, DROPEFFECT_NONE },
        { DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_NONE },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, COleDropTarget::FilterDropEffect(c.wanted, c.allowed))
            << c.wanted << " " << c.allowed;
}

} // namespace
