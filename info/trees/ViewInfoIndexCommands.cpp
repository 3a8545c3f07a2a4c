// The information index page: its favourites rows and the commands of its
// context menu (add to favourites, delete rows, search, select all).
#include "info/trees/ViewInfoIndex.h"
#include "info/trees/InfoNodeOperation.h"
#include "info/trees/InfoPageEnvelope.h"
#include "info/trees/ViewInfo.h"
#include "info/search/DlgInfoSearch.h"
#include "base/InfoConfig.h"
#include "base/InfoFavorites.h"
#include "base/InfoSourceText.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "controls/PimListCtrlBase.h"
#include "fw/File.h"
#include "pages/KqChildFrame.h"

namespace {

// Shows the records of a favourites or search file as rows and runs the commands of the list's
// context menu. ShowFavoriteRecords empties the page through ShowIndex, then stores per row an
// InfoItem in m_records and the full record in m_favorites, keyed by that item. GetRowFavorite
// turns a row back into a record, which the add command sends to the tree tabs and the delete
// command writes back to the file. The file's path is kept in m_strParts[0], so deleting works on
// the file shown last.
const int TREE_PANE = 1;
const WPARAM RECENT_FAVOURITE_MESSAGE = 1;

bool IsLive(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

// Gives -1 when the row does not exist, which equals neither of the two row images.
int RowImage(CListCtrl* pList, int nRow)
{
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    return pList->SendMessage(LVM_GETITEMA, 0, (LPARAM)&item) ? item.iImage : -1;
}

CString RowTextOf(const InfoIndexRecord& record)
{
    CString strRow;
    if (record.lDate != 0)
        strRow.Format("%04d年%02d月%02d日", (int)(record.lDate / 10000), (int)(record.lDate / 100 % 100),
                      (int)(record.lDate % 100));
    // The title is a fixed field that may be filled to its last byte without a terminator, so its
    // length is bounded by the field size.
    CString strTitle(record.szTitle, (int)strnlen(record.szTitle, sizeof(record.szTitle)));
    return strRow.IsEmpty() ? strTitle : strRow + "   " + strTitle;
}

// The file name without folder and extension.
CString FileTitleOfPath(const CString& strPath)
{
    CString strName = GetFileNamePart(strPath);
    // Cuts at the last dot, so "a.b.dat" becomes "a.b"; a name without a dot stays whole.
    const int nDot = strName.ReverseFind('.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

} // namespace

// The record returned belongs to m_favorites and is valid until FreeRecords runs. A null row is
// allowed and gives null.
const InfoFavoriteRecord* CViewInfoIndex::FavoriteOf(const InfoItem* pRow) const
{
    void* pValue = NULL;
    return pRow != NULL && m_favorites.Lookup((void*)pRow, pValue) ? (const InfoFavoriteRecord*)pValue : NULL;
}

void CViewInfoIndex::ShowFavoriteRecords(LPCSTR lpszPath, const InfoFavoriteRecord* pRecords, int nCount,
                                         LPCSTR lpszTitle)
{
    // Without a security and titles, ShowIndex empties the list, frees the old records and stores
    // the path as first source part. The '-' leaves the answer mark alone.
    ShowIndex(NULL, NULL, NULL, NULL, "", lpszPath, "", "", '-');
    if (!IsLive(m_pList))
        return;
    SetWindowText(lpszTitle != NULL ? lpszTitle : "");
    m_pList->SetRedraw(FALSE);
    for (int i = 0; pRecords != NULL && i < nCount; i++)
    {
        InfoItem* pRow = new InfoItem(InfoItem::FromRecord(pRecords[i].record));
        const int nRow = m_pList->InsertItem(m_pList->GetItemCount(), RowTextOf(pRecords[i].record),
                                             INFOINDEX_IMAGE_FAVOURITE);
        if (nRow < 0)
        {
            delete pRow;
            continue;
        }
        m_pList->SetItemData(nRow, (DWORD_PTR)pRow);
        m_records.Add(pRow);
        // The row pointer is the map's key, so the favourites copy is added after the row exists
        // and both are freed together in FreeRecords.
        m_favorites.SetAt(pRow, new InfoFavoriteRecord(pRecords[i]));
    }
    m_pList->SetRedraw(TRUE);
    if (m_pList->GetItemCount() > 0)
    {
        // The chosen record is set before the selection. m_bSelecting stays clear here, so a
        // report of this selection is handled by OnListNotify as a choice.
        m_pChosen = (const InfoItem*)m_pList->GetItemData(0);
        m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pList->SetSelectionMark(0);
    }
    m_pList->Invalidate();
}

BOOL CViewInfoIndex::GetRowFavorite(int nRow, InfoFavoriteRecord& record) const
{
    if (!IsLive(m_pList) || nRow < 0 || nRow >= m_pList->GetItemCount())
        return FALSE;
    const InfoItem* pRow = (const InfoItem*)m_pList->GetItemData(nRow);
    if (pRow == NULL)
        return FALSE;
    const InfoFavoriteRecord* pFavorite = FavoriteOf(pRow);
    if (pFavorite != NULL)
    {
        record = *pFavorite;
        return TRUE;
    }
    // A title row has no stored record, so one is put together from the item, the list's security
    // and the source. Zeroing comes first: it ends the source text and leaves no stray bytes in a
    // record that is later written out whole.
    memset(&record, 0, sizeof(record));
    record.record = pRow->ToRecord();
    if (m_pListStock != NULL)
        record.key = m_pListStock->m_key;
    // A source text longer than the field is cut on a whole character.
    const CString strSource = JoinInfoSourceText(m_strKeyFormat, m_strParts[0], m_strParts[1], m_strParts[2]);
    memcpy(record.szSource, (LPCSTR)strSource, FitWholeChars(strSource, INFO_FAVORITE_SOURCE_SIZE - 1));
    return TRUE;
}

// Wraps the message in one envelope per tree tab and lets the frame pass it on. The sends are
// synchronous, so lParam may point to a local of the caller, as it does in both uses here.
void CViewInfoIndex::SendToTreeTabs(WPARAM wParam, LPARAM lParam)
{
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return;
    for (int nTab : {INFO_TAB_SECRET_TREE, INFO_TAB_INFO_TREE, INFO_TAB_STOCK_TREE})
    {
        InfoPageEnvelope envelope = {m_hWnd, TREE_PANE, nTab, INFO_ENVELOPE_NO_CREATE, g_nMsgInfoModuleOperate,
                                     wParam, lParam};
        pFrame->SendMessage(g_nMsgInfoModuleOperate, INFO_ENVELOPE_ROUTE, (LPARAM)&envelope);
    }
}

void CViewInfoIndex::AddSelectedToFavorites()
{
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL || !IsLive(m_pList))
        return;
    // Counts the rows that gave a record, so the message appears once after the loop however many
    // rows were selected, and not at all when none gave one.
    int nTaken = 0;
    for (POSITION pos = m_pList->GetFirstSelectedItemPosition(); pos != NULL;)
    {
        InfoFavoriteRecord record;
        if (!GetRowFavorite(m_pList->GetNextSelectedItem(pos), record))
            continue;
        SendToTreeTabs(RECENT_FAVOURITE_MESSAGE, (LPARAM)&record);
        ++nTaken;
    }
    if (nTaken > 0)
        MessageBox("成功加入资讯收藏夹!", "提示", MB_ICONWARNING);
}

void CViewInfoIndex::DeleteSelectedRows()
{
    if (!IsLive(m_pList) || m_pList->GetSelectedCount() == 0)
        return;
    if (MessageBox("是否删除这些数据?", "提示", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    const CString strPath = m_strParts[0];
    CFile file;
    // modeCreate empties the file at once. The kept rows can still be written because their
    // records come from memory, and an empty path or a failed open returns before a row is
    // removed.
    if (strPath.IsEmpty() || !file.Open(strPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone))
        return;
    int nKept = 0;
    // The index stays put after a deletion, since the next row moves up into it. With rows 0 to 3
    // and 1 and 2 selected, row 1 is deleted twice, the old row 3 is then kept as row 1, and nKept
    // ends at 2.
    for (int nRow = 0; nRow < m_pList->GetItemCount();)
    {
        if ((m_pList->GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED) != 0)
        {
            const InfoItem* pRow = (const InfoItem*)m_pList->GetItemData(nRow);
            // The item itself lives on in m_records until FreeRecords; the pointers are cleared
            // because its row is gone.
            if (pRow == m_pChosen)
                m_pChosen = NULL;
            if (pRow == m_pAsked)
                m_pAsked = NULL;
            m_pList->DeleteItem(nRow);
            continue;
        }
        InfoFavoriteRecord record;
        if (GetRowFavorite(nRow, record))
        {
            file.Write(&record, sizeof(record));
            ++nKept;
        }
        ++nRow;
    }
    file.Close();
    CViewInfo* pBrowser = GetInfoBrowerView(INFO_ENVELOPE_NO_CREATE | 2);
    if (pBrowser != NULL)
        pBrowser->ShowContent("", -1, "");
    if (m_pList->GetItemCount() > 0)
    {
        m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pList->SetSelectionMark(0);
    }
    // Below this point the file holds no records, so its tree node and the file itself are
    // removed.
    if (nKept > 0)
        return;
    InfoNodeOperation operation;
    // The folder in the path decides the branch: a path containing "Favorites\" belongs to the
    // favourites, another path to the search results.
    operation.strParent = strPath.Find("Favorites\\") >= 0 ? INFO_FAVORITES_BRANCH : INFO_SEARCH_BRANCH;
    operation.strName = FileTitleOfPath(strPath);
    operation.nOperation = INFO_NODE_REMOVE;
    SendToTreeTabs(INFO_NODE_OPERATION_MESSAGE, (LPARAM)&operation);
    ::DeleteFileA(strPath);
}

void CViewInfoIndex::SelectAllRows()
{
    if (!IsLive(m_pList))
        return;
    // One row at a time can have the focus, so it ends on the last row while the selection covers
    // them all.
    for (int nRow = 0; nRow < m_pList->GetItemCount(); nRow++)
        m_pList->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->Invalidate();
}

void CViewInfoIndex::UpdateMenuItems(CMenu* pMenu) const
{
    if (pMenu == NULL)
        return;
    const BOOL bSelected = IsLive(m_pList) && m_pList->GetSelectedCount() > 0;
    // The first row speaks for the whole list, because ShowIndex and ShowFavoriteRecords each
    // empty it and then fill it with one kind of image. Deleting needs favourites rows, as it
    // rewrites their file.
    const BOOL bFavorites = IsLive(m_pList) && m_pList->GetItemCount() > 0 &&
                            RowImage(m_pList, 0) == INFOINDEX_IMAGE_FAVOURITE;
    pMenu->EnableMenuItem(INFOINDEX_ADD_FAVOURITES, MF_BYCOMMAND | (bSelected ? MF_ENABLED : MF_GRAYED));
    pMenu->EnableMenuItem(INFOINDEX_DELETE_SELECTED,
                          MF_BYCOMMAND | (bSelected && bFavorites ? MF_ENABLED : MF_GRAYED));
}

void CViewInfoIndex::BuildContextMenu(UINT, int x, int y)
{
    CMenu menu;
    if (!menu.LoadMenu(INFOINDEX_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return;
    UpdateMenuItems(pPopup);
    // The coordinates are screen coordinates. The chosen command comes to this window as
    // WM_COMMAND and is handled by OnIndexCommand or OnSearchCommand.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, this);
}

void CViewInfoIndex::OnContextMenu(CWnd*, CPoint point)
{
    // A context menu asked for from the keyboard arrives as (-1, -1); the cursor position then
    // takes its place.
    if (point.x == -1 && point.y == -1)
        ::GetCursorPos(&point);
    BuildContextMenu(0, point.x, point.y);
}

void CViewInfoIndex::OnIndexCommand(UINT nID)
{
    // The menu's rules hold for commands that come another way too.
    CMenu menu;
    if (menu.LoadMenu(INFOINDEX_MENU) && menu.GetSubMenu(0) != NULL)
    {
        UpdateMenuItems(menu.GetSubMenu(0));
        // For an id the menu lacks, GetMenuState returns -1, whose bits include MF_GRAYED, so that
        // command is dropped as well. If the menu cannot be loaded, the command runs and the
        // methods' own checks apply.
        if ((menu.GetSubMenu(0)->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) != 0)
            return;
    }
    switch (nID)
    {
    case INFOINDEX_ADD_FAVOURITES:
        AddSelectedToFavorites();
        break;
    case INFOINDEX_DELETE_SELECTED:
        DeleteSelectedRows();
        break;
    case INFOINDEX_SELECT_ALL:
        SelectAllRows();
        break;
    default:
        break;
    }
}

void CViewInfoIndex::OnSearchCommand()
{
    CDlgInfoSearch::Open(GetChildFrame());
}
