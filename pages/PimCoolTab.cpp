// The page tab strip: items, layout, painting, mouse and buttons.
#include "pages/PimCoolTab.h"
#include "pages/CoolTabButton.h"
#include "pages/PageFrames.h"
#include "pages/ThemedPopupMenu.h"
#include "controls/KqListBoxIndex.h"
#include "controls/BufferDC.h"
#include "base/PublicData.h"
#include "base/FontStyleItem.h"
#include "base/GdiHelpers.h"
#include "base/IniFile.h"
#include "base/AppProfile.h"
#include "base/RegisteredMessages.h"
#include "market/MarketTables.h"

namespace {
// Keeps a strip of tabs in three lists: fixed items on the left, page tabs in the middle, and
// items on the right beside the child buttons. Painting runs over the lists in that order, and the
// mouse code then finds an item by its stored rectangle, changes the current index and tells the
// parent window or runs the item's own action. Layout depends on the width the buttons took, the
// number of rows and the first visible tab, which sizing, selection and painting share. In list
// box mode an index list replaces the page tabs, and most item calls go to it or fail.
CoolTabStockMenu s_pfnStockMenu = NULL;
const COLORREF kBand = RGB(0x88, 0xA4, 0xBE);
const int kTabFontId = 2008;
}

// Returns the previous function so that a caller can put it back. With null installed,
// ShowMarketMenu opens nothing but still reports the kinds it knows as handled.
CoolTabStockMenu SetCoolTabStockMenu(CoolTabStockMenu pfn)
{
    CoolTabStockMenu pfnOld = s_pfnStockMenu;
    s_pfnStockMenu = pfn;
    return pfnOld;
}

IMPLEMENT_DYNCREATE(CPimCoolTab, CWnd)

BEGIN_MESSAGE_MAP(CPimCoolTab, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_MESSAGE(TCM_GETITEMCOUNT, OnGetItemCount)
    ON_MESSAGE(TCM_GETITEMA, OnGetItem)
    ON_MESSAGE(TCM_GETITEMRECT, OnGetItemRect)
END_MESSAGE_MAP()

CPimCoolTab::CPimCoolTab(DWORD dwStyle)
    : m_pEmbeddedWnd(NULL), m_nCur(-1), m_nHot(-1), m_nFirstVisible(0), m_nLastVisible(-1), m_dwStyle(dwStyle),
      m_nRows(2), m_nGap(6), m_nButtonsWidth(0), m_pFontItem(NULL), m_pListBox(NULL), m_bSecondShown(0),
      m_pSecondBar(NULL)
{
    memset(&m_stockKey, 0, sizeof(m_stockKey));
    for (int i = 0; i < 8; ++i)
        m_buttons[i] = NULL;
    // Looked up once per strip. Without settings m_pFontItem stays null and GetTabFont uses its
    // fallbacks.
    CPublicData* pData = GetDisplaySettings();
    if (pData != NULL)
        m_pFontItem = pData->FindFontItem(kTabFontId);
}

// Items, buttons, list box and second bar belong to the strip and go with it. m_rightButtons
// merely repeats pointers held in m_buttons, so it is not walked here, and neither the items'
// m_pData nor m_pEmbeddedWnd is deleted. Each child window is destroyed before its object is
// deleted.
CPimCoolTab::~CPimCoolTab()
{
    for (CPtrArray* pList : {&m_fixed, &m_tabs, &m_right})
    {
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
            delete (CoolTabItem*)pList->GetAt(i);
        pList->RemoveAll();
    }
    for (int i = 0; i < 8; ++i)
    {
        if (m_buttons[i] != NULL && m_buttons[i]->m_hWnd != NULL)
            m_buttons[i]->DestroyWindow();
        delete m_buttons[i];
    }
    if (m_pListBox != NULL)
    {
        if (m_pListBox->m_hWnd != NULL)
            m_pListBox->DestroyWindow();
        delete m_pListBox;
    }
    POSITION pos = m_owned.GetStartPosition();
    while (pos != NULL)
    {
        WORD wKey;
        void* p;
        m_owned.GetNextAssoc(pos, wKey, p);
        delete (CObject*)p;
    }
    if (m_pSecondBar != NULL)
    {
        if (m_pSecondBar->m_hWnd != NULL)
            m_pSecondBar->DestroyWindow();
        delete m_pSecondBar;
    }
}

// The caller gets a strip that already has its window, or null; a strip whose window could not be
// created is deleted here. The window starts with an empty rectangle, so the parent has to size
// it.
CPimCoolTab* CPimCoolTab::CreateTabBar(CWnd* pParent, DWORD dwStyle)
{
    CPimCoolTab* p = new CPimCoolTab(dwStyle);
    if (!p->Create(pParent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, (UINT)-1) || p->m_hWnd == NULL)
    {
        delete p;
        return NULL;
    }
    return p;
}

// Tries the font item of the settings, then the shared fallback font, then the system's GUI font.
// Measuring and drawing both take the font from here, so text widths agree with what is painted.
CFont* CPimCoolTab::GetTabFont() const
{
    if (m_pFontItem != NULL)
        return m_pFontItem->GetFont();
    CFont* pFont = CPublicData::GetFallbackFont();
    return pFont != NULL ? pFont : CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
}

int CPimCoolTab::TextWidth(CDC* pDC, const CString& str) const
{
    return pDC->GetTextExtent(str).cx;
}

BOOL CPimCoolTab::Create(CWnd* pParent, DWORD dwWndStyle, UINT nID)
{
    // CS_DBLCLKS is needed for OnLButtonDblClk: without it Windows sends two plain button presses
    // instead of a double click.
    BOOL bOk = CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)), "", dwWndStyle,
                            CRect(0, 0, 0, 0), pParent, nID);
    if (!bOk)
        return FALSE;
    if (m_pListBox != NULL && (m_dwStyle & COOLTAB_LISTBOX) != 0)
        SetListBoxMode(TRUE);
    // The buttons' icons (9 pixels wide); the program's resources hold them.
    HBITMAP hBmp = (HBITMAP)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(10191), IMAGE_BITMAP, 0, 0, 0);
    if (hBmp != NULL)
    {
        BITMAP bm;
        ::GetObject(hBmp, sizeof(bm), &bm);
        // Magenta pixels become the transparent part of the icons. The image list copies the
        // bitmap, so the handle can be deleted right after; when the bitmap does not load, the
        // list stays empty and AddButton leaves the icons out.
        if (m_images.Create(9, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 11, 11))
            ImageList_AddMasked(m_images.m_hImageList, hBmp, RGB(255, 0, 255));
        ::DeleteObject(hBmp);
    }
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetTabFont());
    // One Chinese character is the unit for the button widths. If it measures 12 pixels, the
    // button 1204 with its four units becomes 48 wide and 1205 with three becomes 36.
    CSize sz = dc.GetTextExtent("文");
    dc.SelectObject(pOld);
    const int w = sz.cx, h = sz.cy;
    // LayoutButtons places the shown buttons from the right edge in the order of these calls, so
    // the first one shown stands outermost. Moving a call moves its button on the screen.
    AddButton(0, 1202, 0, "", (m_dwStyle & COOLTAB_BTN_TABLIST) != 0, w, h, 2, FALSE);
    AddButton(1, 1201, 0, "", FALSE, w, h, 4, FALSE);
    if (m_dwStyle & COOLTAB_BTN_1203)
        AddButton(2, 1203, 0, "", TRUE, w, h, 10, FALSE);
    if (m_dwStyle & COOLTAB_BTN_PAGE)
        AddButton(3, 1204, 0, "页面", TRUE, 4 * w, h, -1, TRUE);
    if (m_dwStyle & COOLTAB_BTN_ORDER)
        AddButton(4, 1205, 0, "下单", TRUE, 3 * w, h, -1, FALSE);
    if (m_dwStyle & COOLTAB_BTN_MOBILE)
        AddButton(5, 1206, 1206, "手机炒股", TRUE, 5 * w, h, -1, FALSE);
    if (m_dwStyle & COOLTAB_BTN_SETUP)
        AddButton(6, 1208, 1208, "设置", TRUE, 3 * w, h, -1, FALSE);
    return TRUE;
}

// Creates a child button and files it under its slot. When creation fails the slot stays null,
// which GetButton, the destructor and the command code allow for.
void CPimCoolTab::AddButton(int nSlot, int nID, int nProfileId, LPCSTR lpszCaption, BOOL bShow, int cx, int cy,
                            int nIcon, BOOL bDropDown)
{
    CoolTabButton* pButton = new CoolTabButton(nProfileId);
    DWORD dwStyle = WS_CHILD | (bShow ? WS_VISIBLE : 0);
    if (!pButton->Create(lpszCaption, dwStyle, CRect(0, 0, cx, cy), this, nID))
    {
        delete pButton;
        return;
    }
    pButton->SendMessage(WM_SETFONT, (WPARAM)GetTabFont()->m_hObject, 0);
    // A negative icon number marks a button with text alone.
    if (nIcon >= 0 && m_images.m_hImageList != NULL)
        pButton->SetIcons(m_images.ExtractIcon(nIcon), NULL);
    if (bDropDown)
        pButton->SetSeparatedDropDown(TRUE);
    m_buttons[nSlot] = pButton;
    // A button created hidden is kept in its slot but not in this list, so LayoutButtons reserves
    // no room for it. Button 1201 is such a case.
    if (bShow)
        m_rightButtons.Add(pButton);
    // LayoutButtons takes the window's width at its first run as the preferred width, so the size
    // set here is the one the strip keeps.
    pButton->SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Searches by control id, not by slot, since a slot may be empty when the style did not ask for
// its button.
CoolTabButton* CPimCoolTab::GetButton(int nID) const
{
    for (int i = 0; i < 8; ++i)
        if (m_buttons[i] != NULL && m_buttons[i]->m_hWnd != NULL && m_buttons[i]->GetDlgCtrlID() == nID)
            return m_buttons[i];
    return NULL;
}

// Zero lets OnLButtonDown tell the parent about the new tab. Another result would hold back that
// notification, but not the selection, which has changed by then.
int CPimCoolTab::OnSelChanging(int, int, int) { return 0; }


// ---- items ----

int CPimCoolTab::InsertItem(DWORD dwFlags, int nIndex, LPCSTR lpszText, int nId, void* pData, short nValue)
{
    // In list box mode pData is the record of the new row, and text, id and index are ignored.
    // Without a record nothing is added and the index of the last row comes back.
    if (IsListBoxMode())
        return pData != NULL ? m_pListBox->AddItem((const BYTE*)pData) : m_pListBox->GetCount() - 1;
    CString strText = lpszText != NULL ? lpszText : "";
    // Fixed items are appended whatever nIndex says. An item with the same id and text, in the
    // left or the right list, is not added again, and the result is then 0.
    if (dwFlags & COOLTAB_INSERT_FIXED)
    {
        if (HasFixedItemText(nId, strText))
            return 0;
        CoolTabItem* p = new CoolTabItem;
        p->m_nId = nId;
        p->m_pData = pData;
        p->m_strText.Format("%s", (LPCSTR)strText);
        p->m_nValue = nValue;
        return (int)m_fixed.Add(p);
    }
    if (nIndex < 0)
        return -1;
    CoolTabItem* p = new CoolTabItem;
    p->m_dwFlags = dwFlags;
    p->m_nId = nId;
    p->m_pData = pData;
    p->m_strText = strText;
    p->m_nValue = nValue;
    // An index past the end grows the array and leaves null entries between: with three tabs,
    // inserting at 5 makes entries 3 and 4 null. This is why loops over m_tabs test the pointer.
    if (nIndex >= m_tabs.GetSize())
        m_tabs.SetAtGrow(nIndex, p);
    else
        m_tabs.InsertAt(nIndex, p);
    return nIndex;
}

// Adds the kinds whose id shares a bit with dwFlags, in the order of the table, which is also
// their order on the strip. A kind already on the left or right is skipped, so repeated calls add
// no duplicates.
void CPimCoolTab::AddDefaultTabs(DWORD dwFlags, CObject* pObject)
{
    struct Kind { int nId; const char* pszText; int nImage; bool bRight; };
    static const Kind kinds[] = {
        {COOLTAB_KIND_HUSHEN, "沪深", -1, false},   {COOLTAB_KIND_HONGKONG, "港股", -1, false},
        {COOLTAB_KIND_FUTURES, "期货", -1, false},  {COOLTAB_KIND_FOREX, "外汇", -1, false},
        {COOLTAB_KIND_BLOCKS, "板块", -1, false},   {COOLTAB_KIND_USER, "自定", -1, false},
        {COOLTAB_KIND_RANKING, "排名", -1, false},  {COOLTAB_KIND_TABLIST, "^", -1, false},
        {COOLTAB_KIND_TRADE, "操", 43, true},       {COOLTAB_KIND_ORIGINAL, "原", 45, true},
        {COOLTAB_KIND_LARGE, "大", 102, true},      {COOLTAB_KIND_CLOSE, "关", 49, true},
    };
    for (const Kind& k : kinds)
    {
        if ((dwFlags & (DWORD)k.nId) == 0 || HasFixedItem(k.nId))
            continue;
        CoolTabItem* p = new CoolTabItem;
        p->m_nId = k.nId;
        p->m_strText = k.pszText;
        p->m_nImage = k.nImage;
        // The flag is kept for this kind alone; ShowMarketMenu tests the same bit to add a second
        // list of market types.
        if (k.nId == COOLTAB_KIND_HUSHEN && (dwFlags & COOLTAB_ITEM_SECOND_LIST) != 0)
            p->m_dwFlags = COOLTAB_ITEM_SECOND_LIST;
        if ((k.nId == COOLTAB_KIND_ORIGINAL || k.nId == COOLTAB_KIND_LARGE) && pObject != NULL)
        {
            // The map's key is the id's low 16 bits, as the owner expects.
            void* pOld = NULL;
            WORD wKey = (WORD)k.nId;
            if (!m_owned.Lookup(wKey, pOld))
                m_owned.SetAt(wKey, pObject);
        }
        (k.bRight ? m_right : m_fixed).Add(p);
    }
}

// Frees the item but not the data its m_pData points to. The tabs behind it move down by one, so
// indexes taken earlier no longer fit.
BOOL CPimCoolTab::DeleteItem(int n)
{
    if (IsListBoxMode() || n < 0 || n >= m_tabs.GetSize())
        return FALSE;
    delete (CoolTabItem*)m_tabs[n];
    m_tabs.RemoveAt(n);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CPimCoolTab::DeleteFixedItem(int n)
{
    if (n < 0 || n >= m_fixed.GetSize())
        return FALSE;
    delete (CoolTabItem*)m_fixed[n];
    m_fixed.RemoveAt(n);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    return TRUE;
}

// Empties the page tabs only; fixed items, right items and buttons stay. The current index, the
// scroll position and the arrow bits are reset with them because they refer to tabs that are gone.
int CPimCoolTab::DeleteAllItems()
{
    if (IsListBoxMode())
    {
        m_pListBox->ResetContent();
        return 1;
    }
    for (INT_PTR i = 0; i < m_tabs.GetSize(); ++i)
        delete (CoolTabItem*)m_tabs[i];
    m_tabs.RemoveAll();
    m_nCur = -1;
    m_nFirstVisible = 0;
    m_dwStyle &= ~(DWORD)(COOLTAB_LEFT_ARROW | COOLTAB_RIGHT_ARROW);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    return 1;
}

int CPimCoolTab::GetItemCount() const
{
    if (IsListBoxMode())
        return m_pListBox->GetCount();
    return (int)m_tabs.GetSize();
}

// Null may mean list box mode, an index out of range or an empty entry inside the range, so
// callers test the result even for an index below the count.
CoolTabItem* CPimCoolTab::GetTabItem(int n) const
{
    if (IsListBoxMode() || n < 0 || n >= m_tabs.GetSize())
        return NULL;
    return (CoolTabItem*)m_tabs[n];
}

BOOL CPimCoolTab::GetItem(int n, TCITEMA* pQuery) const
{
    if (pQuery == NULL)
        return FALSE;
    if (IsListBoxMode())
    {
        // A list row can answer for its data alone; a query without TCIF_PARAM fails here even if
        // it asks for the text.
        if ((pQuery->mask & TCIF_PARAM) == 0 || n < 0 || n >= m_pListBox->GetCount())
            return FALSE;
        pQuery->lParam = (LPARAM)m_pListBox->GetItemData(n);
        return TRUE;
    }
    CoolTabItem* p = GetTabItem(n);
    if (p == NULL)
        return FALSE;
    if (pQuery->mask & TCIF_PARAM)
        pQuery->lParam = (LPARAM)p->m_pData;
    if ((pQuery->mask & TCIF_TEXT) && pQuery->pszText != NULL && pQuery->cchTextMax > 0)
    {
        strncpy(pQuery->pszText, p->m_strText, pQuery->cchTextMax);
        pQuery->pszText[pQuery->cchTextMax - 1] = '\0';   // always terminated
    }
    // The image field carries the item's id, not a picture number. SetItem writes it back the same
    // way.
    if (pQuery->mask & TCIF_IMAGE)
        pQuery->iImage = p->m_nId;
    return TRUE;
}

BOOL CPimCoolTab::SetItem(int n, const TCITEMA* pQuery)
{
    if (pQuery == NULL || IsListBoxMode())
        return FALSE;
    CoolTabItem* p = GetTabItem(n);
    if (p == NULL)
        return FALSE;
    if (pQuery->mask & TCIF_PARAM)
        p->m_pData = (void*)pQuery->lParam;
    if (pQuery->mask & TCIF_TEXT)
    {
        CString str;
        if (pQuery->pszText != NULL)
        {
            // A positive cchTextMax limits the text in bytes; otherwise the whole string up to its
            // terminator is taken.
            int nMax = pQuery->cchTextMax > 0 ? pQuery->cchTextMax : (int)strlen(pQuery->pszText);
            str = CString(pQuery->pszText).Left(nMax);
        }
        // Reached with an empty string for a null pszText too, so a tab set through here keeps a
        // label that can be seen and clicked.
        p->m_strText = str.IsEmpty() ? CString("未知") : str;
        if (m_hWnd != NULL)
            Invalidate(FALSE);
    }
    if (pQuery->mask & TCIF_IMAGE)
        p->m_nId = pQuery->iImage;
    return TRUE;
}

// The first match wins. When a query is passed, its mask must be set beforehand, because GetItem
// fills in just the fields the mask names.
int CPimCoolTab::FindItemById(int nId, TCITEMA* pQuery) const
{
    if (IsListBoxMode())
        return -1;
    for (int i = 0; i < m_tabs.GetSize(); ++i)
    {
        CoolTabItem* p = (CoolTabItem*)m_tabs[i];
        if (p != NULL && p->m_nId == nId)
        {
            if (pQuery != NULL)
                GetItem(i, pQuery);
            return i;
        }
    }
    return -1;
}

// Searching for null finds the first real item without data; empty entries of the array do not
// count as a match.
int CPimCoolTab::FindItemByData(void* pData) const
{
    if (IsListBoxMode())
        return -1;
    for (int i = 0; i < m_tabs.GetSize(); ++i)
    {
        CoolTabItem* p = (CoolTabItem*)m_tabs[i];
        if (p != NULL && p->m_pData == pData)
            return i;
    }
    return -1;
}

int CPimCoolTab::FindItemByText(const CString& strText) const
{
    if (IsListBoxMode())
        return -1;
    for (int i = 0; i < m_tabs.GetSize(); ++i)
    {
        CoolTabItem* p = (CoolTabItem*)m_tabs[i];
        if (p != NULL && p->m_strText.CompareNoCase(strText) == 0)
            return i;
    }
    return -1;
}

// Covers the left and the right list together. Neither needs a null test, since items enter them
// through Add with a new object and leave through RemoveAt.
BOOL CPimCoolTab::HasFixedItem(int nId) const
{
    for (const CPtrArray* pList : {&m_fixed, &m_right})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
            if (((CoolTabItem*)pList->GetAt(i))->m_nId == nId)
                return TRUE;
    return FALSE;
}

// Id and text must both match, so several fixed items can share one id as long as their texts
// differ. Case is ignored.
BOOL CPimCoolTab::HasFixedItemText(int nId, LPCSTR lpszText) const
{
    for (const CPtrArray* pList : {&m_fixed, &m_right})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
        {
            CoolTabItem* p = (CoolTabItem*)pList->GetAt(i);
            if (p->m_nId == nId && p->m_strText.CompareNoCase(lpszText != NULL ? lpszText : "") == 0)
                return TRUE;
        }
    return FALSE;
}

// Changes the first item with the id, looking on the left before the right. No layout call is
// needed because widths are measured from the text at each painting.
BOOL CPimCoolTab::SetButtonText(int nId, const CString& strText)
{
    for (CPtrArray* pList : {&m_fixed, &m_right})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
        {
            CoolTabItem* p = (CoolTabItem*)pList->GetAt(i);
            if (p->m_nId == nId)
            {
                p->m_strText = strText;
                if (m_hWnd != NULL)
                    Invalidate(FALSE);
                return TRUE;
            }
        }
    return FALSE;
}

int CPimCoolTab::GetCurSel() const
{
    if (IsListBoxMode())
        return m_pListBox->GetCurSel();
    return m_nCur;
}

// Selects without telling the parent. The result -1 means the tab was current already and bForce
// was not set. An index outside the tabs, such as -1, leaves no tab drawn as current.
int CPimCoolTab::SetCurSel(int n, BOOL bForce)
{
    if (IsListBoxMode())
        return m_pListBox->SetCurSel(n);
    if (n == m_nCur && !bForce)
        return -1;
    m_nCur = (short)n;
    EnsureVisible(n);
    return n;
}

BOOL CPimCoolTab::IsListBoxMode() const
{
    // The style bit alone is not enough: until SetListBoxMode has built the list box, the strip
    // still works with its tabs.
    return m_pListBox != NULL && (m_dwStyle & COOLTAB_LISTBOX) != 0;
}

// Builds the list box when it is first switched on and afterwards only shows or hides it. Rows and
// tabs are separate contents, and switching carries nothing over. TRUE means that a list box
// exists, not that it is showing.
BOOL CPimCoolTab::SetListBoxMode(BOOL bOn)
{
    if (bOn)
        m_dwStyle |= COOLTAB_LISTBOX;
    else
        m_dwStyle &= ~(DWORD)COOLTAB_LISTBOX;
    if (m_pListBox != NULL)
    {
        if (m_pListBox->m_hWnd != NULL)
            m_pListBox->ShowWindow(bOn ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (!bOn)
        return FALSE;
    m_pListBox = new CKqListBoxIndex;
    // The list box is a child of the strip, so the strip needs its window first. On failure the
    // pointer goes back to null, and IsListBoxMode then stays FALSE although the style bit is set.
    if (m_hWnd == NULL || !m_pListBox->Create(0x50310110, CRect(0, 0, 0, 0), this, 1001))
    {
        delete m_pListBox;
        m_pListBox = NULL;
        return FALSE;
    }
    CRect rc;
    GetClientRect(&rc);
    m_pListBox->MoveWindow(&rc);
    return TRUE;
}

// Lists the tabs from nStart up to but not including nEnd; a negative or too large nEnd means the
// end. The result counts from 1, with 0 for no choice. The chosen tab is made current here, but
// telling the parent is left to the caller.
int CPimCoolTab::PopupTabMenu(int nStart, int nEnd)
{
    const int nCount = GetItemCount();
    if (nStart < 0)
        nStart = 0;
    if (nEnd < 0 || nEnd > nCount)
        nEnd = nCount;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return 0;
    for (int i = nStart; i < nEnd; ++i)
    {
        CoolTabItem* p = GetTabItem(i);
        CString strText;
        strText.Format("%i、%s", i + 1, p != NULL ? (LPCSTR)p->m_strText
                                                   : (IsListBoxMode() ? (LPCSTR)m_pListBox->GetRowText(i) : ""));
        // The command id is the index plus one because 0 has to mean that the menu was closed
        // without a choice. With five tabs and nStart 3 the entries carry the ids 4 and 5.
        menu.AppendMenu(MF_STRING | (i == GetCurSel() ? MF_CHECKED : 0), i + 1, strText);
    }
    POINT pt;
    ::GetCursorPos(&pt);
    UINT nChoice = 0;
    TrackThemedPopupMenu(this, &menu, pt.x, pt.y, THEMED_MENU_RETURN, &nChoice);
    if (nChoice == 0)
        return 0;
    if (IsListBoxMode())
        m_pListBox->SetCurSel((int)nChoice - 1);
    else
    {
        m_nCur = (short)(nChoice - 1);
        EnsureVisible(m_nCur);
    }
    return (int)nChoice;
}

// ---- layout ----

SIZE CPimCoolTab::GetTabSize()
{
    if (IsListBoxMode())
        return CSize(-1, -1);
    // Before the strip has a window the desktop's device context serves for measuring, so a parent
    // can ask for the size early.
    CClientDC dc(m_hWnd != NULL ? this : CWnd::GetDesktopWindow());
    CFont* pOld = dc.SelectObject(GetTabFont());
    CSize sz = dc.GetTextExtent("A");
    dc.SelectObject(pOld);
    int cx = sz.cx + 1, cy = sz.cy + 4;
    // Besides the height this decides m_nRows, which EnsureVisible and DrawTabs use, so the size
    // should be asked for again after the number of tabs changes. For text 12 high, cy is 16: two
    // rows give 8 + 32 = 40, one row gives 16 + 4 = 20.
    if (m_dwStyle & COOLTAB_MULTI_ROW)
    {
        const int nThreshold = IsSmallScreen() ? 9 : 12;
        if (GetItemCount() > nThreshold)
        {
            m_nRows = 2;
            cy = cy / 2 + 2 * cy;
        }
        else
        {
            m_nRows = 1;
            cy += cy / 4;
        }
    }
    if (m_bSecondShown && m_pSecondBar != NULL)
        cy += m_pSecondBar->GetTabSize().cy;
    return CSize(cx, cy);
}

// Adds a fifth to the height of GetTabSize, so 20 becomes 24. A strip without items in its three
// lists gets an empty rectangle and FALSE.
BOOL CPimCoolTab::GetIdealRect(RECT* pRect)
{
    if (pRect == NULL)
        return FALSE;
    if (m_fixed.GetSize() == 0 && m_tabs.GetSize() == 0 && m_right.GetSize() == 0)
    {
        ::SetRectEmpty(pRect);
        return FALSE;
    }
    CSize sz = GetTabSize();
    ::SetRect(pRect, 0, 0, sz.cx, sz.cy + sz.cy / 5);
    return TRUE;
}

void CPimCoolTab::ApplyFont()
{
    if (m_hWnd == NULL)
        return;
    if (IsWindowVisible())
    {
        // A new font changes the text widths, so the old scroll position no longer fits;
        // EnsureVisible works it out again from the first tab.
        m_nFirstVisible = 0;
        EnsureVisible(m_nCur);
    }
    SendMessage(WM_SETFONT, (WPARAM)GetTabFont()->m_hObject, 0);
}

void CPimCoolTab::ShowSecondBar(BOOL bShow, CWnd* pView)
{
    if (m_pSecondBar == NULL)
        return;
    // Set before the view gets its WM_SIZE, so that a GetTabSize call during that layout already
    // includes or leaves out the second bar.
    m_bSecondShown = bShow ? 1 : 0;
    if (m_pSecondBar->m_hWnd != NULL)
    {
        m_pSecondBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        m_pSecondBar->EnableWindow(bShow);
    }
    if (pView != NULL && pView->m_hWnd != NULL)
        pView->SendMessage(WM_SIZE, SIZE_RESTORED, 0);   // the view lays itself out again
}

// Places the buttons leftwards from the right edge and records their total width for
// GetRightAreaWidth. In a strip 500 wide, buttons of 48 and 36 take 452 to 500 and 416 to 452, and
// the total is 84.
void CPimCoolTab::LayoutButtons()
{
    if (m_rightButtons.GetSize() == 0 || m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    int nTop = rc.top + 1, nBottom = rc.bottom - 1;
    // A framed strip leaves more room above and below, so the buttons do not cover the frame lines
    // and the band at the bottom.
    if (m_dwStyle & COOLTAB_FRAMED)
    {
        nTop = rc.top + 2;
        nBottom = rc.bottom - 3;
    }
    int x = rc.right, nTotal = 0;
    for (INT_PTR i = 0; i < m_rightButtons.GetSize(); ++i)
    {
        CoolTabButton* p = (CoolTabButton*)m_rightButtons[i];
        CRect rcButton;
        p->GetWindowRect(&rcButton);
        // The preferred width is kept as the button's own width.
        int cx = (int)(INT_PTR)::GetProp(p->m_hWnd, "CoolTabWidth");
        // Zero means that no width has been stored yet; the first layout stores the one the button
        // was created with.
        if (cx == 0)
        {
            cx = rcButton.Width();
            ::SetProp(p->m_hWnd, "CoolTabWidth", (HANDLE)(INT_PTR)cx);
        }
        p->MoveWindow(x - cx, nTop, cx, nBottom - nTop);
        x -= cx;
        nTotal += cx;
    }
    m_nButtonsWidth = (short)nTotal;
}

// Room kept free on the right: each right item's text plus 12, the buttons' total from the last
// LayoutButtons, and 4. Two items with text 12 wide and buttons of 84 give 48 + 84 + 4 = 136.
int CPimCoolTab::GetRightAreaWidth()
{
    int nWidth = 0;
    if (m_hWnd != NULL)
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetTabFont());
        for (INT_PTR i = 0; i < m_right.GetSize(); ++i)
            nWidth += TextWidth(&dc, ((CoolTabItem*)m_right[i])->m_strText) + 12;
        dc.SelectObject(pOld);
    }
    return nWidth + m_nButtonsWidth + 4;
}

// Moves the first visible tab so that tab n fits before the right area, then places the buttons.
// An index outside the tabs returns -1, but the buttons are still laid out, which OnSize relies on
// when no tab is current.
int CPimCoolTab::EnsureVisible(int n)
{
    if (m_hWnd == NULL)
        return -1;
    if (n < 0 || n >= m_tabs.GetSize())
    {
        LayoutButtons();
        return -1;
    }
    CRect rc;
    GetClientRect(&rc);
    const int nRight = GetRightAreaWidth();
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetTabFont());
    int nLimit = rc.right - nRight - 1;
    int nStart = rc.left + 12;
    for (INT_PTR i = 0; i < m_fixed.GetSize(); ++i)
        nStart += TextWidth(&dc, ((CoolTabItem*)m_fixed[i])->m_strText) + 12;
    const int nThreshold = nStart + 16;
    // A tab left of the visible part simply becomes the first one shown; no widths are needed for
    // that.
    if (n < m_nFirstVisible)
        m_nFirstVisible = (short)n;
    else
    {
        const int nCount = (int)m_tabs.GetSize();
        int nLow = 0;
        if ((m_dwStyle & COOLTAB_MULTI_ROW) && m_nRows > 0)
        {
            // With several rows the walk back stops at the start of the tab's own row. Thirteen
            // tabs in two rows make seven per row, so for tab 9 the walk ends at 7.
            int nPerRow = (nCount + 1) / m_nRows;
            if (nPerRow > 0)
                nLow = (n / nPerRow) * nPerRow;
        }
        // Walks back from tab n, taking each width off the free space until the left limit is
        // reached. Client 500, right area 136, no fixed items: nLimit is 363 and nThreshold 28.
        // With tabs 60 wide including the gap, tab 9 leaves 303 and tab 4 leaves 3, so tab 5
        // becomes the first. If space remains at the end, m_nFirstVisible is not changed, and so
        // callers that want a fresh start set it to 0 beforehand.
        for (int i = n; i >= nLow; --i)
        {
            CoolTabItem* p = (CoolTabItem*)m_tabs[i];
            nLimit -= (p != NULL ? TextWidth(&dc, p->m_strText) : 0) + 12;
            if (nThreshold >= nLimit)
            {
                int nFirst = i + 1;
                if (nFirst > nCount - 1)
                    nFirst = nCount - 1;
                if (nFirst < 0)
                    nFirst = 0;
                m_nFirstVisible = (short)nFirst;
                break;
            }
        }
    }
    dc.SelectObject(pOld);
    LayoutButtons();
    return 1;
}

// ---- painting ----

BOOL CPimCoolTab::OnEraseBkgnd(CDC*)
{
    // DrawTabs fills the background itself, so erasing first would only make the strip flicker.
    return TRUE;
}

void CPimCoolTab::OnPaint()
{
    // Must be created even in list box mode: it validates the window's update region, and without
    // that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (IsListBoxMode())
        return;
    CBufferDC buffer(&dc);
    DrawTabs(&buffer);
}

// Paints background, fixed items, tabs and right items in that order, because the place of the
// tabs follows from the space the fixed items used. It also changes state: with equal widths it
// resets the scroll position.
void CPimCoolTab::DrawTabs(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    pDC->SetBkMode(TRANSPARENT);
    const COLORREF crBack = (m_dwStyle & COOLTAB_DARK) ? RGB(0x48, 0x48, 0x48) : RGB(255, 255, 255);
    CRect rcArea = rcClient;
    CBrush* pBlack = CBrush::FromHandle((HBRUSH)::GetStockObject(BLACK_BRUSH));
    if (m_dwStyle & COOLTAB_MULTI_ROW)
    {
        pDC->FillSolidRect(&rcClient, kBand);
        CRect rc = rcClient;
        rc.DeflateRect(2, 2);
        pDC->FillSolidRect(&rc, crBack);
        pDC->FrameRect(&rc, pBlack);
        rcArea.DeflateRect(0, 2);
    }
    else if (m_dwStyle & COOLTAB_FRAMED)
    {
        // The rectangle runs 48 pixels past the client area, so the right side of the frame falls
        // outside and the strip looks open at that end.
        CRect rc(rcClient.left, rcClient.top, rcClient.right + 48, rcClient.bottom);
        pDC->FillSolidRect(&rc, crBack);
        CRect rcBand(rc.left, rc.bottom - 2, rc.right, rc.bottom);
        pDC->FillSolidRect(&rcBand, kBand);
        CRect rcBandFrame(rcBand.left - 1, rcBand.top, rcBand.right + 1, rcBand.bottom + 1);
        pDC->FrameRect(&rcBandFrame, pBlack);
        CRect rcFrame(rcClient.left, rcClient.top, rcClient.right + 48, rcClient.bottom - 1);
        pDC->Draw3dRect(&rcFrame, ::GetSysColor(COLOR_GRAYTEXT), RGB(255, 255, 255));
        rcArea.DeflateRect(0, 2);
    }
    else
    {
        pDC->FillSolidRect(&rcClient, crBack);
        CRect rcBand(rcClient.left, rcClient.top, rcClient.right, rcClient.top + 2);
        pDC->FillSolidRect(&rcBand, kBand);
        CRect rcBandFrame(rcBand.left - 1, rcBand.top - 1, rcBand.right + 1, rcBand.bottom);
        pDC->FrameRect(&rcBandFrame, pBlack);
        rcArea.top += 2;
    }
    const int nRows = (m_dwStyle & COOLTAB_MULTI_ROW) && m_nRows > 1 ? m_nRows : 1;
    // The rows share the height left after the border. A strip 40 high in two rows has 36 inside,
    // 18 for each row.
    const int nRowHeight = rcArea.Height() / nRows;
    CRect rcRow(rcArea.left, rcArea.top, rcArea.right, rcArea.top + nRowHeight);
    CFont* pOld = pDC->SelectObject(GetTabFont());
    CRect rcRun = rcRow;
    // The same rectangle goes to each item in turn, and its left edge after the loop is taken as
    // the start of the tabs, so Draw has to move rcRun.left past what it painted.
    for (INT_PTR i = 0; i < m_fixed.GetSize(); ++i)
        ((CoolTabItem*)m_fixed[i])->Draw(pDC, &rcRun, 0, 0, this, TRUE);
    const int nTabsStart = m_fixed.GetSize() > 0 ? rcRun.left : rcArea.left + 5;
    const int nRight = GetRightAreaWidth();
    const int nTabsEnd = rcClient.right - nRight;
    const int nCount = (int)m_tabs.GetSize();
    bool bDrawRest = true;
    if (m_dwStyle & COOLTAB_MULTI_ROW)
    {
        const int x0 = nTabsStart + 2;
        // Rounds up for two rows, so the first row takes the odd tab: thirteen tabs give k = 7,
        // with 0 to 6 above and 7 to 12 below. The width w is the row's free space divided by k.
        const int k = nRows > 1 ? (nCount + 1) / nRows : nCount;
        const int w = k > 0 ? (nTabsEnd - x0) / k : 0;
        CRect rc(x0, rcRow.top, nTabsEnd, rcRow.bottom);
        for (int i = 0; i < nCount; ++i)
        {
            // At the first tab of the second row the running rectangle starts again at the left,
            // one row height lower.
            if (i == k && nRows > 1)
                rc = CRect(x0, rcRow.top + nRowHeight, nTabsEnd, rcRow.bottom + nRowHeight);
            CoolTabItem* p = (CoolTabItem*)m_tabs[i];
            if (p != NULL)
                p->Draw(pDC, &rc, 0, w, this, FALSE);
        }
    }
    else
    {
        if (m_dwStyle & COOLTAB_EQUAL_WIDTH)
        {
            // Tabs of equal width share the whole space, so there is nothing to scroll to and the
            // left arrow goes away.
            m_nFirstVisible = 0;
            m_dwStyle &= ~(DWORD)COOLTAB_LEFT_ARROW;
        }
        // The space per tab, with an empty strip counted as one tab to avoid dividing by zero.
        // Below one pixel the tabs are left out, and so are the current tab, the hot tab and the
        // right items.
        const int w = (nTabsEnd - nTabsStart) / (nCount > 0 ? nCount : 1);
        if (w < 1)
            bDrawRest = false;
        else
        {
            CRect rc(nTabsStart, rcRow.top, nTabsEnd, rcRow.bottom);
            const UINT nFlags = (m_dwStyle & COOLTAB_EQUAL_WIDTH) ? 0x2000 : 0;
            for (int i = m_nFirstVisible < 0 ? 0 : m_nFirstVisible; i < nCount; ++i)
            {
                CoolTabItem* p = (CoolTabItem*)m_tabs[i];
                if (p == NULL)
                    continue;
                p->Draw(pDC, &rc, nFlags, w, this, FALSE);
                // A gap below 6 pulls the next tab back over the one just drawn. With the
                // constructor's value of 6 nothing overlaps.
                if (m_nGap < 6)
                    rc.left -= m_nGap;
            }
        }
    }
    if (bDrawRest)
    {
        // Drawn once more after the row, so that an overlapping neighbour does not cover the
        // current tab. The hot tab follows unless it is the same one.
        CoolTabItem* pCur = GetTabItem(m_nCur);
        if (pCur != NULL)
            pCur->Draw(pDC, &rcRow, 1, 0, this, FALSE);
        CoolTabItem* pHot = m_nHot != m_nCur ? GetTabItem(m_nHot) : NULL;
        if (pHot != NULL)
            pHot->Draw(pDC, &rcRow, 1, 0, this, FALSE);
        // Begins where the tabs' space ended, as GetRightAreaWidth counted both the right items
        // and the buttons.
        CRect rc(rcClient.right - nRight, rcRow.top, rcClient.right, rcRow.bottom);
        for (INT_PTR i = 0; i < m_right.GetSize(); ++i)
            ((CoolTabItem*)m_right[i])->Draw(pDC, &rc, 2, 0, this, TRUE);
    }
    pDC->SelectObject(pOld);
}

// ---- hit tests and mouse ----

int CPimCoolTab::HitTest(const CPtrArray& list, int x, int y, BOOL bTabs) const
{
    // Tabs before the first visible one are skipped, since they may still hold rectangles from an
    // earlier scroll position. The fixed and right lists do not scroll and are searched from 0.
    int nStart = 0;
    if (bTabs)
    {
        if (m_nFirstVisible < 0)
            return -1;
        nStart = m_nFirstVisible;
    }
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    POINT pt = {x, y};
    for (int i = nStart; i < list.GetSize(); ++i)
    {
        CoolTabItem* p = (CoolTabItem*)list[i];
        if (p == NULL)
            continue;
        // In a single row the rest lies further right, so the search can stop. With several rows
        // the next row starts at the left again, and the shortcut would miss it.
        if ((m_dwStyle & COOLTAB_MULTI_ROW) == 0 && p->m_rect.left > rcClient.right)
            break;
        if (::PtInRect(&p->m_rect, pt))
            return i;
        // The value -1 means that no last visible tab is known; then the search goes on to the end
        // of the list.
        if (bTabs && m_nLastVisible != -1 && i >= m_nLastVisible)
            break;
    }
    return -1;
}

// Applies the same limits as HitTest, so a scrolled-off tab or one that has not been laid out
// gives FALSE and leaves pRect untouched.
BOOL CPimCoolTab::GetItemRect(int n, RECT* pRect) const
{
    CoolTabItem* p = GetTabItem(n);
    if (pRect == NULL || p == NULL || m_hWnd == NULL || m_nFirstVisible < 0 || n < m_nFirstVisible ||
        ::IsRectEmpty(&p->m_rect))
        return FALSE;
    if (m_nLastVisible != -1 && n > m_nLastVisible)
        return FALSE;
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    if ((m_dwStyle & COOLTAB_MULTI_ROW) == 0 && p->m_rect.left > rcClient.right)
        return FALSE;
    *pRect = p->m_rect;
    return TRUE;
}

// This handler and the next two answer the standard tab control messages, so a window can query
// the strip as it would a common tab control. In list box mode the count is that of the rows.
LRESULT CPimCoolTab::OnGetItemCount(WPARAM, LPARAM)
{
    return GetItemCount();
}

LRESULT CPimCoolTab::OnGetItem(WPARAM wParam, LPARAM lParam)
{
    return GetItem((int)wParam, (TCITEMA*)lParam);
}

LRESULT CPimCoolTab::OnGetItemRect(WPARAM wParam, LPARAM lParam)
{
    return GetItemRect((int)wParam, (RECT*)lParam);
}

// Returns 2 for the right arrow, 1 for the left, 0 for neither. The left arrow is 8 pixels wide
// and sits before the first visible tab: with that tab at 60 it covers x from 36 to 43.
int CPimCoolTab::HitTestArrows(int x, int y) const
{
    if ((m_dwStyle & (COOLTAB_LEFT_ARROW | COOLTAB_RIGHT_ARROW)) == 0)
        return 0;
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    if ((m_dwStyle & COOLTAB_RIGHT_ARROW) && x >= rc.right - 8 && x < rc.right)
        return 2;
    if (m_dwStyle & COOLTAB_LEFT_ARROW)
    {
        CoolTabItem* p = GetTabItem(m_nFirstVisible);
        if (p != NULL && x >= p->m_rect.left - 24 && x < p->m_rect.left - 16 && y >= rc.top && y < rc.bottom)
            return 1;
    }
    return 0;
}

// The parent tells the events apart by nCode. The record lives on the stack, so a handler must
// take what it needs before it returns and must not keep the pointer.
void CPimCoolTab::Notify(UINT nMessage, WPARAM wParam, int nCode)
{
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return;
    CoolTabNotify notify = {nCode, this};
    pParent->SendMessage(nMessage, wParam, (LPARAM)&notify);
}

// Fixed and right items handle their clicks through their own action instead of a message sent to
// the parent from here.
void CPimCoolTab::NotifyItem(CoolTabItem* pItem, int nCode)
{
    CoolTabNotify notify = {nCode, this};
    pItem->RunAction(this, &notify);
}

void CPimCoolTab::OnLButtonDown(UINT, CPoint pt)
{
    int n = HitTest(m_fixed, pt.x, pt.y, FALSE);
    if (n >= 0)
    {
        NotifyItem((CoolTabItem*)m_fixed[n], -3);
        return;
    }
    n = HitTest(m_right, pt.x, pt.y, FALSE);
    if (n >= 0)
    {
        CoolTabItem* p = (CoolTabItem*)m_right[n];
        if (p->m_nId & COOLTAB_KIND_LARGE)
            InvalidateRect(&p->m_rect, FALSE);
        NotifyItem(p, -3);
        return;
    }
    n = HitTest(m_tabs, pt.x, pt.y, TRUE);
    if (n < 0)
        return;
    CoolTabItem* p = (CoolTabItem*)m_tabs[n];
    // A click on the current tab is ignored unless the item carries the flag that asks for a
    // repeated notification.
    if (n == m_nCur && (p->m_dwFlags & COOLTAB_ITEM_RENOTIFY) == 0)
        return;
    const int nOld = m_nCur;
    // The index changes before the parent hears of it, so a handler that calls GetCurSel already
    // gets the new tab.
    m_nCur = (short)n;
    Invalidate(FALSE);
    if (OnSelChanging(n, nOld, WM_LBUTTONDOWN) == 0)
        Notify(g_nMsgTabActiveChange, (WPARAM)n, -1);
}

// Windows delivers the first click as an ordinary press, so for a tab that was not current the
// parent normally gets code -1 before the -2 sent here.
void CPimCoolTab::OnLButtonDblClk(UINT, CPoint pt)
{
    int n = HitTest(m_tabs, pt.x, pt.y, TRUE);
    if (n < 0)
        return;
    m_nCur = (short)n;
    Invalidate(FALSE);
    Notify(g_nMsgTabActiveChange, (WPARAM)n, -2);
}

void CPimCoolTab::OnRButtonDown(UINT, CPoint pt)
{
    const int nArrow = HitTestArrows(pt.x, pt.y);
    if (nArrow != 0)
    {
        const int nCount = GetItemCount();
        int c;
        if (nArrow == 2)
        {
            // The right arrow's menu starts with the last visible tab and runs to the end; when
            // that tab is not known, it lists just the final one. The left arrow's menu holds the
            // tabs before the first visible one.
            int nFrom = m_nLastVisible < 0 || m_nLastVisible >= nCount ? nCount - 1 : m_nLastVisible;
            c = PopupTabMenu(nFrom, -1);
        }
        else
            c = PopupTabMenu(0, m_nFirstVisible < 0 ? 0 : m_nFirstVisible);
        // PopupTabMenu has already made the tab current; what remains is to turn its count from 1
        // into an index and tell the parent.
        if (c > 0)
            Notify(g_nMsgTabActiveChange, (WPARAM)(c - 1), -1);
        return;
    }
    int n = HitTest(m_fixed, pt.x, pt.y, FALSE);
    if (n >= 0)
    {
        NotifyItem((CoolTabItem*)m_fixed[n], -5);
        return;
    }
    n = HitTest(m_tabs, pt.x, pt.y, TRUE);
    if (n >= 0)
    {
        const int nOld = m_nCur;
        m_nCur = (short)n;
        Invalidate(FALSE);
        // Here the code is the index of the tab that was current before, which can be -1, not one
        // of the fixed event codes.
        Notify(g_nMsgTabRButtonUp, (WPARAM)n, nOld);
        return;
    }
    // Reached for a press beside the tabs and also on a right item, since m_right is not tested
    // for this button.
    Notify(g_nMsgTabRButtonUp, (WPARAM)(INT_PTR)-7, -7);
}

void CPimCoolTab::OnMouseMove(UINT, CPoint pt)
{
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // A pointer over a fixed item counts as being over no tab, so the hot tab is cleared there.
    int n = HitTest(m_fixed, pt.x, pt.y, FALSE) < 0 ? HitTest(m_tabs, pt.x, pt.y, TRUE) : -1;
    if (n >= 0)
    {
        m_nHot = (short)n;
        CWnd* pParent = GetParent();
        if (pParent != NULL)
        {
            // With code -6 the message carries a pointer to the item in wParam, whereas the
            // selection codes send an index in the same message. A handler must look at the code
            // before it uses wParam.
            CoolTabNotify notify = {-6, this};
            pParent->SendMessage(g_nMsgTabActiveChange, (WPARAM)m_tabs[n], (LPARAM)&notify);
        }
    }
    else
        m_nHot = -1;
    Invalidate(FALSE);
    // Windows reports the mouse leaving once per request, so the request is made again on each
    // move; without it the hot tab would stay lit after the pointer has gone.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
}

LRESULT CPimCoolTab::OnMouseLeave(WPARAM, LPARAM)
{
    m_nHot = -1;
    Invalidate(FALSE);
    return 0;
}

void CPimCoolTab::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (IsListBoxMode())
    {
        m_pListBox->MoveWindow(0, 0, cx, cy);
        return;
    }
    // Starts from the first tab, as EnsureVisible can scroll forward but does not move back when a
    // wider strip has room for earlier tabs.
    m_nFirstVisible = 0;
    EnsureVisible(m_nCur);
    if (m_pEmbeddedWnd != NULL && m_pEmbeddedWnd->m_hWnd != NULL)
    {
        CRect rc;
        GetClientRect(&rc);
        // Done after EnsureVisible, which has just renewed the buttons' width. The window starts
        // at x 400 and ends 3 pixels before the right area: 900 wide with 136 on the right gives a
        // width of 361.
        m_pEmbeddedWnd->MoveWindow(400, rc.top + 3, rc.right - GetRightAreaWidth() - 3 - 400, rc.bottom - 2 - rc.top - 3);
    }
}

void CPimCoolTab::OnTimer(UINT_PTR) {}

// ---- commands and buttons ----

BOOL CPimCoolTab::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // The strip's own buttons and the tab commands are used up here; other ids go on to the base
    // class.
    if (nID >= 1200 && nID <= 1210)
    {
        OnButtonCommand(nID);
        return TRUE;
    }
    if (nID >= 27870 && nID <= 27882)
    {
        OnTabCommand(nID);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CPimCoolTab::OnButtonCommand(UINT nID)
{
    switch (nID)
    {
    case 1201:
    case 1202:
    {
        CMenu menu;
        if (!menu.CreatePopupMenu())
            return;
        for (int i = 0; i < m_tabs.GetSize(); ++i)
        {
            CoolTabItem* p = (CoolTabItem*)m_tabs[i];
            menu.AppendMenu(MF_STRING, i + 1, p != NULL ? (LPCSTR)p->m_strText : "");
        }
        CRect rc(0, 0, 0, 0);
        // Both ids open their list at button 1202, since 1201 is created hidden. If 1202 does not
        // exist, the menu opens at the screen's corner.
        CoolTabButton* pButton = GetButton(1202);
        if (pButton != NULL)
            pButton->GetWindowRect(&rc);
        UINT c = 0;
        TrackThemedPopupMenu(this, &menu, rc.left, rc.top, THEMED_MENU_RETURN_ABOVE, &c);
        if (c == 0)
            return;
        m_nCur = (short)(c - 1);
        // Reset first so that EnsureVisible shows as many tabs before the chosen one as will fit.
        m_nFirstVisible = 0;
        EnsureVisible(m_nCur);
        Invalidate(FALSE);
        Notify(g_nMsgTabActiveChange, (WPARAM)(c - 1), -1);
        return;
    }
    case 1203:
        // The strip does nothing itself; the parent gets the current index, possibly -1, with code
        // -8.
        Notify(g_nMsgTabActiveChange, (WPARAM)(INT_PTR)m_nCur, -8);
        return;
    case 1204:
    {
        CoolTabButton* pButton = GetButton(1204);
        CRect rc(0, 0, 0, 0);
        if (pButton != NULL)
            pButton->GetWindowRect(&rc);
        CKqChildFrame* pFrame = GetActiveChildFrame();
        CMenu menu;
        if (!menu.CreatePopupMenu())
            return;
        // With an active page frame the menu belongs to that frame, and no choice comes back here.
        // Without one there is no page to save, so those entries are left out.
        if (pFrame != NULL)
        {
            menu.AppendMenu(MF_STRING, 40502, "新建(&N)");
            menu.AppendMenu(MF_STRING, 40504, "保存(&S)");
            menu.AppendMenu(MF_STRING, 40505, "另存为(&A)...");
            menu.AppendMenu(MF_STRING, 40506, "打开/删除(&O)...");
            TrackThemedPopupMenu((CWnd*)pFrame, &menu, rc.left, rc.bottom, THEMED_MENU_DELIVER);
        }
        else
        {
            menu.AppendMenu(MF_STRING, 40502, "新建");
            menu.AppendMenu(MF_STRING, 40506, "打开");
            UINT c = 0;
            TrackThemedPopupMenu(this, &menu, rc.left, rc.bottom, THEMED_MENU_RETURN, &c);
            CWnd* pMain = AfxGetMainWnd();
            if (c == 40502 && pMain != NULL)
                pMain->SendMessage(WM_COMMAND, 40502, 0);
        }
        return;
    }
    case 1205:
    {
        CKqChildFrame* pFrame = GetActiveChildFrame();
        if (pFrame == NULL || AfxGetApp() == NULL)
            return;
        CStringArray keys;
        ReadIniSectionKeys("外部委托设置", keys, OptionFilePath);
        CMenu menu;
        if (!menu.CreatePopupMenu())
            return;
        CStringArray values;
        for (INT_PTR i = 0; i < keys.GetSize(); ++i)
        {
            CString strValue;
            ReadIniString("外部委托设置", keys[i], strValue, OptionFilePath);
            if (strValue.IsEmpty())
                continue;
            values.Add(strValue);
            menu.AppendMenu(MF_STRING, (UINT)values.GetSize(), keys[i]);
        }
        CoolTabButton* pButton = GetButton(1205);
        CRect rc(0, 0, 0, 0);
        if (pButton != NULL)
            pButton->GetWindowRect(&rc);
        UINT c = 0;
        TrackThemedPopupMenu(this, &menu, rc.left, rc.bottom, THEMED_MENU_RETURN_ABOVE, &c);
        // The chosen link opens in the page frame once information links are
        // built; until then nothing more happens.
        return;
    }
    case 1206:
    {
        CoolTabButton* pButton = GetButton(1206);
        if (pButton != NULL)
            pButton->RunAction();
        return;
    }
    case 1208:
        OnSetupButton();
        return;
    default:
        return;
    }
}

// ---- archive ----

void CPimCoolTab::Serialize(CArchive& ar)
{
    // The parent may or may not be able to archive the views behind the tabs. When it is not, the
    // pointer is null and each tab is written with a view byte of 0.
    CoolTabViewArchiver* pHost = dynamic_cast<CoolTabViewArchiver*>(GetParent());
    if (ar.IsStoring())
    {
        const int nCount = (int)m_tabs.GetSize();
        if (nCount <= 1)
        {
            ar << (BYTE)0;
            return;
        }
        ar << (BYTE)1;
        LONG n = nCount;
        // The current tab is left out, and the count must agree with the loop below. Four tabs
        // with tab 1 current give the count 3 and the records of tabs 0, 2 and 3; a current index
        // outside the list gives all four.
        if (m_nCur >= 0 && m_nCur < nCount)
            --n;
        ar << n;
        for (int i = 0; i < nCount; ++i)
        {
            if (i == m_nCur)
                continue;
            CoolTabItem* p = (CoolTabItem*)m_tabs[i];
            ar << (p != NULL ? p->m_strText : CString());
            if (pHost != NULL && p != NULL && pHost->IsArchivedTabView(p->m_pData))
            {
                ar << (BYTE)1;
                pHost->SerializeTabView(ar, p->m_pData);
            }
            else
                ar << (BYTE)0;
        }
        return;
    }
    // Reads the same sequence as written above: one byte, the count, then text and view byte for
    // each tab. Loading inserts no tabs into the strip; it passes the view records to the parent.
    BYTE bAny = 0;
    ar >> bAny;
    if (!bAny)
        return;
    LONG n = 0;
    ar >> n;
    // Stops a damaged file before its count drives the loop.
    if (n < 0 || n > 4096)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (LONG i = 0; i < n; ++i)
    {
        CString strText;
        BYTE bView = 0;
        ar >> strText >> bView;
        // The length of a view record is not stored, so the parent has to read it to bring the
        // archive to the next tab. The null view tells it that none exists yet.
        if (bView && pHost != NULL)
            pHost->SerializeTabView(ar, NULL);
        else if (bView)
            AfxThrowArchiveException(CArchiveException::badSchema);   // a view record nobody can read
    }
}

// Appends a line of the form name=82;200;1101;name, with 300 in place of 200 for 自选板块. An empty
// name, or one already defined before the equals sign in whatever case, adds nothing and returns
// FALSE.
BOOL CPimCoolTab::AddBlockTabDefinition(CStringArray& definitions, const CString& strBlock)
{
    if (strBlock.IsEmpty())
        return FALSE;
    for (INT_PTR i = 0; i < definitions.GetSize(); ++i)
    {
        const int nEq = definitions[i].Find('=');
        const CString strName = nEq >= 0 ? definitions[i].Left(nEq) : definitions[i];
        if (strName.CompareNoCase(strBlock) == 0)
            return FALSE;
    }
    const bool bWatch = strBlock.CompareNoCase("自选板块") == 0;
    definitions.Add(strBlock + "=" + "82;" + (bWatch ? "300;" : "200;") + "1101;" + strBlock);
    return TRUE;
}

// ---- market menus ----

BOOL CPimCoolTab::ShowMarketMenu(CKqChildFrame* pFrame, int x, int y, int nKind, DWORD dwItemFlags, LPCSTR lpszText)
{
    // Both lists are local, so the installed function must use or copy them before it returns.
    // TRUE says that the kind is a market menu, even when no function is installed or no market
    // type was found.
    CDWordArray types, second;
    switch (nKind)
    {
    case COOLTAB_KIND_HUSHEN:
        types.Add(0x1100);
        types.Add(0x1200);
        types.Add(0x1140);
        if (dwItemFlags & COOLTAB_ITEM_SECOND_LIST)
        {
            second.Add(0x40);
            second.Add(0x1100);
            second.Add(0x1200);
        }
        // The second list is passed as null unless the item asked for it, so the function can tell
        // one list from two.
        if (s_pfnStockMenu != NULL)
            s_pfnStockMenu(0, x, y, pFrame, &types, second.GetSize() > 0 ? &second : NULL, "");
        return TRUE;
    case COOLTAB_KIND_HONGKONG:
    case COOLTAB_KIND_CLASS4:
    case COOLTAB_KIND_FUTURES:
    case COOLTAB_KIND_FOREX:
    {
        const WORD wClass = nKind == COOLTAB_KIND_HONGKONG ? 0x2000
                            : nKind == COOLTAB_KIND_CLASS4 ? 0x4000
                            : nKind == COOLTAB_KIND_FUTURES ? 0x5000 : 0x8000;
        GetMarketTypesOfClass(wClass, types);
        // A class without market types would give an empty menu, so none is opened.
        if (types.GetSize() > 0 && s_pfnStockMenu != NULL)
            s_pfnStockMenu(0, x, y, pFrame, &types, NULL, "");
        return TRUE;
    }
    case COOLTAB_KIND_BLOCKS:
        // No market types are named here; the first argument tells the function which menu to
        // build. This is the one kind that passes lpszText on.
        if (s_pfnStockMenu != NULL)
            s_pfnStockMenu(512, x, y, pFrame, NULL, NULL, lpszText);
        return TRUE;
    case COOLTAB_KIND_USER:
        if (s_pfnStockMenu != NULL)
            s_pfnStockMenu(768, x, y, pFrame, NULL, NULL, "");
        return TRUE;
    case COOLTAB_KIND_RANKING:
        if (s_pfnStockMenu != NULL)
            s_pfnStockMenu(COOLTAB_RANKING_MENU, x, y, pFrame, NULL, NULL, "");
        return TRUE;
    default:
        return FALSE;
    }
}
