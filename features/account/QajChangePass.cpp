/*
 * Collects the passwords, sends them sealed as a user-service request, and decides from the answer
 * whether the dialog may close. OnOK checks the input, has BuildRequestText seal it, and sends the
 * packet marked with CallerValue. The reply arrives later in OnCommData, which picks out this
 * dialog's packets by type and caller and lets JudgeAnswer read the table. The window must
 * therefore stay alive and listed as a listener between the two.
 */
#include "features/account/QajChangePass.h"
#include <algorithm>
#include "features/account/OperatorRes.h"
#include "features/account/PasswordChange.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "pages/CommDataListeners.h"

IMPLEMENT_DYNAMIC(CQajChangePass, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CQajChangePass, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

namespace {

enum
{
    FRAME_TYPE = PACKET_USER_SERVICE,   // 3082
    FRAME_CALLER_OFFSET = 4,
    FRAME_BODY_OFFSET = 20,
    QUOTE_SERVER_KIND = 1,
};

// Writes two lower-case digits per byte, high half first: 0x3A becomes "3a", and a 64-byte field
// becomes 128 characters. The text therefore holds no comma or zero byte that could upset the
// request's layout.
CString HexOf(const BYTE* p, int n)
{
    static const char DIGITS[] = "0123456789abcdef";
    CString strHex;
    char* pOut = strHex.GetBuffer(n * 2);
    for (int i = 0; i < n; i++)
    {
        pOut[2 * i] = DIGITS[p[i] >> 4];
        pOut[2 * i + 1] = DIGITS[p[i] & 15];
    }
    strHex.ReleaseBuffer(n * 2);
    return strHex;
}

} // namespace

CQajChangePass::CQajChangePass(CWnd* pParent) : CPimBaseDialog(IDD_QAJ_CHANGE_PASS, pParent)
{
    AddCommDataListener(this, this);
}

CQajChangePass::~CQajChangePass()
{
    // The dialog leaves the listener list before its members go, so no packet is handed to a
    // half-destroyed object.
    RemoveCommDataListener(this);
    WipeText(m_strOldPassword);
    WipeText(m_strNewPassword);
    ReleaseAddressField32(this);
}

long CQajChangePass::CallerValue() const
{
    return (long)AddressToField32(this);
}

void CQajChangePass::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_QAJ_USER_NO, m_strUserNo);
    DDV_MaxChars(pDX, m_strUserNo, FIELD_MAX);
    DDX_Text(pDX, IDC_QAJ_OLD_PASSWORD, m_strOldPassword);
    DDV_MaxChars(pDX, m_strOldPassword, FIELD_MAX);
    DDX_Text(pDX, IDC_QAJ_NEW_PASSWORD, m_strNewPassword);
    DDV_MaxChars(pDX, m_strNewPassword, FIELD_MAX);
}

BOOL CQajChangePass::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The limit stops typing at 20 characters, the same FIELD_MAX that DoDataExchange checks. The
    // confirmation box has no member in DoDataExchange, so this is its only limit.
    for (UINT nId : {IDC_QAJ_USER_NO, IDC_QAJ_OLD_PASSWORD, IDC_QAJ_NEW_PASSWORD, IDC_QAJ_CONFIRM_PASSWORD})
        SendDlgItemMessage(nId, EM_LIMITTEXT, FIELD_MAX, 0);
    UpdateData(FALSE);
    return TRUE;
}

bool CQajChangePass::BuildRequestText(const CString& strUserNo, const CString& strDepartNo, const CString& strOld,
                                      const CString& strNew, CStringArray& arrValues, const BYTE* pNonce)
{
    arrValues.RemoveAll();
    PasswordChangeFields fields;
    memset(&fields, 0, sizeof(fields));
    // At most 64 bytes are copied and the rest stay zero from the memset. This must come before
    // sealing, because the user field goes into the key.
    memcpy(fields.szUser, (LPCSTR)strUserNo, (size_t)std::min(strUserNo.GetLength(), (int)sizeof(fields.szUser)));
    if (!SealPasswordChange(fields, strOld, strOld.GetLength(), strNew, strNew.GetLength(), pNonce))
    {
        WipeBytes(&fields, sizeof(fields));
        return false;
    }
    // The order follows the template's names: user, department, old password, new password. The
    // old-password column carries the nonce and tag, not the password itself.
    arrValues.Add(strUserNo);
    arrValues.Add(strDepartNo);
    arrValues.Add(HexOf(fields.oldField, sizeof(fields.oldField)));
    arrValues.Add(HexOf(fields.newField, sizeof(fields.newField)));
    WipeBytes(&fields, sizeof(fields));
    return true;
}

void CQajChangePass::OnOK()
{
    UpdateData(TRUE);
    CString strConfirm;
    GetDlgItemText(IDC_QAJ_CONFIRM_PASSWORD, strConfirm);
    // The comparison is kept as a flag so that the typed confirmation can be wiped at once, ahead
    // of the early returns below.
    const bool bSame = strConfirm == m_strNewPassword;
    WipeText(strConfirm);
    if (m_strOldPassword.IsEmpty())
    {
        MessageBox("请输入旧密码！", "修改密码", MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_strNewPassword.IsEmpty())
    {
        MessageBox("请输入新密码！", "修改密码", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!bSame)
    {
        MessageBox("两次输入的新密码不一致！", "修改密码", MB_OK | MB_ICONWARNING);
        return;
    }
    CStringArray arrValues;
    if (!BuildRequestText(m_strUserNo, m_strDepartNo, m_strOldPassword, m_strNewPassword, arrValues))
        return;
    CByteArray arrPacket;
    const int nLength =
        BuildServiceRequestFromTemplate(arrValues, QAJ_CHANGE_PASS_TEMPLATE, arrPacket, CallerValue(), (short)FUNCTION);
    // Sending does not close the dialog: the base OnOK is called only from OnCommData, after a
    // successful answer. Without a link nothing is sent and the dialog simply stays open.
    if (nLength > 0)
    {
        CCommDataManager* pManager = GetCommDataManager();
        CCommConnection* pLink = pManager != NULL ? pManager->GetConnection(QUOTE_SERVER_KIND) : NULL;
        if (pLink != NULL)
            pLink->SendData(arrPacket.GetData(), nLength);
    }
    // The whole array is wiped, whether or not the packet was sent.
    if (arrPacket.GetSize() > 0)
        WipeBytes(arrPacket.GetData(), (size_t)arrPacket.GetSize());
}

int CQajChangePass::JudgeAnswer(const ServiceAnswerMap& map, CString& strMessage)
{
    strMessage.Empty();
    // Only the first row of each column counts. An error_no of "0" succeeds whatever error_info
    // says; "5" with the info "denied" gives "5:denied", and "5" without info gives "5:". A
    // missing or empty error_no column counts as a refusal with its own text.
    const CStringArray* pNo = GetServiceColumn(map, "error_no");
    const CStringArray* pInfo = GetServiceColumn(map, "error_info");
    if (pNo != NULL && pNo->GetSize() > 0 && pNo->GetAt(0) == "0")
        return 1;
    if (pNo == NULL || pNo->GetSize() == 0)
    {
        strMessage = "服务器没有返回修改结果，密码可能未修改！";
        return 0;
    }
    strMessage = pNo->GetAt(0) + ":" + (pInfo != NULL && pInfo->GetSize() > 0 ? pInfo->GetAt(0) : CString());
    return 0;
}

LRESULT CQajChangePass::OnCommData(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0)
        return 0;
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    const long lBytes = CompleteAnswerBytes(pEvent);
    // Fewer than 20 bytes cannot hold the head, from which the type at offset 0 and the caller at
    // offset 4 are read next.
    if (lBytes < FRAME_BODY_OFFSET)
        return 0;
    const BYTE* pPacket = pEvent->pPacket;
    WORD wType = 0;
    INT32 nCaller = 0;
    memcpy(&wType, pPacket, sizeof(wType));
    memcpy(&nCaller, pPacket + FRAME_CALLER_OFFSET, sizeof(nCaller));
    // Listeners may see packets meant for others, so both type and caller must match. The caller
    // is compared as 32 bits, the width it has in the packet.
    if (wType != FRAME_TYPE || nCaller != (INT32)CallerValue())
        return 0;
    // The body is what was received after the head: its own framing
    // (header, stated text length) is checked by the parser.
    const int nBody = (int)(lBytes - FRAME_BODY_OFFSET);
    ServiceAnswerMap map;
    CString strError;
    CheckServicePacket(map, pPacket + FRAME_BODY_OFFSET, nBody, strError);
    // A table that could not be read shows nothing; one that was read
    // decides, whatever result code its header carries.
    if (!map.IsEmpty())
    {
        CString strMessage;
        if (JudgeAnswer(map, strMessage) == 1)
        {
            // The map is freed on this path as well as at the end, as the return skips the later
            // call. The base OnOK is named explicitly because this class's own would send another
            // request.
            FreeServiceAnswerMap(map);
            CPimBaseDialog::OnOK();
            return 0;
        }
        MessageBox(strMessage, "修改密码", MB_OK | MB_ICONWARNING);
    }
    FreeServiceAnswerMap(map);
    return 0;
}
