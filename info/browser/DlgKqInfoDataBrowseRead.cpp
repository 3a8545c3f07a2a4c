// CDlgKqInfoDataBrowse: choosing a row, asking for its text and showing the
// answer.
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoReadReport.h"
#include "base/UserServiceInfo.h"
#include "info/browser/DlgDownloadAttachFile.h"
#include "info/browser/InfoAttachment.h"
#include "info/browser/InfoLocalFiles.h"
#include "base/TextField.h"
#include "fw/StdioFile.h"
#include "base/InfoSourceText.h"
#include "info/trees/ViewInfo.h"
#include "info/advanced/InfoTextCtrl.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DateTimeHelpers.h"
#include "base/InfoIndexAnswer.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "market/InfoRequests.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

namespace {

enum
{
    ANSWER_TEXT = 0x0503,
    ANSWER_ATTACHMENT = 0x0507,
    TEMPLATE_QUERY = 30872,
    TITLE_SHOWN_MAX = 64,
    GRADE_QUESTION_OFFSET = 108,
    GRADE_WIZARD_CODE = 38,
    GRADE_PAGE_MAX = 64 * 1024,
};

const char GRADE_QUESTION[] = "您的级别不够看该资讯，是否马上提升你的级别？";

// The text of an answer as the text pane shows it until pages are rendered:
// paragraph ends become line ends, other tags are left out.
CString PlainTextOf(const CString& strText)
{
    if (strText.Find('<') < 0)
        return strText;
    CString strOut;
    const int nLength = strText.GetLength();
    for (int i = 0; i < nLength;)
    {
        if (strText[i] != '<')
        {
            strOut += strText[i++];
            continue;
        }
        const int nEnd = strText.Find('>', i);
        if (nEnd < 0)
        {
            strOut += strText.Mid(i);
            break;
        }
        CString strTag = strText.Mid(i + 1, nEnd - i - 1);
        strTag.MakeUpper();
        if (strTag == "/P" || strTag == "BR" || strTag == "BR/" || strTag == "/DIV")
            strOut += "\r\n";
        i = nEnd + 1;
    }
    return strOut;
}

} // namespace

void CDlgKqInfoDataBrowse::ShowGradeTip(int nShow)
{
    if (m_pContent == NULL || m_pContent->GetSafeHwnd() == NULL)
        return;
    if (nShow == 0)
    {
        m_pContent->ShowContent("", -1, "");
        RecalcLayout();
        return;
    }
    // The upgrade page: the notice, then the lines of Send_UpdateGrade.ini
    // (none when it cannot be read) with the upgrade link put in.
    CString strBody;
    CStdioFile file;
    if (file.Open(GetSysPath(SYSPATH_SETTING) + "Send_UpdateGrade.ini", CFile::modeRead | CFile::shareDenyNone))
    {
        CString strLine;
        while (strBody.GetLength() < GRADE_PAGE_MAX && file.ReadString(strLine))
            strBody += strLine;
        file.Close();
    }
    CString strPage = "对不起，目前您没有权限查看该信息。\r\n可以通过提升会员等级获得相应权限。\r\n"
                      "<DIV>  </DIV>\r\n<DIV>  </DIV>\r\n<DIV>  </DIV>" + strBody;
    CString strHref;
    strHref.Format("&%s&,%i", "KQINFOQUICKUPDATE", -1);
    strPage.Replace("RAZURAD_Replace_Info_Href", strHref);
    strPage.Replace("RAZURAD_Replace_Info", "马上升级");
    CString strFile = GetSysPath(SYSPATH_HTML);
    strFile.AppendFormat("%s.htm", "UpdateGradeTip");
    CFile page;
    if (page.Open(strFile, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone))
    {
        page.Write((LPCSTR)strPage, strPage.GetLength());
        page.Close();
        m_strContentFile = strFile;
    }
    // Until pages are rendered, the pane shows the page's text.
    if (CInfoTextCtrl* pText = m_pContent->GetTextView())
        pText->SetInfoText(PlainTextOf(strPage));
    RecalcLayout();
}

LRESULT CDlgKqInfoDataBrowse::OnItemChosen(WPARAM wParam, LPARAM lParam)
{
    if (wParam == INFOBROWSE_CHOSE_PRESS)
    {
        if (IsPageForm())
            ActivateOwnerView();
        return 0;
    }
    if (wParam == TEMPLATE_QUERY)
        return (LRESULT)m_nTemplate;
    const InfoItem* pItem = (const InfoItem*)lParam;
    if (m_nMode == INFOBROWSE_MODE_RESTRICTED && m_nListShown)
    {
        if (m_nContentShown)
        {
            ShowGradeTip(1);
            return 0;
        }
        if (MessageBox(GRADE_QUESTION, "提示", MB_YESNO | MB_ICONQUESTION) == IDYES)
        {
            CKqChildFrame* pFrame = GetActiveChildFrame();
            if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL)
                pFrame->PostMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + GRADE_QUESTION_OFFSET, GRADE_WIZARD_CODE);
        }
        return 1;
    }
    if (m_nMode == INFOBROWSE_MODE_NEWS)
    {
        // The row's state byte is its news text's index.
        const int nIndex = pItem != NULL ? (int)(signed char)pItem->cState : -1;
        if (nIndex >= 0 && nIndex < m_newsTexts.GetSize())
        {
            SetTitleText(pItem->GetTitle());
            if (m_pContent != NULL)
                m_pContent->ShowContent(m_newsTexts[nIndex], -1, "");
        }
        return 1;
    }
    // Other windows name an attachment of the current item this way.
    if (wParam == INFOBROWSE_CHOSE_ALONE && m_nContentShown)
    {
        DownloadAttachment((int)lParam);
        return 0;
    }
    ShowGradeTip(0);
    if (pItem == NULL)
    {
        if (m_pContent != NULL)
            m_pContent->ShowContent("", -1, "");
        delete m_pCurrent;
        m_pCurrent = NULL;
        return 0;
    }
    delete m_pCurrent;
    m_pCurrent = NULL;
    FreeInfoAttachments(m_attachments);
    int nMark = -1;
    for (int nRow = 0; nRow < (int)m_view.size() && nMark < 0; ++nRow)
        if ((const InfoItem*)GetRowData(nRow) == pItem)
            nMark = nRow;
    if (nMark >= 0 && GetRowImage(nMark) == INFOBROWSE_IMAGE_FAVOURITE)
    {
        // A favourites row is fetched with the source its record keeps.
        const InfoFavoriteRecord* pRecord = (const InfoFavoriteRecord*)GetRowData(nMark);
        CString strKey, strSection, strEntry, strFile;
        ParseInfoSourceField(pRecord->szSource, sizeof(pRecord->szSource), strKey, strSection, strEntry, strFile);
        CString strTitle = pItem->GetDisplayTitle();
        SetTitleText("  " + strTitle.Left(TITLE_SHOWN_MAX));
        RequestItem(pItem, NULL, strKey, strSection, strEntry, strFile);
        return 0;
    }
    if (pItem->IsReadable())
    {
        m_pCurrent = new InfoItem(*pItem);
        // What the user opened himself (not the row the list selected when
        // it was shown) is reported when the service asks for it.
        int nPosition = 0;
        if (GetUserServiceInfo()->m_lReportReads == 1 && !m_bSelectedByProgram && g_pfnReportInfoRead != NULL &&
            m_sourcePositions.Lookup(const_cast<InfoItem*>(pItem), nPosition))
            g_pfnReportInfoRead(this, pItem);
        m_bSelectedByProgram = 0;
    }
    // A full item read for the first time is marked read.
    if (pItem->IsFull() && m_nReadMarksSwitch != 0)
    {
        const CString strCaption = FormatInfoItemCaption(*pItem);
        void* pValue = NULL;
        if (!m_readMarks.Lookup(strCaption, pValue))
        {
            AddInfoReadMark(strCaption, (int)pItem->lService, "");
            m_readMarks.SetAt(strCaption, (void*)(INT_PTR)pItem->lService);
            // Only lists of full items show read marks.
            for (int nRow = 0; m_bFullList && nRow < (int)m_view.size(); ++nRow)
            {
                if ((const InfoItem*)GetRowData(nRow) != pItem)
                    continue;
                const int nImage = pItem->lDate < GetTodayDate() ? INFOBROWSE_IMAGE_READ_OLDER
                                                                 : INFOBROWSE_IMAGE_READ_TODAY;
                SetRowImage(nRow, nImage);
            }
        }
    }
    CString strTitle = pItem->GetDisplayTitle();
    if (strTitle.GetLength() > TITLE_SHOWN_MAX)
        strTitle = strTitle.Left(TITLE_SHOWN_MAX);
    SetTitleText("  " + strTitle);
    RequestItem(pItem, m_pStock, m_strSourceKey, m_strSection, m_strEntry, m_strTreeFile);
    return 0;
}

void CDlgKqInfoDataBrowse::RequestItem(const InfoItem* pItem, const StockEntry* pStock, const CString& strKey,
                                       const CString& strSection, const CString& strEntry, const CString& strFile)
{
    m_strRequestSource = strKey + ";" + strSection + ";" + strEntry + ";" + strFile;
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return;
    const InfoIndexRecord record = pItem->ToRecord();
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(pStock != NULL ? &pStock->m_key : NULL, AdvanceRequestIndex(0), nLength,
                                     ANSWER_TEXT, strKey, (long)AddressToField32(this), &record, strSection, strEntry,
                                     strFile);
    if (pPacket != NULL && nLength > 0)
        pFrame->SendPacket(pPacket, nLength, 1, 1);
    delete[] pPacket;
}

LRESULT CDlgKqInfoDataBrowse::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL ||
        pEvent->lReceived < (long)sizeof(PacketHead))
        return 0;
    PacketHead head;
    memcpy(&head, pEvent->pPacket, sizeof(head));
    if (head.cRequestIndex != AdvanceRequestIndex(0) || (DWORD)head.lRequester != AddressToField32(this))
        return 0;
    if (head.wType == ANSWER_ATTACHMENT)
    {
        OpenAttachmentAnswer(pEvent);
        return 1;
    }
    if (head.wType == ANSWER_TEXT && m_pContent != NULL)
    {
        if (!m_nContentShown)
        {
            // Without the content pane the item's first attachment is
            // fetched at once.
            int nLength = 0;
            const BYTE* pContent = AnswerContent(pEvent, nLength);
            if (pContent == NULL)
                return 0;
            InfoItem none;
            memset(&none, 0, sizeof(none));
            CString strText;
            SplitInfoContent(m_pCurrent != NULL ? *m_pCurrent : none, pContent, nLength, strText, m_attachments,
                             NULL, NULL);
            DownloadAttachment(0);
            return 0;
        }
        ShowAnswer(pEvent);
        return 1;
    }
    return 1;
}

// The answer's content (length at 416, content from 420) when its stated
// length lies within the bytes that came; NULL otherwise.
const BYTE* CDlgKqInfoDataBrowse::AnswerContent(const CommEventRecord* pEvent, int& nLength)
{
    nLength = 0;
    const long lBytes = pEvent->lReceived < pEvent->lTotal ? pEvent->lReceived : pEvent->lTotal;
    if (lBytes < INFO_ANSWER_DATA_OFFSET)
        return NULL;
    long lLength = 0;
    memcpy(&lLength, pEvent->pPacket + INFO_ANSWER_LENGTH_OFFSET, sizeof(lLength));
    if (lLength < 0 || lLength > lBytes - INFO_ANSWER_DATA_OFFSET)
        return NULL;
    nLength = (int)lLength;
    return pEvent->pPacket + INFO_ANSWER_DATA_OFFSET;
}

void CDlgKqInfoDataBrowse::OpenAttachmentAnswer(const CommEventRecord* pEvent)
{
    int nLength = 0;
    const BYTE* pData = AnswerContent(pEvent, nLength);
    if (pData == NULL || m_nRequestedAttachment < 0 || m_nRequestedAttachment >= m_attachments.GetSize())
        return;
    const InfoAttachmentEntry* pEntry = m_attachments[m_nRequestedAttachment];
    const CString strName = TextOfField(pEntry->szName, sizeof(pEntry->szName));
    // A program or script from the server is never opened: as in the
    // download window, the user may keep it as a file.
    if (SafeOpenExtension(strName).IsEmpty())
    {
        if (g_pfnOfferAttachmentSave != NULL)
            g_pfnOfferAttachmentSave(strName, pData, nLength);
        return;
    }
    OpenDataAsTempFile(pData, nLength, strName);
}

void CDlgKqInfoDataBrowse::ShowAnswer(const CommEventRecord* pEvent)
{
    int nLength = 0;
    const BYTE* pContent = AnswerContent(pEvent, nLength);
    if (pContent == NULL)
        return;
    // The text and, for the current item, its attachments.
    InfoItem none;
    memset(&none, 0, sizeof(none));
    CString strText;
    SplitInfoContent(m_pCurrent != NULL ? *m_pCurrent : none, pContent, nLength, strText, m_attachments, NULL,
                     NULL);
    int nRow = -1;
    for (POSITION pos = m_list.GetFirstSelectedItemPosition(); pos != NULL;)
    {
        const int n = m_list.GetNextSelectedItem(pos);
        if (m_list.GetItemState(n, LVIS_FOCUSED) & LVIS_FOCUSED)
            nRow = n;
    }
    if (nRow < 0)
        return;
    const InfoItem* pItem = GetRowItem(nRow);
    if (pItem != NULL && pItem->IsReadable())
    {
        // A readable item's text is kept as a page of the html folder.
        CString strFile = GetSysPath(SYSPATH_HTML);
        strFile.AppendFormat(pItem->IsWebArchive() ? "%d.mht" : "%d.htm", s_nContentFileCounter++);
        CFile file;
        if (!file.Open(strFile, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone))
            return;
        file.Write((LPCSTR)strText, strText.GetLength());
        file.Close();
        m_strContentFile = strFile;
    }
    // Until pages are rendered, the pane shows the answer's text, and a
    // link line for each attachment of the current item ("附件1", ...).
    if (CInfoTextCtrl* pText = m_pContent->GetTextView())
    {
        pText->SetInfoText(PlainTextOf(strText));
        for (INT_PTR i = 0; m_pCurrent != NULL && i < m_attachments.GetSize(); ++i)
        {
            // Numbered items count their attachments from 1, slot items from 0.
            const int nPosition = m_pCurrent->lIndexNumber != 0 ? (int)i + 1 : (int)i;
            CString strTarget;
            strTarget.Format("KQINFOATTATCH&%d", nPosition);
            // The link names the attachment by its number; the download
            // window shows its file name.
            CString strLabel;
            strLabel.Format("附件%d", (int)i + 1);
            pText->AppendLink(strLabel, strTarget);
        }
    }
}

void CDlgKqInfoDataBrowse::ReloadReadMarks(int nService)
{
    ReadInfoReadMarks(m_readMarks, nService, "");
}
