/*
 * Shows the records of one local file in a list, with the text of the chosen record below it.
 * LoadRecordFile splits the file into heap-allocated rows that m_rows owns, while the list items
 * carry plain pointers to the same rows. A list notification goes to RequestText, which remembers
 * the row in m_pRequested and sends a request marked with the dialog's address; OnCommData matches
 * the answer by that mark and fills the content view. Deleting rows rewrites the file from what is
 * left in the list. Whatever frees a row must therefore also take it out of the list and out of
 * m_pRequested.
 */
#include "info/popups/DlgInfoManage.h"
#include "info/publish/InfoMaintAnswer.h"
#include "info/trees/ViewInfo.h"
#include "controls/PimFileDialogBase.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "market/InfoRequests.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/InfoFavorites.h"
#include "base/InfoSourceText.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "fw/File.h"
#include <algorithm>

namespace {

const WORD ANSWER_TEXT = 0x0503;

// Joins date and time into one number that sorts by time: date 20240315 and time 93005 give
// 20240315093005. That needs 64 bits, hence the cast before the multiplication.
long long SortKey(const InfoItem& item)
{
    return (long long)item.lDate * 1000000LL + item.lTime;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgInfoManage, CPimBaseDialog)
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(PANESIZE_MOVED, OnPaneMoved)
    ON_COMMAND(ID_INFO_MANAGE_DELETE, OnCommandDelete)
    ON_COMMAND(ID_INFO_MANAGE_CLEAR, OnCommandClear)
    ON_COMMAND(ID_INFO_MANAGE_SAVE, OnCommandSave)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

CDlgInfoManage::CDlgInfoManage(CWnd* pParent, CDlgInfoManage** ppOwner)
    : CPimBaseDialog(IDD_INFO_MANAGE, pParent), m_pContent(NULL), m_nRecordSize(0), m_pRequested(NULL),
      m_nListHeight(0), m_ppOwner(ppOwner)
{
    // Create runs OnInitDialog before it returns, so the pointers that handler and Layout test are
    // already set in the initialiser list. Only a dialog that has a window is registered for
    // received packets.
    if (Create(IDD_INFO_MANAGE, pParent))
        AddCommDataListener(this, this);
}

CDlgInfoManage::~CDlgInfoManage()
{
    // Taken off the listener list before the rows go, so that no packet is handed to a dialog
    // being torn down.
    RemoveCommDataListener(this);
    FreeRows();
}

// Frees the rows but leaves the list alone, whose item data would then dangle. Callers with a live
// list empty it first. m_pRequested points at one of these rows and is reset with them.
void CDlgInfoManage::FreeRows()
{
    for (Row* pRow : m_rows)
        delete pRow;
    m_rows.clear();
    m_pRequested = NULL;
}

BOOL CDlgInfoManage::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    ModifyStyle(0, WS_THICKFRAME | WS_MAXIMIZEBOX);
    m_list.SubclassDlgItem(IDC_INFO_MANAGE_LIST, this);
    m_list.SetListType(LISTKIND_VIEW);
    m_list.ModifyStyle(0, LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect rcList;
    m_list.GetClientRect(&rcList);
    m_list.InsertColumn(0, "标题列表", LVCFMT_LEFT, std::max(100, rcList.Width() - 4));
    // The 10 by 10 rectangle is only a placeholder, since Layout at the end places the view. If
    // the window cannot be made, the pointer becomes NULL, and the rest of the class tests for
    // that and works on with the list alone.
    m_pContent = new CViewInfo;
    if (!m_pContent->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, IDC_INFO_MANAGE_CONTENT,
                            NULL))
        m_pContent = NULL;
    else
    {
        m_pContent->OnInitialUpdate();
        m_pContent->ShowAddressBar(0);
    }
    m_tracker.m_pOwner = this;
    m_tracker.m_pFirst = &m_list;
    m_tracker.m_pSecond = m_pContent;
    m_tracker.m_dwFlags = 0;
    Layout();
    return TRUE;
}

void CDlgInfoManage::OnCancel()
{
    // The dialog is modeless, so closing it has to destroy the window; that leads to
    // PostNcDestroy, which frees the object.
    DestroyWindow();
}

void CDlgInfoManage::PostNcDestroy()
{
    CPimBaseDialog::PostNcDestroy();
    // The owner's pointer is cleared only while it still names this dialog, so one that already
    // refers to another dialog is left as it is.
    if (m_ppOwner != NULL && *m_ppOwner == this)
        *m_ppOwner = NULL;
    delete this;
}

// ---------------------------------------------------------------------------
// Seams

BOOL CDlgInfoManage::AskQuestion(LPCSTR lpszText)
{
    // MB_DEFBUTTON2 puts the default on No, so pressing Enter at once does not confirm.
    return MessageBox(lpszText, "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

BOOL CDlgInfoManage::ChooseSavePath(const CString& strName, CString& strPath)
{
    CPimFileDialogBase dialog(FALSE, NULL, strName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, NULL, this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strPath = dialog.GetPathName();
    return TRUE;
}

int CDlgInfoManage::SendRequest(const void* pPacket, int nLength)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    // Without a live page frame there is no way to send, and the result is 0.
    if (pPacket == NULL || nLength <= 0 || pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return 0;
    return pFrame->SendPacket(pPacket, nLength, 1, 0);
}

// ---------------------------------------------------------------------------
// The file

CString CDlgInfoManage::FormatRow(const InfoItem& item)
{
    CString strRow, strPart;
    // A zero date or time is left out. Date 20240315 with time 93005 gives "2024年03月15日09:30:05",
    // then three blanks and the title; with both zero the title stands alone, without the blanks.
    if (item.lDate != 0)
    {
        strPart.Format("%04d年%02d月%02d日", (int)(item.lDate / 10000), (int)(item.lDate / 100 % 100),
                       (int)(item.lDate % 100));
        strRow += strPart;
    }
    if (item.lTime != 0)
    {
        strPart.Format("%02d:%02d:%02d", (int)(item.lTime / 10000), (int)(item.lTime / 100 % 100),
                       (int)(item.lTime % 100));
        strRow += strPart;
    }
    const CString strTitle = item.GetDisplayTitle();
    return strRow.IsEmpty() ? strTitle : strRow + "   " + strTitle;
}

// Drops the old rows first, list before FreeRows because the items point at them. The path is kept
// even when loading fails, so ClearAll and WriteRows then refer to the new file and not to the
// previous one.
int CDlgInfoManage::LoadRecordFile(LPCSTR lpszPath)
{
    m_list.DeleteAllItems();
    FreeRows();
    m_header.clear();
    m_nRecordSize = 0;
    m_strPath = lpszPath;
    CFile file;
    if (lpszPath == NULL || !file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return -1;
    const ULONGLONG nLength = file.GetLength();
    if (nLength == 0)
    {
        file.Close();
        ::DeleteFileA(lpszPath);
        return 0;
    }
    // CFile::Read takes its count as a UINT, so larger files are refused before the casts below.
    if (nLength > 0x7FFFFFFF)
        return -1;
    std::vector<BYTE> data((size_t)nLength);
    const UINT nRead = file.Read(data.data(), (UINT)nLength);
    file.Close();
    if (nRead != (UINT)nLength)
        return -1;
    std::vector<std::vector<BYTE>> records;
    if (!SplitRecordFile(data.data(), data.size(), m_nRecordSize, m_header, records))
        return -1;
    for (std::vector<BYTE>& bytes : records)
    {
        Row* pRow = new Row;
        // The swap hands the bytes over to the row without copying them; the local vector is not
        // used again.
        pRow->bytes.swap(bytes);
        m_rows.push_back(pRow);
    }
    // Newest first. The sort is stable, so records with equal date and time keep their order in
    // the file.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const Row* a, const Row* b) { return SortKey(a->Item()) > SortKey(b->Item()); });
    for (size_t i = 0; i < m_rows.size(); i++)
    {
        const int nRow = m_list.InsertItem((int)i, FormatRow(m_rows[i]->Item()));
        // The list only borrows the row; m_rows stays the owner.
        m_list.SetItemData(nRow, (DWORD_PTR)m_rows[i]);
    }
    return (int)m_rows.size();
}

// Tells the form from the length alone, testing 520 first, then 256, then 256 with 16 left over.
// So 1040 bytes are two favourites, 768 are three plain items, and 528 are the 16-byte head and
// two items.
bool CDlgInfoManage::SplitRecordFile(const BYTE* pData, size_t nSize, int& nRecordSize, std::vector<BYTE>& header,
                                     std::vector<std::vector<BYTE>>& records)
{
    nRecordSize = 0;
    header.clear();
    records.clear();
    if (pData == NULL || nSize == 0)
        return false;
    size_t nFirst = 0;
    if (nSize % INFO_MANAGE_FAVORITE_SIZE == 0)
        nRecordSize = INFO_MANAGE_FAVORITE_SIZE;
    else if (nSize % sizeof(InfoItem) == 0)
        nRecordSize = (int)sizeof(InfoItem);
    else if (nSize % sizeof(InfoItem) == INFO_MANAGE_FILE_HEAD)
    {
        nRecordSize = (int)sizeof(InfoItem);
        nFirst = INFO_MANAGE_FILE_HEAD;
        header.assign(pData, pData + INFO_MANAGE_FILE_HEAD);
    }
    else
        return false;
    for (size_t at = nFirst; at + (size_t)nRecordSize <= nSize; at += (size_t)nRecordSize)
        records.push_back(std::vector<BYTE>(pData + at, pData + at + nRecordSize));
    return true;
}

// Writes the kept head and then the rows in list order, so after a deletion the file is sorted
// newest first whatever its order was before. With no rows left it holds just the head, or nothing
// at all, and LoadRecordFile deletes such an empty file the next time.
BOOL CDlgInfoManage::WriteRows()
{
    CFile file;
    if (!file.Open(m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return FALSE;
    if (!m_header.empty())
        file.Write(m_header.data(), (UINT)m_header.size());
    for (int i = 0; i < m_list.GetItemCount(); i++)
    {
        const Row* pRow = (const Row*)m_list.GetItemData(i);
        if (pRow != NULL)
            file.Write(pRow->bytes.data(), (UINT)pRow->bytes.size());
    }
    file.Close();
    return TRUE;
}

void CDlgInfoManage::DeleteSelectedRows()
{
    if (m_list.GetSelectedCount() == 0)
        return;
    // Runs from the bottom up, so that deleting an item does not shift the indexes still to be
    // visited.
    for (int i = m_list.GetItemCount() - 1; i >= 0; i--)
    {
        if ((m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        Row* pRow = (Row*)m_list.GetItemData(i);
        m_list.DeleteItem(i);
        // A late answer for this row must not reach freed memory; with NULL here OnCommData
        // ignores it.
        if (pRow == m_pRequested)
            m_pRequested = NULL;
        m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), pRow), m_rows.end());
        delete pRow;
    }
    WriteRows();
    if (m_pContent != NULL)
        m_pContent->ShowContent("", -1, "");
    int nFocused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (nFocused < 0 && m_list.GetItemCount() > 0)
        nFocused = 0;
    if (nFocused >= 0)
        m_list.SetItemState(nFocused, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDlgInfoManage::ClearAll()
{
    if (!AskQuestion("是否清空所有数据?"))
        return;
    // Only an agreed question gets here. The file goes first, then the list, then the rows its
    // items point at.
    if (!m_strPath.IsEmpty())
        ::DeleteFileA(m_strPath);
    m_list.DeleteAllItems();
    FreeRows();
    if (m_pContent != NULL)
        m_pContent->ShowContent("", -1, "");
}

void CDlgInfoManage::SaveContent()
{
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    const int nRow = pos != NULL ? m_list.GetNextSelectedItem(pos) : -1;
    // The first selected row merely suggests the file name; what is saved is the text the content
    // view holds.
    const Row* pRow = nRow >= 0 ? (const Row*)m_list.GetItemData(nRow) : NULL;
    CString strName = pRow != NULL ? pRow->Item().GetDisplayTitle() : CString();
    MakeValidFileTitle(strName, TRUE);
    CString strPath;
    if (m_pContent == NULL || !ChooseSavePath(strName, strPath))
        return;
    CString strText;
    int nWeb = 0;
    m_pContent->GetContentText(strText, nWeb);
    // The view reports through nWeb whether its content is a web page, and that decides the
    // ending.
    strPath += nWeb != 0 ? ".htm" : ".txt";
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return;
    file.Write((LPCSTR)strText, (UINT)strText.GetLength());
    file.Close();
}

void CDlgInfoManage::OnCommandDelete()
{
    DeleteSelectedRows();
}

void CDlgInfoManage::OnCommandClear()
{
    ClearAll();
}

void CDlgInfoManage::OnCommandSave()
{
    SaveContent();
}

// ---------------------------------------------------------------------------
// The text of a row

LRESULT CDlgInfoManage::OnListNotify(WPARAM, LPARAM lParam)
{
    RequestText((const Row*)lParam);
    return 0;
}

// Clears the old text at once, so the view does not show another row's text while the answer is on
// its way. A null row just clears the view.
void CDlgInfoManage::RequestText(const Row* pRow)
{
    if (m_pContent != NULL)
        m_pContent->ShowContent("", -1, "");
    m_pRequested = pRow;
    if (pRow == NULL)
        return;
    CString strKeyFormat, strParts[3];
    StockKey key = {};
    // Only the 520-byte form carries a stock key and a source field. For 256-byte items the key
    // and the strings stay at their initial values.
    if (m_nRecordSize == INFO_MANAGE_FAVORITE_SIZE)
    {
        const InfoFavoriteRecord* pFavorite = (const InfoFavoriteRecord*)pRow->bytes.data();
        ParseInfoSourceField(pFavorite->szSource, sizeof(pFavorite->szSource), strKeyFormat, strParts[0],
                             strParts[1], strParts[2]);
        key = pFavorite->key;
    }
    const InfoIndexRecord record = pRow->Item().ToRecord();
    int nLength = 0;
    // The dialog's address, cut to a 32-bit field, travels with the request, and OnCommData
    // compares answers against the same value. The packet belongs to this method and is freed
    // below whether or not it was sent.
    BYTE* pPacket = BuildInfoRequest(&key, AdvanceRequestIndex(1), nLength, ANSWER_TEXT, strKeyFormat,
                                     (long)AddressToField32(this), &record, strParts[0], strParts[1], strParts[2]);
    if (pPacket != NULL && nLength > 0)
        SendRequest(pPacket, nLength);
    delete[] pPacket;
}

LRESULT CDlgInfoManage::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // Drops answers meant for another requester or of another kind, and those whose row has since
    // been deleted. The result is 1 only when an answer was used.
    if (AcceptInfoAnswer(pEvent, AddressToField32(this)) != ANSWER_TEXT || m_pRequested == NULL)
        return 0;
    int nLength = 0;
    const BYTE* pData = GetInfoAnswerData(pEvent, nLength);
    if (pData == NULL)
        return 0;
    // The text is taken by its length, so it needs no terminating zero.
    if (m_pContent != NULL)
        m_pContent->ShowContent(CString((const char*)pData, nLength), -1, m_pRequested->Item().GetDisplayTitle());
    m_list.SetFocus();
    return 1;
}

// ---------------------------------------------------------------------------
// Layout

void CDlgInfoManage::Layout()
{
    // WM_SIZE can arrive during Create, before the list is attached.
    if (m_list.GetSafeHwnd() == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (IsZoomed())
    {
        // Maximised, the dialog covers the active page frame's area.
        CKqChildFrame* pFrame = GetActiveChildFrame();
        if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL)
        {
            CRect rcFrame;
            pFrame->GetWindowRect(&rcFrame);
            SetWindowPos(NULL, rcFrame.left, rcFrame.top, rcFrame.Width(), rcFrame.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
            GetClientRect(&rcClient);
        }
    }
    CRect rcList;
    m_list.GetWindowRect(&rcList);
    // The list keeps its height or grows until 128 pixels remain, but never exceeds the client
    // area. In a client height of 500, a list of 200 becomes 372, and the view starts at 376 with
    // 124 left. A list of 450 stays, which leaves the view 46.
    const int nHeight = std::max((int)rcList.Height(), (int)rcClient.Height() - INFO_MANAGE_LIST_MARGIN);
    m_nListHeight = std::min(nHeight, (int)rcClient.Height());
    m_list.MoveWindow(0, 0, rcClient.Width(), m_nListHeight);
    if (m_pContent != NULL)
        m_pContent->MoveWindow(0, m_nListHeight + 4, rcClient.Width(),
                               std::max(0, (int)rcClient.Height() - m_nListHeight - 4));
}

void CDlgInfoManage::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    Layout();
}

void CDlgInfoManage::OnMouseMove(UINT nFlags, CPoint point)
{
    // Without the content view the tracker has no second pane to resize, so the mouse handlers do
    // nothing.
    if (m_pContent != NULL)
        m_tracker.OnMouseMove(nFlags, point);
}

void CDlgInfoManage::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pContent != NULL)
        m_tracker.OnLButtonDown(nFlags, point);
}

void CDlgInfoManage::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pContent != NULL)
        m_tracker.OnLButtonUp(nFlags, point, this);
}

LRESULT CDlgInfoManage::OnPaneMoved(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 && m_pContent != NULL)
    {
        // Both panes get the same offset, so the gap between them moves as a whole.
        CPaneSizeTracker::MoveControl(&m_list, (int)lParam, 1, false);
        CPaneSizeTracker::MoveControl(m_pContent, (int)lParam, 0, false);
    }
    return 0;
}
