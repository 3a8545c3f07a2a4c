// The settings list box: rows, clicks on the left part, options, the
// pop-up pick list and its holder, freeing items.
#include "controls/ControlsTest.h"
#include "controls/KqListBox.h"
#include "controls/KitPageLink.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"

#include <vector>

// Drives a CKqListBox with window messages and checks what they change: the rows, the shared
// display settings, the calls through the page link and the messages to the parent. For each test
// the fixture installs a recording link, then creates a parent and a list under it, and takes them
// down in reverse. The display settings are set up once for the whole suite, so a value changed in
// one test is seen by the next unless it is put back.
CONTROLS_TEST_APP()

namespace {

// Counts the calls the list makes through the link, without opening any palette.
class TestLink : public CKitPageLink
{
public:
    int nPalettes = 0;
    int nClosed = 0;
    int nApplied = 0;
    CWnd m_palette;
    CWnd* OpenColorPalette(CWnd*, const CRect&, COLORREF, bool) override
    {
        ++nPalettes;
        // This object never gets a window; the list only has to remember its address, which the
        // test compares.
        return &m_palette;
    }
    void CloseColorPalette(CWnd*) override { ++nClosed; }
    void ApplyDisplaySettings(CFrameWnd*) override { ++nApplied; }
};

// The parent records what the list tells it.
class CListParent : public CWnd
{
public:
    // Pointers to the list's own items, in the order reported. They are not owned here and are
    // good only until the list deletes the item.
    std::vector<KqListBoxItem*> selected;
    int nClicks = 0;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Both messages are recorded and still passed on. A mouse press in a child window does not
        // reach its parent by itself, so a counted click means the list sent it.
        if (message == KQLBM_SELCHANGE)
            selected.push_back((KqListBoxItem*)wParam);
        else if (message == WM_LBUTTONDOWN)
            ++nClicks;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class KqList : public ::testing::Test
{
protected:
    // Runs once, before the first test; the tests then look up colour items such as 9 and 104 in
    // these settings.
    static void SetUpTestSuite() { GetDisplaySettings()->InitDefaultItems(); }
    void SetUp() override
    {
        // Installed before the list exists, so no call of the list can miss it.
        SetKitPageLink(&m_link);
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "设置", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                      NULL, 0));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 300, 200),
                                  &m_parent, 100));
    }
    void TearDown() override
    {
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
        // The link is a member of the fixture and dies with it, so the pointer is cleared, but
        // only after the windows that use it are gone.
        SetKitPageLink(NULL);
    }
    static KqListBoxItem Item(BYTE nKind, BYTE nSub, LONG nValue, COLORREF cr, const char* psz)
    {
        KqListBoxItem item;
        item.nKind = nKind;
        item.nSubKind = nSub;
        item.nValue = nValue;
        item.crColor = cr;
        item.strText = psz;
        return item;
    }
    // Clicks 2 pixels below the row's top; x decides which part of the row is hit. The selection
    // is cleared first, so a second click on the same row starts from the same state as the first.
    void ClickRow(int nRow, int x)
    {
        CRect rc;
        m_list.GetItemRect(nRow, rc);
        m_list.SetCurSel(-1);
        ClickAt(m_list.m_hWnd, x, rc.top + 2);
    }

    TestLink m_link;
    CListParent m_parent;
    CKqListBox m_list;
};

} // namespace

TEST_F(KqList, ClickRightOfTheLeftPartOnlySelects)
{
    KqListBoxItem colour = Item(KQLB_COLOR, 0, 9, RGB(255, 0, 0), "上涨");   // colour item 9: "上涨"
    ASSERT_EQ(m_list.InsertItem(0, &colour), 0);
    ClickRow(0, 150);
    EXPECT_EQ(m_list.GetCurSel(), 0);
    ASSERT_EQ(m_parent.selected.size(), 1u);
    EXPECT_EQ(m_parent.selected[0], m_list.GetRowItem(0));
    EXPECT_EQ(m_parent.nClicks, 1);
    EXPECT_EQ(m_link.nPalettes, 0);

    // On the swatch: the palette opens over it.
    ClickRow(0, 20);
    EXPECT_EQ(m_link.nPalettes, 1);
    EXPECT_EQ(m_list.GetPalette(), &m_link.m_palette);
    // a palette colour for the row: the item and the colour item change
    EXPECT_EQ(m_list.SendMessage(KQLBM_PALETTE_COLOR, RGB(1, 2, 3)), 1);
    EXPECT_EQ(m_list.GetRowItem(0)->crColor, RGB(1, 2, 3));
    EXPECT_EQ(GetDisplaySettings()->FindColorItem(9)->m_crColor, RGB(1, 2, 3));
    // Checks that the change was applied, not how often.
    EXPECT_GE(m_link.nApplied, 1);
    // the next swatch click closes the open palette first
    ClickRow(0, 20);
    // The link always returns the same palette, so the list takes it as still open: one close
    // comes before the second opening, which makes one close and two openings.
    EXPECT_EQ(m_link.nClosed, 1);
    EXPECT_EQ(m_link.nPalettes, 2);
}

TEST_F(KqList, CheckBoxOptionToggledTwiceRestoresWordAndMask)
{
    CPublicData* pData = GetDisplaySettings();
    // Clears the switch first, so the first click is known to set it whatever the settings were.
    // Options of 0x1D start as 0x15, become 0x1D with the first click and are 0x15 again after the
    // second.
    const DWORD dwBefore = pData->GetDisplayOptions() & ~0x8u;
    pData->SetDisplayOptions(dwBefore);
    KqListBoxItem option = Item(KQLB_OPTION, 1, 4000, 0, "分时图, 横坐标");   // switch 0x8
    ASSERT_EQ(m_list.InsertItem(0, &option), 0);
    ClickRow(0, 5);
    EXPECT_EQ(pData->GetDisplayOptions(), dwBefore | 0x8);
    // An option row keeps its switch mask in crColor instead of a colour: 0x8 while on, 0 while
    // off.
    EXPECT_EQ(m_list.GetRowItem(0)->crColor, (COLORREF)0x8);
    ClickRow(0, 5);
    EXPECT_EQ(pData->GetDisplayOptions(), dwBefore);
    EXPECT_EQ(m_list.GetRowItem(0)->crColor, (COLORREF)0);
    // beyond the 18-pixel box: nothing toggles
    ClickRow(0, 40);
    EXPECT_EQ(pData->GetDisplayOptions(), dwBefore);
}

TEST_F(KqList, FreedItemsLeaveNoRowPointingAtThem)
{
    KqListBoxItem a = Item(KQLB_INFO, 0, 5, 0, "资讯一");
    KqListBoxItem b = Item(KQLB_INFO, 0, 6, 0, "资讯二");
    KqListBoxItem c = Item(KQLB_INFO, 0, 7, 0, "资讯三");
    // The rows grow as a, then b a, then b a c, while the array keeps a b c. Removing row 0 must
    // therefore delete b; taking the row number as an array index would delete a and leave its row
    // pointing at freed memory.
    m_list.InsertItem(0, &a);
    m_list.InsertItem(0, &b);   // out of order: row 0 is the second item of the array
    m_list.InsertItem(2, &c);
    ASSERT_EQ(m_list.GetRowItem(0)->strText, CString("资讯二"));
    // RemoveItem deletes the removed row's own object
    EXPECT_NE(m_list.RemoveItem(0), LB_ERR);
    EXPECT_EQ(m_list.GetItemArraySize(), 2);
    EXPECT_EQ(m_list.GetRowItem(0)->strText, CString("资讯一"));
    EXPECT_EQ(m_list.GetRowItem(1)->strText, CString("资讯三"));

    // Frees the items but keeps the rows, so the count stays 2 while each row's data becomes 0.
    // Whatever reads a row afterwards has to accept a null item.
    m_list.SendMessage(KQLBM_FREEITEMS);
    EXPECT_EQ(m_list.GetItemArraySize(), 0);
    EXPECT_EQ(m_list.GetCount(), 2);
    EXPECT_EQ(m_list.GetRowItem(0), nullptr);
    EXPECT_EQ(m_list.GetItemData(0), (DWORD_PTR)0);
    // drawing and clicking the rows now do nothing
    ClientPixel(m_list.m_hWnd, 5, 5);
    ClickRow(0, 5);
    EXPECT_TRUE(m_parent.selected.empty());
}

TEST_F(KqList, EnterOnInformationRowsTellsTheParent)
{
    // Adds the value carried by the information message to what CListParent records.
    struct Parent : CListParent
    {
        LPARAM lValue = 0;
        virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // The message number is a variable, not a constant, so it is compared here and could
            // not be a case label.
            if (message == g_nMsgCommData)
                lValue = lParam;
            return CListParent::WindowProc(message, wParam, lParam);
        }
    };
    m_list.DestroyWindow();
    Parent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "资讯", WS_POPUP, CRect(0, 0, 100, 100), NULL, 0));
    CKqListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent,
                            IDC_KQLISTBOX_INFO2));
    KqListBoxItem info = Item(KQLB_INFO, 0, 1234, 0, "公告");
    list.InsertItem(0, &info);
    list.SetCurSel(0);
    // Sent straight to the list, so no focus or message loop is needed; the row's nValue, 1234,
    // must arrive as the lParam.
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(parent.lValue, 1234);
    // The request is a message, so it has to be sent while the window still exists.
    list.SendMessage(KQLBM_FREEITEMS);
    list.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(KqList, EmptyInformationListIsSolid)
{
    CKqListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, CRect(0, 0, 100, 100), &m_parent,
                            IDC_KQLISTBOX_INFO1));
    // Points into the shared settings, so writing through it changes what the list paints with;
    // the old colour is put back for the tests that follow.
    LineStyleItem* pBack = GetDisplaySettings()->GetColorMember(104);
    const COLORREF crOld = pBack->m_crColor;
    pBack->m_crColor = RGB(0, 0, 80);
    // The list has no rows, so a pixel in the middle can only be background.
    EXPECT_EQ(ClientPixel(list.m_hWnd, 50, 50), RGB(0, 0, 80));
    pBack->m_crColor = crOld;
    list.DestroyWindow();
}

TEST_F(KqList, PopupClosesOnFocusLossAndClearsItsHolder)
{
    // Must come from the heap, because the popup deletes itself when it loses the focus; the test
    // has no delete of its own.
    CKqListBox* pPopup = new CKqListBox;
    CKqListBox* pHolder = pPopup;
    ASSERT_TRUE(pPopup->CreatePopup(&pHolder, WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                                    CRect(10, 10, 150, 120), &m_parent));
    // For a popup window GetParent gives the owner, so NULL means that it has none although
    // m_parent was passed in.
    EXPECT_EQ(::GetParent(pPopup->m_hWnd), (HWND)NULL);
    EXPECT_TRUE(pPopup->GetStyle() & WS_POPUP);
    EXPECT_TRUE(pPopup->GetExStyle() & WS_EX_TOPMOST);
    KqListBoxItem row = Item(KQLB_INFO, 0, 0, 0, "600000");
    pPopup->InsertItem(0, &row);
    // Esc is swallowed
    pPopup->SetCurSel(0);
    pPopup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(pHolder, pPopup);
    // Ends the popup's life: the list clears the holder whose address it was given, and pPopup
    // must not be used after this line.
    pPopup->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(pHolder, nullptr);   // the object is gone too
}
