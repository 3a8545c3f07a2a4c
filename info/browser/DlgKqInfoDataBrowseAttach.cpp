// CDlgKqInfoDataBrowse: fetching an attachment of the current item in the
// download window, and the links chosen in the content.
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/DlgDownloadAttachFile.h"
#include "base/AddressField.h"
#include "base/StockEntry.h"
#include "base/TextField.h"
#include "market/InfoRequests.h"
#include "market/PimMain.h"
#include <stdlib.h>
#include <algorithm>

namespace {

enum
{
    ANSWER_ATTACHMENT = 0x0507,
    // The path text may take at most 79 of these bytes, which leaves a zero byte to end it.
    PATH_FIELD_SIZE = 80,
};

// The link keys are in capitals because OnClickUrl turns the address into capitals before it looks
// for them.
const char KEY_ATTACHMENT[] = "KQINFOATTATCH";
const char KEY_GRADE[] = "KQINFOQUICKUPDATE";
const char KEY_RESERVATION[] = "KQINFORESERVATION";

// The program's one download window of attachments.
CDlgDownloadAttachFile* s_pDownload = NULL;

// The folder part of a path field ("" when it has none).
CString FolderOf(const char* pField, int nSize)
{
    const CString strPath = TextOfField(pField, nSize);
    // ReverseFind gives -1 for a separator that is absent, so the larger result is the last
    // separator of either kind: in "a/b\c" the positions are 1 and 3, and the folder is "a/b\".
    const int nSlash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    return nSlash >= 0 ? strPath.Left(nSlash + 1) : CString();
}

} // namespace

CDlgDownloadAttachFile* CDlgKqInfoDataBrowse::GetDownloadDialog()
{
    return s_pDownload;
}

// Puts the attachment's path into a copy of the current item, builds a 0x0507 request from that
// copy and hands it to a new download window. The position is checked before the previous window
// is destroyed, so a bad position leaves a running download alone.
int CDlgKqInfoDataBrowse::DownloadAttachment(int nPosition)
{
    if (m_pCurrent == NULL)
        return 0;
    InfoItem item = *m_pCurrent;
    // The folder has to be taken before the path field is cleared; only slot items use it.
    const CString strFolder = FolderOf(item.szPath, sizeof(item.szPath));
    memset(item.szPath, 0, sizeof(item.szPath));
    const int nEntries = (int)m_attachments.GetSize();
    CString strPath;
    CString strName;
    if (item.lIndexNumber != 0)
    {
        // Numbered: attachments count from 1, position 0 is the first.
        const int nNumber = nPosition == 0 ? 1 : nPosition;
        if (nNumber < 1 || nNumber > nEntries)
            return 0;
        // The number is padded to three places with blanks, which then become zeros: index 1234
        // and number 5 give "1234  5", then "1234005".
        strPath.Format("%d%3d", (int)item.lIndexNumber, nNumber);
        strPath.Replace(' ', '0');
        if (strPath.GetLength() > PATH_FIELD_SIZE - 1)
            strPath = strPath.Right(PATH_FIELD_SIZE - 1);
        strName = TextOfField(m_attachments[nNumber - 1]->szName, INFO_ATTACHMENT_NAME_SIZE);
    }
    else
    {
        // The position must be inside the item's own count, the attachments held for it and the
        // slot array, as it indexes both lists below.
        if (nPosition < 0 || nPosition >= item.GetAttachmentCount() || nPosition >= nEntries ||
            nPosition >= INFO_ITEM_SLOTS)
            return 0;
        strPath.Format("%s%i", (LPCSTR)strFolder, (int)item.lSlots[nPosition]);
        if (strPath.GetLength() > PATH_FIELD_SIZE - 1)
            return 0;
        strName = TextOfField(m_attachments[nPosition]->szName, INFO_ATTACHMENT_NAME_SIZE);
    }
    // No terminator is copied; the field was zeroed above, so the text ends there.
    memcpy(item.szPath, (LPCSTR)strPath, (size_t)strPath.GetLength());

    CDlgDownloadAttachFile::DestroyPrevious(s_pDownload);
    CDlgDownloadAttachFile* pDialog =
        new CDlgDownloadAttachFile(CWnd::FromHandle(::GetDesktopWindow()), &s_pDownload, IDD_DOWNLOAD_ATTACHMENT);
    const InfoIndexRecord record = item.ToRecord();
    int nLength = 0;
    // The requester field carries the new dialog, not this window.
    BYTE* pPacket = BuildInfoRequest(m_pStock != NULL ? &m_pStock->m_key : NULL, AdvanceRequestIndex(0), nLength,
                                     ANSWER_ATTACHMENT, m_strSourceKey, (long)AddressToField32(pDialog), &record,
                                     m_strSection, m_strEntry, m_strTreeFile);
    // The slot is filled only after this check, so a failed request frees the packet and the
    // dialog here.
    if (pPacket == NULL || nLength <= 0)
    {
        delete[] pPacket;
        delete pDialog;
        return 0;
    }
    s_pDownload = pDialog;
    pDialog->SetTitle("下载附件");
    pDialog->SetNameLabel("附件名称");
    pDialog->SetFileName(strName);
    pDialog->SetRequest(pPacket, nLength);
    // The position is kept as the caller gave it, so 0 stays 0 for a numbered item.
    m_nRequestedAttachment = nPosition;
    // A dialog that could not be made is gone already (and out of its slot).
    return pDialog->CreateAndShow() ? 1 : 0;
}

// Returns 1 for a link that is taken and 0 for an attachment or reservation link without '&'. The
// result of the download itself is not passed on.
LRESULT CDlgKqInfoDataBrowse::OnClickUrl(WPARAM, LPARAM lParam)
{
    if (lParam == 0)
        return 1;
    CString strAddress = (LPCSTR)lParam;
    strAddress.MakeUpper();
    int nAt = strAddress.Find(KEY_ATTACHMENT);
    if (nAt >= 0)
    {
        // "KQINFOATTATCH&<position>[&...]"
        const CString strTail = strAddress.Mid(nAt);
        const int nAmp = strTail.Find('&');
        if (nAmp < 0)
            return 0;
        const CString strRest = strTail.Mid(nAmp + 1);
        const int nNext = strRest.Find('&');
        // Only the text up to the next '&' is converted: "KQINFOATTATCH&2&X" asks for position 2.
        // Text that is not a number gives 0.
        DownloadAttachment((int)atol(nNext >= 0 ? strRest.Left(nNext) : strRest));
        return 1;
    }
    // The grade wizard and the reservation form are not there yet: their
    // links are taken and do nothing.
    if (strAddress.Find(KEY_GRADE) >= 0)
        return 1;
    nAt = strAddress.Find(KEY_RESERVATION);
    if (nAt >= 0)
        return strAddress.Mid(nAt).Find('&') >= 0 ? 1 : 0;
    return 1;
}
