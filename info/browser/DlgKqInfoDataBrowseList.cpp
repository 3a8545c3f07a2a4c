// CDlgKqInfoDataBrowse: filling the title list and sorting it.
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoBrowseRes.h"
#include "info/browser/InfoLocalFiles.h"
#include "info/trees/ViewInfo.h"
#include "base/InfoFavorites.h"
#include "info/browser/InfoPageFetch.h"
#include "base/DateTimeHelpers.h"
#include "base/InfoDateGroup.h"
#include "base/StockEntry.h"
#include "base/TextField.h"
#include "base/UserServiceInfo.h"
#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <vector>

namespace {

const char TITLE_COLUMN[] = "标题列表";
const char FEATURED_KEY[] = "%s特色资讯路径";

enum
{
    // The key size includes the closing zero byte. The column values are list positions, with the
    // title at 0, so the same numbers serve inserting, drawing and sorting.
    SORT_KEY_SIZE = 64,
    SIDE_COLUMN_WIDTH = 96,
    COLUMN_AUTHOR = 1,
    COLUMN_SOURCE = 2,
    COLUMN_STAR = 3,
    TITLE_TEXT_MAX = 64,
};

// One row while it is sorted. The item stays owned by m_rows and the caption by m_captions; only
// the key bytes belong to the record.
struct SortRecord
{
    InfoItem* pItem;
    const CString* pCaption;
    char szKey[SORT_KEY_SIZE];
};

// An odd bucket count a little above the expected number of entries.
UINT HashSizeFor(INT_PTR nCount)
{
    // A quarter is added to the count, with a floor of 17, and the last bit is set to make it odd:
    // 96 entries give 120, then 121; 10 entries give 17.
    const UINT nSize = (UINT)std::max<INT_PTR>(17, nCount + nCount / 4);
    return nSize | 1;
}

// The sort key of a column into the record's key (cut to 63 bytes): the
// caption, the author or source bytes, or the star key.
void PutSortKey(SortRecord& record, int nColumn)
{
    // The whole key is zeroed because the sort compares all 64 bytes; leftover bytes after a short
    // text would otherwise decide the order.
    memset(record.szKey, 0, sizeof(record.szKey));
    const InfoItem& item = *record.pItem;
    switch (nColumn)
    {
    case COLUMN_AUTHOR:
        memcpy(record.szKey, item.szAuthor, strnlen(item.szAuthor, sizeof(item.szAuthor)));
        break;
    case COLUMN_SOURCE:
        memcpy(record.szKey, item.szSource, strnlen(item.szSource, sizeof(item.szSource)));
        break;
    case COLUMN_STAR:
        snprintf(record.szKey, sizeof(record.szKey), "%ld", GetStarKey(item.lGrade));
        break;
    default:
        memcpy(record.szKey, (LPCSTR)*record.pCaption, std::min(record.pCaption->GetLength(), SORT_KEY_SIZE - 1));
        break;
    }
}

// Chooses by column as PutSortKey does, but returns the text uncut. OnGetDispInfo uses it for the
// star cell, so the cell shows the text that the star column is sorted by.
CString SortKeyOf(const InfoItem& item, int nColumn)
{
    switch (nColumn)
    {
    case COLUMN_AUTHOR:
        return TextOfField(item.szAuthor, sizeof(item.szAuthor));
    case COLUMN_SOURCE:
        return TextOfField(item.szSource, sizeof(item.szSource));
    case COLUMN_STAR:
    {
        CString strKey;
        strKey.Format("%ld", GetStarKey(item.lGrade));
        return strKey;
    }
    default:
        return FormatInfoItemCaption(item);
    }
}

// "%04d年%02d月%02d日" of a date, empty for 0.
CString DateText(long lDate)
{
    CString strText;
    // The date is one decimal number, taken apart by division: 20240305 gives 2024, then 202403 %
    // 100 = 3, then 5.
    if (lDate != 0)
        strText.Format("%04d年%02d月%02d日", (int)(lDate / 10000), (int)(lDate / 100 % 100), (int)(lDate % 100));
    return strText;
}

// Splits a decimal time in the same way: 93005 becomes "09:30:05". A time of 0 gives empty text,
// so midnight shows no time here.
CString TimeText(long lTime)
{
    CString strText;
    if (lTime != 0)
        strText.Format("%02d:%02d:%02d", (int)(lTime / 10000), (int)(lTime / 100 % 100), (int)(lTime % 100));
    return strText;
}

// The caption as a row shows it: a title sent in BIG5 is shown in GBK (the
// caption itself, the key of read marks, keeps the record's bytes).
CString RowCaption(const InfoItem& item, const CString& strCaption)
{
    if (!item.IsBig5())
        return strCaption;
    const CString strTitle = item.GetTitle();
    // This relies on the caption ending with the title's own bytes: with a caption of 30 bytes and
    // a title of 10, the first 20 are kept and the converted title follows.
    return strCaption.Left(strCaption.GetLength() - strTitle.GetLength()) + item.GetDisplayTitle();
}

} // namespace

const InfoItem* CDlgKqInfoDataBrowse::GetRowItem(int nRow) const
{
    // The cast fits rows made from items. A favourites row (image 1) carries an InfoFavoriteRecord
    // instead, so the row's image tells which type the pointer has.
    return (const InfoItem*)GetRowData(nRow);
}

void* CDlgKqInfoDataBrowse::GetRowData(int nRow) const
{
    return nRow >= 0 && nRow < (int)m_view.size() ? m_view[nRow].pData : NULL;
}

int CDlgKqInfoDataBrowse::GetRowImage(int nRow) const
{
    return nRow >= 0 && nRow < (int)m_view.size() ? m_view[nRow].nImage : -1;
}

// The row keeps its own copy of the text, and pData stays owned by m_rows or m_favoriteRows. The
// list does not know of the row until ShowRowCount is called, so a filling loop calls that once at
// its end.
void CDlgKqInfoDataBrowse::AppendRow(const CString& strText, int nImage, void* pData)
{
    BrowseRow row = {pData, nImage, strText, NULL};
    m_view.push_back(row);
}

void CDlgKqInfoDataBrowse::ShowRowCount()
{
    if (m_list.m_hWnd == NULL)
        return;
    // The list stores only this number and asks OnGetDispInfo for the contents, so it must be told
    // whenever the size of m_view changes.
    m_list.SetItemCountEx((int)m_view.size(), 0);
    m_list.Invalidate();
}

// Drops the rows but frees no items; ClearItems does that. The selection and its mark are reset
// because they are kept by index and would otherwise carry over to the next list's rows.
void CDlgKqInfoDataBrowse::ClearRows()
{
    m_view.clear();
    if (m_list.m_hWnd != NULL)
    {
        // Index -1 applies the change to all rows.
        m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(-1);
    }
    ShowRowCount();
}

void CDlgKqInfoDataBrowse::SetRowImage(int nRow, int nImage)
{
    if (nRow < 0 || nRow >= (int)m_view.size())
        return;
    m_view[nRow].nImage = nImage;
    // A new image does not alter the row count, so redrawing this one row is enough.
    if (m_list.m_hWnd != NULL)
        m_list.RedrawItems(nRow, nRow);
}

// Answers the list's request for one cell from m_view. The mask tells which parts are wanted, and
// an index outside m_view is left unanswered, which covers a request made while the rows are being
// replaced.
void CDlgKqInfoDataBrowse::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMLVDISPINFOA* pInfo = (NMLVDISPINFOA*)pNMHDR;
    LVITEMA& item = pInfo->item;
    if (item.iItem < 0 || item.iItem >= (int)m_view.size())
        return;
    const BrowseRow& row = m_view[item.iItem];
    if (item.mask & LVIF_IMAGE)
        item.iImage = row.nImage;
    if (item.mask & LVIF_PARAM)
        item.lParam = (LPARAM)row.pData;
    if (!(item.mask & LVIF_TEXT) || item.pszText == NULL || item.cchTextMax <= 0)
        return;
    // Columns 1 to 3 of a full-item list: author, source, star.
    CString strText;
    // Sorted rows point to the kept caption; the others, and BIG5 titles, carry their own text.
    if (item.iSubItem == 0)
        strText = row.pText != NULL ? *row.pText : row.strText;
    else if (m_bFullList && row.pData != NULL && row.nImage != INFOBROWSE_IMAGE_FAVOURITE)
    {
        const InfoItem* pItem = (const InfoItem*)row.pData;
        if (item.iSubItem == COLUMN_AUTHOR)
            strText = TextOfField(pItem->szAuthor, sizeof(pItem->szAuthor));
        else if (item.iSubItem == COLUMN_SOURCE)
            strText = TextOfField(pItem->szSource, sizeof(pItem->szSource));
        else if (item.iSubItem == COLUMN_STAR && m_bStarColumn)
            strText = SortKeyOf(*pItem, COLUMN_STAR);
    }
    // The list may ask in its wide form. The structure has the same layout, but the buffer then
    // holds wide characters, so the text is converted and the size counts characters rather than
    // bytes.
    if (pNMHDR->code == LVN_GETDISPINFOW)
    {
        const int nChars = ::MultiByteToWideChar(CP_ACP, 0, strText, strText.GetLength(), (LPWSTR)item.pszText,
                                                 item.cchTextMax - 1);
        ((LPWSTR)item.pszText)[nChars > 0 ? nChars : 0] = 0;
        return;
    }
    // One byte of the buffer is kept back for the terminator.
    const int nCopy = std::min(strText.GetLength(), item.cchTextMax - 1);
    memcpy(item.pszText, (LPCSTR)strText, nCopy);
    item.pszText[nCopy] = '\0';
}

// Frees the items and favourites records that the rows point to. The view goes first, since its
// rows hold pointers into m_captions and to these objects. The list's own row count is not
// touched, so callers pair this with ClearRows or ShowRowCount.
void CDlgKqInfoDataBrowse::ClearItems()
{
    m_view.clear();
    m_captions.clear();
    for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
        delete m_rows[i];
    m_rows.RemoveAll();
    for (INT_PTR i = 0; i < m_favoriteRows.GetSize(); ++i)
        delete m_favoriteRows[i];
    m_favoriteRows.RemoveAll();
    m_sourcePositions.RemoveAll();
    m_newsTexts.RemoveAll();
}

// Replaces the list with the news entries parsed from the text. The old rows must go before
// parsing, because ClearItems also empties m_newsTexts, which the parser fills.
void CDlgKqInfoDataBrowse::ShowNewsTexts(const CString& strText)
{
    delete m_pCurrent;
    m_pCurrent = NULL;
    FreeInfoAttachments(m_attachments);
    ClearRows();
    ClearItems();
    m_nMode = INFOBROWSE_MODE_NEWS;
    std::vector<InfoItem> items;
    ParseInfoNewsTexts(strText, items, m_newsTexts);
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The parsed items live in a local vector, so each row gets a heap copy that m_rows owns
        // until ClearItems.
        InfoItem* pItem = new InfoItem(items[i]);
        m_rows.Add(pItem);
        AppendRow(FormatInfoNewsRow(*pItem), 0, pItem);
    }
    ShowRowCount();
    if (!m_view.empty())
        SelectRow(0);
}

void CDlgKqInfoDataBrowse::SetTitleText(const CString& strText)
{
    m_strTitleShown = strText;
    if (m_title.m_hWnd != NULL)
    {
        m_title.SetWindowText(strText);
        m_title.Invalidate();
    }
}

// Selects and focuses a row and scrolls it fully into view; a row out of range changes nothing.
// Other selected rows are not cleared, so callers that replace or reorder the rows reset the
// selection first.
void CDlgKqInfoDataBrowse::SelectRow(int nRow)
{
    if (nRow < 0 || nRow >= (int)m_view.size())
        return;
    m_list.SetItemState(nRow, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    m_list.SetSelectionMark(nRow);
    m_list.EnsureVisible(nRow, FALSE);
}

// Shows a new list in a fixed order: old content freed, arguments stored, columns fitted, caption
// and buttons set, rows filled, a row selected. The fill methods read the stored arguments and the
// columns, so they have to come last. Without a list window nothing is done.
void CDlgKqInfoDataBrowse::ShowList(const InfoBrowseList& list)
{
    if (m_list.m_hWnd == NULL)
        return;
    if (list.cKind == INFOBROWSE_KIND_NEWS)
    {
        ShowNewsTexts(list.strSourceKey);
        return;
    }
    // The fetch only starts here and the method goes on, so the window is set up for the new list
    // while the worker reads the page.
    if (list.cKind == INFOBROWSE_KIND_FETCH)
        StartPageFetch(list.strSourceKey);
    // The same section of the information tree with the same newest title:
    // the list, its selection and the shown content stay.
    if (list.strTreeFile.CompareNoCase("InfoTree.ini") == 0 && list.strSection == m_strSection &&
        list.strEntry == m_strEntry && m_rows.GetSize() > 0)
    {
        const InfoItem* pRow0 = GetRowItem(0);
        const bool bNoItems = list.pItems == NULL;
        // The last of the given items is compared with the row shown at the top. A call for the
        // same section without items also keeps the list.
        const bool bSameNewest = list.pItems != NULL && list.pItems->GetSize() > 0 && pRow0 != NULL &&
                                 (*list.pItems)[list.pItems->GetSize() - 1]->GetTitle() == pRow0->GetTitle();
        if (bNoItems || bSameNewest)
            return;
    }
    // The current item is a copy owned by this window, separate from the rows, so ClearItems does
    // not free it. Its attachments go with it.
    delete m_pCurrent;
    m_pCurrent = NULL;
    FreeInfoAttachments(m_attachments);
    ClearRows();
    ClearItems();
    if (m_pContent != NULL)
        m_pContent->ShowContent("", -1, "");
    SetTitleText("");
    // News mode belongs to the previous list's texts, which are gone now; any other mode is kept.
    m_nMode = m_nMode == INFOBROWSE_MODE_NEWS ? INFOBROWSE_MODE_NORMAL : m_nMode;
    if (list.cKind != 0)
        m_list.SetFocus();
    // The kind of the first item decides the columns for the whole list.
    m_bFullList = list.pItems != NULL && list.pItems->GetSize() > 0 && (*list.pItems)[0]->cKind == INFO_ITEM_FULL_KIND;
    m_strSourceKey = list.strSourceKey;
    m_strSection = list.strSection;
    m_strEntry = list.strEntry;
    m_strTreeFile = list.strTreeFile;
    m_pSelect = list.pSelect;

    // Columns: one title column; full items also show author and source.
    CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
    int nColumns = pHeader != NULL ? pHeader->GetItemCount() : 0;
    const CString strTitleColumn = CString(TITLE_COLUMN) + m_strTitleSuffix;
    if (nColumns > 0)
    {
        LVCOLUMN column = {};
        column.mask = LVCF_TEXT;
        column.pszText = (LPSTR)(LPCSTR)strTitleColumn;
        m_list.SetColumn(0, &column);
        // Columns move left when one is deleted, so column 1 is deleted again and again until that
        // fails and only the title is left.
        if (!m_bFullList)
            while (m_list.DeleteColumn(1))
                ;
    }
    CRect rcClient;
    m_list.GetClientRect(&rcClient);
    nColumns = pHeader != NULL ? pHeader->GetItemCount() : 0;
    if (nColumns == 0)
    {
        // The title gets what is left of the width after 24 characters and 30 pixels: a client
        // width of 800 with 8-pixel characters gives 800 - 192 - 30 = 578.
        m_list.InsertColumn(0, strTitleColumn, LVCFMT_LEFT, rcClient.Width() - 24 * CharWidth() - 30);
        m_sortBytes.SetSize(1);
        m_sortBytes[0] = 0;
    }
    // The side columns are added only when a full list follows a one-column list; otherwise they
    // are still there.
    if (m_bFullList && (pHeader == NULL || pHeader->GetItemCount() < 3))
    {
        m_list.InsertColumn(COLUMN_AUTHOR, "作者", LVCFMT_LEFT, SIDE_COLUMN_WIDTH);
        m_list.InsertColumn(COLUMN_SOURCE, "来源", LVCFMT_LEFT, SIDE_COLUMN_WIDTH);
    }
    // One direction byte per column. All start at 0, so the first click on a column sorts it
    // ascending.
    m_sortBytes.SetSize(pHeader != NULL ? pHeader->GetItemCount() : 1);
    for (INT_PTR i = 0; i < m_sortBytes.GetSize(); ++i)
        m_sortBytes[i] = 0;

    // The caption: the security's information mines without one.
    CString strCaption = list.strCaption;
    m_pStock = list.pStock;
    if (strCaption.IsEmpty() && m_pStock != NULL)
        strCaption.Format("%s-信息地雷", (LPCSTR)TextOfField(m_pStock->m_szName, sizeof(m_pStock->m_szName)));
    SetWindowText(strCaption);
    if (m_toolBar.m_hWnd != NULL)
    {
        m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_ADD_FAVOURITE, FALSE);
        // The local search is open to every list.
        m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_FIND, TRUE);
        m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_CLEAR_DATA, FALSE);
    }
    // Only one source fills the list: favourites go before items, and items before day groups.
    if (list.pFavorites != NULL)
    {
        // For a favourites list the section is the favourites file.
        if (m_toolBar.m_hWnd != NULL)
        {
            // In the recent favourites file itself the add button stays off.
            m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_ADD_FAVOURITE, m_strSection.Find(INFO_RECENT_FAVORITES_FILE) < 0);
            m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_CLEAR_DATA, TRUE);
        }
        FillFavorites(list.pFavorites, list.nFavorites);
    }
    else if (list.pItems != NULL)
        FillItems(*list.pItems);
    else if (list.pGroups != NULL)
        FillDayGroups(*list.pGroups);
    // SortTitleList has already selected a row. This covers favourites and day groups in which the
    // wanted item was not found; ClearRows left the mark at -1.
    if (!m_view.empty() && m_list.GetSelectionMark() < 0)
        SelectRow(0);
    RecalcLayout();
    // The value 1 stands for the whole frame, so the new caption is drawn at once.
    SendMessage(WM_NCPAINT, 1, 0);
}

// Copies the items this user may see into m_rows, then lets SortTitleList build the rows. The
// caller's items are not kept; the item to select is exchanged for its copy on the way.
void CDlgKqInfoDataBrowse::FillItems(const InfoItemList& items)
{
    BOOL bDropSelection = FALSE;
    if (m_strSourceKey.CompareNoCase(FEATURED_KEY) == 0 && items.GetSize() > 0)
    {
        m_pSelect = items[0];
        // For the featured list SortTitleList then ignores any earlier selection and takes row 0.
        bDropSelection = TRUE;
    }
    // The table must be empty before its size can be set, so the removal comes first.
    m_sourcePositions.RemoveAll();
    // A table about as large as the list: lookups stay short.
    m_sourcePositions.InitHashTable(HashSizeFor(items.GetSize()), FALSE);
    CUserServiceInfo* pService = GetUserServiceInfo();
    const bool bStarSwitch = pService != NULL && pService->m_lOpenStar != 0;
    CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
    // The star column of the previous list goes first; it is added again below if this list needs
    // it.
    if (pHeader != NULL && pHeader->GetItemCount() > COLUMN_STAR)
        m_list.DeleteColumn(COLUMN_STAR);
    m_bStarColumn = 0;
    m_bSelectedByProgram = 0;
    bool bFirstReadable = true;
    InfoItem* pSelectCopy = NULL;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
    {
        const InfoItem* pItem = items[i];
        if (pItem == NULL)
            continue;
        if (pService != NULL && pService->IsLoaded() && pItem->IsReadable())
        {
            // Only the first readable item decides on the star column, so it is inserted at most
            // once.
            if (bFirstReadable && pItem->lGroup != -1)
            {
                if (bStarSwitch)
                    m_list.InsertColumn(COLUMN_STAR, "星级", LVCFMT_LEFT, SIDE_COLUMN_WIDTH);
                m_bStarColumn = 1;
            }
            bFirstReadable = false;
            // An item published for a group is listed only to that group
            // (or to the user it names) once it is released.
            if (pItem->lGroup != -1 &&
                !(pItem->lStatus == 1 && (pService->MatchesGroup(pItem->lGroup) || pService->IsUserId(pItem->lGroup))))
                continue;
        }
        InfoItem* pCopy = new InfoItem(*pItem);
        m_rows.Add(pCopy);
        // The position counts skipped items too: if the second of three is left out, the copies
        // get 0 and 2.
        m_sourcePositions.SetAt(pCopy, (int)i);
        // The wanted item is recognised by address, so it has to be one of the caller's own
        // objects. If it was filtered out, nothing is preselected.
        if (m_pSelect == pItem)
            pSelectCopy = pCopy;
    }
    // The star column may have come or gone, so the direction bytes are fitted to the header
    // again.
    m_sortBytes.SetSize(pHeader != NULL ? pHeader->GetItemCount() : 1);
    m_pSelect = pSelectCopy;
    // A new list starts with the title column in descending order.
    SortTitleList(0, TRUE, bDropSelection);
}

// Lists the records in the order given, without sorting, as rows of image 1. The copies go to
// m_favoriteRows rather than m_rows, and m_favoriteRows owns them.
void CDlgKqInfoDataBrowse::FillFavorites(const InfoFavoriteRecord* pRecords, int nCount)
{
    int nSelect = -1;
    for (int i = 0; i < nCount; ++i)
    {
        const InfoFavoriteRecord& record = pRecords[i];
        const InfoItem item = InfoItem::FromRecord(record.record);
        // "%04d年%02d月%02d日" of a date after 1971-01-01, "%02d:%02d:%02d" of
        // a time that is not negative.
        CString strWhen;
        if (item.lDate > 19710101)
            strWhen = DateText(item.lDate);
        // Unlike TimeText, a time of 0 is shown here, as "00:00:00"; only a negative time is left
        // out.
        if (item.lTime >= 0)
            strWhen.AppendFormat("%02d:%02d:%02d", (int)(item.lTime / 10000), (int)(item.lTime / 100 % 100),
                                 (int)(item.lTime % 100));
        const CString strTitle = item.GetDisplayTitle();
        InfoFavoriteRecord* pCopy = new InfoFavoriteRecord(record);
        m_favoriteRows.Add(pCopy);
        if (m_pSelect != NULL && memcmp(m_pSelect, pCopy, sizeof(InfoItem)) == 0)
            nSelect = (int)m_view.size();
        AppendRow(strWhen.IsEmpty() ? strTitle : strWhen + "   " + strTitle, INFOBROWSE_IMAGE_FAVOURITE, pCopy);
    }
    ShowRowCount();
    // The pointer belongs to the caller, so it is dropped once the search is done.
    m_pSelect = NULL;
    if (nSelect >= 0)
        SelectRow(nSelect);
}

// Flattens the day groups into one list, newest day first. Within a day the records keep their
// order, and the date shown is the group's, not the record's.
void CDlgKqInfoDataBrowse::FillDayGroups(const CPtrArray& groups)
{
    std::vector<const InfoDateGroup*> sorted;
    for (INT_PTR i = 0; i < groups.GetSize(); ++i)
        if (groups[i] != NULL)
            sorted.push_back((const InfoDateGroup*)groups[i]);
    // Only the local pointers are sorted, so the caller's array keeps its order; groups of the
    // same date stay as they were.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const InfoDateGroup* a, const InfoDateGroup* b) { return a->nDate > b->nDate; });
    int nSelect = -1;
    for (const InfoDateGroup* pGroup : sorted)
    {
        const CString strDate = DateText(pGroup->nDate);
        for (INT_PTR j = 0; j < pGroup->arrRecords.GetSize(); ++j)
        {
            const InfoIndexRecord* pRecord = (const InfoIndexRecord*)pGroup->arrRecords[j];
            if (pRecord == NULL)
                continue;
            InfoItem* pCopy = new InfoItem(InfoItem::FromRecord(*pRecord));
            const CString strTime = TimeText(pCopy->lTime);
            const CString strTitle = pCopy->GetDisplayTitle();
            const CString strRow = strDate.IsEmpty() && strTime.IsEmpty() ? strTitle : strDate + strTime + "   " + strTitle;
            m_rows.Add(pCopy);
            // The copy has a new address, so the wanted item is found by comparing its bytes.
            if (m_pSelect != NULL && memcmp(m_pSelect, pCopy, sizeof(InfoItem)) == 0)
                nSelect = (int)m_view.size();
            AppendRow(strRow, 0, pCopy);
        }
    }
    ShowRowCount();
    m_pSelect = NULL;
    if (nSelect >= 0)
        SelectRow(nSelect);
}

// Sorts m_rows by one column and rebuilds m_view from the result. The items keep their addresses,
// so the row selected before can be found again by its pointer.
void CDlgKqInfoDataBrowse::SortTitleList(int nColumn, BOOL bDescending, BOOL bDropSelection)
{
    const InfoItem* pReselect = NULL;
    if (!bDropSelection)
    {
        // A selection requested by the new list goes before the row the user had marked. The mark
        // must be read now, while m_view still has the old order.
        pReselect = m_pSelect;
        if (pReselect == NULL)
        {
            const int nMark = m_list.GetSelectionMark();
            pReselect = nMark >= 0 ? GetRowItem(nMark) : NULL;
        }
    }
    m_pSelect = NULL;
    // Each row's caption is made once per list and kept: sorting again
    // only compares the precomputed keys.
    std::vector<SortRecord> records(m_rows.GetSize());
    m_captions.reserve((size_t)m_rows.GetSize());
    for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
    {
        records[i].pItem = m_rows[i];
        // The map creates an empty caption on first use, and it is filled once. References to map
        // values stay valid while the map grows, so records and rows can point to them.
        CString& strCaption = m_captions[m_rows[i]];
        if (strCaption.IsEmpty())
            strCaption = FormatInfoItemCaption(*m_rows[i]);
        records[i].pCaption = &strCaption;
        PutSortKey(records[i], nColumn);
    }
    std::stable_sort(records.begin(), records.end(), [bDescending](const SortRecord& a, const SortRecord& b) {
        const int n = memcmp(a.szKey, b.szKey, SORT_KEY_SIZE);
        // Both directions compare strictly, so rows with equal keys keep their present order:
        // sorting by author after a sort by title leaves each author's titles in title order.
        return bDescending ? n > 0 : n < 0;
    });
    // The rows take the sorted order; the list only learns their number and
    // the row to select (it asks for what it shows).
    m_rows.RemoveAll();
    m_rows.SetSize(0, (INT_PTR)records.size());
    m_view.clear();
    m_view.reserve(records.size());
    // The selection is kept by index, and after sorting the same index means another item.
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    const long lToday = GetTodayDate();
    const bool bMarks = m_bFullList && m_nReadMarksSwitch != 0;
    // The marks are read once, for the service of the first item, and used for every row.
    if (bMarks && !records.empty())
        ReadInfoReadMarks(m_readMarks, (int)records[0].pItem->lService, "");
    int nReselect = -1;
    for (const SortRecord& record : records)
    {
        InfoItem* pItem = record.pItem;
        const CString& strCaption = *record.pCaption;
        int nImage = 0;
        if (bMarks)
        {
            void* pValue = NULL;
            const bool bRead = m_readMarks.GetCount() > 0 && m_readMarks.Lookup(strCaption, pValue);
            // Unread and read differ by one: an item of today has image 2 or 3, an older one 4 or
            // 5. A date after today counts as today.
            nImage = (bRead ? 1 : 0) + (pItem->lDate < lToday ? INFOBROWSE_IMAGE_NEW_OLDER : INFOBROWSE_IMAGE_NEW_TODAY);
        }
        if (pItem == pReselect)
            nReselect = (int)m_view.size();
        m_rows.Add(pItem);
        // The row shows the kept caption (a BIG5 title its own GBK text).
        BrowseRow row = {pItem, nImage, CString(), &strCaption};
        if (pItem->IsBig5())
        {
            row.strText = RowCaption(*pItem, strCaption);
            row.pText = NULL;
        }
        m_view.push_back(row);
    }
    ShowRowCount();
    m_list.SetFocus();
    if (!m_view.empty())
    {
        // The flag is set before SelectRow, because changing the selection makes the list send its
        // notification at once.
        m_bSelectedByProgram = 1;
        SelectRow(nReselect >= 0 ? nReselect : 0);
    }
}

// Sorts by the clicked column and turns its direction for the next click, keeping the selected
// item.
void CDlgKqInfoDataBrowse::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 1;
    const NMLISTVIEW* pInfo = (const NMLISTVIEW*)pNMHDR;
    CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
    const int nColumns = pHeader != NULL ? pHeader->GetItemCount() : 1;
    int nColumn = pInfo->iSubItem < 0 ? 0 : pInfo->iSubItem;
    if (nColumn >= nColumns)
        nColumn = nColumns - 1;
    if (m_sortBytes.GetSize() < nColumns)
        m_sortBytes.SetSize(nColumns);
    // The byte holds the direction of this click: at 0 the sort is ascending and the byte becomes
    // 1, so a second click sorts descending.
    SortTitleList(nColumn, m_sortBytes[nColumn] != 0, FALSE);
    const BYTE cNext = m_sortBytes[nColumn] != 0 ? 0 : 1;
    // The other columns go back to 0, so changing to another column starts ascending again.
    for (INT_PTR i = 0; i < m_sortBytes.GetSize(); ++i)
        m_sortBytes[i] = 0;
    m_sortBytes[nColumn] = cNext;
}
