// The tab bar's list mode and the combined analysis report list.
#include "controls/ControlsTest.h"
#include "controls/KqListBoxIndex.h"
#include "controls/KqReportList.h"
#include "controls/KitPageLink.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"

// Drives the list through the window messages a user would cause and checks what reaches the
// windows around it. In the fixture the list sits in a bar and the bar in an information view; a
// double click has to tell the view which row was chosen and ask the page link to close the view's
// list. The report list is tested without the fixture, under a host of its own. Colours are
// changed in the shared display settings and restored afterwards.
CONTROLS_TEST_APP()

namespace {

// The information view: receives the tab change, closes its list area.
class CInfoView : public CWnd
{
public:
    // -2 means that no message came; it differs from every row number and from -1.
    int nRow = -2;
    TabActiveChange change = {0, NULL};
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgTabActiveChange)
        {
            nRow = (int)wParam;
            // Copied by value, because the pointer is only good while the message is being
            // handled.
            change = *(const TabActiveChange*)lParam;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TestLink : public CKitPageLink
{
public:
    CWnd* pInfoView = nullptr;
    int nClosed = 0;
    bool CloseInfoViewList(CWnd* pWnd) override
    {
        // Only the expected view is accepted and counted, so nClosed also proves which window the
        // list passed.
        if (pWnd != pInfoView)
            return false;
        ++nClosed;
        return true;
    }
};

// Zeroing first ends the text and clears the other fields. The length is not checked: the text
// with its terminator must fit into TAB_RECORD_SIZE - TAB_RECORD_TEXT bytes.
void MakeRecord(BYTE* pRecord, const char* pszText)
{
    memset(pRecord, 0, TAB_RECORD_SIZE);
    strcpy((char*)pRecord + TAB_RECORD_TEXT, pszText);
}

class TabIndex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetKitPageLink(&m_link);
        ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), "资讯", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300),
                                    NULL, 0));
        ASSERT_TRUE(m_bar.Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &m_view, 5));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                                  CRect(0, 0, 200, 200), &m_bar, 1001));
        // Until this line the link knows no view, so it refuses any window during creation.
        m_link.pInfoView = &m_view;
    }
    // Windows go from the innermost outwards, and the link is removed last so that it can still
    // answer while they are destroyed.
    void TearDown() override
    {
        m_list.DestroyWindow();
        m_bar.DestroyWindow();
        m_view.DestroyWindow();
        SetKitPageLink(NULL);
    }
    TestLink m_link;
    CInfoView m_view;
    CWnd m_bar;
    CKqListBoxIndex m_list;
};

} // namespace

TEST_F(TabIndex, DoubleClickChangesTheActiveTab)
{
    BYTE record[TAB_RECORD_SIZE];
    MakeRecord(record, "公告");
    m_list.AddItem(record);
    MakeRecord(record, "研究报告");
    m_list.AddItem(record);
    EXPECT_EQ(std::string(m_list.GetRowText(1)), "研究报告");

    CRect rc;
    m_list.GetItemRect(1, rc);
    // The click selects row 1; a point 2 pixels below the row's top is inside it. The double click
    // is then sent as a message, which avoids depending on the system's double-click time.
    ClickAt(m_list.m_hWnd, 10, rc.top + 2);
    m_list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, rc.top + 2));
    EXPECT_EQ(m_view.nRow, 1);
    EXPECT_EQ(m_view.change.nCode, -1);
    // The bar named in the message is the list's parent window, not the list itself.
    EXPECT_EQ(m_view.change.hTabBar, m_bar.m_hWnd);
    EXPECT_EQ(m_link.nClosed, 1);

    // Enter and Esc on a selected row do nothing.
    m_view.nRow = -2;
    m_list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    m_list.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    // Still -2: neither key sent a tab change.
    EXPECT_EQ(m_view.nRow, -2);
    EXPECT_EQ(m_list.GetCurSel(), 1);
}

TEST_F(TabIndex, RecordTextsStopAtTheRecordsEnd)
{
    BYTE record[TAB_RECORD_SIZE];
    memset(record, 'A', sizeof(record));   // no terminator anywhere
    m_list.AddItem(record);
    // With no zero byte in the record, the text runs from TAB_RECORD_TEXT to the last byte and its
    // length is exactly that distance.
    EXPECT_EQ(m_list.GetRowText(0).GetLength(), TAB_RECORD_SIZE - TAB_RECORD_TEXT);
    ClientPixel(m_list.m_hWnd, 5, 5);   // draws without reading past the record
    m_list.ResetContent();
    EXPECT_EQ(m_list.GetCount(), 0);
}

TEST_F(TabIndex, EmptyListIsSolidInformationBackground)
{
    LineStyleItem* pBack = GetDisplaySettings()->GetColorMember(104);
    const COLORREF crOld = pBack->m_crColor;
    // The item belongs to the shared settings. The check below is an EXPECT, so the old colour is
    // put back even when it fails.
    pBack->m_crColor = RGB(0, 40, 0);
    EXPECT_EQ(ClientPixel(m_list.m_hWnd, 100, 100), RGB(0, 40, 0));
    pBack->m_crColor = crOld;
}

TEST(KqReportList, CreationSetsItsStylesAndTakesItsHeader)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "报表", WS_POPUP, CRect(0, 0, 300, 200), NULL, 0));
    LineStyleItem* pBack = GetDisplaySettings()->GetColorMember(100);
    const COLORREF crOld = pBack->m_crColor;
    pBack->m_crColor = RGB(250, 250, 200);
    CKqReportList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &host, 7));
    // Restored straight after creation, yet the list is expected to keep the changed colour below:
    // it takes its background when it is created.
    pBack->m_crColor = crOld;
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_HEADERDRAGDROP);
    EXPECT_NE(list.GetImageList(LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetBkColor(), RGB(250, 250, 200));
    // The column comes before the header is attached, so that the header has one item to report.
    list.InsertColumn(0, "名称", LVCFMT_LEFT, 80);
    EXPECT_TRUE(list.AttachHeader(&host));
    ASSERT_NE(list.GetReportHeader(), nullptr);
    EXPECT_EQ(list.GetReportHeader()->GetItemCount(), 1);
    // The owner is the window given to AttachHeader, here the host and not the list.
    EXPECT_EQ(list.GetReportHeader()->GetOwnerList(), &host);
    list.DestroyWindow();
    // Destroying the list must also drop its header, so that no stale pointer is handed out.
    EXPECT_EQ(list.GetReportHeader(), nullptr);
    host.DestroyWindow();
}
