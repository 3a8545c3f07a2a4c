/*
 * Shows a tree of service columns or reservations with a description pane, and sends a reservation
 * or feedback for the selected item. The mode, set before the dialog opens, decides the layout,
 * the list requested and what OK sends. Requests go out through SendText and SendServiceRequest
 * marked with a 32-bit value for this dialog; answers come back as messages to OnCommData, which
 * keeps those with that value and passes them to HandleServiceAnswer. That fills the tree or shows
 * a text. Tree items carry their number as item data, which is also the key into m_descriptions.
 */
#include "features/account/DlgMQZiXunInfo.h"
#include "features/account/AccountRes.h"
#include "features/account/InfoServiceText.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataBuffer.h"
#include "datastore/DataPaths.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/UserServiceCodec.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include <stdio.h>
#include <stdlib.h>

IMPLEMENT_DYNAMIC(CDlgMQZiXunInfo, CPimBaseDialog)

int CDlgMQZiXunInfo::s_bDescriptionShown = 0;

namespace {

const int QUOTE_SERVER_KIND = 1;
// OnCommData finds the packet type at byte 0 and the caller value at byte 4 of this head; the
// service body follows it.
const int PACKET_HEAD_SIZE = 20;
const int SEND_PAUSE_MS = 40;
const COLORREF PANE_BACK = RGB(247, 247, 255);
const COLORREF STATUS_RED = RGB(255, 0, 0);
const COLORREF STATUS_BLUE = RGB(0, 0, 255);
const char HELP_SECTION[] = "MQ_ZXINFO_HELP";
const char NO_LINK_TEXT[] = "无法连接到服务器...";
const char UPDATING_TEXT[] = "正在更新数据...";

const char PHONE_MESSAGE[] = "请填写必要的联系电话,以便我们的工作人员及时与你联系";
const char EMAIL_MESSAGE[] = "请填写正确的邮箱地址,以便我们的工作人员及时与你联系";
const char FIXED_PHONE_MESSAGE[] = "请填写正确的固定电话号码,以便我们的工作人员及时与你联系";
const char MOBILE_MESSAGE[] = "请填写正确的手机号码,以便我们的工作人员及时与你联系";
const char ADVICE_MESSAGE[] = "请您留下宝贵的意见和建议.";

// Text without leading digits gives 0, and parsing stops at the first other character: "12a" gives
// 12.
int DecimalOf(const CString& strText)
{
    return (int)strtol(strText, NULL, 10);
}

// The text with every ";" and "," replaced by strWith.
CString WithoutSeparators(CString strText, LPCSTR lpszWith)
{
    strText.Replace(";", lpszWith);
    strText.Replace(",", lpszWith);
    return strText;
}

CString EditText(CWnd* pDialog, UINT nId)
{
    CString strText;
    pDialog->GetDlgItemText(nId, strText);
    return strText;
}

} // namespace

// The minimum counts characters, including spaces and dashes: "010-123" has 7 and passes a minimum
// of 7. A minimum of 0 or less switches the length test off.
BOOL IsPhoneNumber(const CString& strText, int nMinimum)
{
    if (strText.IsEmpty() || (nMinimum > 0 && strText.GetLength() < nMinimum))
        return FALSE;
    for (int i = 0; i < strText.GetLength(); i++)
    {
        const char c = strText[i];
        if (c != ' ' && c != '-' && (c < '0' || c > '9'))
            return FALSE;
    }
    return TRUE;
}

BOOL IsEmailAddress(const CString& strText)
{
    if (strText.IsEmpty())
        return FALSE;
    const int nAt = strText.Find('@');
    const int nLength = strText.GetLength();
    if (nAt < 2 || nAt >= nLength - 2)
        return FALSE;
    if (strText.Find('@', nAt + 1) >= 0)
        return FALSE;
    return strText.Find('.', nAt + 1) >= 0;
}

int GetZiXunHelpSettings(int nMode, int& nShown, CString& strText, COLORREF& crText, COLORREF crDefault)
{
    static const char* const s_keys[3] = {"LMSM", "YYKH", "YJFK"};
    // A mode outside 1 to 3 returns before any output is touched, so the caller's initial values
    // stay in force.
    if (nMode < 1 || nMode > 3)
        return 0;
    const CString strProfile = GetAppProfilePath();
    const CString strKey = s_keys[nMode - 1];
    // Each mode has its own key prefix: mode 2 reads YYKH_OPEN, YYKH_INFO and YYKH_COLOR.
    nShown = GetIniInt(HELP_SECTION, strKey + "_OPEN", 0, strProfile);
    strText = GetIniString(HELP_SECTION, strKey + "_INFO", "", strProfile);
    // A profile value fits on one line, so line breaks are written there as the four characters
    // \r\n and become real ones here.
    strText.Replace("\\r\\n", "\r\n");
    const CString strColour = GetIniString(HELP_SECTION, strKey + "_COLOR", "", strProfile);
    unsigned int nColour = 0;
    // The default goes in first and stays when the text does not parse. The number is taken as a
    // COLORREF, whose lowest byte is red: "0X0000FF" gives red, not blue.
    crText = crDefault;
    if (sscanf(strColour, "0X%6X", &nColour) == 1)
        crText = (COLORREF)nColour;
    return 1;
}

BEGIN_MESSAGE_MAP(CDlgMQZiXunInfo, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_MESSAGE(WM_ZIXUN_MESSAGE_BOX, OnShowMessageBox)
    ON_BN_CLICKED(IDC_ZIXUN_REFRESH, OnRefresh)
    ON_EN_SETFOCUS(IDC_ZIXUN_TEXT, OnTextSetFocus)
    ON_NOTIFY(TVN_SELCHANGED, IDC_ZIXUN_TREE, OnSelChanged)
    ON_NOTIFY(NM_CLICK, IDC_ZIXUN_TREE, OnTreeClick)
    ON_NOTIFY(TVN_SELCHANGING, IDC_ZIXUN_TREE, OnTreeNothing)
    ON_NOTIFY(NM_DBLCLK, IDC_ZIXUN_TREE, OnTreeNothing)
    ON_NOTIFY(NM_RCLICK, IDC_ZIXUN_TREE, OnTreeNothing)
END_MESSAGE_MAP()

CDlgMQZiXunInfo::CDlgMQZiXunInfo(CWnd* pParent)
    : CPimBaseDialog(IDD_MQ_ZIXUN_INFO, pParent), m_nMode(ZIXUN_MODE_COLUMNS), m_nInitialItem(-1),
      m_descriptions(10)
{
    m_pendingBox.pOwner = NULL;
    m_pendingBox.nStyle = 0;
    // The hash table size has to be set while the map is still empty.
    m_descriptions.InitHashTable(17);
    AddCommDataListener(this, this);
}

CDlgMQZiXunInfo::~CDlgMQZiXunInfo()
{
    // Undoes the constructor's registration, so that no event is delivered to a destroyed dialog;
    // then the 32-bit value that stood for it in requests is given up.
    RemoveCommDataListener(this);
    ReleaseAddressField32(this);
}

void CDlgMQZiXunInfo::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_ZIXUN_TREE, m_tree);
    DDX_ControlEx(pDX, IDC_ZIXUN_CAPTION, m_caption);
    DDX_ControlEx(pDX, IDC_ZIXUN_TEXT, m_text);
    DDX_ControlEx(pDX, IDC_ZIXUN_SECOND_EDIT, m_secondEdit);
    DDX_ControlEx(pDX, IDC_ZIXUN_FIRST_EDIT, m_firstEdit);
    DDX_ControlEx(pDX, IDC_ZIXUN_THIRD_EDIT, m_thirdEdit);
    DDX_ControlEx(pDX, IDC_ZIXUN_HELP, m_help);
}

BOOL CDlgMQZiXunInfo::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The layout and the first request both depend on m_nMode, so it must be set before the dialog
    // is run.
    SetupForMode();
    RefreshList();
    return TRUE;
}

CString CDlgMQZiXunInfo::LoginUserId() const
{
    CString strUser;
    GetLoginUserId(&strUser, NULL);
    return strUser;
}

// Moves the bottom or top edge of a control and leaves the other edges in place. Positions are in
// the dialog's client coordinates, and a negative one, such as the default for an edge left out,
// keeps that edge.
void CDlgMQZiXunInfo::MoveControlEdge(UINT nId, int nBottom, int nTop)
{
    CWnd* pControl = GetDlgItem(nId);
    if (pControl == NULL)
        return;
    CRect rc;
    pControl->GetWindowRect(&rc);
    ScreenToClient(&rc);
    if (nTop >= 0)
        rc.top = nTop;
    if (nBottom >= 0)
        rc.bottom = nBottom;
    pControl->MoveWindow(&rc);
}

void CDlgMQZiXunInfo::SetupForMode()
{
    m_text.SetLimitText(1024);
    m_secondEdit.SetLimitText(100);
    m_thirdEdit.SetLimitText(100);
    const BOOL bContact = m_nMode == ZIXUN_MODE_RESERVATION || m_nMode == ZIXUN_MODE_FEEDBACK;
    const int nShow = bContact ? SW_SHOW : SW_HIDE;
    for (UINT nId : {IDC_ZIXUN_FIRST_LABEL, IDC_ZIXUN_SECOND_LABEL, IDC_ZIXUN_THIRD_LABEL, IDC_ZIXUN_FIRST_EDIT,
                     IDC_ZIXUN_SECOND_EDIT, IDC_ZIXUN_THIRD_EDIT, IDC_ZIXUN_GROUP})
        GetDlgItem(nId)->ShowWindow(nShow);
    if (bContact)
        SetDlgItemText(IDC_ZIXUN_GROUP, "请留下您的联系方式");
    const CUserServiceInfo* pInfo = GetUserServiceInfo();
    // The name field may be full without a closing NUL, so its length is bounded by the field
    // size.
    const CString strName = pInfo != NULL ? CString(pInfo->m_szUserName, (int)strnlen(pInfo->m_szUserName,
                                                                                       sizeof(pInfo->m_szUserName)))
                                          : CString();
    CRect rcGroup, rcFirst;
    // Both rectangles are measured before any control is moved, since the edges set below are
    // derived from the original layout.
    GetDlgItem(IDC_ZIXUN_GROUP)->GetWindowRect(&rcGroup);
    ScreenToClient(&rcGroup);
    m_firstEdit.GetWindowRect(&rcFirst);
    ScreenToClient(&rcFirst);
    CWnd* pOk = GetDlgItem(IDOK);
    if (m_nMode == ZIXUN_MODE_RESERVATION)
    {
        m_firstEdit.SetReadOnly(TRUE);
        m_firstEdit.SetWindowText(strName);
        // With the first edit at 200, the group box starts at 185 and the text pane ends at 180,
        // which leaves 5 pixels between them.
        MoveControlEdge(IDC_ZIXUN_GROUP, -1, rcFirst.top - 15);
        MoveControlEdge(IDC_ZIXUN_TEXT, rcFirst.top - 20);
        m_text.SetReadOnly(FALSE);
        pOk->SetWindowText("我要预约");
        pOk->ShowWindow(SW_SHOW);
        m_caption.SetWindowText("预约说明");
        SetWindowText("预约功能申请");
    }
    else if (m_nMode == ZIXUN_MODE_FEEDBACK)
    {
        SetDlgItemText(IDC_ZIXUN_FIRST_LABEL, "固定电话");
        SetDlgItemText(IDC_ZIXUN_SECOND_LABEL, "手机号码");
        m_firstEdit.SetReadOnly(FALSE);
        m_text.SetReadOnly(FALSE);
        pOk->SetWindowText("反馈意见");
        pOk->ShowWindow(SW_SHOW);
        m_caption.SetWindowText("请在下面输入您宝贵的意见");
        SetWindowText("栏目意见反馈");
    }
    else
    {
        m_firstEdit.SetReadOnly(TRUE);
        m_firstEdit.SetWindowText(strName);
        // The contact fields are hidden in this mode, so the text pane is stretched over the room
        // of the group box.
        MoveControlEdge(IDC_ZIXUN_TEXT, rcGroup.bottom);
        m_text.SetReadOnly(TRUE);
        pOk->SetWindowText("确定");
        pOk->ShowWindow(SW_HIDE);
        m_caption.SetWindowText("栏目介绍");
        SetWindowText("资讯栏目说明");
    }
    // The help box.
    m_help.SetReadOnly(TRUE);
    int nShown = 0;
    CString strHelp;
    COLORREF crHelp = GetSysColor(COLOR_WINDOWTEXT);
    // A mode outside the known range uses the help settings of the column mode, matching the
    // layout it got from the last branch above.
    GetZiXunHelpSettings(m_nMode >= 1 && m_nMode <= 3 ? m_nMode : ZIXUN_MODE_COLUMNS, nShown, strHelp, crHelp,
                         crHelp);
    if (nShown != 0)
    {
        m_help.SetBkColor(PANE_BACK);
        m_help.SetTextColor(crHelp);
        m_help.SetWindowText(strHelp);
    }
    else
    {
        CRect rcHelp;
        m_help.GetWindowRect(&rcHelp);
        ScreenToClient(&rcHelp);
        // Without help text the tree takes over the room of the help box, down to its bottom edge.
        MoveControlEdge(IDC_ZIXUN_TREE, rcHelp.bottom);
        m_help.ShowWindow(SW_HIDE);
    }
    m_tree.ModifyStyle(TVS_CHECKBOXES, 0);
}

// The status shares the text pane with the descriptions and the typed feedback, so it replaces
// whatever stands there.
void CDlgMQZiXunInfo::ShowStatus(LPCSTR lpszText, COLORREF crText)
{
    m_text.SetBkColor(PANE_BACK);
    m_text.SetTextColor(crText);
    m_text.SetWindowText(lpszText);
}

void CDlgMQZiXunInfo::OnRefresh()
{
    RefreshList();
}

// Asks the server for the list of the current mode. The old tree stays until an answer arrives,
// because the Fill methods do the clearing. Without a connection the pane shows the failure in red
// and nothing is requested.
void CDlgMQZiXunInfo::RefreshList()
{
    CCommDataManager* pManager = GetCommDataManager();
    CCommConnection* pLink = pManager != NULL ? pManager->GetConnection(QUOTE_SERVER_KIND) : NULL;
    m_tree.SetBkColor(PANE_BACK);
    if (pLink == NULL)
    {
        m_tree.SetTextColor(STATUS_RED);
        ShowStatus(NO_LINK_TEXT, STATUS_RED);
        return;
    }
    m_tree.SetTextColor(STATUS_BLUE);
    ShowStatus(UPDATING_TEXT, STATUS_BLUE);
    // The feedback mode shares the column list with the column mode; InsertColumnRow narrows it
    // down later.
    if (m_nMode == ZIXUN_MODE_RESERVATION)
        RequestReservationList();
    else
        RequestColumnList(LoginUserId());
}

void CDlgMQZiXunInfo::RequestColumnList(const CString& strUserId)
{
    SendText(UserServiceRequest::FormatText(10000, strUserId, 0), (short)UserServiceRequest::FUNCTION);
}

void CDlgMQZiXunInfo::RequestReservationList()
{
    SendText(ReservationListRequest::FormatText(0), (short)ReservationListRequest::FUNCTION);
}

void CDlgMQZiXunInfo::SendText(const CString& strText, short nFunction)
{
    CDataBuffer inner;
    // The dialog's address goes out as a 32-bit value, and the server's answer is recognised by it
    // in OnCommData. Nothing is sent when the request could not be built.
    if (BuildInfoServiceRequest(strText, nFunction, (long)AddressToField32(this), inner) > 0)
        SendServiceRequest(inner);
}

void CDlgMQZiXunInfo::SendServiceRequest(const CDataBuffer& inner)
{
    CDataBuffer frame;
    const int nLength = WrapServiceFrame(inner, frame, (long)AddressToField32(this));
    CCommDataManager* pManager = GetCommDataManager();
    // The connection is looked up again for each send: OnOK comes here without passing
    // RefreshList, and the link may have gone since the list was loaded.
    CCommConnection* pLink = pManager != NULL ? pManager->GetConnection(QUOTE_SERVER_KIND) : NULL;
    if (nLength > 0 && pLink != NULL)
        pLink->SendData(frame.m_pData, nLength);
    // This blocks the calling thread, so the window does not react during the pause.
    Sleep(SEND_PAUSE_MS);
}

// Stores the message in the dialog's single record and has the window show it. With bWait the call
// returns after the box is closed; otherwise the message is posted and the box opens once the
// current handler is done. That lets OnOK set the focus first, and lets an answer be finished
// before a modal box appears.
void CDlgMQZiXunInfo::ShowMessageBox(const CString& strText, BOOL bWait)
{
    m_pendingBox.pOwner = this;
    m_pendingBox.strText = strText;
    GetWindowText(m_pendingBox.strCaption);
    m_pendingBox.nStyle = MB_ICONINFORMATION;
    if (bWait)
        SendMessage(WM_ZIXUN_MESSAGE_BOX, 1, (LPARAM)&m_pendingBox);
    else
        PostMessage(WM_ZIXUN_MESSAGE_BOX, 1, (LPARAM)&m_pendingBox);
}

LRESULT CDlgMQZiXunInfo::OnShowMessageBox(WPARAM wParam, LPARAM lParam)
{
    // The record is the dialog's own: its latest message is the one shown.
    if (wParam != 1 || lParam != (LPARAM)&m_pendingBox)
        return 0;
    // A copy is shown, because the open box keeps dispatching messages and a new ShowMessageBox
    // call may overwrite the record meanwhile.
    const MessageBoxRequest request = m_pendingBox;
    ::MessageBoxA(request.pOwner != NULL ? request.pOwner->GetSafeHwnd() : NULL, request.strText,
                  request.strCaption, request.nStyle);
    return 1;
}

// Checks the contact fields and sends the reservation or the feedback for the selected item. The
// base handler is not called, so the dialog stays open and the server's reply is shown by
// HandleServiceAnswer. In the column mode, where the button is hidden, pressing Enter does
// nothing.
void CDlgMQZiXunInfo::OnOK()
{
    if (m_nMode != ZIXUN_MODE_RESERVATION && m_nMode != ZIXUN_MODE_FEEDBACK)
        return;
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem == NULL)
        return;
    // The number FillColumnTree or FillReservationTree attached to the item; it tells the server
    // which entry is meant.
    const int nNumber = (int)m_tree.GetItemData(hItem);
    struct Check
    {
        UINT nId;
        BOOL bPassed;
        const char* pszMessage;
    };
    const CString strFirst = EditText(this, IDC_ZIXUN_FIRST_EDIT);
    const CString strSecond = EditText(this, IDC_ZIXUN_SECOND_EDIT);
    const CString strMail = EditText(this, IDC_ZIXUN_THIRD_EDIT);
    const CString strAdvice = EditText(this, IDC_ZIXUN_TEXT);
    const CUserServiceInfo* pInfo = GetUserServiceInfo();
    const int nDepart = pInfo != NULL ? (int)pInfo->m_lGroupId : 0;
    if (m_nMode == ZIXUN_MODE_RESERVATION)
    {
        // All tests run while the table is built; the loop then reports the first failure in table
        // order, so the order of the rows decides which message the user sees.
        const Check checks[] = {
            {IDC_ZIXUN_SECOND_EDIT, IsPhoneNumber(strSecond, 7), PHONE_MESSAGE},
            {IDC_ZIXUN_THIRD_EDIT, IsEmailAddress(strMail), EMAIL_MESSAGE},
        };
        for (const Check& check : checks)
        {
            if (!check.bPassed)
            {
                ShowMessageBox(check.pszMessage, FALSE);
                GetDlgItem(check.nId)->SetFocus();
                return;
            }
        }
        // The phone number needs no replacement of separators: IsPhoneNumber lets through digits,
        // spaces and dashes only. The mail address was tested before its separators are replaced.
        SendText(ReservationRequest::FormatText(nDepart, LoginUserId(), nNumber, strSecond,
                                                WithoutSeparators(strMail, " "), "", 1),
                 (short)ReservationRequest::FUNCTION);
        return;
    }
    // Feedback asks for both numbers: the fixed one with at least 7 characters, the mobile one
    // with at least 11. The advice text just has to be non-empty.
    const Check checks[] = {
        {IDC_ZIXUN_FIRST_EDIT, IsPhoneNumber(strFirst, 7), FIXED_PHONE_MESSAGE},
        {IDC_ZIXUN_SECOND_EDIT, IsPhoneNumber(strSecond, 11), MOBILE_MESSAGE},
        {IDC_ZIXUN_THIRD_EDIT, IsEmailAddress(strMail), EMAIL_MESSAGE},
        {IDC_ZIXUN_TEXT, !strAdvice.IsEmpty(), ADVICE_MESSAGE},
    };
    for (const Check& check : checks)
    {
        if (!check.bPassed)
        {
            ShowMessageBox(check.pszMessage, FALSE);
            GetDlgItem(check.nId)->SetFocus();
            return;
        }
    }
    // The two phone numbers share one field, joined by a full-width comma, which differs from the
    // "," that WithoutSeparators removes from the other texts.
    SendText(ServiceAdviceRequest::FormatText(nDepart, LoginUserId(), nNumber, WithoutSeparators(strAdvice, " "),
                                              strFirst + "，" + strSecond, WithoutSeparators(strMail, ""), 1),
             (short)ServiceAdviceRequest::FUNCTION);
}

LRESULT CDlgMQZiXunInfo::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    const long lBytes = CompleteAnswerBytes(pEvent);
    // A packet shorter than its head is dropped before the type and caller fields are read.
    if (lBytes < PACKET_HEAD_SIZE)
        return 0;
    WORD wType = 0;
    DWORD dwCaller = 0;
    memcpy(&wType, pEvent->pPacket, sizeof(wType));
    memcpy(&dwCaller, pEvent->pPacket + 4, sizeof(dwCaller));
    // Packets of other types and answers meant for other callers are left alone by returning 0.
    if (wType != PACKET_USER_SERVICE || dwCaller != AddressToField32(this))
        return 0;
    // The answer's own length is what arrived after the packet head.
    return HandleServiceAnswer(pEvent->pPacket + PACKET_HEAD_SIZE, (int)(lBytes - PACKET_HEAD_SIZE));
}

int CDlgMQZiXunInfo::HandleServiceAnswer(const BYTE* pBody, int nLength)
{
    if (pBody == NULL || nLength < 1)
        return 0;
    const BYTE* pInner = NULL;
    int nInner = 0;
    CString strError;
    const int nResult = LocateServiceBody(pBody, nLength, &pInner, &nInner, strError);
    // -2 is the one result that comes with an error text for the user; other failures end without
    // a message.
    if (nResult == -2)
    {
        ShowMessageBox(strError, FALSE);
        return 0;
    }
    if (nResult != 0)
        return 0;
    ServiceBodyHeader header;
    memcpy(&header, pInner, sizeof(header));
    switch (header.nFunction)
    {
    case UserServiceRequest::FUNCTION:
        // The mode is tested first, so a list that does not belong to this mode is not even
        // parsed. When parsing fails, the next test shows the parser's error text, if there is
        // one.
        if (m_nMode != ZIXUN_MODE_RESERVATION && m_columnList.ParseAnswer(pInner, nInner) == 1)
            return FillColumnTree();
        if (m_nMode != ZIXUN_MODE_RESERVATION && !m_columnList.GetErrorText().IsEmpty())
            ShowStatus(m_columnList.GetErrorText(), STATUS_RED);
        return 0;
    case ReservationListRequest::FUNCTION:
        if (m_nMode == ZIXUN_MODE_RESERVATION && m_reservationList.ParseAnswer(pInner, nInner) == 1)
            return FillReservationTree();
        if (m_nMode == ZIXUN_MODE_RESERVATION && !m_reservationList.GetErrorText().IsEmpty())
            ShowStatus(m_reservationList.GetErrorText(), STATUS_RED);
        return 0;
    case ReservationRequest::FUNCTION:
    case ServiceAdviceRequest::FUNCTION:
    {
        InfoServiceRequest& request = header.nFunction == ReservationRequest::FUNCTION
                                          ? (InfoServiceRequest&)m_reservation
                                          : (InfoServiceRequest&)m_advice;
        // The same object serves each answer of its kind, so it is emptied before the next one is
        // parsed.
        request.Clear();
        CString strText;
        if (request.ParseAnswer(pInner, nInner) == 1 && request.GetRowCount() >= 1)
        {
            // An accepted request reports its outcome in the error_info column of the first row,
            // so this text is shown on success as well; a failed parse supplies its own error
            // text.
            const int nInfo = request.GetMappedColumn("error_info");
            strText = request.GetCell(0, nInfo);
        }
        else
            strText = request.GetErrorText();
        if (!strText.IsEmpty())
            ShowMessageBox(strText, FALSE);
        return 0;
    }
    default:
        return 0;
    }
}

// Adds one row of the column list to the tree, then its children through AddChildColumns, which
// calls back here for each of them. The recursion ends at a code without child rows. The row's
// code is handed back in pCode.
BOOL CDlgMQZiXunInfo::InsertColumnRow(int nRow, HTREEITEM hParent, CString* pCode)
{
    const UserServiceRequest& list = m_columnList;
    const CString strName = list.GetCell(nRow, list.GetMappedColumn("vc_service_name"));
    *pCode = list.GetCell(nRow, list.GetMappedColumn("vc_service_site"));
    const int nNumber = DecimalOf(list.GetCell(nRow, list.GetMappedColumn("l_service_no")));
    const CString strContent = list.GetCell(nRow, list.GetMappedColumn("vc_service_content"));
    const CString strTitle = list.GetCell(nRow, list.GetMappedColumn("l_title"));
    // In the feedback mode a row is offered only when l_title is 1. A refused row takes its whole
    // branch with it, since children are added after the insertion below.
    if (m_nMode == ZIXUN_MODE_FEEDBACK && DecimalOf(strTitle) != 1)
        return FALSE;
    HTREEITEM hItem = m_tree.InsertItem(strName, hParent, TVI_LAST);
    if (hItem == NULL)
        return FALSE;
    // Passing through DWORD keeps the upper half zero on 64-bit builds; the cast back to int
    // restores the number, so -1 comes back as -1.
    m_tree.SetItemData(hItem, (DWORD_PTR)(DWORD)nNumber);
    // Two rows with the same number share one entry, and the later description replaces the
    // earlier one.
    m_descriptions[nNumber] = strContent;
    AddChildColumns(hItem, *pCode);
    return TRUE;
}

void CDlgMQZiXunInfo::AddChildColumns(HTREEITEM hParent, const CString& strCode)
{
    CDWordArray rows;
    if (m_columnList.FindChildRows(strCode, rows) <= 0)
        return;
    // Receives each child's code, which is not needed here: InsertColumnRow has already used it
    // for the next level.
    CString strChild;
    for (INT_PTR i = 0; i < rows.GetSize(); i++)
        InsertColumnRow((int)rows[i], hParent, &strChild);
}

int CDlgMQZiXunInfo::FillColumnTree()
{
    // Old entries go before the list is examined, so an answer without rows leaves an empty tree
    // and not an outdated one.
    m_descriptions.RemoveAll();
    m_tree.DeleteAllItems();
    if (m_columnList.GetColumnCount() < 1 || m_columnList.GetRowCount() < 1)
        return 0;
    CDWordArray roots;
    // Top-level columns are the rows whose code is one character long; deeper ones are reached
    // through their parent's code.
    if (m_columnList.FindRowsByCodeLength(1, roots) <= 0)
        return 0;
    CString strCode;
    for (INT_PTR i = 0; i < roots.GetSize(); i++)
        InsertColumnRow((int)roots[i], TVI_ROOT, &strCode);
    SelectInitialItem(m_nInitialItem, m_strInitialName);
    // Once a list is shown the refresh button is no longer offered. The earlier returns skip this
    // line and do not hide it, so another try stays possible.
    GetDlgItem(IDC_ZIXUN_REFRESH)->ShowWindow(SW_HIDE);
    return 1;
}

// Fills the tree from the reservation list, which is flat: every row becomes a root item, with its
// comment stored as the description.
int CDlgMQZiXunInfo::FillReservationTree()
{
    m_descriptions.RemoveAll();
    m_tree.DeleteAllItems();
    const ReservationListRequest& list = m_reservationList;
    if (list.GetColumnCount() < 1 || list.GetRowCount() < 1)
        return 0;
    const int nNumberAt = list.GetMappedColumn("l_reservation_no");
    const int nNameAt = list.GetMappedColumn("vc_reservation_name");
    const int nCommentAt = list.GetMappedColumn("vc_comments");
    for (int r = 0; r < list.GetRowCount(); r++)
    {
        const int nNumber = DecimalOf(list.GetCell(r, nNumberAt));
        HTREEITEM hItem = m_tree.InsertItem(list.GetCell(r, nNameAt), TVI_ROOT, TVI_LAST);
        // A row the tree refuses is skipped along with its description, and the rest is still
        // shown.
        if (hItem == NULL)
            continue;
        m_tree.SetItemData(hItem, (DWORD_PTR)(DWORD)nNumber);
        m_descriptions[nNumber] = list.GetCell(r, nCommentAt);
    }
    SelectInitialItem(m_nInitialItem, m_strInitialName);
    GetDlgItem(IDC_ZIXUN_REFRESH)->ShowWindow(SW_HIDE);
    return 1;
}

BOOL CDlgMQZiXunInfo::ItemMatches(HTREEITEM hItem, int nNumber, const CString& strName) const
{
    // A number of 0 or more decides alone; the name counts only with a negative number, and an
    // empty name matches nothing.
    if (nNumber >= 0)
        return (int)m_tree.GetItemData(hItem) == nNumber;
    return !strName.IsEmpty() && m_tree.GetItemText(hItem) == strName;
}

HTREEITEM CDlgMQZiXunInfo::FindItemInSubtree(HTREEITEM hItem, int nNumber, const CString& strName) const
{
    if (hItem == NULL)
        return NULL;
    // The item is tested before its children, so with equal names or numbers the one nearer the
    // root on a branch is found first.
    if (ItemMatches(hItem, nNumber, strName))
        return hItem;
    for (HTREEITEM hChild = m_tree.GetChildItem(hItem); hChild != NULL; hChild = m_tree.GetNextSiblingItem(hChild))
    {
        if (HTREEITEM hHit = FindItemInSubtree(hChild, nNumber, strName))
            return hHit;
    }
    return NULL;
}

void CDlgMQZiXunInfo::SelectInitialItem(int nNumber, const CString& strName)
{
    HTREEITEM hRoot = m_tree.GetRootItem();
    if (hRoot == NULL)
        return;
    // When an item was asked for but is not in the tree, nothing is selected here. The first root
    // item is the choice only when neither a number nor a name was given.
    if (nNumber >= 0 || !strName.IsEmpty())
    {
        for (HTREEITEM h = hRoot; h != NULL; h = m_tree.GetNextSiblingItem(h))
        {
            if (HTREEITEM hHit = FindItemInSubtree(h, nNumber, strName))
            {
                m_tree.SetFocus();
                // Changing the selection triggers OnSelChanged, which puts the description into
                // the text pane.
                m_tree.SelectItem(hHit);
                return;
            }
        }
        return;
    }
    m_tree.SetFocus();
    m_tree.SelectItem(hRoot);
}

int CDlgMQZiXunInfo::GetSelectedNumber() const
{
    // The window test allows a call while the tree has no window; that gives -1, as does a tree
    // without a selection.
    HTREEITEM hItem = m_tree.GetSafeHwnd() != NULL ? m_tree.GetSelectedItem() : NULL;
    return hItem != NULL ? (int)m_tree.GetItemData(hItem) : -1;
}

void CDlgMQZiXunInfo::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMTREEVIEWA* pView = (const NMTREEVIEWA*)pNMHDR;
    HTREEITEM hItem = pView->itemNew.hItem;
    if (hItem != NULL)
    {
        const CString strName = m_tree.GetItemText(hItem);
        CString strDescription;
        // A number without an entry leaves the text empty, so it gets the same placeholder as an
        // empty description.
        m_descriptions.Lookup((int)m_tree.GetItemData(hItem), strDescription);
        m_tree.SetCheck(hItem, TRUE);
        if (strDescription.IsEmpty())
            strDescription = "没有说明";
        CString strText;
        strText.Format("名称: %s \r\n说明: %s", (LPCSTR)strName, (LPCSTR)strDescription);
        m_text.SetWindowText(strText);
    }
    *pResult = 0;
    // The pane now holds a description again, so in the feedback mode the next focus on it may
    // clear it.
    s_bDescriptionShown = 0;
}

// In the feedback mode the first focus removes the description to make room for the user's text.
// The flag then stays set, so leaving the pane and coming back does not erase what was typed,
// until OnSelChanged resets it. The flag is static and thus shared by all dialogs of this class.
void CDlgMQZiXunInfo::OnTextSetFocus()
{
    if (m_nMode != ZIXUN_MODE_FEEDBACK || s_bDescriptionShown != 0)
        return;
    m_text.SetWindowText("");
    s_bDescriptionShown = 1;
}

void CDlgMQZiXunInfo::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    const DWORD dwPos = GetMessagePos();
    // The position is in screen coordinates, which are negative on a monitor left of or above the
    // main one; the casts to short keep the sign.
    CPoint pt((short)LOWORD(dwPos), (short)HIWORD(dwPos));
    m_tree.ScreenToClient(&pt);
    UINT nFlags = 0;
    HTREEITEM hItem = m_tree.HitTest(pt, &nFlags);
    // HitTest also finds the item when the click lands beside its label, so such a click selects
    // it too.
    if (hItem != NULL)
        m_tree.SelectItem(hItem);
    *pResult = 0;
}

// Takes the notification without acting on it. For TVN_SELCHANGING the result 0 allows the
// selection to change; a nonzero one would block it.
void CDlgMQZiXunInfo::OnTreeNothing(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

// Runs the dialog in the reservation mode. Both members are set before DoModal because the layout,
// the request and the first selection depend on them. A negative nInitialItem selects the first
// item of the list.
void RunInfoReservationDialog(int nInitialItem)
{
    CDlgMQZiXunInfo dialog;
    dialog.m_nMode = ZIXUN_MODE_RESERVATION;
    dialog.m_nInitialItem = nInitialItem;
    dialog.DoModal();
}
