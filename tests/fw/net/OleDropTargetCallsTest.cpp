// COleDropTarget's IDropTarget called directly, as OLE calls it during a
// drag: no cursor or other program on the display takes part.
#include <gtest/gtest.h>
#include "fw/afxwin.h"
#include "fw/afxole.h"
#include "DroppedText.h"
#include <string>

namespace {

// Accepts text as a copy, or throws from every hook when told to.
class CCallTarget : public COleDropTarget
{
public:
    bool m_bThrow = false;
    std::string m_strDropped;
    CPoint m_ptDrop;

    // Entering and moving share one answer, so setting m_bThrow makes both hooks throw.
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override
    {
        return OnDragOver(pWnd, pDataObject, dwKeyState, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) override
    {
        if (m_bThrow)
            AfxThrowMemoryException();
        // Copy is the sole effect offered, so a source that allows copy and move must see plain
        // copy come back.
        return pDataObject->IsDataAvailable(CF_TEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint point) override
    {
        if (m_bThrow)
            AfxThrowMemoryException();
        m_ptDrop = point;
        m_strDropped = DroppedText(pDataObject);
        return TRUE;
    }
};

class OleDropTargetCallsTest : public testing::Test
{
protected:
    // OLE has to be initialised on this thread before a window can be registered as a drop target.
    static void SetUpTestSuite() { ASSERT_TRUE(AfxOleInit()); }

    void SetUp() override
    {
        // A popup without border or caption has its client origin at the window's corner, screen
        // (100, 200). The drop test's expected point rests on that.
        ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0), "target", WS_POPUP, 100, 200, 300, 200, NULL, NULL));
        ASSERT_TRUE(m_target.Register(&m_wnd));
        const char szText[] = "dropped 数据";
        // sizeof counts the terminating null, which CF_TEXT data must carry.
        HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(szText));
        memcpy(::GlobalLock(hText), szText, sizeof(szText));
        ::GlobalUnlock(hText);
        m_source.CacheGlobalData(CF_TEXT, hText);
        // QueryInterface adds a reference, which TearDown gives back. The pointer from
        // GetInterface below carries none, so m_pData is not released.
        ASSERT_EQ(S_OK, ((LPUNKNOWN)m_target.GetInterface(&IID_IUnknown))
                            ->QueryInterface(IID_IDropTarget, (void**)&m_pDropTarget));
        m_pData = (LPDATAOBJECT)m_source.GetInterface(&IID_IDataObject);
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion ended SetUp early, so the pointer may still be
        // NULL.
        if (m_pDropTarget != NULL)
            m_pDropTarget->Release();
        // Revoking needs the window's handle, so it comes before DestroyWindow.
        m_target.Revoke();
        m_wnd.DestroyWindow();
    }

    CWnd m_wnd;
    CCallTarget m_target;
    COleDataSource m_source;
    IDropTarget* m_pDropTarget = NULL;
    LPDATAOBJECT m_pData = NULL;
};

TEST_F(OleDropTargetCallsTest, DropHandsTheDataOverInClientCoordinates)
{
    // OLE passes screen coordinates. With the client origin at (100, 200), the hook must get (150
    // - 100, 260 - 200) = (50, 60).
    POINTL pt = { 150, 260 };
    DWORD dwEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, m_pDropTarget->DragEnter(m_pData, MK_LBUTTON, pt, &dwEffect));
    EXPECT_EQ((DWORD)DROPEFFECT_COPY, dwEffect);
    // The effect goes in as what the source allows and comes out as what the target chose, so it
    // is set again before each call.
    dwEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, m_pDropTarget->DragOver(MK_LBUTTON, pt, &dwEffect));
    EXPECT_EQ((DWORD)DROPEFFECT_COPY, dwEffect);
    dwEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, m_pDropTarget->Drop(m_pData, 0, pt, &dwEffect));
    EXPECT_EQ((DWORD)DROPEFFECT_COPY, dwEffect);
    EXPECT_EQ("dropped 数据", m_target.m_strDropped);
    EXPECT_EQ(CPoint(50, 60), m_target.m_ptDrop);
}

TEST_F(OleDropTargetCallsTest, ExceptionsBecomeStatusCodesAndRefuseTheDrop)
{
    m_target.m_bThrow = true;
    POINTL pt = { 150, 260 };
    DWORD dwEffect = DROPEFFECT_COPY;
    EXPECT_EQ(E_OUTOFMEMORY, m_pDropTarget->DragEnter(m_pData, MK_LBUTTON, pt, &dwEffect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, dwEffect);
    dwEffect = DROPEFFECT_COPY;
    // The hook throws again, which shows that the failed DragEnter kept the data object: without
    // one, DragOver would answer S_OK and no effect, as it does at the end of this test.
    EXPECT_EQ(E_OUTOFMEMORY, m_pDropTarget->DragOver(MK_LBUTTON, pt, &dwEffect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, dwEffect);
    dwEffect = DROPEFFECT_COPY;
    EXPECT_EQ(E_OUTOFMEMORY, m_pDropTarget->Drop(m_pData, 0, pt, &dwEffect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, dwEffect);

    // The failed drop let go of the data: without a new DragEnter nothing
    // is offered any more.
    m_target.m_bThrow = false;
    dwEffect = DROPEFFECT_COPY;
    // With throwing off, the hook would offer a copy if it still had the text. S_OK with no effect
    // therefore means the data is gone.
    EXPECT_EQ(S_OK, m_pDropTarget->DragOver(MK_LBUTTON, pt, &dwEffect));
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, dwEffect);
}

TEST_F(OleDropTargetCallsTest, QueryInterfaceAnswersOnlyItsOwnInterfaces)
{
    void* pOther = NULL;
    EXPECT_EQ(E_NOINTERFACE, m_pDropTarget->QueryInterface(IID_IDataObject, &pOther));
    EXPECT_EQ(NULL, pOther);
    EXPECT_EQ(E_POINTER, m_pDropTarget->QueryInterface(IID_IUnknown, NULL));
    IUnknown* pUnknown = NULL;
    ASSERT_EQ(S_OK, m_pDropTarget->QueryInterface(IID_IUnknown, (void**)&pUnknown));
    // The drop target and its IUnknown are expected at one address. The query added a reference,
    // released below.
    EXPECT_EQ((void*)m_pDropTarget, (void*)pUnknown);
    pUnknown->Release();
}

} // namespace
