// CViewInfo: the information page.
//
// Everything an answer brings is outside input: index answers are parsed
// by ParseInfoIndexAnswer (bounds-checked, refused whole when damaged) and
// taken only when this page asked for them; texts are taken only within
// the bytes that came (CInfoTextCtrl::GetAnswerText).
#include "info/trees/ViewInfo.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/advanced/KqDlgZiXunSetting.h"
#include "info/webview/KqHtmlManView.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/FontStyleItem.h"
#include "base/InfoConfig.h"
#include "base/InfoIndexAnswer.h"
#include "base/InfoMenuEntries.h"
#include "base/PublicData.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "base/UserDefInfoItem.h"
#include "controls/PimListCtrlBase.h"
#include "controls/DisplayColors.h"
#include "market/InfoRequests.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "pages/CoolTabItem.h"
#include "pages/KqChildFrame.h"
#include "pages/PimCoolTab.h"
#include "pages/ThemedPopupMenu.h"
#include "fw/Archive.h"
#include "fw/File.h"
#include <limits.h>
#include <string.h>
#include <vector>

namespace {

enum
{
    TITLE_BAR_STYLE = 0x88000,
    F10_TAB_FONT_MEMBER = 20,   // "F10资讯Tab标签文本"
    TITLE_BAR_HEIGHT = 24,
    CODE_LENGTH = 6,
    SEND_FLAGS = 1,
    TAB_DOUBLE_CLICK = -2,
    TAB_MENU_LEFT = -3,
    TAB_MENU_RIGHT = -5,
    TAB_HOVER = -6,
    HTML_FONT_SIZE_BASE = 12,
    MAX_ADDRESS_LENGTH = 256,
};

const char INFO_PAGE_TITLE[] = "信息浏览";
const char BROWSER_TITLE[] = "浏览器";

// The length is compared first, so a text shorter than the prefix fails. "HTTP:x" matches "http",
// while "htt" does not.
bool StartsWithNoCase(const CString& strText, LPCSTR lpszStart)
{
    const int n = (int)strlen(lpszStart);
    return strText.GetLength() >= n && strText.Left(n).CompareNoCase(lpszStart) == 0;
}

// The key sent for a security: the index codes of the Shanghai and
// Shenzhen main indexes are asked for under their information codes.
StockKey RequestKeyOf(const StockKey& key)
{
    StockKey out = key;
    const CString strCode = TextOfField(key.szCode, sizeof(key.szCode));
    // "1A0001" is sent as "000001" and "2A01" as "399001". Other codes leave the key as it came,
    // and the market type is kept in both cases.
    const char* pszMapped = strCode == "1A0001" ? "000001" : strCode == "2A01" ? "399001" : NULL;
    if (pszMapped != NULL)
    {
        // The whole field is cleared first because the copy brings six characters and no
        // terminator. Without this, the rest of a longer old code could stay behind the new one.
        memset(out.szCode, 0, sizeof(out.szCode));
        memcpy(out.szCode, pszMapped, CODE_LENGTH);
    }
    return out;
}

} // namespace

IMPLEMENT_DYNCREATE(CViewInfo, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewInfo, CViewCutPage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_nMsgHtmlClickUrl, OnClickUrl)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_REGISTERED_MESSAGE(g_nMsgTabActiveChange, OnTitleBarChange)
    ON_MESSAGE(INFOPAGE_RECORD_CHOSEN, OnRecordChosen)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CViewInfo::CViewInfo()
    : m_pTitleBar(NULL), m_pTextView(NULL), m_pWebView(NULL), m_strPathKeyFormat(INFO_KEY_F10), m_nAddressBar(0), m_nPageMode(0),
      m_nWebShown(0), m_nLastTitle(-1), m_nListMode(0), m_pRecordList(NULL), m_pFocusChild(NULL),
      m_pChosenRecord(NULL), m_pListStock(NULL)
{
}

// Frees the titles and records again after OnDestroy, for a page whose window was never made.
// FreeTitles empties its array, so a second call finds nothing to delete. The web view is not
// deleted here because it deletes itself with its window.
CViewInfo::~CViewInfo()
{
    FreeTitles();
    FreeListRecords();
    delete m_pTitleBar;
    delete m_pRecordList;
}

LRESULT CViewInfo::OnCompileDragData(WPARAM wParam, LPARAM lParam)
{
    if (wParam == INFOPAGE_DRAG_ADDRESS && lParam != 0)
    {
        const DragDataParam* pChoice = (const DragDataParam*)lParam;
        OpenInfoUrl(pChoice->GetKeyText(), 0);
        // An address of its own belongs to no title, so the selection is taken off the bar.
        // OnTitleBarNotify ignores item -1, so a change notice for it would not request a title
        // over the page just opened.
        if (m_pTitleBar != NULL && m_pTitleBar->GetSafeHwnd() != NULL)
            m_pTitleBar->SetCurSel(-1, TRUE);
        return 1;
    }
    return CViewCutPage::OnCompileDragData(wParam, lParam);
}

// The page does not act on a clicked link itself but hands it to its parent window and returns the
// parent's answer. Without a live parent it returns 1.
LRESULT CViewInfo::OnClickUrl(WPARAM wParam, LPARAM lParam)
{
    CWnd* pOwner = GetParent();
    if (pOwner == NULL || pOwner->GetSafeHwnd() == NULL)
        return 1;
    return pOwner->SendMessage(g_nMsgHtmlClickUrl, wParam, lParam);
}

// The parameter that decides what kind of page this is lives in the stock info record, not in a
// member of its own. A page without a record reads as 0, and SetPageParameter then drops the
// value.
long CViewInfo::GetPageParameter()
{
    StockInfoRecord* pRecord = GetStockInfo();
    return pRecord != NULL ? pRecord->lKindWord : 0;
}

void CViewInfo::SetPageParameter(long lParameter)
{
    if (StockInfoRecord* pRecord = GetStockInfo())
        pRecord->lKindWord = lParameter;
}

// ---- children and layout ----------------------------------------------------

int CViewInfo::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CViewCutPage::OnCreate(lpcs) == -1)
        return -1;
    MakeChildren();
    return 0;
}

void CViewInfo::OnInitialUpdate()
{
    CViewCutPage::OnInitialUpdate();
    MakeChildren();
    Layout();
}

// Runs from OnCreate and again from OnInitialUpdate. Each child is made only while its pointer is
// NULL, so the second call just retries what failed before. A child that cannot be made is left
// NULL, which is why the other methods test the pointers before use.
void CViewInfo::MakeChildren()
{
    if (m_pTitleBar == NULL)
    {
        m_pTitleBar = CPimCoolTab::CreateTabBar(this, TITLE_BAR_STYLE);
        if (m_pTitleBar != NULL)
        {
            // The titles in the display settings' "F10资讯Tab标签文本".
            if (CPublicData* pSettings = GetDisplaySettings())
                if (FontStyleItem* pFont = pSettings->GetFontMember(F10_TAB_FONT_MEMBER))
                    m_pTitleBar->SetFontItem(pFont);
            m_pTitleBar->AddDefaultTabs(INFOPAGE_TITLE_TAB, NULL);
            AddProviderTab();
            m_pTitleBar->ShowWindow(SW_SHOW);
        }
    }
    if (m_pTextView == NULL)
    {
        m_pTextView = new CInfoTextCtrl;
        if (!m_pTextView->CreatePane(this))
        {
            delete m_pTextView;
            m_pTextView = NULL;
        }
    }
    if (m_pRecordList == NULL && m_hWnd != NULL)
    {
        // The record list is made with the page (hidden until a list is
        // shown), so that a list can be shown at any time.
        m_pRecordList = new CPimListCtrlBase;
        m_pRecordList->SetListType(LISTKIND_VIEW);
        if (m_pRecordList->Create(WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                                  CRect(0, 0, 0, 0), this, INFOPAGE_RECORD_LIST_ID))
            m_pRecordList->InsertColumn(0, "", LVCFMT_LEFT, 100);
        else
        {
            delete m_pRecordList;
            m_pRecordList = NULL;
        }
    }
    // Set on each call, not just the first, so a page that is initialised again starts from the
    // F10 path key.
    m_strPathKeyFormat = INFO_KEY_F10;
}

void CViewInfo::AddProviderTab()
{
    // The provider tab only when there is a choice.
    CStringArray arrSections;
    ReadIniSectionKeys(NULL, arrSections, GetSysPath(SYSPATH_SETTING) + INFO_PATH_FILE);
    // With a single provider there is nothing to choose. The test for the fixed item keeps a
    // repeated call from adding the tab twice.
    if (arrSections.GetSize() <= 1 || m_pTitleBar->HasFixedItem(INFOPAGE_PROVIDER_TAB))
        return;
    m_pTitleBar->InsertItem(COOLTAB_INSERT_FIXED, 0, "配置^", INFOPAGE_PROVIDER_TAB, NULL, 0);
    m_pTitleBar->SetStyleFlags(m_pTitleBar->GetStyleFlags() | INFOPAGE_PROVIDER_TAB);
}

void CViewInfo::GetContentRect(CRect& rect)
{
    GetClientRect(&rect);
}

// Places the children by the page's state: a shown record list comes first, then the web view,
// then the text view, and just one of the three is visible. It reads m_nListMode, m_nWebShown,
// m_nPageMode and m_pFocusChild, so code that changes one of them must call this for the change to
// be seen.
void CViewInfo::Layout()
{
    if (m_hWnd == NULL)
        return;
    CRect rc;
    GetContentRect(rc);
    // List mode alone is not enough: the list must have its window and also be the focus child.
    // ChangeStock therefore resets both the mode and the focus child to get back to the text.
    const bool bListShown = m_nListMode != 0 && m_pRecordList != NULL && m_pRecordList->GetSafeHwnd() != NULL &&
                            m_pFocusChild == m_pRecordList;
    if (m_pRecordList != NULL && m_pRecordList->GetSafeHwnd() != NULL)
    {
        if (bListShown)
        {
            m_pRecordList->MoveWindow(&rc);
            // The single column is kept 20 pixels narrower than the page and is not allowed below
            // zero: a width of 300 gives 280, a width of 15 gives 0.
            m_pRecordList->SetColumnWidth(0, rc.Width() > 20 ? rc.Width() - 20 : 0);
        }
        m_pRecordList->ShowWindow(bListShown ? SW_SHOW : SW_HIDE);
    }
    const bool bWebShown = m_nWebShown != 0 && m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL;
    // Stays at the top of the page when the title bar is hidden, so the view below then gets the
    // full height.
    int nTop = rc.top;
    if (m_pTitleBar != NULL && m_pTitleBar->GetSafeHwnd() != NULL)
    {
        // A web page of the plain mode takes the whole page.
        const bool bHidden = m_nListMode != 0 || (bWebShown && m_nPageMode == 0);
        if (bHidden)
            m_pTitleBar->ShowWindow(SW_HIDE);
        else
        {
            CRect rcIdeal(rc);
            // The bar's own ideal height is used when it gives a positive one, otherwise 24. With
            // the page starting at 0 and an ideal height of 30, the view begins at 30.
            const int nHeight = m_pTitleBar->GetIdealRect(&rcIdeal) && rcIdeal.Height() > 0 ? rcIdeal.Height()
                                                                                           : TITLE_BAR_HEIGHT;
            // As a list box the titles fill the page down to the bottom. nTop then equals
            // rc.bottom, and the text and web views get a height of 0.
            const bool bListBox = m_pTitleBar->IsListBoxMode() != FALSE;
            const int nBottom = bListBox ? rc.bottom : rc.top + nHeight;
            m_pTitleBar->MoveWindow(rc.left, rc.top, rc.Width(), nBottom - rc.top);
            m_pTitleBar->ShowWindow(SW_SHOW);
            nTop = nBottom;
        }
    }
    if (m_pTextView != NULL && m_pTextView->GetSafeHwnd() != NULL)
    {
        // On a page lower than the title bar nTop lies beyond the bottom, so the height is held at
        // 0 instead of going negative.
        m_pTextView->MoveWindow(rc.left, nTop, rc.Width(), rc.bottom > nTop ? rc.bottom - nTop : 0);
        m_pTextView->ShowWindow(bListShown || bWebShown ? SW_HIDE : SW_SHOW);
    }
    if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
    {
        if (bWebShown && !bListShown)
        {
            m_pWebView->MoveWindow(rc.left, nTop, rc.Width(), rc.bottom > nTop ? rc.bottom - nTop : 0);
            m_pWebView->ShowWindow(SW_SHOW);
        }
        else
        {
            m_pWebView->ShowWindow(SW_HIDE);
        }
    }
}

// Returns the present web view while it has a window, otherwise creates one. The result is NULL
// when the page has no window or the creation fails, so callers must test it. A new view starts
// hidden and with an empty rectangle; it appears once m_nWebShown is set and Layout has run.
CKqHtmlManView* CViewInfo::MakeWebView()
{
    if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
        return m_pWebView;
    m_pWebView = NULL;
    if (m_hWnd == NULL)
        return NULL;
    CKqHtmlManView* pView = (CKqHtmlManView*)RUNTIME_CLASS(CKqHtmlManView)->CreateObject();
    if (pView == NULL)
        return NULL;
    // A view deletes itself when its window goes, also a failed creation.
    if (!pView->Create(NULL, INFOPAGE_WEB_VIEW_NAME, WS_CHILD, CRect(0, 0, 0, 0), this, INFOPAGE_WEB_VIEW_ID, NULL))
        return NULL;
    pView->ShowAddressBar(m_nAddressBar != 0);
    m_pWebView = pView;
    return m_pWebView;
}

void CViewInfo::LayoutPage(RECT, int)
{
    Layout();
}

void CViewInfo::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    Layout();
}

// Zero spreads the title list over the whole page; another value shrinks it to nothing and gives
// its place to the text view, and to the web view when the page mode is not 0. Outside list box
// mode the call does nothing and returns 0, except for the value 2, which hides the bar in either
// mode.
int CViewInfo::ToggleTitleList(int nHide)
{
    if (m_pTitleBar == NULL || (!m_pTitleBar->IsListBoxMode() && nHide != 2))
        return 0;
    CRect rc;
    GetContentRect(rc);
    if (nHide != 0)
    {
        m_pTitleBar->MoveWindow(rc.left, rc.top, 0, 0);
        if (m_pTextView != NULL)
            m_pTextView->MoveWindow(&rc);
        if (m_nPageMode != 0 && m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
            m_pWebView->MoveWindow(&rc);
    }
    else
    {
        m_pTitleBar->MoveWindow(&rc);
    }
    return 1;
}

// The child windows go before the base class finishes its own destruction. The title bar and
// record list objects outlive their windows until the destructor deletes them, while the web view
// frees itself, so its pointer is dropped here.
void CViewInfo::OnDestroy()
{
    FreeTitles();
    FreeListRecords();
    if (m_pRecordList != NULL && m_pRecordList->GetSafeHwnd() != NULL)
        m_pRecordList->DestroyWindow();
    if (m_pTitleBar != NULL && m_pTitleBar->GetSafeHwnd() != NULL)
        m_pTitleBar->DestroyWindow();
    if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
        m_pWebView->DestroyWindow();
    m_pWebView = NULL;
    CViewCutPage::OnDestroy();
}

// Reports the background as erased without painting. Layout spreads the children over the page,
// and erasing beneath them would just add flicker.
BOOL CViewInfo::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CViewInfo::OnDraw(CDC*)
{
}

CString CViewInfo::GetPageTitle()
{
    // A browser page keeps its fixed title while the page mode is 0. In other cases the name
    // MakeRequest or MakeUserItemRequest stored last is used, and the general title stands in
    // until there is one.
    if (GetPageParameter() == INFOPAGE_PARAM_BROWSER && m_nPageMode == 0)
        return BROWSER_TITLE;
    return m_strDisplayName.IsEmpty() ? CString(INFO_PAGE_TITLE) : m_strDisplayName;
}

// ---- the page file ------------------------------------------------------------

void CViewInfo::SetStateWord(int nWord)
{
    // The low byte says whether the web view is shown and the next byte is the page mode. For
    // example 0x0100 gives page mode 1 with the text shown, and 0x0101 the same mode with the web
    // view.
    m_nWebShown = nWord & 0xFF;
    m_nPageMode = (nWord >> 8) & 0xFF;
}

// The stored order is the base class's content, one long state word, and then the web view's
// content only if the word's low byte is not 0. Reading and writing must keep to this order, as
// nothing in the stream marks where a part begins.
void CViewInfo::SerializeContent(CArchive& ar)
{
    CViewCutPage::SerializeContent(ar);
    if (ar.IsStoring())
    {
        // The web view's content follows the flag; a page whose web view
        // cannot be made is written as a text page.
        CKqHtmlManView* pWeb = m_nWebShown != 0 ? MakeWebView() : NULL;
        // Without a web view the low byte is cleared, so 0x0101 is written as 0x0100. The reader
        // then expects no web content, which matches what follows.
        const int nWord = pWeb != NULL ? GetStateWord() : (GetStateWord() & ~0xFF);
        ar << (long)nWord;
        if (pWeb != NULL)
            pWeb->SerializeContent(ar);
    }
    else
    {
        long lWord = 0;
        ar >> lWord;
        SetStateWord((int)lWord);
        if (m_nWebShown != 0)
        {
            CKqHtmlManView* pWeb = MakeWebView();
            // The stream holds web content that only the web view can read. Going on without it
            // would take those bytes for the next fields, so the load is broken off.
            if (pWeb == NULL)
                AfxThrowArchiveException(CArchiveException::badIndex, NULL);
            pWeb->SerializeContent(ar);
            Layout();
        }
    }
}

// ---- titles -------------------------------------------------------------------

void CViewInfo::FreeTitles()
{
    // The page owns these items, while the title bar holds the same pointers as item data. After
    // this call the bar must be emptied or refilled before its data is used again.
    for (INT_PTR i = 0; i < m_titles.GetSize(); i++)
        delete m_titles[i];
    m_titles.RemoveAll();
}

void CViewInfo::ClearTitleList()
{
    if (m_pTitleBar != NULL && m_pTitleBar->GetSafeHwnd() != NULL)
    {
        // The bar's items point at the titles, so they are removed before the titles are freed.
        m_pTitleBar->DeleteAllItems();
        m_pTitleBar->Invalidate();
    }
    FreeTitles();
    if (m_pTextView != NULL && m_pTextView->GetSafeHwnd() != NULL)
        m_pTextView->SendMessage(INFOTEXT_TITLE_MESSAGE, INFOTEXT_CLEAR, 0);
}

// The base stores the record first, then the old titles go because they belong to what the page
// showed before. List box mode is only switched on here; a record of another kind leaves the bar's
// mode as it is.
void CViewInfo::SetStockInfo(const StockInfoRecord* pRecord)
{
    CViewCutPage::SetStockInfo(pRecord);
    if (m_pTitleBar != NULL && pRecord != NULL && pRecord->lKindWord == INFOPAGE_PARAM_LIST_BOX)
        m_pTitleBar->SetListBoxMode(TRUE);
    ClearTitleList();
}

int CViewInfo::OnIndexAnswer(int nKind, const CommEventRecord* pEvent)
{
    CPtrArray records;
    // An answer that does not parse leaves the present titles and their bar untouched.
    if (!ParseInfoIndexAnswer(nKind, pEvent, &records, NULL, FALSE))
        return 0;
    FreeTitles();
    for (INT_PTR i = 0; i < records.GetSize(); i++)
    {
        // Each record is turned into an InfoItem the page owns, so the parsed list can be freed
        // straight after the loop.
        InfoItem* pItem = new InfoItem(InfoItem::FromRecord(*(const InfoIndexRecord*)records[i]));
        m_titles.Add(pItem);
    }
    FreeInfoRecordList(records);
    // Must follow at once: until it runs, the bar's items still point at the titles FreeTitles has
    // deleted.
    FillTitleList(TRUE);
    Layout();
    return 0;
}

// Rebuilds the bar from m_titles and restores the selection. A NULL title is skipped, so a tab's
// place can differ from its index in the array.
void CViewInfo::FillTitleList(BOOL bRequest)
{
    if (m_pTitleBar == NULL || m_pTitleBar->GetSafeHwnd() == NULL)
        return;
    m_pTitleBar->DeleteAllItems();
    for (INT_PTR i = 0; i < m_titles.GetSize(); i++)
        if (m_titles[i] != NULL)
            m_pTitleBar->InsertItem(INFOPAGE_TITLE_ITEM_FLAGS, (int)i, m_titles[i]->GetDisplayTitle(), 0, m_titles[i], 0);
    const int nCount = m_pTitleBar->GetItemCount();
    // The last position is kept from one answer to the next, so the reader stays on the same kind
    // of heading. If position 5 was chosen and the new list has 4 titles, it falls back to 0.
    if (m_nLastTitle < 0 || m_nLastTitle >= nCount)
        m_nLastTitle = 0;
    if (nCount > 0)
        m_pTitleBar->SetCurSel(m_nLastTitle, TRUE);
    m_pTitleBar->Invalidate();
    // In list box mode the titles themselves fill the page, so no text is requested until one is
    // chosen.
    if (bRequest && !m_pTitleBar->IsListBoxMode())
        RequestSelectedTitle();
}

// Asks for the text of the title selected on the bar. It clears the old text first, so that it
// does not stand under the new title while the answer is awaited. MakeRequest reads the selection
// again, so the bar must already have the wanted title selected when this is called.
void CViewInfo::RequestSelectedTitle()
{
    if (m_pTitleBar == NULL || m_pTitleBar->GetSafeHwnd() == NULL)
        return;
    const int nSelected = m_pTitleBar->GetCurSel();
    CoolTabItem* pItem = nSelected >= 0 ? m_pTitleBar->GetTabItem(nSelected) : NULL;
    // A tab without data is no title. MakeRequest would take it for no choice and ask for the
    // title list instead of a text.
    if (pItem == NULL || pItem->m_pData == NULL)
        return;
    m_nWebShown = 0;
    if (m_pTextView != NULL)
        m_pTextView->SendMessage(INFOTEXT_TITLE_MESSAGE, INFOTEXT_CLEAR, 0);
    int nLength = 0;
    BYTE* pPacket = MakeRequest(nLength, AdvanceRequestIndex(0));
    SendRequest(pPacket, nLength, SEND_FLAGS);
}

LRESULT CViewInfo::OnTitleBarChange(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    // Notices from other tab bars go on to the base class; only those of this page's own title bar
    // are handled here.
    if (pNotify == NULL || pNotify->pTabBar == NULL || pNotify->pTabBar != m_pTitleBar)
        return CViewCutPage::OnTabChange(wParam, lParam);
    return OnTitleBarNotify(wParam, pNotify->nCode);
}

// The meaning of wItem depends on the code: an item pointer for the two menu codes, unused for
// hovering, and a tab index otherwise. Returns 0 for menus, hovering and index -1, and 1 for a tab
// change or double click.
int CViewInfo::OnTitleBarNotify(WPARAM wItem, int nCode)
{
    if (nCode == TAB_MENU_LEFT || nCode == TAB_MENU_RIGHT || nCode == TAB_HOVER)
    {
        // -3 and -5 carry the fixed item itself.
        const CoolTabItem* pItem = nCode != TAB_HOVER ? (const CoolTabItem*)wItem : NULL;
        if (pItem != NULL && pItem->m_nId == INFOPAGE_TITLE_TAB && m_pTitleBar != NULL)
        {
            // The menu's result counts from 1, with 0 or less for no choice. A result of 3
            // therefore selects the title at index 2.
            const int nChoice = m_pTitleBar->PopupTabMenu(0, -1);
            if (nChoice > 0)
            {
                m_pTitleBar->SetCurSel(nChoice - 1, TRUE);
                RequestSelectedTitle();
                m_nLastTitle = nChoice - 1;
            }
        }
        else if (pItem != NULL && pItem->m_nId == INFOPAGE_PROVIDER_TAB)
        {
            CMenu menu;
            if (BuildProviderMenu(menu))
            {
                POINT pt;
                ::GetCursorPos(&pt);
                UINT nChoice = 0;
                TrackThemedPopupMenu(this, &menu, pt.x, pt.y, THEMED_MENU_RETURN | TPM_RIGHTALIGN, &nChoice);
                // The choice stays 0 when the menu is closed without picking an entry, and the
                // provider is then left as it is.
                if (nChoice != 0)
                    ChooseProvider((int)nChoice);
            }
        }
        return 0;
    }
    if ((int)wItem == -1)
        return 0;
    // A double click sends no request of its own; it is just reported as handled.
    if (nCode == TAB_DOUBLE_CLICK)
        return 1;
    RequestSelectedTitle();
    m_nLastTitle = (int)wItem;
    return 1;
}

LRESULT CViewInfo::OnTitleBarClick(WPARAM, LPARAM)
{
    return 0;
}

// ---- requests -----------------------------------------------------------------

StockEntry* CViewInfo::PageStock()
{
    StockEntry* pStock = GetCurrentStock();
    return pStock != NULL && !pStock->IsBlank() ? pStock : NULL;
}

// Works out what the page has to show and builds the packet for it. NULL means there is nothing to
// send, which is not always a failure: browser pages, own addresses and provider addresses are
// opened in the web view on the way. The caller owns a returned packet and normally passes it to
// SendRequest, which frees it. The page kinds are tested before the security because a browser or
// user item page can do without one.
BYTE* CViewInfo::MakeRequest(int& nLength, BYTE cIndex)
{
    nLength = 0;
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL)
        return NULL;
    const long lParameter = GetPageParameter();
    // Such a page shows text handed to ShowContent, so there is nothing to ask a server for.
    if (lParameter == INFOPAGE_PARAM_CONTENT)
        return NULL;
    if (lParameter == INFOPAGE_PARAM_BROWSER && m_nPageMode == 0)
    {
        m_nWebShown = 1;
        MakeWebView();
        Layout();
        return NULL;
    }
    if (lParameter >= INFOPAGE_PARAM_USER_FIRST && lParameter <= INFOPAGE_PARAM_USER_LAST && m_nPageMode == 0)
        return MakeUserItemRequest(lParameter, cIndex, nLength);
    const InfoItem* pChosen = NULL;
    if (m_pTitleBar != NULL && m_pTitleBar->GetSafeHwnd() != NULL)
    {
        const int nSelected = m_pTitleBar->GetCurSel();
        CoolTabItem* pItem = nSelected >= 0 ? m_pTitleBar->GetTabItem(nSelected) : NULL;
        // The item data is one of the titles in m_titles, so the pointer is good only as long as
        // the title list is not rebuilt.
        pChosen = pItem != NULL ? (const InfoItem*)pItem->m_pData : NULL;
    }
    StockEntry* pStock = PageStock();
    if (pStock == NULL)
        return NULL;
    m_strDisplayName = TextOfField(pStock->m_szName, sizeof(pStock->m_szName));
    m_nWebShown = 0;
    // Without a chosen title the list of titles is requested (0x0502), with one its text (0x0503).
    // A fresh page thus takes two rounds: the list comes first, and FillTitleList then asks for
    // the selected text.
    const WORD wType = pChosen == NULL ? 0x0502 : 0x0503;
    const CString strCode = TextOfField(pStock->m_key.szCode, CODE_LENGTH).Trim();
    // The key format takes the market category in place of its "%s", so a provider can name a
    // different source for each category.
    const CString strKey = ReplaceFirstPercentS(m_strPathKeyFormat, GetInfoMarketCategory(pStock->m_key.wMarketType));
    CString strValue;
    ReadIniString(GetCurrentInfoProvider(), strKey, strValue, GetSysPath(SYSPATH_SETTING) + INFO_PATH_FILE);
    if (!strValue.IsEmpty())
    {
        // Lower case lets the two searches below find "HTTP:" and "%S" too. The address that is
        // opened is therefore in lower case as well, apart from the code put in afterwards.
        strValue.MakeLower();
        if (strValue.Find("http:") >= 0 && strValue.Find("%s") >= 0)
        {
            // Only the value's first "%s" takes the code: the value is never
            // a format of its own.
            m_strCurrentAddress = ReplaceFirstPercentS(strValue, strCode);
            // Sets m_nWebShown back to 1 after it was cleared above, so the web view replaces the
            // text. No packet is needed in this case.
            OpenInfoUrl(m_strCurrentAddress, 0);
            if (m_pTextView != NULL)
                m_pTextView->SendMessage(INFOTEXT_TITLE_MESSAGE, 0, (LPARAM)(LPCSTR)m_strDisplayName);
            return NULL;
        }
    }
    if (m_pTextView != NULL)
    {
        m_pTextView->SendMessage(INFOTEXT_TITLE_MESSAGE, 0, (LPARAM)(LPCSTR)m_strDisplayName);
        m_pTextView->SendMessage(INFOTEXT_TITLE_MESSAGE, INFOTEXT_STOCK_KEY, (LPARAM)&pStock->m_key);
    }
    const StockKey key = RequestKeyOf(pStock->m_key);
    // Declared outside the condition because the packet builder is given its address; inside the
    // block it would be gone before the call.
    InfoIndexRecord chosen;
    if (pChosen != NULL)
        chosen = pChosen->ToRecord();
    BYTE* pPacket = BuildInfoRequest(&key, cIndex, nLength, wType, m_strPathKeyFormat, (long)AddressToField32(this),
                                     pChosen != NULL ? &chosen : NULL, "", "", INFO_PATH_FILE);
    UpdateFrameTitle(0);
    return pPacket;
}

// Handles a page tied to an entry of the user's item file. Fields are split by commas:
// "1,page,more" opens "page" as an address, "0,path,more" requests "path" with type 0x0504. An
// entry without a comma is used whole as the source and requested. An empty entry gives NULL and
// leaves the page as it was.
BYTE* CViewInfo::MakeUserItemRequest(long lParameter, BYTE cIndex, int& nLength)
{
    CString strSection;
    const CString strItem = ReadUserDefInfoItem(INFOPAGE_USER_FILE, InfoMenuEntryOfCommand((UINT)lParameter),
                                                &strSection, NULL);
    if (strItem.IsEmpty())
        return NULL;
    m_strDisplayName = strSection;
    const int nComma = strItem.Find(',');
    const CString strFirst = nComma >= 0 ? strItem.Left(nComma) : strItem;
    CString strSource = strItem;
    if (nComma >= 0)
    {
        strSource = strItem.Mid(nComma + 1);
        // Only the second field is the source, so whatever follows the next comma is cut off.
        const int nNext = strSource.Find(',');
        if (nNext >= 0)
            strSource = strSource.Left(nNext);
    }
    if (nComma >= 0 && strFirst == "1")
    {
        // An address of its own: shown as the page, nothing asked.
        m_nWebShown = 1;
        m_strCurrentAddress = strSource;
        if (CKqHtmlManView* pWeb = MakeWebView())
            pWeb->OpenURL(m_strCurrentAddress);
        Layout();
        return NULL;
    }
    m_nWebShown = 0;
    StockEntry* pStock = PageStock();
    // Without a current security the key last stored by ChangeStock is used, so the request still
    // carries one.
    const StockKey key = RequestKeyOf(pStock != NULL ? pStock->m_key : m_record.key);
    if (m_pTextView != NULL)
    {
        m_pTextView->SendMessage(INFOTEXT_TITLE_MESSAGE, 0, (LPARAM)(LPCSTR)m_strDisplayName);
        m_pTextView->SendMessage(INFOTEXT_TITLE_MESSAGE, INFOTEXT_STOCK_KEY, (LPARAM)&m_record.key);
    }
    BYTE* pPacket = BuildInfoRequest(&key, cIndex, nLength, 0x0504, strSource, (long)AddressToField32(this), NULL, "",
                                     "", INFO_PATH_FILE);
    UpdateFrameTitle(0);
    return pPacket;
}

// Takes over the packet and frees it whether or not it was sent, so callers must not touch or
// delete it afterwards. A NULL packet is fine, which lets them pass the result of MakeRequest
// unchecked.
void CViewInfo::SendRequest(BYTE* pPacket, int nLength, int nFlags)
{
    CKqChildFrame* pFrame = GetChildFrame();
    if (pPacket != NULL && nLength > 0 && pFrame != NULL)
        pFrame->SendPacket(pPacket, nLength, nFlags, 0);
    delete[] pPacket;
}

// Asks for the page's content anew under an advanced request index. When there is no packet to
// send, a browser page opens its web view with an empty address, and so does a content page that
// has no text view.
void CViewInfo::ReloadData()
{
    int nLength = 0;
    BYTE* pPacket = MakeRequest(nLength, AdvanceRequestIndex(1));
    if (pPacket != NULL && nLength > 0)
    {
        SendRequest(pPacket, nLength, SEND_FLAGS);
        return;
    }
    delete[] pPacket;
    const long lParameter = GetPageParameter();
    if (m_nPageMode == 0 && (lParameter == INFOPAGE_PARAM_BROWSER ||
                             (lParameter == INFOPAGE_PARAM_CONTENT && m_pTextView == NULL)))
        OpenInfoUrl("", lParameter == INFOPAGE_PARAM_CONTENT ? 0 : m_nAddressBar);
}

// Moves the page to another security. Ordinary pages drop their titles and ask for new ones;
// browser and content pages keep their address and put the new code into it. Returns 0 for a
// missing or blank entry, with nothing changed, and 1 otherwise.
int CViewInfo::ChangeStock(StockEntry* pEntry, int nFlags, int, CPtrArray*)
{
    if (pEntry == NULL || pEntry->IsBlank())
        return 0;
    m_strPathKeyFormat = INFO_KEY_F10;
    FreeTitles();
    // Stored on the page itself as well, because MakeUserItemRequest falls back on this key.
    m_record.key = pEntry->m_key;
    const long lParameter = GetPageParameter();
    if (lParameter != INFOPAGE_PARAM_BROWSER && lParameter != INFOPAGE_PARAM_CONTENT)
    {
        // The security's own titles replace a record list.
        m_nListMode = 0;
        m_pFocusChild = m_pTextView;
        Layout();
        ClearTitleList();
        // From here on it is a plain security page, also if it showed a user item before, so
        // MakeRequest takes the normal way to titles and texts.
        SetPageParameter(INFOPAGE_PARAM_SECURITY);
        // With flags of 0 the page is emptied and made ready, but no request is sent until
        // ReloadData is called.
        if (nFlags != 0)
            ReloadData();
        return 1;
    }
    // The web view takes the security; the address it shows (its
    // association's template when it has one) takes the code.
    const CString strCode = TextOfField(pEntry->m_key.szCode, CODE_LENGTH);
    CString strShown;
    if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
    {
        m_pWebView->ChangeStock(pEntry, nFlags, 0, NULL);
        // The template is preferred because it still has its "%s". In the shown address the former
        // code may already be filled in, and no place would be left for the new one.
        strShown = m_pWebView->GetLinkTemplate();
        if (strShown.IsEmpty())
            strShown = m_pWebView->GetShownAddress();
    }
    if (!strShown.IsEmpty())
    {
        OpenInfoUrl(strShown.Find("%s") >= 0 ? ReplaceFirstPercentS(strShown, strCode) : strShown, m_nAddressBar);
        return 1;
    }
    // Used when the web view has no address to offer, for instance before it has been made. The
    // stored address is opened as it stands if it has no place for a code.
    if (m_strCurrentAddress.Find("%s") >= 0)
        OpenInfoUrl(ReplaceFirstPercentS(m_strCurrentAddress, strCode), m_nAddressBar);
    else if (!m_strCurrentAddress.IsEmpty())
        OpenInfoUrl(m_strCurrentAddress, m_nAddressBar);
    return 1;
}

// Each section of the path file is one provider. The entries are numbered from 1 in file order,
// and pnChecked receives the zero-based place of the current provider, or -1 when the file does
// not contain it.
void CViewInfo::ListProviders(CStringArray& arrItems, int* pnChecked)
{
    arrItems.RemoveAll();
    if (pnChecked != NULL)
        *pnChecked = -1;
    CStringArray arrSections;
    ReadIniSectionKeys(NULL, arrSections, GetSysPath(SYSPATH_SETTING) + INFO_PATH_FILE);
    const CString strCurrent = GetCurrentInfoProvider();
    for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
    {
        CString strItem;
        strItem.Format("%i、%s", (int)i + 1, (LPCSTR)arrSections[i]);
        arrItems.Add(strItem);
        if (pnChecked != NULL && arrSections[i] == strCurrent)
            *pnChecked = (int)i;
    }
}

BOOL CViewInfo::BuildProviderMenu(CMenu& menu)
{
    if (!menu.CreatePopupMenu())
        return FALSE;
    CStringArray arrItems;
    int nChecked = -1;
    ListProviders(arrItems, &nChecked);
    // The command is the index plus 1, since 0 has to stay free for a menu closed without a
    // choice. ChooseProvider reverses this, so the third provider has command 3 and is read from
    // index 2.
    for (INT_PTR i = 0; i < arrItems.GetSize(); i++)
        menu.AppendMenu(MF_STRING | (i == nChecked ? MF_CHECKED : 0), (UINT_PTR)(i + 1), arrItems[i]);
    menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    menu.AppendMenu(MF_STRING, INFOPAGE_PROVIDER_SETTINGS, "设置...");
    return TRUE;
}

void CViewInfo::ChooseProvider(int nChoice)
{
    if (nChoice == INFOPAGE_PROVIDER_SETTINGS)
    {
        // Only a result of 1 counts as accepted; otherwise the titles stay and nothing is
        // requested.
        if (RunInfoProviderSettings(this) == 1)
        {
            ClearTitleList();
            ReloadData();
        }
        return;
    }
    CStringArray arrSections;
    // The file is read a second time after the menu was built, so it may have become shorter in
    // between. The range test below also keeps an unexpected command from indexing outside the
    // array.
    ReadIniSectionKeys(NULL, arrSections, GetSysPath(SYSPATH_SETTING) + INFO_PATH_FILE);
    if (nChoice < 1 || nChoice > arrSections.GetSize())
        return;
    // The checked provider too: the list is cleared and asked for again.
    SetCurrentInfoProvider(arrSections[nChoice - 1], TRUE);
    ClearTitleList();
    ReloadData();
}

// ---- content ------------------------------------------------------------------

int CViewInfo::OpenInfoUrl(const CString& strAddress, int nAddressBar)
{
    m_nAddressBar = nAddressBar;
    StockInfoRecord* pRecord = GetStockInfo();
    // A security's page stays one: its next title is asked for as before
    // (turned into the browser page, it would ask for nothing more).
    const bool bSecurityPage = pRecord != NULL && (pRecord->lKindWord == INFOPAGE_PARAM_SECURITY ||
                                                   pRecord->lKindWord == INFOPAGE_PARAM_LIST_BOX);
    // Other pages become browser pages here, except that a content page keeps its own kind. From
    // then on MakeRequest and ChangeStock treat them by that kind.
    if (pRecord != NULL && !bSecurityPage)
    {
        pRecord->lValue = INFOPAGE_CODE;
        if (pRecord->lKindWord != INFOPAGE_PARAM_CONTENT)
            pRecord->lKindWord = INFOPAGE_PARAM_BROWSER;
    }
    CKqHtmlManView* pWeb = MakeWebView();
    if (pWeb == NULL)
        return 0;
    // Set only once the web view exists, so a failed creation does not make Layout hide the text
    // for a view that is not there.
    m_nWebShown = 1;
    // An empty address does not overwrite the stored one, which ChangeStock may still need for the
    // next security.
    if (!strAddress.IsEmpty())
        m_strCurrentAddress = strAddress;
    pWeb->ShowAddressBar(nAddressBar == 1);
    pWeb->OpenURL(strAddress);
    Layout();
    UpdateFrameTitle(0);
    return 1;
}

// Shows a given text as plain text, as an HTML file or as an address, and returns the name of the
// page's content file. That name is returned in every case, so it does not prove that the file was
// written.
CString CViewInfo::ShowContent(const CString& strGiven, int nHtml, const CString& strTitle)
{
    CString strText = strGiven;
    strText.TrimLeft();
    const StockInfoRecord* pRecord = GetStockInfo();
    CString strFile = GetSysPath(SYSPATH_HTML);
    // The page parameter names the file, so parameter 12 gives "12.htm" and pages with the same
    // parameter share one file. Without a positive parameter the common name is used.
    if (pRecord != NULL && pRecord->lKindWord > 0)
        strFile.AppendFormat("%d.htm", (int)pRecord->lKindWord);
    else
        strFile += "content.htm";
    m_strContentFile = strFile;
    const bool bHtml = strText.GetLength() >= 4 && (strText.Left(2) == "<P" || strText.Left(2) == "<p");
    const bool bAddress = strText.GetLength() >= 5 && (StartsWithNoCase(strText, "http") || StartsWithNoCase(strText, "www"));
    // A text that merely begins like an address is not taken for one: it must be a single line
    // shorter than 256 characters. A 300-character text starting with "www" and nHtml 0 goes to
    // the text view.
    const bool bOneLine = bAddress && strText.GetLength() < MAX_ADDRESS_LENGTH && strText.FindOneOf("\r\n") < 0;
    const int nEffective = bHtml || bOneLine ? 1 : (nHtml == 1 ? 1 : 0);
    m_nWebShown = nEffective;
    if (nEffective == 1 && bAddress)
    {
        OpenInfoUrl(strText, 0);
        return strFile;
    }
    if (nEffective == 1)
    {
        CFile file;
        if (!file.Open(strFile, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone))
            return strFile;
        CString strHead;
        const int nSelected = m_pTitleBar != NULL && m_pTitleBar->GetSafeHwnd() != NULL ? m_pTitleBar->GetCurSel() : -1;
        CoolTabItem* pItem = nSelected >= 0 ? m_pTitleBar->GetTabItem(nSelected) : NULL;
        if (pItem != NULL && pItem->m_pData != NULL)
        {
            const InfoItem* pChosen = (const InfoItem*)pItem->m_pData;
            strHead = "<HEAD>";
            // The text is written below byte for byte, so the character set has to be declared to
            // match it. It follows the selected title; with no title selected none is declared.
            strHead += pChosen->IsBig5() ? "<meta http-equiv=Content-Type content=text/html;charset=BIG5>"
                                         : "<meta http-equiv=Content-Type content=text/html;charset=gb2312>";
        }
        FontStyleItem* pFontItem = GetDisplaySettings() != NULL ? GetDisplaySettings()->GetFontMember(KIT_FONT_INFO_BROWSING) : NULL;
        CFont* pFont = pFontItem != NULL ? pFontItem->GetFont() : NULL;
        if (pFont != NULL)
        {
            LOGFONTA lf = {};
            pFont->GetLogFont(&lf);
            // LOGFONT heights are usually negative, hence the absolute value. A height of -16
            // gives size 4, one of -12 gives 0.
            strHead.AppendFormat("<BASEFONT face=%s size=%d >", lf.lfFaceName, abs(lf.lfHeight) - HTML_FONT_SIZE_BASE);
        }
        strHead += "</HEAD>";
        if (!strTitle.IsEmpty())
            strHead.AppendFormat("<title>%s</title>", (LPCSTR)strTitle);
        const COLORREF crText = DisplayColorMember(KIT_COLOR_INFO_TEXT);
        const COLORREF crBack = DisplayColorMember(KIT_COLOR_INFO_BACKGROUND);
        strHead.AppendFormat("<BODY text=RGB(%i,%i,%i) bgColor=RGB(%i,%i,%i) ></body>", GetRValue(crText),
                             GetGValue(crText), GetBValue(crText), GetRValue(crBack), GetGValue(crBack),
                             GetBValue(crBack));
        file.Write((LPCSTR)strHead, strHead.GetLength());
        file.Write((LPCSTR)strText, strText.GetLength());
        file.Close();
        OpenInfoUrl(strFile, 0);
        return strFile;
    }
    if (m_pTextView != NULL)
    {
        // m_nWebShown is 0 by now, so this brings the text view back in front if a web page was
        // shown before.
        Layout();
        m_pTextView->SetInfoText(strText);
    }
    return strFile;
}

// ---- answers ------------------------------------------------------------------

LRESULT CViewInfo::OnCommData(WPARAM wParam, LPARAM lParam)
{
    return TakeAnswer(wParam, lParam);
}

int CViewInfo::DispatchData(WPARAM wParam, LPARAM lParam)
{
    // A page shown as a tab of another view gets the answers from it.
    return (int)TakeAnswer(wParam, lParam);
}

// Checks whose answer this is and passes it to the text view, which does the actual reading.
// Without a live text view the answer is dropped and 0 returned.
LRESULT CViewInfo::TakeAnswer(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    if (pEvent == NULL || m_pTextView == NULL || m_pTextView->GetSafeHwnd() == NULL)
        return 0;
    // Index answers of other windows pass by every page: only this page's are taken.
    if (pEvent->pPacket != NULL && pEvent->lReceived >= (long)sizeof(PacketHead))
    {
        PacketHead head;
        // The head is copied out after the length test, so a short packet is not read past its end
        // and the packet's alignment does not matter.
        memcpy(&head, pEvent->pPacket, sizeof(head));
        // The filter covers the two list types. They pass if their requester is this page's
        // address, the value BuildInfoRequest was given, or the fixed value 0x0502. Packets of
        // other types go on to the text view unfiltered.
        if ((head.wType == 0x0501 || head.wType == 0x0502) && head.lRequester != 0x0502 &&
            (DWORD)head.lRequester != AddressToField32(this))
            return 0;
    }
    // Through its window procedure, as the message would reach it: the
    // parts of a packet cost the text view no window message each.
    return AfxCallWndProc(m_pTextView, m_pTextView->m_hWnd, g_nMsgCommData, 0, lParam);
}

// Returns the shown text, with nWeb telling which view it belongs to. For the web view it is read
// from "temp.htm" in the settings folder, not from the view itself. If that file cannot be opened
// or is empty, the text stays empty while nWeb is still set.
void CViewInfo::GetContentText(CString& strText, int& nWeb)
{
    nWeb = m_nWebShown;
    strText.Empty();
    if (nWeb != 0)
    {
        CFile file;
        if (!file.Open(GetSysPath(SYSPATH_SETTING) + "temp.htm", CFile::modeRead | CFile::shareDenyNone))
            return;
        const ULONGLONG nLength = file.GetLength();
        // The string's length is an int, so a larger file is refused instead of being cut by the
        // cast.
        if (nLength == 0 || nLength > (ULONGLONG)INT_MAX)
            return;
        std::vector<char> buffer((size_t)nLength);
        const UINT nRead = file.Read(buffer.data(), (UINT)buffer.size());
        // Built from the count actually read, so a short read does not add the buffer's zero bytes
        // to the text.
        strText = CString(buffer.data(), (int)nRead);
        return;
    }
    if (m_pTextView != NULL)
        strText = m_pTextView->GetInfoText();
}
