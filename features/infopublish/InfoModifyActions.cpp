// The actions of the maintenance dialog on the selected items of its title
// list, with the rights and state checks that guard them.
#include "features/infopublish/InfoModify.h"
#include "features/infopublish/InfoModifyRes.h"
#include "info/editor/HtmlEditor.h"
#include "info/popups/DLGInputInfo.h"
#include "info/publish/InfoItemOperations.h"
#include "info/publish/InfoPublishPayload.h"
#include "pages/KqChildFrame.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "fw/File.h"
#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// DoReturn adds ".txt" to this to name the attachment that carries the reason for a return.
const char RETURN_NOTE_NAME[] = "资讯退回信息";

// The text once through UTF-16 and back to the ANSI code page.
CString ThroughUnicode(const CString& strText)
{
    // MultiByteToWideChar fails on a length of zero, so empty text goes back as it came.
    if (strText.IsEmpty())
        return strText;
    // The first call has no buffer and only counts. The length is given explicitly in both
    // directions, so no terminator is counted and the result holds exactly nBytes bytes.
    const int nWide = ::MultiByteToWideChar(CP_ACP, 0, strText, strText.GetLength(), NULL, 0);
    if (nWide <= 0)
        return strText;
    std::vector<wchar_t> wide((size_t)nWide);
    ::MultiByteToWideChar(CP_ACP, 0, strText, strText.GetLength(), wide.data(), nWide);
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), nWide, NULL, 0, NULL, NULL);
    // When a conversion fails the caller gets the text unchanged rather than an empty one.
    if (nBytes <= 0)
        return strText;
    std::vector<char> bytes((size_t)nBytes);
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), nWide, bytes.data(), nBytes, NULL, NULL);
    return CString(bytes.data(), nBytes);
}

// Looks at the first nCount records, or at all of them when there are fewer: with nCount 20 and 3
// records, three are checked. A fetched record of size 0 counts as missing, and an empty array
// gives true, so an item without attachments passes.
bool AllFetched(const AttachmentRecordArray& records, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < std::min<INT_PTR>(nCount, records.GetSize()); i++)
        if (!records[i]->IsFetched() || records[i]->dwSize == 0)
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Checks

bool CInfoModify::MayOperateOn(const InfoItem* pItem, DWORD dwRights, DWORD dwRight, bool bNotDeletedOrReturned)
{
    // Zero stands for "not given" and is replaced by the dialog's own rights.
    if (dwRights == 0)
        dwRights = Rights();
    // One of the two bits is enough: the right to maintain everything stands in for the single
    // right. This comes before the NULL test, so a user without rights gets the message even when
    // there is no item.
    if ((dwRights & (RIGHT_MAINTAIN_ALL | dwRight)) == 0)
    {
        ShowMessage("您没有此权限！！");
        return false;
    }
    if (pItem == NULL)
        return false;
    // ReviewShownEntry and DoReturn set this bit together with their own, so an item just handled
    // by them is refused here, whatever bNotDeletedOrReturned says.
    if ((pItem->lStatus & INFO_FLAG_VOIDED) != 0)
    {
        ShowMessage("不能操作已作废信息！！");
        return false;
    }
    // CanDelete and CanRestore stop here, because they test the deleted bit themselves and also
    // accept returned items.
    if (!bNotDeletedOrReturned)
        return true;
    if ((pItem->lStatus & INFO_FLAG_DELETED) != 0)
    {
        ShowMessage("不能操作已删除信息！！");
        return false;
    }
    if ((pItem->lStatus & INFO_FLAG_RETURNED) != 0)
    {
        ShowMessage("不能操作已退回信息！！");
        return false;
    }
    return true;
}

bool CInfoModify::CanReview(const InfoItem* pItem, DWORD dwRights)
{
    // MayOperateOn has already refused a NULL item when the right side reads the status. An item
    // that is already reviewed fails without a message.
    return MayOperateOn(pItem, dwRights, RIGHT_REVIEW, true) && (pItem->lStatus & INFO_FLAG_REVIEWED) == 0;
}

bool CInfoModify::CanRevoke(const InfoItem* pItem, DWORD dwRights)
{
    // The counterpart of CanReview: the same rights and state checks, but the reviewed bit must be
    // set.
    return MayOperateOn(pItem, dwRights, RIGHT_REVIEW, true) && (pItem->lStatus & INFO_FLAG_REVIEWED) != 0;
}

bool CInfoModify::CanDelete(const InfoItem* pItem, DWORD dwRights)
{
    // An item that is already deleted is skipped silently, so its state is not sent a second time.
    if (!MayOperateOn(pItem, dwRights, RIGHT_DELETE, false) || (pItem->lStatus & INFO_FLAG_DELETED) != 0)
        return false;
    if ((pItem->lStatus & INFO_FLAG_REVIEWED) == 0)
        return true;
    // Asked once per reviewed item, so deleting many rows can ask many times. No is the default
    // button.
    return ShowMessage("正在删除已审核信息！！确认是否继续？", MB_YESNO | MB_ICONHAND | MB_DEFBUTTON2) == IDYES;
}

bool CInfoModify::CanRestore(const InfoItem* pItem, DWORD dwRights)
{
    // Only a deleted item can be restored, and unlike deletion this asks for every item, reviewed
    // or not.
    if (!MayOperateOn(pItem, dwRights, RIGHT_DELETE, false) || (pItem->lStatus & INFO_FLAG_DELETED) == 0)
        return false;
    return ShowMessage("正在恢复已删除信息！！确认是否继续？", MB_YESNO | MB_ICONHAND | MB_DEFBUTTON2) == IDYES;
}

// ---------------------------------------------------------------------------
// Actions

void CInfoModify::ApplyAction(UINT nId)
{
    // Holds for all commands, also for saving the content and clearing the whole list: without a
    // selected row none of them runs.
    if (m_titleList.GetSelectedCount() == 0)
        return;
    // The loops below work through these row numbers and rewrite cells, but add or remove no rows.
    std::vector<int> rows;
    for (int i = 0; i < m_titleList.GetItemCount(); i++)
        if ((m_titleList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0 && EntryOfRow(i) != NULL)
            rows.push_back(i);
    CUserServiceInfo* pService = GetUserServiceInfo();
    const bool bStars = pService != NULL && pService->m_lOpenStar != 0;
    switch (nId)
    {
    case IDC_IM_UPLOAD_CONTENT: ShowMessage("不能修改发布内容！请确定操作！"); break;
    case IDC_IM_SAVE_CONTENT: SaveContent(); break;
    case IDC_IM_DELETE_ALL:
        if (!AskQuestion("是否清空所有数据?"))
            break;
        // The selected rows are replaced by every row that has an entry. CanDelete still judges
        // each of them, so reviewed items are asked about one by one even after this general
        // question.
        rows.clear();
        for (int i = 0; i < m_titleList.GetItemCount(); i++)
            if (EntryOfRow(i) != NULL)
                rows.push_back(i);
        // fall through: every row as a selected one
    case IDC_IM_DELETE:
        for (int nRow : rows)
        {
            InfoListEntry* pEntry = EntryOfRow(nRow);
            if (!CanDelete(pEntry->pItem))
                continue;
            // The bit is set before sending, since the item itself is what SendInfoStateChange is
            // given. The row stays in the list and only its state text changes.
            pEntry->pItem->lStatus |= INFO_FLAG_DELETED;
            SendInfoStateChange(pEntry->pItem, pEntry->index, 0);
            m_titleList.SetItemText(nRow, 2, "已删除");
        }
        break;
    case IDC_IM_REVOKE:
        for (int nRow : rows)
        {
            InfoListEntry* pEntry = EntryOfRow(nRow);
            if (!CanRevoke(pEntry->pItem))
                continue;
            // Only the reviewed bit is cleared; the other status bits stay as they were.
            pEntry->pItem->lStatus &= ~INFO_FLAG_REVIEWED;
            SendInfoStateChange(pEntry->pItem, pEntry->index, 0);
            m_titleList.SetItemText(nRow, 1, "未审核");
        }
        break;
    case IDC_IM_RESTORE:
        for (int nRow : rows)
        {
            InfoListEntry* pEntry = EntryOfRow(nRow);
            if (!CanRestore(pEntry->pItem))
                continue;
            pEntry->pItem->lStatus &= ~INFO_FLAG_DELETED;
            SendInfoStateChange(pEntry->pItem, pEntry->index, 0);
            m_titleList.SetItemText(nRow, 2, "");
        }
        break;
    case IDC_IM_SET_STAR:
    {
        CComboBox* pStar = (CComboBox*)GetDlgItem(IDC_IM_STAR);
        if (pStar == NULL || pStar->GetCurSel() < 0)
            break;
        // The mask keeps foreign bits of the item data out of the grade.
        const long lStar = (long)pStar->GetItemData(pStar->GetCurSel()) & INFO_GRADE_MASK;
        for (int nRow : rows)
        {
            InfoListEntry* pEntry = EntryOfRow(nRow);
            // The grade is guarded like a review, so an item that is already reviewed keeps its
            // stars.
            if (!CanReview(pEntry->pItem))
                continue;
            // Clears the old grade bits first, so two grades never add up, and leaves the rest of
            // lGrade alone.
            pEntry->pItem->lGrade = (pEntry->pItem->lGrade & ~INFO_GRADE_MASK) | lStar;
            SendInfoStateChange(pEntry->pItem, pEntry->index, 0);
            if (bStars)
                m_titleList.SetItemText(nRow, 4, GetStarGradeName(pEntry->pItem->lGrade, m_stars));
        }
        break;
    }
    case IDC_IM_REVIEW:
    {
        // Ids are queued rather than rows, because the queue outlives this call; ContinueReview
        // looks up the row again when an id's turn comes.
        std::vector<long> ids;
        for (int nRow : rows)
        {
            InfoListEntry* pEntry = EntryOfRow(nRow);
            if (CanReview(pEntry->pItem))
                ids.push_back(pEntry->id);
        }
        if (ids.empty())
            break;
        // Concerns the item on show, whichever rows are selected. Both answers end the command, so
        // the review has to be started again once the data is there.
        if (m_pShownItem != NULL && !AllFetched(m_attachments, m_attachments.GetSize()))
        {
            if (AskQuestion("操作需要下载所有的附件，请确认是否需要自动下载？"))
                OnDownloadAttachments();
            break;
        }
        // Each row is published with its own text and attachments: rows not
        // shown are shown (content and attachments fetched) in turn first.
        m_reviewQueue.assign(ids.begin(), ids.end());
        ContinueReview();
        break;
    }
    case IDC_IM_RETURN: DoReturn(); break;
    default: break;
    }
}

// Moves the queue on until it has to wait, then returns, so it must be called again when content
// or attachments arrive. With ids 7 and 9 queued and 7 shown complete, 7 is removed and reviewed,
// 9 is requested through ShowEntry and stays in front, and the next call with 9 complete reviews
// it.
void CInfoModify::ContinueReview()
{
    while (!m_reviewQueue.empty())
    {
        const long lId = m_reviewQueue.front();
        InfoListEntry* pEntry = EntryOfRow(RowOfEntry(lId));
        // The entry has left the list in the meantime; its id is dropped and the next one tried.
        if (pEntry == NULL)
        {
            m_reviewQueue.pop_front();
            continue;
        }
        // The id stays at the front, so the next call finds it as the shown one.
        if (lId != m_lShownId)
        {
            ShowEntry(pEntry);
            return;
        }
        if (!m_bContentArrived || m_nDownloadAll != 0)
            return;     // the content or its attachments are on the way
        // Removed before the review, so an entry the user declines is used up too and the loop
        // goes on with the next.
        m_reviewQueue.pop_front();
        if (m_pShownItem != NULL && !AllFetched(m_attachments, m_attachments.GetSize()))
        {
            // An attachment could not be fetched: nothing is published with
            // a part missing.
            m_reviewQueue.clear();
            ShowMessage("请先下载所有的附件!!!!!");
            break;
        }
        ReviewShownEntry(pEntry);
    }
    // Reached only with an empty queue. The returns above skip it, so a postponed refresh does not
    // replace the list while a review is waiting.
    if (m_bRefreshPending)
        OnRefresh();
}

// The entry must be the one on show, because text and attachments are taken from the dialog and
// not from the entry. Declining the question leaves it unchanged.
void CInfoModify::ReviewShownEntry(InfoListEntry* pEntry)
{
    if (!AskQuestion("请确认附件是否全部下载完成？"))
        return;
    // Assigned and not added, so earlier status bits are dropped. The existing item goes out as
    // reviewed and voided, while PublishFrom sends a new one that carries only the reviewed bit.
    pEntry->pItem->lStatus = INFO_FLAG_REVIEWED | INFO_FLAG_VOIDED;
    pEntry->pItem->lReviewer = m_lOperatorId;
    SendInfoStateChange(pEntry->pItem, pEntry->index, 0);
    const int nRow = RowOfEntry(pEntry->id);
    if (nRow >= 0)
        m_titleList.SetItemText(nRow, 1, "已审核");
    CString strHtml;
    if (m_pEditor != NULL)
        m_pEditor->GetHtml(strHtml);
    PublishFrom(*pEntry->pItem, INFO_FLAG_REVIEWED, ComposeContent(strHtml));
}

// Joins the HTML, then the credit header if it is valid and not of the empty kind, then an editor
// header built from the role and name fields.
CString CInfoModify::ComposeContent(const CString& strHtml)
{
    CString strText = strHtml;
    if (m_credit.IsValid() && m_credit.cKind != INFO_HEADER_KIND_NONE)
        strText += m_credit.ToString();
    CComboBox* pRole = (CComboBox*)GetDlgItem(IDC_IM_ROLE);
    CString strRole, strName;
    if (pRole != NULL && pRole->GetCurSel() >= 0)
        pRole->GetLBText(pRole->GetCurSel(), strRole);
    GetDlgItemText(IDC_IM_EDITOR_NAME, strName);
    // The editor header needs both parts; with only a role or only a name it is left out.
    if (!strRole.IsEmpty() && !strName.IsEmpty())
    {
        InfoRequestHeader editor;
        editor.Set(INFO_HEADER_KIND_EDITOR, strRole, strName);
        strText += editor.ToString();
    }
    return strText;
}

// Sends a new item with the title and fields of the source, lFlags as its whole status, and
// strText as content. Attachments are taken only while m_pShownItem is set, which DoReturn has to
// arrange for itself.
void CInfoModify::PublishFrom(const InfoItem& source, long lFlags, const CString& strText)
{
    InfoItem item;
    memset(&item, 0, sizeof(item));
    // A full item, so that readers count its attachments.
    item.cKind = INFO_ITEM_FULL_KIND;
    memcpy(item.szTitle, source.szTitle, sizeof(item.szTitle));
    // Copies 48 bytes as one block starting at lService, so it depends on the order and size of
    // the fields there. The status is written afterwards and therefore wins over a copied one.
    memcpy(&item.lService, &source.lService, 48);
    item.lStatus = lFlags;
    std::vector<const AttachmentRecord*> records;
    std::vector<int> offsets;
    const INT_PTR nCount = m_pShownItem != NULL ? std::min<INT_PTR>(m_attachments.GetSize(), INFO_MAX_ATTACHMENTS) : 0;
    for (INT_PTR i = 0; i < nCount; i++)
    {
        records.push_back(m_attachments[i]);
        // Each record goes with its index in m_attachments. None is skipped here, so the offsets
        // run 0, 1, 2 without gaps.
        offsets.push_back((int)i);
    }
    const std::vector<BYTE> payload = BuildPublishPayload(item, strText, records, offsets, (int)records.size());
    if (!payload.empty())
        SendInfoPacket(INFO_PACKET_PUBLISH, payload.data(), (int)payload.size());
}

// Handles one item, the one at the selection mark. All questions and checks come before the note
// is created, so cancelling up to that point leaves the item's status as it was.
void CInfoModify::DoReturn()
{
    const int nRow = m_titleList.GetSelectionMark();
    InfoListEntry* pEntry = m_titleList.GetItemCount() > 0 ? EntryOfRow(nRow) : NULL;
    if (pEntry == NULL || !CanReview(pEntry->pItem))
        return;
    // Answering no is allowed here; the check further down still stops a return with data missing.
    if (m_pShownItem != NULL && m_pShownItem->GetAttachmentCount() > 0 &&
        AskQuestion("退回需要下载所有的附件，请确认是否需要自动下载？"))
        OnDownloadAttachments();
    CString strReason;
    if (!AskReturnReason(strReason))
        return;
    if (!AskQuestion("请确认附件是否全部下载完成？"))
        return;
    // Attachments sent on must hold their data: one still missing is
    // fetched and the return waits for the user.
    if (m_pShownItem != NULL && !AllFetched(m_attachments, INFO_MAX_ATTACHMENTS))
    {
        ShowMessage("请先下载所有的附件!!!!!");
        // A download that is already running is not started a second time.
        if (m_nDownloadAll == 0)
            OnDownloadAttachments();
        return;
    }
    CString strUser, strText;
    GetLoginUserId(&strUser, NULL);
    CUserServiceInfo* pService = GetUserServiceInfo();
    strText.Format("信息被[%s][%s]退回：\r\n", (LPCSTR)strUser, pService != NULL ? pService->m_szUserName : "");
    strText += strReason;
    // The note's data is the bare text without a terminator, so readers must go by its size.
    AttachmentRecord* pNote = AttachmentRecord::Create((DWORD)strText.GetLength(), (LPCSTR)strText);
    if (pNote == NULL)
        return;
    pNote->dwId = (DWORD)time(NULL);
    pNote->cFlags = 0;
    pNote->SetName(CString(RETURN_NOTE_NAME) + ".txt");
    // PublishFrom reads m_attachments, so the note has to be in it before that call. List rows are
    // renumbered to match.
    m_attachments.Add(pNote);
    m_attachmentList.InsertItem(m_attachmentList.GetItemCount(), pNote->FormatLine(false));
    RenumberAttachmentRows();

    // As in a review, the existing item is voided and the copy published below carries only the
    // returned bit.
    pEntry->pItem->lStatus = INFO_FLAG_RETURNED | INFO_FLAG_VOIDED;
    SendInfoStateChange(pEntry->pItem, pEntry->index, 0);
    CString strHtml;
    if (m_pEditor != NULL)
        m_pEditor->GetHtml(strHtml);
    // The reason goes with the item even when nothing else is attached.
    InfoItem* pShown = m_pShownItem;
    // Without a shown item PublishFrom would leave out every attachment, the note included, so the
    // pointer is set for that call and put back afterwards.
    if (m_pShownItem == NULL)
        m_pShownItem = pEntry->pItem;
    PublishFrom(*pEntry->pItem, INFO_FLAG_RETURNED, ComposeContent(ThroughUnicode(strHtml)));
    m_pShownItem = pShown;
}

// Returns FALSE on cancel and leaves strText untouched; DoReturn then stops.
BOOL CInfoModify::AskReturnReason(CString& strText)
{
    CDLGInputInfo dialog(this);
    if (dialog.Run("退回资讯原因", "资讯退回信息", "[退回理由]\r\n", 0, 0) != IDOK)
        return FALSE;
    strText = dialog.m_strText;
    return TRUE;
}

// Saves the plain text of the content field, not the editor's HTML. The title serves as the
// proposed name, and ".txt" is added to whatever path is chosen.
void CInfoModify::SaveContent()
{
    const InfoListEntry* pEntry = EntryOfRow(m_titleList.GetSelectionMark());
    CString strName = pEntry != NULL ? pEntry->pItem->GetTitle() : CString();
    MakeValidFileTitle(strName, FALSE);
    CString strPath;
    if (!ChooseSavePath(strName, NULL, strPath))
        return;
    strPath += ".txt";
    CString strText;
    GetDlgItemText(IDC_IM_CONTENT_TEXT, strText);
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary))
        return;
    file.Write((LPCSTR)strText, (UINT)strText.GetLength());
    file.Close();
}

void CInfoModify::OnSaveAttachments()
{
    std::vector<int> rows;
    for (int i = 0; i < m_attachmentList.GetItemCount(); i++)
        if ((m_attachmentList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0)
            rows.push_back(i);
    CString strFolder;
    bool bSameFolder = false;
    for (int nRow : rows)
    {
        const INT_PTR nRecord = (INT_PTR)m_attachmentList.GetItemData(nRow);
        if (nRecord < 0 || nRecord >= m_attachments.GetSize())
            continue;
        const AttachmentRecord* pRecord = m_attachments[nRecord];
        // A record without data is reported and skipped, and the remaining rows are still saved.
        if (!pRecord->IsFetched() || pRecord->dwSize == 0)
        {
            ShowMessage("请先下载数据，然后才能保存！！");
            continue;
        }
        // Only a plain file name of the record goes into the path.
        CString strName = pRecord->GetName();
        // ReverseFind gives -1 when there is no separator, so nSlash + 1 is 0 and the whole name
        // is kept; "x\y/a.doc" becomes "a.doc".
        const int nSlash = std::max(strName.ReverseFind('\\'), strName.ReverseFind('/'));
        strName = strName.Mid(nSlash + 1);
        // A colon would mean a drive or a stream in a Windows path; "c:a.txt" becomes "ca.txt".
        strName.Replace(":", "");
        CString strPath;
        if (bSameFolder && !strFolder.IsEmpty())
            strPath = strFolder + strName;
        else
        {
            if (!ChooseSavePath(strName, "All files(*.*)|*.*|", strPath))
                continue;
            const int nEnd = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
            strFolder = strPath.Left(nEnd + 1);
            if (strFolder.Right(1) != "\\")
                strFolder += "\\";
            // Asked only when more than one row is selected. After a no, the question returns with
            // the next file.
            if (rows.size() > 1 && !bSameFolder)
                bSameFolder = ShowMessage("检测到可能需要保存多个文件，是否使用相同设置？",
                                          MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
        }
        CFile file;
        if (!file.Open(strPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary))
            continue;
        file.Write(pRecord->data, (UINT)pRecord->dwSize);
        file.Close();
    }
}
