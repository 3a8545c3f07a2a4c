// CViewInfo: the record list (list mode), the page's keys and double
// clicks, the bottom tab bar and the page switch.
#include "info/trees/ViewInfo.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/webview/KqHtmlManView.h"
#include "base/AddressField.h"
#include "base/InfoConfig.h"
#include "base/RecordSort.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"
#include "base/TextField.h"
#include "controls/PimListCtrlBase.h"
#include "market/InfoRequests.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "pages/KqChildFrame.h"
#include "controls/KqListBoxIndex.h"
#include "pages/PimCoolTab.h"
#include "pages/ThemedPopupMenu.h"
#include "toolbars/InfoItemGroupArray.h"
#include <string.h>

namespace {

// Shows information records as a list inside the browser page, asks for the text of a record that
// is double-clicked, and moves the focus between list and content. ShowInfoList stores the source,
// sorts titles and groups by date and adds the rows through AddListRow, which keeps a copy of each
// item in m_listRecords. OnRecordChosen later builds the request from that copy and the stored
// source. m_nListMode and m_pFocusChild steer the keys, double clicks and right clicks. The
// remaining methods fill the tab bar and switch the page between web browser and content.
enum
{
    SEND_FLAGS = 1,
    SEND_FLAGS_RESTRICTED = 5,   // the sources of the restricted trees
    DATE_TIME_FACTOR = 1000000,
    KEY_REPEAT_MODE = 4096,      // a key of this repeat count (flags 0) switches to mode 1
};

#pragma pack(push, 1)
// Packed and with the key as first member, to fit the descriptor that ShowInfoList hands to the
// sort routine. A change of the key's type or place has to be made there too.
struct TitleSortEntry
{
    double dKey;   // date x 1,000,000 + time
    InfoItem* pItem;
};
// The date is the whole key here, so groups are ordered by day and the pointer travels along with
// it.
struct GroupSortEntry
{
    long lDate;
    InfoItemGroup* pGroup;
};
#pragma pack(pop)

// Two codes are asked for under another one: 1A0001 becomes 000001 and 2A01 becomes 399001. The
// code field is cleared before the six characters go in, so nothing of the old code is left behind
// them. Other codes and the rest of the key pass unchanged.
StockKey RequestKeyOf(const StockKey& key)
{
    StockKey out = key;
    const CString strCode = TextOfField(key.szCode, sizeof(key.szCode));
    const char* pszMapped = strCode == "1A0001" ? "000001" : strCode == "2A01" ? "399001" : NULL;
    if (pszMapped != NULL)
    {
        memset(out.szCode, 0, sizeof(out.szCode));
        memcpy(out.szCode, pszMapped, 6);
    }
    return out;
}

} // namespace

// Date and time are split by their decimal digits and a zero part is left out. With date 0 and
// time 143007 the row reads 14:30:07, three spaces and the title; with both zero it is the title
// alone.
CString CViewInfo::FormatListRow(long lDate, long lTime, const CString& strTitle)
{
    CString strRow;
    if (lDate != 0)
        strRow.Format("%04d年%02d月%02d日", (int)(lDate / 10000), (int)(lDate / 100 % 100), (int)(lDate % 100));
    if (lTime != 0)
        strRow.AppendFormat("%02d:%02d:%02d", (int)(lTime / 10000), (int)(lTime / 100 % 100), (int)(lTime % 100));
    if (strRow.IsEmpty())
        return strTitle;
    return strRow + "   " + strTitle;
}

// The rows carry these pointers as item data, so the list has to be emptied first, as ShowInfoList
// does.
void CViewInfo::FreeListRecords()
{
    for (INT_PTR i = 0; i < m_listRecords.GetSize(); i++)
        delete (InfoItem*)m_listRecords[i];
    m_listRecords.RemoveAll();
}

// The date and time shown are passed apart from the item, because a grouped row shows the date of
// its group. The row gets a private copy, so the item may be a local of the caller. Requires an
// existing m_pRecordList.
void CViewInfo::AddListRow(long lDate, long lTime, const InfoItem& item)
{
    InfoItem* pCopy = new InfoItem(item);
    const int nRow = m_pRecordList->InsertItem(m_pRecordList->GetItemCount(),
                                               FormatListRow(lDate, lTime, item.GetDisplayTitle()), INFOPAGE_IMAGE_TITLE);
    if (nRow < 0)
    {
        delete pCopy;
        return;
    }
    m_pRecordList->SetItemData(nRow, (DWORD_PTR)pCopy);
    m_listRecords.Add(pCopy);
}

void CViewInfo::SelectListRow(int nRow)
{
    m_pRecordList->EnsureVisible(nRow, FALSE);
    m_pRecordList->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pRecordList->SetSelectionMark(nRow);
}

// Switches the page to list mode and rebuilds the rows. The source is stored before the first
// exit, so it is renewed even when no rows follow. Each exit after the switch calls Layout,
// because mode and focus child have already changed.
void CViewInfo::ShowInfoList(LPCSTR lpszKeyFormat, const void* pChosen, const StockInfoRecord* pStock,
                             InfoItemGroupArray* pGroups, CArray<InfoItem*, InfoItem*>* pTitles, LPCSTR lpszTitle,
                             LPCSTR lpszPart2, LPCSTR lpszPart3, LPCSTR lpszPart4)
{
    if (m_pRecordList == NULL || m_pRecordList->GetSafeHwnd() == NULL)
        return;
    m_nListMode = 1;
    m_nPageMode = 0;
    m_pFocusChild = m_pRecordList;
    m_pRecordList->SetRedraw(FALSE);
    m_pRecordList->DeleteAllItems();
    m_pRecordList->SetRedraw(TRUE);
    m_pRecordList->ShowWindow(SW_SHOW);
    m_pRecordList->SetFocus();
    m_strPathKeyFormat = lpszKeyFormat != NULL ? lpszKeyFormat : "";
    m_pChosenRecord = pChosen;
    m_strSourceParts[0] = lpszPart2 != NULL ? lpszPart2 : "";
    m_strSourceParts[1] = lpszPart3 != NULL ? lpszPart3 : "";
    m_strSourceParts[2] = lpszPart4 != NULL ? lpszPart4 : "";
    // Titles alone do not get past this point: without a security and groups the list stays empty.
    if (pStock == NULL && pGroups == NULL)
    {
        Layout();
        return;
    }
    m_pListStock = NULL;
    if (pStock != NULL && GetChildFrame() != NULL)
    {
        // A security that was named but cannot be found ends the call with an empty list; a call
        // that names none goes on with m_pListStock null.
        m_pListStock = FindStockByKeyOrCurrent(&pStock->key, FALSE);
        if (m_pListStock == NULL)
        {
            Layout();
            return;
        }
    }
    CString strTitle = lpszTitle != NULL ? lpszTitle : "";
    if (strTitle.IsEmpty() && m_pListStock != NULL)
        strTitle.Format("%s-资讯信息", (LPCSTR)TextOfField(m_pListStock->m_szName, sizeof(m_pListStock->m_szName)));
    m_strDisplayName = strTitle;
    FreeListRecords();
    // The rows go in without a repaint (and without a scroll-bar update)
    // for each of them.
    m_pRecordList->SetRedraw(FALSE);
    if (pTitles != NULL && pTitles->GetSize() > 0)
    {
        // Newest first: date x 1,000,000 + time, the same day by its time.
        CArray<TitleSortEntry, const TitleSortEntry&> entries;
        for (INT_PTR i = 0; i < pTitles->GetSize(); i++)
            if (InfoItem* p = pTitles->GetAt(i))
            {
                // The cast to double comes before the multiplication, since an eight-digit date
                // times 1,000,000 does not fit a 32-bit long. A double holds the result exactly,
                // at about 14 digits.
                TitleSortEntry e = {(double)p->lDate * DATE_TIME_FACTOR + (double)p->lTime, p};
                entries.Add(e);
            }
        if (entries.GetSize() > 0)
        {
            // The last value is the index of the last entry and not the count: five entries give
            // 4. An empty array is kept away from the sort, as its last index would be -1.
            SortRecordParam param = {entries.GetData(), (short)sizeof(TitleSortEntry), 0, RECORD_KEY_DOUBLE, 0,
                                     (long)entries.GetSize() - 1};
            SortRecordsDescending(&param);
        }
        // The caller's array is rewritten in the sorted order and loses its null entries. The
        // items in it stay the caller's.
        pTitles->RemoveAll();
        for (INT_PTR i = 0; i < entries.GetSize(); i++)
        {
            pTitles->Add(entries[i].pItem);
            AddListRow(entries[i].pItem->lDate, entries[i].pItem->lTime, *entries[i].pItem);
        }
    }
    // Groups follow after the titles. They are sorted among themselves by date, while the records
    // inside a group keep their stored order.
    if (pGroups != NULL && pGroups->GetSize() > 0)
    {
        CArray<GroupSortEntry, const GroupSortEntry&> groups;
        for (INT_PTR i = 0; i < pGroups->GetSize(); i++)
            if (InfoItemGroup* g = pGroups->GetGroup(i))
            {
                GroupSortEntry e = {(long)g->nDate, g};
                groups.Add(e);
            }
        if (groups.GetSize() > 0)
        {
            SortRecordParam param = {groups.GetData(), (short)sizeof(GroupSortEntry), 0, RECORD_KEY_INT32, 0,
                                     (long)groups.GetSize() - 1};
            SortRecordsDescending(&param);
        }
        for (INT_PTR i = 0; i < groups.GetSize(); i++)
        {
            const CPtrArray& records = groups[i].pGroup->arrRecords;
            for (INT_PTR r = 0; r < records.GetSize(); r++)
                if (records[r] != NULL)
                {
                    // The stored record is turned into a temporary item; AddListRow copies it
                    // before it goes out of scope. The row takes its date from the group and its
                    // time from the record.
                    const InfoItem item = InfoItem::FromRecord(*(const InfoIndexRecord*)records[r]);
                    AddListRow(groups[i].lDate, item.lTime, item);
                }
        }
    }
    m_pRecordList->SetRedraw(TRUE);
    // The first row is selected when nothing else is, so the keyboard has a row to start from.
    // pChosen does not affect the selection.
    if (m_pRecordList->GetItemCount() > 0 && m_pRecordList->GetNextItem(-1, LVNI_SELECTED) < 0)
        SelectListRow(0);
    m_pRecordList->Invalidate();
    Layout();
}

// lParam is the item data of the double-clicked row, so it must point to a live copy in
// m_listRecords. A result of -1 means that no request was sent.
LRESULT CViewInfo::OnRecordChosen(WPARAM wParam, LPARAM lParam)
{
    if (wParam != INFOPAGE_RECORD_DOUBLE_CLICK || lParam == 0)
        return -1;
    m_pChosenRecord = (const void*)lParam;
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL || m_pRecordList == NULL)
        return -1;
    ShowContent(INFOPAGE_WAITING_TEXT, -1, "");
    // lParam does not tell the kind of row, so the image of the row at the selection mark is read
    // to find out.
    const int nRow = m_pRecordList->GetSelectionMark();
    LVITEMA row = {};
    row.mask = LVIF_IMAGE;
    row.iItem = nRow;
    if (nRow < 0 || !m_pRecordList->GetItem(&row))
        return -1;
    // Rows of favourites records (image 1) come with the information
    // browser; a title row asks under the list's own source.
    if (row.iImage != INFOPAGE_IMAGE_TITLE)
        return -1;
    const InfoItem* pItem = (const InfoItem*)m_pChosenRecord;
    StockKey key;
    // Without a list security the key goes out as zeros; otherwise its code is mapped first.
    memset(&key, 0, sizeof(key));
    if (m_pListStock != NULL)
        key = RequestKeyOf(m_pListStock->m_key);
    const InfoIndexRecord record = pItem->ToRecord();
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(&key, AdvanceRequestIndex(1), nLength, 0x0503, m_strPathKeyFormat,
                                     (long)AddressToField32(this), &record, m_strSourceParts[0],
                                     m_strSourceParts[1], m_strSourceParts[2]);
    // The third source part decides the flags, compared without regard to case: these two files
    // give 5, other sources 1.
    const bool bRestricted = m_strSourceParts[2].CompareNoCase("secrettree.ini") == 0 ||
                             m_strSourceParts[2].CompareNoCase("baseinfotree.ini") == 0;
    SendRequest(pPacket, nLength, bRestricted ? SEND_FLAGS_RESTRICTED : SEND_FLAGS);
    // The focus ends on the list, so the next key press goes on working there.
    m_pRecordList->SetFocus();
    return 0;
}

// Swaps m_pFocusChild between list and content. The content is the web view while it is shown and
// its window exists, otherwise the text view. Does nothing outside list mode.
void CViewInfo::ToggleListFocus()
{
    if (m_nListMode == 0 || m_pRecordList == NULL)
        return;
    CWnd* pContent = m_nWebShown != 0 && m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL ? (CWnd*)m_pWebView
                                                                                                 : (CWnd*)m_pTextView;
    m_pFocusChild = m_pFocusChild == m_pRecordList ? pContent : (CWnd*)m_pRecordList;
    // Runs after m_pFocusChild has changed and before the focus moves, so the layout is up to date
    // when the pane gets the focus.
    Layout();
    if (m_pFocusChild != NULL && m_pFocusChild->GetSafeHwnd() != NULL)
        m_pFocusChild->SetFocus();
}

// Offers the key to one receiver after another: the title bar's list box while it is open, then
// Return and Escape for the change between list and content, then the text view. Without a text
// view the base class gets it.
void CViewInfo::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pTitleBar != NULL && m_pTitleBar->GetSafeHwnd() != NULL && m_pTitleBar->IsListBoxMode() &&
        m_pTitleBar->GetListBox() != NULL)
    {
        CRect rc;
        m_pTitleBar->GetClientRect(&rc);
        // An empty client area means that the list box is not on view, and the key goes on to the
        // page.
        if (!rc.IsRectEmpty())
        {
            m_pTitleBar->GetListBox()->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
            return;
        }
    }
    if (nChar == VK_RETURN)
    {
        if (m_nListMode != 0)
            ToggleListFocus();
        else
            CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Escape leads from the content back to the list. With the focus already on the list, or
    // outside list mode, the base class handles it.
    if (nChar == VK_ESCAPE)
    {
        if (m_nListMode == 0 || m_pFocusChild == m_pRecordList)
            CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        else
            ToggleListFocus();
        return;
    }
    if (m_pTextView == NULL || m_pTextView->GetSafeHwnd() == NULL)
    {
        CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    m_pTextView->SetFocus();
    // MAKELPARAM puts the repeat count in the low word and the flags in the high word, as
    // WM_KEYDOWN carries them.
    m_pTextView->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    // The text view has received the key by now; the mode change comes on top of it. Return and
    // Escape have left earlier and do not get here.
    if (nRepCnt == KEY_REPEAT_MODE && nFlags == 0)
    {
        m_nPageMode = 1;
        Layout();
    }
}

void CViewInfo::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // In list mode a double click on the page does the same as Return.
    if (m_nListMode != 0)
        ToggleListFocus();
    else
        CViewCutPage::OnLButtonDblClk(nFlags, point);
}

void CViewInfo::OnContextMenu(CWnd*, CPoint point)
{
    const long lParameter = GetPageParameter();
    if (lParameter == INFOPAGE_PARAM_BROWSER || lParameter == INFOPAGE_PARAM_CONTENT)
        return;
    if (point.x == -1 && point.y == -1)
        ::GetCursorPos(&point);
    // The page's own menu belongs to the list, so it needs list mode and the focus on the list. In
    // the other cases the click is passed on with its screen position.
    if (m_nListMode == 0 || m_pRecordList == NULL || m_pFocusChild != m_pRecordList)
    {
        // The text pane handles the right click itself.
        if (m_pTextView != NULL && m_pTextView->GetSafeHwnd() != NULL)
        {
            m_pTextView->SetFocus();
            m_pTextView->SendMessage(WM_CONTEXTMENU, (WPARAM)m_pTextView->GetSafeHwnd(), MAKELPARAM(point.x, point.y));
        }
        return;
    }
    CMenu menuBar;
    CMenu* pMenu = menuBar.LoadMenu(INFOTEXT_MENU) ? menuBar.GetSubMenu(0) : NULL;
    if (pMenu != NULL)
        TrackThemedPopupMenu(this, pMenu, point.x, point.y, THEMED_MENU_DELIVER);
}

// Fills the bar from the menu the first time and later just clears its selection. A 0 from the
// base class ends the call before anything is touched.
int CViewInfo::UpdateTabBar()
{
    if (CViewCutPage::UpdateTabBar() == 0)
        return 0;
    if (m_pTitleBar != NULL && m_pTitleBar->GetSafeHwnd() != NULL)
        m_pTitleBar->ApplyFont();
    CPimCoolTab* pBar = GetTabBar();
    if (pBar != NULL && pBar->GetSafeHwnd() != NULL && pBar->GetItemCount() > 0)
    {
        // The tabs are there already, so they are kept and -1 takes away the selection.
        pBar->SetCurSel(-1, TRUE);
        pBar->Invalidate(FALSE);
        return 1;
    }
    // Remembered before ShowTabBar(0) is called, because the bar has to be fetched again
    // afterwards and its earlier state decides the last line.
    const bool bExisted = pBar != NULL && pBar->GetSafeHwnd() != NULL;
    if (bExisted)
        pBar->DeleteAllItems();
    else
    {
        ShowTabBar(0);
        pBar = GetTabBar();
    }
    if (pBar == NULL)
        return 0;
    AddTabsFromMenu(pBar, INFOPAGE_TAB_MENU, 0);
    // A bar that existed before and now has tabs is laid out with VIEW_LAYOUT_TAB_BAR; one made in
    // this call, or one left empty, passes 0.
    return ShowTabBar(bExisted && pBar->GetItemCount() > 0 ? VIEW_LAYOUT_TAB_BAR : 0);
}

// The base class switches first, even for a null record, which then ends the call. lKindWord picks
// browser or content; a record of another kind changes nothing more here.
short CViewInfo::SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend)
{
    CViewCutPage::SwitchPage(pInfo, nLookUp, nNotifyMain, nHint, nForceTrend);
    if (pInfo == NULL)
        return 0;
    if (pInfo->lKindWord == INFOPAGE_PARAM_BROWSER)
    {
        // The browser needs a web view, so one is requested here, and the address bar is turned on
        // only if that succeeded.
        if (MakeWebView() != NULL)
            ShowAddressBar(1);
    }
    else if (pInfo->lValue == INFOPAGE_CODE && pInfo->lKindWord == INFOPAGE_PARAM_CONTENT)
    {
        // Content mode uses a web view that exists but does not make one. The old content is
        // blanked, so it does not stay on view under the new page.
        if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
            m_pWebView->AddOptions(INFOPAGE_WEB_CONTENT_OPTIONS, FALSE);
        ShowAddressBar(0);
        ShowContent("", -1, "");
    }
    return 0;
}

// Stores the state even while there is no web view or window. Only the value 1 shows the bar;
// another value hides it.
void CViewInfo::ShowAddressBar(int nShow)
{
    m_nAddressBar = nShow;
    if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
        m_pWebView->ShowAddressBar(nShow == 1);
    if (m_hWnd != NULL)
        Layout();
}
