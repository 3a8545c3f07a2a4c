// In-place edit items: their size and edit rectangle, the edit window the
// menu makes (or the command target supplies), committing and giving up a
// text, the edit's messages and keys, the field's painting, and the raise
// of menus shown without tracking.
#include "PopupMenuFixture.h"
#include "uilib/theme/UxPaintManagerXP.h"
#include "uilib/theme/UxPopupMenuEditWnd.h"

namespace {

// Rejects any text with a digit in it.
bool NoDigits(CWnd*, LPARAM, LPCTSTR, LPCTSTR lpszNew)
{
    for (LPCTSTR p = lpszNew; *p; p++)
        if (*p >= '0' && *p <= '9')
            return false;
    return true;
}

CString g_strCommitted;
LPARAM g_lCommitCookie = 0;
void RecordCommit(CWnd*, LPARAM lCookie, LPCTSTR lpszText)
{
    g_strCommitted = lpszText;
    g_lCommitCookie = lCookie;
}

int g_nHooked = 0;
bool SwallowCharX(LRESULT* pResult, UINT message, WPARAM wParam, LPARAM, CWnd*, LPARAM)
{
    if (message == WM_CHAR && wParam == 'x')
    {
        g_nHooked++;
        *pResult = 0;
        return true;
    }
    return false;
}

CString TextOf(HWND h)
{
    char sz[256] = "";
    ::GetWindowTextA(h, sz, sizeof(sz));
    return sz;
}

void Type(HWND hEdit, const char* psz)
{
    for (; *psz; psz++)
        ::SendMessage(hEdit, WM_CHAR, (BYTE)*psz, 1);
}

class PopupMenuEditTest : public PopupMenuTest
{
protected:
    void SetUp() override
    {
        PopupMenuTest::SetUp();
        m_pFrame->MoveWindow(0, 0, 800, 600);
        m_pFrame->ShowWindow(SW_SHOW);
        Pump();
        g_strCommitted.Empty();
        g_lCommitCookie = 0;
        g_nHooked = 0;
    }
    // A root menu: an ordinary own item, an edit item over m_strBuffer and
    // a sub-menu item with an edit too.
    CUxPopupMenuWnd* EditMenu(UxEditCheckCallback pfnCheck = NULL, UxEditCommitCallback pfnCommit = NULL,
        UxEditMessageHook pfnHook = NULL)
    {
        CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
        p->MakeRootMenu(m_hFrame);
        p->InsertOwnItem(2000, -1, "名称");
        p->InsertOwnItem(2001, -1, "名称");
        EXPECT_TRUE(p->SetItemInPlaceEdit(1, &m_strBuffer, 100, pfnCheck, pfnCommit, pfnHook, 77));
        p->InsertOwnItem(-1, -1, "列表");
        EXPECT_TRUE(p->SetItemInPlaceEdit(2, &m_strList, 60));
        return p;
    }
    CUxPopupMenuWnd* TrackEditMenu(UxEditCheckCallback pfnCheck = NULL, UxEditCommitCallback pfnCommit = NULL,
        UxEditMessageHook pfnHook = NULL)
    {
        CUxPopupMenuWnd* p = EditMenu(pfnCheck, pfnCommit, pfnHook);
        EXPECT_TRUE(p->TrackPopupMenu(UXTPM_NO_UPDATE_UI, 100, 100));
        // the menu takes keys once its (immediate) show animation is over
        EXPECT_TRUE(testsupport::PumpUntil([p] {
            return p->IsAnimationFinished() && CUxPopupMenuSite::Instance().GetAnimatedPopup() == NULL;
        }, "the menu shown"));
        return p;
    }

    CString m_strBuffer = "abc";
    CString m_strList = "甲";
};

} // namespace

TEST_F(PopupMenuEditTest, EditItemsMeasureTheirFieldAndHitTestIt)
{
    CUxPopupMenuWnd* p = EditMenu();
    const PopupMenuItem* pPlain = p->GetItem(0);
    const PopupMenuItem* pEdit = p->GetItem(1);
    // the same text: the field replaces the icon column and the margins,
    // and the edit item takes no extra pixel in height
    EXPECT_EQ(pEdit->cx - 100 - 33, pPlain->cx - pPlain->nIconColumn - 37);
    EXPECT_EQ(pEdit->cy, pPlain->cy - 1);
    EXPECT_FALSE(p->SetItemInPlaceEdit(0, NULL, 100));   // no string, no edit
    ASSERT_TRUE(p->TrackPopupMenu(UXTPM_NO_UPDATE_UI, 100, 100));

    CRect rcItem, rcEdit;
    ASSERT_TRUE(p->GetItemRect(1, &rcItem));
    ASSERT_TRUE(p->GetItemEditRect(1, &rcEdit));
    EXPECT_EQ(rcEdit, CRect(rcItem.right - 1 - 100, rcItem.top + 2, rcItem.right - 1, rcItem.bottom - 3));
    EXPECT_FALSE(p->GetItemEditRect(0, &rcEdit));
    bool bInEdit = false, bOnButton = true;
    ASSERT_TRUE(p->GetItemEditRect(1, &rcEdit));
    EXPECT_EQ(p->HitTest(rcEdit.CenterPoint(), &bInEdit, &bOnButton), 1);
    EXPECT_TRUE(bInEdit);
    EXPECT_FALSE(bOnButton);
    EXPECT_EQ(p->HitTest(CPoint(rcItem.left + 5, rcItem.CenterPoint().y), &bInEdit), 1);
    EXPECT_FALSE(bInEdit);

    // the cursor is an I-beam over the field only
    for (bool bOverField : {true, false})
    {
        CPoint pt = bOverField ? rcEdit.CenterPoint() : CPoint(rcItem.left + 5, rcItem.CenterPoint().y);
        p->ClientToScreen(&pt);
        ::SetCursorPos(pt.x, pt.y);
        ::SendMessage(p->GetSafeHwnd(), WM_SETCURSOR, (WPARAM)p->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), ::LoadCursor(NULL, bOverField ? IDC_IBEAM : IDC_ARROW)) << bOverField;
    }

    // a sub-menu item keeps room for its drop button right of the field
    const int nThumb = ::GetSystemMetrics(SM_CXHTHUMB);
    ASSERT_TRUE(p->GetItemRect(2, &rcItem));
    ASSERT_TRUE(p->GetItemEditRect(2, &rcEdit));
    EXPECT_EQ(rcEdit.right, rcItem.right - 1 - nThumb);
    EXPECT_EQ(rcEdit.Width(), 60);
    EXPECT_EQ(p->HitTest(CPoint(rcEdit.right + nThumb / 2, rcEdit.CenterPoint().y), &bInEdit, &bOnButton), 2);
    EXPECT_FALSE(bInEdit);
    EXPECT_TRUE(bOnButton);
    CancelMenuTracking();
}

TEST_F(PopupMenuEditTest, TheMenuMakesHiddenEditsUnlessTheTargetSuppliesOne)
{
    CUxPopupMenuWnd* p = TrackEditMenu();
    ASSERT_EQ(m_pFrame->m_editRequests.size(), 2u);
    const PopupCreateEditData& r = m_pFrame->m_editRequests[0];
    EXPECT_EQ(r.pMenu, p);
    EXPECT_EQ(r.pItem, p->GetItem(1));
    EXPECT_EQ(r.pBuffer, &m_strBuffer);
    EXPECT_EQ(r.lCookie, 77);
    CRect rcEdit;
    p->GetItemEditRect(1, &rcEdit);
    EXPECT_EQ(CRect(r.rcEdit), rcEdit);

    CWnd* pEdit = p->GetItemEditWnd(1);
    ASSERT_NE(pEdit, (CWnd*)NULL);
    HWND hEdit = pEdit->GetSafeHwnd();
    EXPECT_EQ(::GetParent(hEdit), p->GetSafeHwnd());
    EXPECT_FALSE(::IsWindowVisible(hEdit));
    EXPECT_EQ(::GetDlgCtrlID(hEdit), 2001);
    EXPECT_EQ(::GetDlgCtrlID(p->GetItemEditWnd(2)->GetSafeHwnd()), -1);   // a sub-menu item has no id
    EXPECT_STREQ(TextOf(hEdit), "abc");
    EXPECT_EQ((HFONT)::SendMessage(hEdit, WM_GETFONT, 0, 0),
        (HFONT)CUxPaintManagerPtr::Instance()->GetFont(CUxPaintManager::FONT_NORMAL).GetSafeHandle());
    EXPECT_EQ(::SendMessage(hEdit, WM_GETDLGCODE, 0, 0), (LRESULT)(DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTTAB));
    // a copy of the item in another menu does not take the edit along
    CUxPopupMenuWnd* pCopy = new CUxPopupMenuWnd;
    ASSERT_TRUE(pCopy->InsertItemRecord(-1, *p->GetItem(1)));
    EXPECT_EQ(pCopy->GetItemEditWnd(0), (CWnd*)NULL);
    delete pCopy;
    EXPECT_TRUE(::IsWindow(hEdit));
    // the edits go with the menu
    CancelMenuTracking();
    EXPECT_FALSE(::IsWindow(hEdit));

    m_pFrame->m_editRequests.clear();
    m_pFrame->m_bOwnEdit = true;
    p = TrackEditMenu();
    EXPECT_EQ(p->GetItemEditWnd(1), &m_pFrame->m_ownEdit);
    EXPECT_EQ(::GetDlgCtrlID(m_pFrame->m_ownEdit.GetSafeHwnd()), 4321);
    CancelMenuTracking();
}

TEST_F(PopupMenuEditTest, EnterCommitsEscapeGivesUp)
{
    struct Case
    {
        UxEditCheckCallback pfnCheck;
        UxEditCommitCallback pfnCommit;
        const char* pszTyped;
        const char* pszShown;      // in the edit after typing
        const char* pszBuffer;     // after Enter
        const char* pszCommitted;  // what the commit callback got
    } cases[] = {
        {NULL, NULL, "d1", "abcd1", "abcd1", ""},
        {NoDigits, NULL, "d1e", "abcde", "abcde", ""},      // the digit is refused, the text stays
        {NULL, RecordCommit, "z", "abcz", "abc", "abcz"},    // the callback takes the text, not the string
    };
    for (const Case& c : cases)
    {
        m_strBuffer = "abc";
        g_strCommitted.Empty();
        CUxPopupMenuWnd* p = TrackEditMenu(c.pfnCheck, c.pfnCommit);
        HWND hEdit = p->GetItemEditWnd(1)->GetSafeHwnd();
        ASSERT_TRUE(p->ShowItemEdit(1));
        EXPECT_TRUE(::IsWindowVisible(hEdit));
        EXPECT_EQ(::GetFocus(), hEdit);
        EXPECT_EQ(p->GetCurrentItemIndex(), 1);
        ::SendMessage(hEdit, EM_SETSEL, 3, 3);
        Type(hEdit, c.pszTyped);
        EXPECT_STREQ(TextOf(hEdit), c.pszShown);
        ::SendMessage(hEdit, WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_STREQ(m_strBuffer, c.pszBuffer);
        EXPECT_STREQ(g_strCommitted, c.pszCommitted);
        if (c.pfnCommit)
        {
            EXPECT_EQ(g_lCommitCookie, 77);
        }
        // the focus is back in the menu, the edit hidden with what Enter left
        EXPECT_EQ(::GetFocus(), p->GetSafeHwnd());
        EXPECT_FALSE(::IsWindowVisible(hEdit));
        EXPECT_STREQ(TextOf(hEdit), c.pszShown);
        EXPECT_TRUE(IsMenuTracking());
        CancelMenuTracking();
    }

    // Escape: the focus goes back, the string and the edit keep the old text
    m_strBuffer = "abc";
    CUxPopupMenuWnd* p = TrackEditMenu();
    HWND hEdit = p->GetItemEditWnd(1)->GetSafeHwnd();
    ASSERT_TRUE(p->ShowItemEdit(1));
    Type(hEdit, "qq");
    ::SendMessage(hEdit, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(::GetFocus(), p->GetSafeHwnd());
    EXPECT_STREQ(m_strBuffer, "abc");
    EXPECT_STREQ(TextOf(hEdit), "abc");
    CancelMenuTracking();
}

TEST_F(PopupMenuEditTest, TheEditsMessagesAndTheMenusKeys)
{
    CUxPopupMenuWnd* p = TrackEditMenu(NULL, NULL, SwallowCharX);
    HWND hEdit = p->GetItemEditWnd(1)->GetSafeHwnd();
    ASSERT_TRUE(p->ShowItemEdit(1));
    // the hook sees the messages first
    Type(hEdit, "x");
    EXPECT_EQ(g_nHooked, 1);
    EXPECT_STREQ(TextOf(hEdit), "abc");
    // delete the character after the caret; the caret stays
    ::SendMessage(hEdit, EM_SETSEL, 1, 1);
    ::SendMessage(hEdit, g_nMsgUxInPlaceEditDeleteSelection, 0, 0);
    EXPECT_STREQ(TextOf(hEdit), "ac");
    DWORD dwStart = 0, dwEnd = 0;
    ::SendMessage(hEdit, EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    EXPECT_EQ(dwStart, 1u);
    EXPECT_EQ(dwEnd, 1u);
    ::SendMessage(hEdit, g_nMsgUxInPlaceEditSelectAll, 0, 0);
    ::SendMessage(hEdit, EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    EXPECT_EQ(dwStart, 0u);
    EXPECT_EQ(dwEnd, 2u);
    // the right button and context menus do nothing in the edit
    EXPECT_EQ(::SendMessage(hEdit, WM_CONTEXTMENU, (WPARAM)hEdit, 0), 0);

    // while the edit has the focus the menu turns Delete into the edit's
    // message, passes ordinary keys on and takes the focus back on Escape
    ::SendMessage(hEdit, EM_SETSEL, 0, 0);
    bool bPass = false;
    EXPECT_TRUE(p->OnKey(VK_DELETE, 1, 0, &bPass));
    EXPECT_STREQ(TextOf(hEdit), "c");
    EXPECT_FALSE(p->OnKey('Q', 1, 0, &bPass));
    EXPECT_TRUE(bPass);
    EXPECT_TRUE(p->OnKey(VK_ESCAPE, 1, 0, &bPass));
    EXPECT_EQ(::GetFocus(), p->GetSafeHwnd());
    EXPECT_TRUE(IsMenuTracking());
    // Enter on the current edit item opens its edit again
    EXPECT_TRUE(p->OnKey(VK_RETURN, 1, 0, &bPass));
    EXPECT_EQ(::GetFocus(), hEdit);
    CancelMenuTracking();
}

TEST_F(PopupMenuEditTest, TheFieldShowsTheStringOrTheDisplayText)
{
    m_strBuffer.Empty();
    CUxPopupMenuWnd* p = TrackEditMenu();
    CRect rcClient, rcEdit;
    p->GetClientRect(&rcClient);
    p->GetItemEditRect(1, &rcEdit);
    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    const COLORREF crWindow = pm->GetColor(COLOR_WINDOW);
    auto paint = [&](UxCanvas24& canvas) { p->PaintPopup(canvas.dc(), false); };
    CRect rcInside(rcEdit);
    rcInside.DeflateRect(1, 1);
    {
        UxCanvas24 canvas(rcClient.Width(), rcClient.Height(), RGB(1, 2, 3));
        paint(canvas);
        // an empty string: the field is all window colour
        EXPECT_EQ(canvas.Count(rcInside, crWindow, false), 0);
    }
    m_strBuffer = "文字";
    int nTextPixels = 0;
    {
        UxCanvas24 canvas(rcClient.Width(), rcClient.Height(), RGB(1, 2, 3));
        paint(canvas);
        nTextPixels = canvas.Count(rcInside, crWindow, false);
        EXPECT_GT(nTextPixels, 0);
    }
    ASSERT_TRUE(p->SetItemDisplayText(1, "很长的显示文字"));
    {
        UxCanvas24 canvas(rcClient.Width(), rcClient.Height(), RGB(1, 2, 3));
        paint(canvas);
        EXPECT_GT(canvas.Count(rcInside, crWindow, false), nTextPixels);
    }
    CancelMenuTracking();
}

TEST_F(PopupMenuEditTest, TheLooksPaintTheField)
{
    struct Case
    {
        CRuntimeClass* pLook;
        bool bSelected, bEnabled;
        int nFill;    // colour inside the field
    } cases[] = {
        {RUNTIME_CLASS(CUxPaintManager), false, true, COLOR_WINDOW},
        {RUNTIME_CLASS(CUxPaintManager), true, false, COLOR_BTNFACE},
        {RUNTIME_CLASS(CUxPaintManagerXP), true, true, COLOR_WINDOW},
        {RUNTIME_CLASS(CUxPaintManagerXP), false, false, COLOR_BTNFACE},
    };
    for (const Case& c : cases)
    {
        CUxPaintManager* pm = UxInstallLook(c.pLook);
        UxCanvas24 canvas(200, 30, RGB(1, 2, 3));
        PaintMenuItemData data(NULL, CRect(0, 0, 200, 30), 22, "", "", 0, false, false, false, false);
        data.rcEdit = CRect(100, 5, 180, 25);
        data.bSelected = c.bSelected;
        data.bEnabled = c.bEnabled;
        pm->PaintMenuEditField(canvas.dc(), data);
        EXPECT_EQ(canvas.Pixel(140, 15), pm->GetColor(c.nFill));
        EXPECT_EQ(canvas.Pixel(50, 15), RGB(1, 2, 3));   // the rest of the item is left alone
        if (c.pLook == RUNTIME_CLASS(CUxPaintManagerXP))
        {
            EXPECT_EQ(canvas.Pixel(99, 15), pm->GetColor(c.bSelected ? UXC_XP_HOT_BORDER : COLOR_3DLIGHT));
        }
        // without a field nothing is painted
        UxCanvas24 empty(200, 30, RGB(1, 2, 3));
        data.rcEdit = CRect(0, 0, 0, 0);
        pm->PaintMenuEditField(empty.dc(), data);
        EXPECT_EQ(empty.Count(CRect(0, 0, 200, 30), RGB(1, 2, 3), false), 0);
    }
}

TEST_F(PopupMenuEditTest, Office2003ExpandButtonHasItsOctagon)
{
    COLORREF crOctagon = CLR_INVALID;
    for (CRuntimeClass* pLook : {RUNTIME_CLASS(CUxPaintManagerOffice2003), RUNTIME_CLASS(CUxPaintManagerXP)})
    {
        CUxPaintManager* pm = UxInstallLook(pLook);
        UxCanvas24 canvas(120, 24, RGB(1, 2, 3));
        pm->PaintMenuExpandButton(canvas.dc(), CRect(0, 0, 120, 24), false, 22);
        // six pixels left of the centre: inside the octagon, beside the chevron
        if (pLook == RUNTIME_CLASS(CUxPaintManagerOffice2003))
        {
            crOctagon = pm->GetColor(UXC_2003_EXPAND_OCTAGON);
            EXPECT_EQ(canvas.Pixel(60 - 6, 12), crOctagon);
            // the octagon cuts its corners
            EXPECT_NE(canvas.Pixel(60 - 8, 12 - 8), crOctagon);
        }
        else
            EXPECT_EQ(canvas.Count(CRect(0, 0, 120, 24), crOctagon), 0);   // the XP look has none
    }
}

namespace {

// True when hBelow comes somewhere after hAbove in the z-order.
bool IsBelow(HWND hBelow, HWND hAbove)
{
    for (HWND h = ::GetWindow(hAbove, GW_HWNDNEXT); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        if (h == hBelow)
            return true;
    return false;
}

} // namespace

TEST_F(PopupMenuEditTest, AClickWithoutTrackingRaisesTheMenuTree)
{
    CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
    p->MakeRootMenu(m_hFrame);
    p->InsertOwnItem(2000, -1, "项目");
    p->InsertOwnItem(-1, -1, "子菜单");
    p->GetItemSubMenu(1)->InsertOwnItem(2100, -1, "子项");
    ASSERT_TRUE(p->TrackPopupMenu(UXTPM_NO_TRACKING, 100, 100));
    EXPECT_FALSE(IsMenuTracking());
    p->SetCurrentItem(1, true);
    CUxPopupMenuWnd* pSub = p->GetItemSubMenu(1);
    ASSERT_NE(pSub->GetSafeHwnd(), (HWND)NULL);
    const HWND hRoot = p->GetSafeHwnd(), hSub = pSub->GetSafeHwnd();
    // another topmost window comes over both menus
    HWND hOther = ::CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL,
        NULL, NULL);
    ASSERT_NE(hOther, (HWND)NULL);
    ASSERT_TRUE(IsBelow(hRoot, hOther));
    // a click into the sub-menu brings it on top and its parent right below it
    EXPECT_EQ(::SendMessage(hSub, WM_MOUSEACTIVATE, (WPARAM)m_hFrame, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
        MA_NOACTIVATE);
    EXPECT_EQ(::GetWindow(hSub, GW_HWNDNEXT), hRoot);
    EXPECT_TRUE(IsBelow(hOther, hRoot));
    // a click into the root raises it with its open sub-menu
    ::SetWindowPos(hOther, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    ASSERT_TRUE(IsBelow(hSub, hOther));
    EXPECT_EQ(::SendMessage(hRoot, WM_MOUSEACTIVATE, (WPARAM)m_hFrame, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
        MA_NOACTIVATE);
    EXPECT_TRUE(IsBelow(hOther, hRoot));
    EXPECT_TRUE(IsBelow(hOther, hSub));
    ::DestroyWindow(hOther);
    delete p;
}
