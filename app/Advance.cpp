/*
 * Collects a feedback text, packs it and sends it through the active page frame.
 * InstallFeedbackDialog stores SendFeedback in the frame hooks; when called, that sets the heading
 * before the modal dialog runs, because ComposeMessage puts it first. On submit OnOK takes the
 * checked kind from s_aKinds, formats the local time and passes the composed message to
 * BuildRequest, whose bytes go out as one packet.
 */
#include "app/Advance.h"
#include "controls/ModuleVersion.h"
#include "market/PacketHead.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include <string.h>
#include <time.h>

BEGIN_MESSAGE_MAP(CAdvance, CPimBaseDialog)
    ON_BN_CLICKED(IDC_FEEDBACK_RETYPE, OnRetype)
END_MESSAGE_MAP()

namespace {

const struct
{
    int nID;
    const char* pszKind;
} s_aKinds[] = {
    { IDC_FEEDBACK_SUGGEST, "我要建议\r\n" },
    { IDC_FEEDBACK_OPINION, "我的意见\r\n" },
    { IDC_FEEDBACK_BUG, "报告BUG\r\n" },
    { IDC_FEEDBACK_NO_LINK, "报告不能连接服务器\r\n" },
};

enum
{
    SEND_FLAGS = 0,
    QUOTE_SERVER_KIND = 1,
};

} // namespace

CAdvance::CAdvance(CWnd* pParent) : CPimBaseDialog(IDD_FEEDBACK, pParent), m_nSent(0) {}

BOOL CAdvance::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // CheckRadioButton clears every id from 1000 to 1003 before checking one, so the four kinds
    // must keep consecutive ids.
    CheckRadioButton(IDC_FEEDBACK_SUGGEST, IDC_FEEDBACK_NO_LINK, IDC_FEEDBACK_SUGGEST);
    return TRUE;
}

void CAdvance::OnRetype()
{
    SetDlgItemText(IDC_FEEDBACK_TEXT, "");
    if (CWnd* pEdit = GetDlgItem(IDC_FEEDBACK_TEXT))
        pEdit->SetFocus();
}

CString CAdvance::ComposeMessage(const CString& strKind, const CString& strTime, const CString& strText) const
{
    return m_strHeading + "\r\n" + strKind + strTime + "\r\n" + strText + "\r\n\r\n\r\n\r\n";
}

std::vector<BYTE> CAdvance::BuildRequest(const CString& strMessage)
{
    int nBytes = strMessage.GetLength() + 1;   // with its zero
    if (nBytes > FEEDBACK_MAX_BYTES)
        nBytes = FEEDBACK_MAX_BYTES;
    // Rounds up to whole 8-byte units: a 10-character message has 11 bytes with its zero, so 2
    // units and 16 bytes after the header. At the cap the result is exactly 32767, the largest
    // value the short count can hold.
    const int nUnits = (nBytes + 7) / 8;
    std::vector<BYTE> packet(sizeof(PacketHead) + (size_t)nUnits * 8, 0);
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = PACKET_FEEDBACK;
    head.lRequester = nBytes;
    head.nCount = (short)nUnits;
    memcpy(&packet[0], &head, sizeof(head));
    // One byte less than nBytes is copied, so a message cut at the cap still ends with a zero from
    // the zero-filled vector.
    memcpy(&packet[sizeof(PacketHead)], (LPCSTR)strMessage, (size_t)nBytes - 1);
    return packet;   // the zero and the rest of the last unit are zero
}

// The base OnOK is not called, which is what keeps the dialog open after sending.
void CAdvance::OnOK()
{
    CString strKind;
    for (const auto& kind : s_aKinds)
        if (IsDlgButtonChecked(kind.nID) == BST_CHECKED)
        {
            strKind = kind.pszKind;
            break;
        }
    CString strText;
    GetDlgItemText(IDC_FEEDBACK_TEXT, strText);
    CWnd* pEdit = GetDlgItem(IDC_FEEDBACK_TEXT);
    if (strText.IsEmpty())
    {
        if (pEdit != NULL)
            pEdit->SetFocus();
        return;
    }
    char szTime[32] = "";
    const time_t now = time(NULL);
    const struct tm* pLocal = localtime(&now);
    // When the local time cannot be had, szTime stays empty and the message goes out without a
    // time.
    if (pLocal != NULL)
        strftime(szTime, sizeof(szTime), "%Y/%m/%d-%H:%M:%S", pLocal);
    const std::vector<BYTE> packet = BuildRequest(ComposeMessage(strKind, szTime, strText));
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
    {
        pFrame->SendPacket(&packet[0], (int)packet.size(), SEND_FLAGS, QUOTE_SERVER_KIND);
        m_nSent++;
    }
    SetDlgItemText(IDC_FEEDBACK_TEXT, "");
    if (pEdit != NULL)
        pEdit->SetFocus();
}

namespace {

// The program's version line: its module record, name and version.
CString ProgramVersionLine()
{
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szPath, sizeof(szPath));
    CStringArray records;
    if (!ScanModuleVersions(szPath, &records, 1) || records.GetSize() == 0)
        return "";
    CString strLine = records[0];
    strLine.Replace('\t', ' ');
    return strLine;
}

void SendFeedback(CWnd* pFrame)
{
    CAdvance dialog(pFrame);
    dialog.m_strHeading = ProgramVersionLine();
    dialog.DoModal();
}

} // namespace

void InstallFeedbackDialog()
{
    g_frameWindowHooks.pfnSendFeedback = &SendFeedback;
}
