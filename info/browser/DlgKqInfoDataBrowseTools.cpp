// CDlgKqInfoDataBrowse: the toolbar's save-as and the clearing of a
// favourites list.
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoBrowseRes.h"
#include "info/trees/ViewInfo.h"
#include "base/InfoFavorites.h"
#include "base/SysPath.h"
#include "fw/File.h"
#include "fw/FileDialog.h"
#include "fw/Menu.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"

namespace {

enum
{
    CLEAR_SELECTED = 1,   // 删除选中
    CLEAR_ALL = 2,        // 删除所有数据
};

} // namespace

// The title only suggests a file name. The content comes from the content window, so without that
// window there is nothing to save.
void CDlgKqInfoDataBrowse::SaveRowAs(const InfoItem* pItem)
{
    if (pItem == NULL || m_pContent == NULL)
        return;
    CString strName = pItem->GetDisplayTitle();
    // An item title may hold characters that a file name cannot, so it is cleaned before the
    // dialog takes it as its suggestion.
    MakeValidFileName(strName);
    CFileDialog dialog(FALSE, NULL, strName, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, NULL, this);
    if (dialog.DoModal() != IDOK)
        return;
    CString strText;
    int nWeb = 0;
    // The call fills both the text and the nWeb flag, and the flag picks the ending added to the
    // chosen path: non-zero gives .htm, zero gives .txt.
    m_pContent->GetContentText(strText, nWeb);
    const CString strPath = dialog.GetPathName() + (nWeb != 0 ? ".htm" : ".txt");
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite))
        return;
    file.Write((LPCSTR)strText, strText.GetLength());
    file.Close();
}

void CDlgKqInfoDataBrowse::ClearFavoriteRows()
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, CLEAR_SELECTED, "删除选中");
    menu.AppendMenu(MF_STRING, CLEAR_ALL, "删除所有数据");
    CPoint point;
    ::GetCursorPos(&point);
    // TPM_RETURNCMD makes the call return the chosen number instead of posting a command. A
    // dismissed menu gives 0, which matches neither choice, so nothing is removed.
    const UINT nChoice = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y,
                                                   this);
    if (nChoice == CLEAR_SELECTED)
        RemoveSelectedFavorites();
    else if (nChoice == CLEAR_ALL &&
             MessageBox("是否清空所有数据?", "提示", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES)
        RemoveAllFavorites();
}

BOOL CDlgKqInfoDataBrowse::RemoveSelectedFavorites()
{
    // This test has to come before the open below, because modeCreate empties the favourites file
    // at once.
    if (m_list.GetSelectedCount() == 0)
        return FALSE;
    // For a favourites list the section is the favourites file.
    CFile file;
    if (m_strSection.IsEmpty() || !file.Open(m_strSection, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    // Walked from the top: a selected row leaves the list, every other
    // row's record is written in row order.
    std::vector<BrowseRow> kept;
    // One row number indexes both m_view and the list control, so m_view is left whole during the
    // loop and swapped for the kept rows only afterwards.
    for (int nRow = 0; nRow < (int)m_view.size(); ++nRow)
    {
        // pData is taken as a favourite record only under the favourite image. Other rows give
        // NULL here and are neither written to the file nor deleted.
        InfoFavoriteRecord* pRecord =
            m_view[nRow].nImage == INFOBROWSE_IMAGE_FAVOURITE ? (InfoFavoriteRecord*)m_view[nRow].pData : NULL;
        if (m_list.GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED)
        {
            // The record is deleted only when m_favoriteRows holds it, and its pointer leaves that
            // array first, so no dangling entry stays behind. RemoveAt shifts the later entries,
            // hence the break.
            for (INT_PTR i = 0; pRecord != NULL && i < m_favoriteRows.GetSize(); ++i)
                if (m_favoriteRows[i] == pRecord)
                {
                    m_favoriteRows.RemoveAt(i);
                    delete pRecord;
                    break;
                }
            continue;
        }
        if (pRecord != NULL)
            file.Write(pRecord, sizeof(InfoFavoriteRecord));
        kept.push_back(m_view[nRow]);
    }
    m_view.swap(kept);
    // Item -1 stands for every row of the list control. Without this the old selection marks would
    // sit on rows that have moved up.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    ShowRowCount();
    file.Close();
    if (m_pContent != NULL)
        m_pContent->ShowContent("", -1, "");
    SetTitleText("");
    const int nFocus = m_list.GetNextItem(-1, LVNI_FOCUSED);
    // The focused position may now belong to another record, so the row is selected anew to match
    // the emptied content and title.
    if (nFocus >= 0)
        SelectRow(nFocus);
    return TRUE;
}

void CDlgKqInfoDataBrowse::RemoveAllFavorites()
{
    CString strCaption;
    GetWindowText(strCaption);
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(AfxGetMainWnd());
    CDlgToolBarInfoTree* pBar =
        pHost != NULL ? DYNAMIC_DOWNCAST(CDlgToolBarInfoTree, FindDockBar(pHost->GetDockBarMap(), DOCKBAR_KIND_INFO_TREE))
                      : NULL;
    // The tree node is looked up by this window's caption. A main window that is no DockBarHost,
    // or a bar without a window, skips just this step.
    if (pBar != NULL && pBar->GetSafeHwnd() != NULL)
        pBar->RemoveNode(strCaption);
    ClearInfoFavorites(m_strSection, TRUE);
    ClearRows();
    ClearItems();
    if (m_pContent != NULL)
        m_pContent->ShowContent("", -1, "");
    SetTitleText("");
}
