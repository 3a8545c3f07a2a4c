/*
 * Runs the dialog in which a user picks a way to qualify, a service grade and a payment period,
 * then sends the application. RunModal stores the connection manager and start mode, OnInitDialog
 * fills the controls and asks for the rank list, and m_nStep with ShowStep decides which page is
 * up. Requests leave through SendFrame, while PostNotify queues work that OnWizardNotify carries
 * out later. The index for the rank request comes from the container window, or goes out as -1
 * when no answer arrives in time. The constructor takes over the container of the shared DLL
 * object and the destructor puts the earlier one back.
 */
#include "features/account/ZiXunUserGrade.h"
#include "features/account/AccountRes.h"
#include "features/account/InfoServiceText.h"
#include "features/account/RankApplyRequest.h"
#include "features/account/RankByIndexRequest.h"
#include "features/account/RankListRequest.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataBuffer.h"
#include "datastore/DataPaths.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"
#include "market/UserServiceCodec.h"
#include "pages/AccountHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "toolbars/RirIzererDll.h"

// From 1 upwards RunIndexHandshake asks the container for the index first; the starting value -2
// skips that, and the request goes out with -1 at once.
int g_nContainerLoginMode = -2;
// Chooses the route in SendFrame: NULL sends through the active child frame, otherwise the
// manager's connection to the main server is used.
CCommDataManager* g_pWizardCommManager = NULL;
int g_nWizardDepartNo = 0;
// While this is NULL ShowConfirmation takes the agreement as declined, so it must be set before an
// application can be sent.
RunWizardAgreementFn g_pfnRunWizardAgreement = NULL;

namespace {

const char AGREEMENT_CAPTION[] = "资讯等级申请协议";
const char PROMPT_SECTION[] = "GradeAutoUpdatePrompt";
const char PROMPT_KEY[] = "AutoUpdatePrompt";
// The period names by payment period (1 to 3 are offered).
const char* const PERIOD_NAMES[] = { "一月", "季度", "半年", "一年" };
const int PERIOD_COUNT = 3;
const UINT_PTR TIMER_BASE = 100;   // timer n has the id TIMER_BASE + n

// Leading decimal digits (with a sign); anything else reads 0.
int DecimalOf(const CString& strText)
{
    return atoi(strText);
}

} // namespace

void RunGradeWizardFromFrame()
{
    CZiXunUserGrade wizard(NULL);
    wizard.RunModal(NULL, 0);
}

IMPLEMENT_DYNAMIC(CZiXunUserGrade, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CZiXunUserGrade, CPimBaseDialog)
    ON_BN_CLICKED(IDC_GRADE_NEXT, OnNext)
    ON_BN_CLICKED(IDC_GRADE_BACK, OnBack)
    ON_BN_CLICKED(IDC_GRADE_RELOGIN, RequestRankList)
    ON_BN_CLICKED(IDC_GRADE_UPDATE, OnUpdateInfo)
    ON_BN_CLICKED(IDC_GRADE_AUTO_PROMPT, OnAutoPromptClicked)
    ON_CBN_SELCHANGE(IDC_GRADE_WAY, OnApplyWayChange)
    ON_CBN_SELCHANGE(IDC_GRADE_RANK, OnGradeChange)
    ON_NOTIFY(NM_CLICK, IDC_GRADE_FEE_LIST, OnFeeListClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_GRADE_FEE_LIST, OnFeeListClick)
    ON_NOTIFY(NM_CLICK, IDC_GRADE_COMMISSION_LIST, OnCommissionListClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_GRADE_COMMISSION_LIST, OnCommissionListClick)
    ON_NOTIFY(NM_CLICK, IDC_GRADE_SERVICE_LIST, OnServiceListClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_GRADE_SERVICE_LIST, OnServiceListClick)
    ON_REGISTERED_MESSAGE(g_nMsgZerrFox, OnContainerMessage)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_MESSAGE(WM_WIZARD_NOTIFY, OnWizardNotify)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CZiXunUserGrade::CZiXunUserGrade(CWnd* pParent)
    : CPimBaseDialog(IDD_GRADE_WIZARD, pParent), m_nStartMode(0), m_nResultValue(0),
      m_pRankList(new RankListRequest), m_pApply(new RankApplyRequest), m_gradeColumns(10), m_nStep(STEP_OFFER),
      m_nWay(-1), m_nGradePos(-1), m_nPeriod(-1), m_nTimer0(-1), m_nTimer1(-1), m_bIndexRequested(0),
      m_pPrevListener(NULL), m_hPrevListener(NULL), m_hPrevContainer(NULL), m_hOwnContainer(NULL)
{
    m_gradeColumns.InitHashTable(10);
    CRirIzererDll* pDll = GetRirIzererDll();
    // Read before a new container replaces it, so that the destructor can put it back. The
    // listener pair is saved below for the same reason, since RunIndexHandshake makes this dialog
    // the listener.
    m_hPrevContainer = pDll->m_hContainer;
    if (pDll->Load())
    {
        m_hOwnContainer = pDll->CreateContainer(NULL);
        if (m_hOwnContainer != NULL)
            pDll->m_hContainer = m_hOwnContainer;
    }
    if (pDll->m_hContainer != NULL)
    {
        m_pPrevListener = pDll->m_pListener;
        m_hPrevListener = pDll->m_hListener;
    }
}

CZiXunUserGrade::~CZiXunUserGrade()
{
    // Listener and handle go back before the container changes, under the same condition the
    // constructor saved them. Otherwise the DLL object would keep pointing at a dialog that no
    // longer exists.
    CRirIzererDll* pDll = GetRirIzererDll();
    if (pDll->m_hContainer != NULL)
    {
        pDll->m_pListener = m_pPrevListener;
        pDll->m_hListener = m_hPrevListener;
    }
    // The container made for this run goes with it: the one kept before
    // (the trading bar's) is the program's container again.
    if (m_hOwnContainer != NULL)
    {
        // The earlier container may have been closed while the dialog ran, so its handle is
        // restored only if it is still a window; else the field becomes NULL. The handle is
        // replaced before the own container is destroyed, so the DLL object does not hold a dead
        // one.
        if (pDll->m_hContainer == m_hOwnContainer)
            pDll->m_hContainer = m_hPrevContainer != NULL && ::IsWindow(m_hPrevContainer) ? m_hPrevContainer : NULL;
        if (::IsWindow(m_hOwnContainer))
            ::DestroyWindow(m_hOwnContainer);
    }
    // Records still listed here are those whose message was not handled before the window went;
    // OnWizardNotify frees the ones it takes out of the list.
    while (!m_records.IsEmpty())
        delete (NotifyRecord*)m_records.RemoveHead();
    delete m_pRankList;
    delete m_pApply;
    if (g_pGradeWizardWnd == this)
        g_pGradeWizardWnd = NULL;
    ReleaseAddressField32(this);
}

// The caller field in the packets is four bytes wide while a pointer may have eight, so the
// address goes through AddressToField32; the destructor releases what was registered for it.
long CZiXunUserGrade::CallerValue() const
{
    return (long)AddressToField32(this);
}

INT_PTR CZiXunUserGrade::RunModal(CCommDataManager* pManager, int nStartMode)
{
    // Both values must be stored before DoModal: OnInitDialog already reads the start mode and
    // already sends the first request through SendFrame.
    g_pWizardCommManager = pManager;
    m_nStartMode = nStartMode;
    return CPimBaseDialog::DoModal();
}

void CZiXunUserGrade::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRADE_FEE_LIST, m_feeList);
}

BOOL CZiXunUserGrade::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    g_pGradeWizardWnd = this;
    const CUserServiceInfo* pInfo = GetUserServiceInfo();

    // Entries exist just for the ways granted to the user, so the position in the box says nothing
    // about the way; the item data carries it. With both rights the member way ends up selected
    // because it is added last.
    HWND hWay = ::GetDlgItem(m_hWnd, IDC_GRADE_WAY);
    if (pInfo->m_lAssetApply == 1)
    {
        const int n = (int)::SendMessageA(hWay, CB_ADDSTRING, 0, (LPARAM) "日均资产（万元）");
        ::SendMessageA(hWay, CB_SETITEMDATA, n, WAY_ASSETS);
        ::SendMessageA(hWay, CB_SETCURSEL, n, 0);
    }
    if (pInfo->m_lMemberApply == 1)
    {
        const int n = (int)::SendMessageA(hWay, CB_ADDSTRING, 0, (LPARAM) "会员模式（元）");
        ::SendMessageA(hWay, CB_SETITEMDATA, n, WAY_MEMBER);
        ::SendMessageA(hWay, CB_SETCURSEL, n, 0);
    }
    // Position + 1 is later read as the payment period, so the box must keep the order of adding:
    // position 0 is period 1 (季度), position 2 is period 3 (一年).
    HWND hPeriod = ::GetDlgItem(m_hWnd, IDC_GRADE_PERIOD);
    for (int p = 1; p <= PERIOD_COUNT; p++)
        ::SendMessageA(hPeriod, CB_ADDSTRING, 0, (LPARAM)PERIOD_NAMES[p]);
    ::SendMessageA(hPeriod, CB_SETCURSEL, 0, 0);

    g_nWizardDepartNo = (int)pInfo->m_lDepartNo;
    g_nWizardRankNo = DecimalOf(pInfo->m_strRankNo);
    m_strUserNo = pInfo->m_strUserNo;
    m_strDepartText.Format("%d", g_nWizardDepartNo);
    // With a start mode other than 0 the application names 0 as the origin rank instead of the
    // user's own; the department number comes out unchanged.
    if (m_nStartMode != 0)
    {
        g_nWizardRankNo = 0;
        g_nWizardDepartNo = DecimalOf(m_strDepartText);
    }

    SetDlgItemText(IDC_GRADE_USER, "用户：" + m_strUserNo);
    // The name is a fixed array that may be filled to the last byte without a terminator, so its
    // length is bounded by the array size.
    SetDlgItemText(IDC_GRADE_NAME, "名称：" + CString(pInfo->m_szUserName, (int)strnlen(pInfo->m_szUserName,
                                                                                          sizeof(pInfo->m_szUserName))));
    SetDlgItemText(IDC_GRADE_CURRENT, "您目前等级：" + pInfo->m_strRankName);
    SelectOpenGrade(0);

    const int lists[] = { IDC_GRADE_FEE_LIST, IDC_GRADE_COMMISSION_LIST, IDC_GRADE_SERVICE_LIST };
    for (int id : lists)
    {
        HWND hList = ::GetDlgItem(m_hWnd, id);
        const DWORD dwStyle = (DWORD)::SendMessageA(hList, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
        ::SendMessageA(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwStyle | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    }
    // Must come before ShowStep, which counts the rows of the service list to tell whether the
    // data is already there.
    FillLists();

    m_nStep = STEP_OFFER;
    m_nWay = m_nGradePos = m_nPeriod = -1;
    const int nPrompt = GetIniInt(PROMPT_SECTION, PROMPT_KEY, 0, GetAppProfilePath());
    // The stored value is the reverse of the box: 0, also the default for a missing key, shows it
    // checked. OnAutoPromptClicked writes it the same way round.
    CheckDlgButton(IDC_GRADE_AUTO_PROMPT, nPrompt == 0 ? BST_CHECKED : BST_UNCHECKED);
    // ShowStep turns this into STEP_OFFER at once when the service list has rows; otherwise the
    // download page stays up.
    m_nStep = STEP_WAITING;
    ShowStep();
    // The handshake is only queued here and runs from the message loop after this method returns,
    // so the rank list request below goes out first.
    PostNotify(CString(), 0, 5);
    RequestRankList();
    CenterWindowOnScreen(this);
    GetWindowText(m_strCaption);
    return TRUE;
}

void CZiXunUserGrade::OnDestroy()
{
    // The timers are stopped while the window handle is still valid, since KillTimer needs it.
    StopAnswerTimer(0);
    StopAnswerTimer(1);
    if (g_pGradeWizardWnd == this)
        g_pGradeWizardWnd = NULL;
    CPimBaseDialog::OnDestroy();
}

// ---------------------------------------------------------------- pages

void CZiXunUserGrade::ShowControl(int nId, int bShow)
{
    HWND hItem = ::GetDlgItem(m_hWnd, nId);
    if (hItem != NULL)
        ::ShowWindow(hItem, bShow ? SW_SHOW : SW_HIDE);
}

void CZiXunUserGrade::EnableControl(int nId, int bEnable)
{
    HWND hItem = ::GetDlgItem(m_hWnd, nId);
    if (hItem != NULL)
        ::EnableWindow(hItem, bEnable);
}

// The common starting point of the pages: everything specific to a page is hidden and both step
// buttons are disabled, so a page must show and enable its own controls after this call.
void CZiXunUserGrade::HidePageControls()
{
    const int hidden[] = { IDC_GRADE_FEE_LIST, IDC_GRADE_COMMISSION_LIST, IDC_GRADE_SERVICE_LIST, IDC_GRADE_RANK,
                           IDC_GRADE_WAY, IDC_GRADE_PERIOD, IDC_GRADE_WAY_LABEL, IDC_GRADE_RANK_LABEL,
                           IDC_GRADE_UPDATE, IDC_GRADE_RELOGIN };
    for (int id : hidden)
        ShowControl(id, FALSE);
    EnableControl(IDC_GRADE_BACK, FALSE);
    EnableControl(IDC_GRADE_NEXT, FALSE);
    ShowControl(IDOK, FALSE);
}

// Returns 1 when a page is up or the confirmation has dealt with the step itself, and 0 when the
// confirmation could not go on; OnNext steps back on 0. A step out of range falls back to
// STEP_OFFER.
int CZiXunUserGrade::ShowStep()
{
    if (m_nStep < STEP_WAITING || m_nStep > STEP_CONFIRM)
        m_nStep = STEP_OFFER;
    if (m_nStep == STEP_WAITING)
    {
        if (::SendDlgItemMessageA(m_hWnd, IDC_GRADE_SERVICE_LIST, LVM_GETITEMCOUNT, 0, 0) <= 0)
        {
            HidePageControls();
            ShowControl(IDC_GRADE_SERVICE_LIST, TRUE);
            SetDlgItemText(IDC_GRADE_TABLE_TITLE, "正在下载...等级对应服务明细表");
            SetDlgItemText(IDC_GRADE_NEXT, "下一步");
            EnableControl(IDC_GRADE_NEXT, FALSE);
            EnableControl(IDC_GRADE_BACK, FALSE);
            SetDlgItemText(IDC_GRADE_TEXT, "正在下载相应数据.请耐心等待.....");
            return 1;
        }
        m_nStep = STEP_OFFER;
    }
    switch (m_nStep)
    {
    case STEP_OFFER:
    {
        HidePageControls();
        ShowControl(IDC_GRADE_SERVICE_LIST, TRUE);
        SetDlgItemText(IDC_GRADE_TABLE_TITLE, "等级对应服务明细表");
        SetDlgItemText(IDC_GRADE_NEXT, "下一步");
        EnableControl(IDC_GRADE_NEXT, TRUE);
        EnableControl(IDC_GRADE_BACK, FALSE);
        CString strText = "芷岸资讯服务由洺川证券面向全体投资者推出的证券投资资讯分级服务，您可以在允许的范围内申请相应的"
                          "服务等级，一旦申请成功后即可浏览相应的资讯信息。\r\n\r\n"
                          "※:表示不提供此项服务  △:表示只能浏览资讯标题  ●:表示可以查看资讯内容\r\n\r\n";
        const int nCount = (int)m_gradeDescriptions.GetCount();
        // Goes by item id and not by the order of the map, so the descriptions keep a fixed order;
        // an id without an entry is left out.
        for (int id = 0; id < nCount; id++)
        {
            int nKey = 0;
            IdNameItem item;
            if (FindKeyOfItemId(id, nKey, m_gradeDescriptions) && m_gradeDescriptions.Lookup(nKey, item))
                strText += item.name + ":\r\n\t" + item.text + "\r\n\r\n";
        }
        SetDlgItemText(IDC_GRADE_TEXT, strText);
        return 1;
    }
    case STEP_WAY:
        OnApplyWayChange();
        return 1;
    default:
        return ShowConfirmation();
    }
}

CString CZiXunUserGrade::WayText() const
{
    CString strText;
    GetDlgItemText(IDC_GRADE_WAY, strText);
    return strText;
}

CString CZiXunUserGrade::GradeText() const
{
    CString strText;
    GetDlgItemText(IDC_GRADE_RANK, strText);
    return strText;
}

// Checks the choices, asks the user, shows the agreement and sends the application. A return of 0
// makes OnNext go back to the page before, which also enables the buttons that are disabled here.
// After sending it returns 1 and the buttons stay disabled, so the same application cannot be sent
// twice by another click.
int CZiXunUserGrade::ShowConfirmation()
{
    EnableControl(IDC_GRADE_NEXT, FALSE);
    EnableControl(IDC_GRADE_BACK, FALSE);
    const int nGradeSel = (int)::SendDlgItemMessageA(m_hWnd, IDC_GRADE_RANK, CB_GETCURSEL, 0, 0);
    const CString strGrade = GradeText();
    CString strFee, strMessage;
    if (m_nWay == WAY_ASSETS)
    {
        // Positions count from 1 here: no selection gives -1 + 1 = 0 and is refused, and the
        // period below works the same way. The asset way has no period, so it keeps 0 and an empty
        // fee.
        m_nGradePos = nGradeSel + 1;
        m_nPeriod = 0;
        if (m_nGradePos < 1)
            return 0;
        strMessage = "您选择的申请等级是：%%s1";
        strMessage.Replace("%%s1", strGrade);
    }
    else if (m_nWay == WAY_MEMBER)
    {
        m_nGradePos = nGradeSel + 1;
        m_nPeriod = (int)::SendDlgItemMessageA(m_hWnd, IDC_GRADE_PERIOD, CB_GETCURSEL, 0, 0) + 1;
        if (m_nGradePos < 1 || m_nPeriod < 1)
            return 0;
        for (INT_PTR r = 0; r < m_feeTable.GetSize(); r++)
        {
            const InfoTableRow& row = m_feeTable[r];
            if (row.GetSize() > 0 && row[0].CompareNoCase(strGrade) == 0)
            {
                // Column 0 holds the grade name, so the period is also the column of its fee:
                // period 2 (半年) reads row[2]. A row too short for it leaves the fee empty.
                if (m_nPeriod < row.GetSize())
                    strFee = row[m_nPeriod];
                break;
            }
        }
        strMessage = "您选择的申请等级是：%%s1，缴费时间是%%s2，缴费金额为：%%s3";
        // Replace compares literally and does not treat %% as one sign, so the marks need both
        // percent signs here as in the text above.
        strMessage.Replace("%%s1", strGrade);
        strMessage.Replace("%%s2", m_nPeriod <= PERIOD_COUNT ? PERIOD_NAMES[m_nPeriod] : "");
        strMessage.Replace("%%s3", strFee);
    }
    else
    {
        return 0;
    }
    SetDlgItemTextEx(IDC_GRADE_TEXT, strMessage, 2);
    CString strAsk = "您选择的申请方式是：%%s";
    strAsk.Replace("%%s", WayText());
    strAsk += "\r\n" + strMessage;
    // The second button is the default, so pressing Enter by habit does not send an application.
    if (MessageBox(strAsk, m_strCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    // The rank number is the item data of the grade box and the key of m_grades; a grade missing
    // there stops the application before the agreement shows.
    const int nRankNo = (int)::SendDlgItemMessageA(m_hWnd, IDC_GRADE_RANK, CB_GETITEMDATA, m_nGradePos - 1, 0);
    IdNameItem grade;
    if (!m_grades.Lookup(nRankNo, grade))
        return 0;
    m_nResultValue = 0;
    CString strAgreement = grade.text + "\r\n\r\n";
    CString strColumns;
    if (m_gradeColumns.Lookup(strGrade, strColumns))
        strAgreement += "您可浏览的栏目列表为：\r\n" + strColumns;
    const INT_PTR nAgreed =
        g_pfnRunWizardAgreement != NULL ? g_pfnRunWizardAgreement(this, AGREEMENT_CAPTION, strAgreement) : IDCANCEL;
    if (nAgreed != IDOK)
    {
        // A declined agreement sets the step itself and returns 1. With 0 OnNext would subtract
        // one more and land a page too far back.
        m_nStep = STEP_WAY;
        ShowStep();
        return 1;
    }
    m_strChosenGrade = strGrade;
    CString strOrigin, strRankNo;
    strOrigin.Format("%d", g_nWizardRankNo);
    strRankNo.Format("%d", nRankNo);
    // The period goes as a character counted from '1': the asset way with 0 gives '1', member
    // period 2 gives '3'. The way is one digit after '0', so its values must stay below 10.
    const CString strText =
        RankApplyRequest::FormatText(g_nWizardDepartNo, m_strUserNo, (char)('1' + m_nPeriod), strFee, '3', strOrigin,
                                     strRankNo, '2', (char)('0' + m_nWay), 1);
    CDataBuffer inner;
    if (BuildInfoServiceRequest(strText, (short)RankApplyRequest::FUNCTION, CallerValue(), inner) > 0)
        SendWizardRequest(inner, CallerValue());
    return 1;
}

void CZiXunUserGrade::OnNext()
{
    // The step moves first because ShowStep shows whatever m_nStep names; when the confirmation
    // returns 0 the step is taken back and the earlier page is drawn again.
    m_nStep++;
    if (ShowStep() == 0)
    {
        m_nStep--;
        ShowStep();
    }
    SelectOpenGrade(1);
}

void CZiXunUserGrade::OnBack()
{
    m_nStep--;
    ShowStep();
}

void CZiXunUserGrade::OnOK()
{
    CPimBaseDialog::OnOK();
}

void CZiXunUserGrade::OnCancel()
{
    // Esc and the close box come through here, so they ask first as well. OnWizardNotify calls the
    // base class directly and closes without the question.
    OnExit();
}

void CZiXunUserGrade::OnExit()
{
    if (MessageBox("您确定退出申请？", m_strCaption, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES)
        CPimBaseDialog::OnCancel();
}

// The highest grade open to the user: shown in 10409 (bExact 0) and
// selected in the grade list, by its start or (bExact) its whole text.
void CZiXunUserGrade::SelectOpenGrade(int bExact)
{
    CStringArray open;
    // The grades come one to a line, and the first line is taken as the highest.
    const int nLines = SplitToArray(GetUserServiceInfo()->m_strOpenGrades, open, "\r\n");
    HWND hRank = ::GetDlgItem(m_hWnd, IDC_GRADE_RANK);
    if (nLines <= 0 || open.GetSize() == 0)
    {
        if (!bExact)
            SetDlgItemText(IDC_GRADE_HIGHEST, "您可申请最高等级：");
        return;
    }
    if (bExact)
    {
        // This message only finds the entry, so the selection is set separately; without a match
        // the present selection stays. CB_SELECTSTRING below does both and matches the start of
        // the text.
        const int n = (int)::SendMessageA(hRank, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCSTR)open[0]);
        if (n >= 0)
            ::SendMessageA(hRank, CB_SETCURSEL, n, 0);
        return;
    }
    SetDlgItemText(IDC_GRADE_HIGHEST, "您可申请最高等级：" + open[0]);
    ::SendMessageA(hRank, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)open[0]);
}

void CZiXunUserGrade::OnApplyWayChange()
{
    HWND hWay = ::GetDlgItem(m_hWnd, IDC_GRADE_WAY);
    if (hWay == NULL)
        return;
    // With an empty box the selection cannot be set and the item data reads as CB_ERR, so m_nWay
    // becomes -1 and neither table is shown.
    int nPos = (int)::SendMessageA(hWay, CB_GETCURSEL, 0, 0);
    if (nPos < 0)
    {
        ::SendMessageA(hWay, CB_SETCURSEL, 0, 0);
        nPos = 0;
    }
    // Has to precede the calls below, because it also disables the buttons that this page enables
    // again.
    HidePageControls();
    const int shown[] = { IDC_GRADE_WAY, IDC_GRADE_WAY_LABEL, IDC_GRADE_RANK, IDC_GRADE_RANK_LABEL };
    for (int id : shown)
        ShowControl(id, TRUE);
    m_nWay = (int)::SendMessageA(hWay, CB_GETITEMDATA, nPos, 0);
    if (m_nWay == WAY_ASSETS)
    {
        ShowControl(IDC_GRADE_COMMISSION_LIST, TRUE);
        SetDlgItemText(IDC_GRADE_TABLE_TITLE, "等级对应佣金明细表");
    }
    else if (m_nWay == WAY_MEMBER)
    {
        ShowControl(IDC_GRADE_PERIOD, TRUE);
        ShowControl(IDC_GRADE_FEE_LIST, TRUE);
        SetDlgItemText(IDC_GRADE_TABLE_TITLE, "等级对应费用明细表");
    }
    SetDlgItemText(IDC_GRADE_NEXT, "申请");
    // Without a way the user may take (no right granted) 申请 could only
    // come back to this page: it stays grey.
    EnableControl(IDC_GRADE_NEXT, m_nWay == WAY_ASSETS || m_nWay == WAY_MEMBER);
    EnableControl(IDC_GRADE_BACK, TRUE);
    ::SetFocus(hWay);
}

// The tables list the grades in the reverse order of the box: with 5 rows, position 0 selects row
// 5 - 0 - 1 = 4. Selecting a row raises LVN_ITEMCHANGED, whose handler sets the same position
// again; CB_SETCURSEL sends no CBN_SELCHANGE, so this does not loop. A table with too few rows is
// skipped.
void CZiXunUserGrade::OnGradeChange()
{
    const int p = (int)::SendDlgItemMessageA(m_hWnd, IDC_GRADE_RANK, CB_GETCURSEL, 0, 0);
    if (p < 0)
        return;
    const int lists[] = { IDC_GRADE_COMMISSION_LIST, IDC_GRADE_FEE_LIST };
    for (int id : lists)
    {
        HWND hList = ::GetDlgItem(m_hWnd, id);
        const int r = (int)::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) - p - 1;
        if (r < 0)
            continue;
        ::SendMessageA(hList, LVM_ENSUREVISIBLE, r, FALSE);
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(hList, LVM_SETITEMSTATE, r, (LPARAM)&item);
    }
}

namespace {

// The row and column of a click, or of an item that became selected; FALSE
// for other item changes (an item losing its selection names no choice).
BOOL ChosenCell(NMHDR* pNMHDR, int& nItem, int& nSubItem)
{
    // The same cast serves both codes, since the record of NM_CLICK also starts with the header,
    // item and subitem. Handling item changes too lets a choice by keyboard count like a click.
    const NMLISTVIEW* pList = (const NMLISTVIEW*)pNMHDR;
    if (pNMHDR->code == LVN_ITEMCHANGED &&
        !((pList->uChanged & LVIF_STATE) && (pList->uNewState & LVIS_SELECTED) && !(pList->uOldState & LVIS_SELECTED)))
        return FALSE;
    nItem = pList->iItem;
    nSubItem = pList->iSubItem;
    return TRUE;
}

} // namespace

void CZiXunUserGrade::OnFeeListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    int i = -1, s = 0;
    if (ChosenCell(pNMHDR, i, s))
    {
        HWND hRank = ::GetDlgItem(m_hWnd, IDC_GRADE_RANK);
        const int nGrades = hRank != NULL ? (int)::SendMessageA(hRank, CB_GETCOUNT, 0, 0) : 0;
        // Turns the reversed row back into a box position: with 5 grades, row 4 gives 0. A click
        // beside the rows has item -1 and changes nothing.
        if (hRank != NULL && i >= 0 && i < nGrades)
            ::SendMessageA(hRank, CB_SETCURSEL, nGrades - i - 1, 0);
        HWND hPeriod = ::GetDlgItem(m_hWnd, IDC_GRADE_PERIOD);
        const int nPeriods = hPeriod != NULL ? (int)::SendMessageA(hPeriod, CB_GETCOUNT, 0, 0) : 0;
        // Column 0 is the grade name and leaves the period alone; column 2 selects position 1,
        // which is period 2.
        if (hPeriod != NULL && s >= 1 && s <= nPeriods)
            ::SendMessageA(hPeriod, CB_SETCURSEL, s - 1, 0);
    }
    *pResult = 0;
}

void CZiXunUserGrade::OnCommissionListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    int i = -1, s = 0;
    if (ChosenCell(pNMHDR, i, s))
    {
        HWND hRank = ::GetDlgItem(m_hWnd, IDC_GRADE_RANK);
        const int nGrades = hRank != NULL ? (int)::SendMessageA(hRank, CB_GETCOUNT, 0, 0) : 0;
        if (hRank != NULL && i >= 0 && i < nGrades)
            ::SendMessageA(hRank, CB_SETCURSEL, nGrades - i - 1, 0);
    }
    *pResult = 0;
}

void CZiXunUserGrade::OnServiceListClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CZiXunUserGrade::OnAutoPromptClicked()
{
    const int nValue = IsDlgButtonChecked(IDC_GRADE_AUTO_PROMPT) == BST_CHECKED ? 0 : 1;
    WriteIniInt(PROMPT_SECTION, PROMPT_KEY, nValue, GetAppProfilePath());
}

// Mode 1 appends directly, mode 2 appends on a new line unless the control is empty, and other
// modes replace the text.
void CZiXunUserGrade::SetDlgItemTextEx(int nId, const CString& strText, int nMode)
{
    HWND hItem = ::GetDlgItem(m_hWnd, nId);
    if (hItem == NULL)
        return;
    CString strOld;
    GetDlgItemText(nId, strOld);
    if (nMode == 1)
        SetDlgItemText(nId, strOld + strText);
    else if (nMode == 2)
        SetDlgItemText(nId, strOld.IsEmpty() ? strText : strOld + "\r\n" + strText);
    else
        SetDlgItemText(nId, strText);
}

void CZiXunUserGrade::CenterWindowOnScreen(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return;
    RECT rc;
    ::GetWindowRect(pWnd->m_hWnd, &rc);
    // Measured on the primary screen: a width of 1920 and a window of 600 give 960 - 300 = 660.
    // The zero size passed below is ignored because of SWP_NOSIZE.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2 - (rc.right - rc.left) / 2;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2 - (rc.bottom - rc.top) / 2;
    ::SetWindowPos(pWnd->m_hWnd, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}

// ---------------------------------------------------------------- notifications and timers

LRESULT CZiXunUserGrade::PostNotify(const CString& strText, int bSendNow, int nKind)
{
    // Each notification its own record: a later post no longer overwrites
    // what an earlier one still waiting in the queue points to.
    NotifyRecord* pRecord = new NotifyRecord;
    pRecord->hOwner = m_hWnd;
    pRecord->strText = strText;
    pRecord->strCaption = AGREEMENT_CAPTION;
    pRecord->nFlags = MB_ICONINFORMATION;
    // The list owns the record until TakeRecord removes it. It has to be listed before the message
    // goes out, because a direct send is handled before this method goes on.
    m_records.AddTail(pRecord);
    if (bSendNow)
        return ::SendMessageA(m_hWnd, WM_WIZARD_NOTIFY, (WPARAM)nKind, (LPARAM)pRecord);
    const BOOL bPosted = ::PostMessageA(m_hWnd, WM_WIZARD_NOTIFY, (WPARAM)nKind, (LPARAM)pRecord);
    // No message will come for this record, so it is removed and deleted here.
    if (!bPosted)
        delete TakeRecord((LPARAM)pRecord);
    return bPosted;
}

// Looks the pointer up before it is used, so a value that is not in the list, or was already
// taken, gives NULL and is not read. The caller must delete what it gets.
CZiXunUserGrade::NotifyRecord* CZiXunUserGrade::TakeRecord(LPARAM lParam)
{
    POSITION pos = m_records.Find((void*)lParam);
    if (pos == NULL)
        return NULL;
    m_records.RemoveAt(pos);
    return (NotifyRecord*)lParam;
}

LRESULT CZiXunUserGrade::OnWizardNotify(WPARAM wParam, LPARAM lParam)
{
    // Taken out of the list at once, so the single delete at the end serves all kinds, and the
    // record stays valid while a message box is open.
    NotifyRecord* pRecord = TakeRecord(lParam);
    LRESULT lResult = 1;
    switch ((int)wParam)
    {
    case 0:
        break;
    case 1:
    case 3:
        if (pRecord != NULL)
        {
            const UINT nFlags = wParam == 3 ? MB_ICONQUESTION : (UINT)pRecord->nFlags;
            ::MessageBoxA(pRecord->hOwner, pRecord->strText, pRecord->strCaption, nFlags);
        }
        CPimBaseDialog::OnCancel();
        break;
    case 2:
        // The agreement text goes out just after IDOK; an empty text, a missing record or no
        // dialog callback ends this kind without sending.
        if (pRecord != NULL && !pRecord->strText.IsEmpty() && g_pfnRunWizardAgreement != NULL &&
            g_pfnRunWizardAgreement(CWnd::FromHandle(pRecord->hOwner), pRecord->strCaption, pRecord->strText) == IDOK)
        {
            const int nPos = (int)::SendDlgItemMessageA(m_hWnd, IDC_GRADE_RANK, CB_GETCURSEL, 0, 0);
            const int nRankNo = (int)::SendDlgItemMessageA(m_hWnd, IDC_GRADE_RANK, CB_GETITEMDATA, nPos, 0);
            CString strText;
            strText.Format("Action=doagreement\r\nMobilecode=%s\r\nrank_no=%d\r\n", (LPCSTR)m_strUserNo, nRankNo);
            SendBizText(strText, CallerValue());
        }
        break;
    case 4:
        // The state this waits for (both values 2) never arises.
        break;
    case 5:
        RunIndexHandshake();
        break;
    default:
        lResult = 0;
        break;
    }
    delete pRecord;
    return lResult;
}

// With a live container and login mode 1 or more, the index is asked from the container and timer
// 1 limits the wait. OnContainerMessage continues with the answer, OnTimer without one. In other
// cases the request goes out at once with -1.
void CZiXunUserGrade::RunIndexHandshake()
{
    CRirIzererDll* pDll = GetRirIzererDll();
    if (g_nContainerLoginMode >= 1 && pDll->m_hContainer != NULL && ::IsWindow(pDll->m_hContainer))
    {
        // The listener must be set before the record is sent, or an early answer would go to the
        // one registered before.
        pDll->m_pListener = this;
        pDll->m_hListener = m_hWnd;
        // Nine bytes: the code in the first four, the rest zero.
        BYTE record[9] = {};
        const INT32 nCode = CODE_INDEX;
        memcpy(record, &nCode, sizeof(nCode));
        SendToContainer(record, (int)sizeof(record));
        StartAnswerTimer(1, 0, ANSWER_TIMER_MS);
        return;
    }
    m_bIndexRequested = 1;
    SendIndexRequest(-1.0);
}

// Returns the timer id (100 or 101), 0 when it already runs and no restart is asked, and -1 for a
// wrong number or when SetTimer fails. Timer 1 ignores nElapse and uses ANSWER_TIMER_MS.
int CZiXunUserGrade::StartAnswerTimer(int nTimer, int bRestart, UINT nElapse)
{
    if (nTimer != 0 && nTimer != 1)
        return -1;
    int& nId = nTimer == 0 ? m_nTimer0 : m_nTimer1;
    if (nId != -1)
    {
        if (bRestart != 1)
            return 0;
        ::KillTimer(m_hWnd, (UINT_PTR)nId);
        nId = -1;
    }
    const UINT nTime = nTimer == 1 ? (UINT)ANSWER_TIMER_MS : nElapse;
    nId = ::SetTimer(m_hWnd, TIMER_BASE + (UINT_PTR)nTimer, nTime, NULL) != 0 ? (int)(TIMER_BASE + nTimer) : -1;
    return nId;
}

// Returns -1 when a running timer was stopped, 0 when none ran and -2 for a wrong number. OnTimer
// relies on the -1.
int CZiXunUserGrade::StopAnswerTimer(int nTimer)
{
    if (nTimer != 0 && nTimer != 1)
        return -2;
    int& nId = nTimer == 0 ? m_nTimer0 : m_nTimer1;
    if (nId == -1)
        return 0;
    if (m_hWnd != NULL)
        ::KillTimer(m_hWnd, (UINT_PTR)nId);
    nId = -1;
    return -1;
}

void CZiXunUserGrade::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_BASE + 1)
    {
        // A timer message may already be queued when the container answers. By then
        // OnContainerMessage has stopped the timer, so this gives 0 and the index request is not
        // sent a second time.
        if (StopAnswerTimer(1) == -1)
        {
            m_bIndexRequested = 1;
            SendIndexRequest(-1.0);
        }
        return;
    }
    if (nIDEvent == TIMER_BASE)
    {
        StopAnswerTimer(0);
        if (g_nContainerLoginMode == 1)
        {
            // In login mode 1 the index handshake and the rank list request are both started
            // again.
            PostNotify(CString(), 0, 5);
            RequestRankList();
        }
        return;
    }
    Default();
}

LRESULT CZiXunUserGrade::OnContainerMessage(WPARAM wParam, LPARAM lParam)
{
    const BYTE* pRecord = (const BYTE*)lParam;
    // wParam is the record's length: the code fills bytes 0 to 3 and the index, a double, bytes 8
    // to 15, so fewer than 16 bytes cannot hold both. They are copied out, which needs no
    // alignment of the record.
    if (pRecord == NULL || wParam < 16)
        return 0;
    INT32 nCode = 0;
    memcpy(&nCode, pRecord, sizeof(nCode));
    if (nCode != CODE_INDEX)
        return 0;
    double dIndex = 0;
    memcpy(&dIndex, pRecord + 8, sizeof(dIndex));
    m_bIndexRequested = 1;
    // Stopped before sending, so the timeout does not follow with a request of its own.
    StopAnswerTimer(1);
    SendIndexRequest(dIndex);
    return 0;
}

// ---------------------------------------------------------------- requests

void CZiXunUserGrade::SendFrame(const BYTE* pFrame, int nLength)
{
    if (pFrame != NULL && nLength > 0)
    {
        // Without a connection or an active child frame the packet is dropped silently. The pause
        // after this block blocks the calling thread and also applies when nothing was sent.
        if (g_pWizardCommManager != NULL)
        {
            CCommConnection* pConnection = g_pWizardCommManager->GetConnection(GetMainServerKind());
            if (pConnection != NULL)
                pConnection->SendData(pFrame, nLength);
        }
        else
        {
            CKqChildFrame* pFrame32 = GetActiveChildFrame();
            if (pFrame32 != NULL && pFrame32->GetSafeHwnd() != NULL)
                pFrame32->SendPacket(pFrame, nLength, 1, 1);
        }
    }
    ::Sleep(SEND_PAUSE_MS);
}

void CZiXunUserGrade::SendWizardRequest(const CDataBuffer& inner, long lCaller)
{
    CDataBuffer frame;
    const int nLength = WrapServiceFrame(inner, frame, lCaller);
    SendFrame(frame.m_pData, nLength);
}

void CZiXunUserGrade::SendIndexRequest(double dIndex)
{
    // Department and user are read afresh from the service record and not from the dialog's
    // copies. An index of -1 tells that no container supplied one.
    const CUserServiceInfo* pInfo = GetUserServiceInfo();
    const CString strText = RankByIndexRequest::FormatText((int)pInfo->m_lDepartNo, pInfo->m_strUserNo, (float)dIndex);
    CDataBuffer inner;
    if (BuildInfoServiceRequest(strText, (short)RankByIndexRequest::FUNCTION, CallerValue(), inner) > 0)
        SendWizardRequest(inner, CallerValue());
}

void CZiXunUserGrade::RequestRankList()
{
    const CString strText = RankListRequest::FormatText(g_nWizardDepartNo, 0, '0', 3, "", 0);
    CDataBuffer inner;
    if (BuildInfoServiceRequest(strText, (short)RankListRequest::FUNCTION, CallerValue(), inner) > 0)
        SendWizardRequest(inner, CallerValue());
}

void CZiXunUserGrade::OnUpdateInfo()
{
    // Repeats the two requests made on opening; the handshake is queued, so the rank list request
    // leaves first here too.
    PostNotify(CString(), 0, 5);
    RequestRankList();
}

// Lays out one packet: a zeroed head with its fields at fixed offsets, then the text without a
// terminator. Returns the total length, or 0 when the buffer cannot be had, in which case
// SendFrame sends nothing.
int CZiXunUserGrade::BuildBizTextPacket(const CString& strText, CDataBuffer& buffer, long lCaller)
{
    const int nText = strText.GetLength();
    const int nTotal = nText + BIZ_TEXT_HEAD;
    BYTE* p = buffer.Allocate(nTotal);
    if (p == NULL)
        return 0;
    memset(p, 0, (size_t)nTotal);
    // The total at offset 16 is a 16-bit field and keeps just the low 16 bits; the lengths at
    // offsets 20 and 26 have 32 bits.
    const WORD wType = BIZ_TEXT_TYPE, wTotal = (WORD)(nTotal & 0xFFFF), wFunction = BIZ_TEXT_FUNCTION;
    // The body counts what follows offset 24: two bytes of function, four of text length and the
    // text, so 50 bytes of text give 56.
    const INT32 nCaller = (INT32)lCaller, nBody = nText + 6, nLength = nText;
    memcpy(p, &wType, 2);
    memcpy(p + 4, &nCaller, 4);
    memcpy(p + 16, &wTotal, 2);
    memcpy(p + 20, &nBody, 4);
    memcpy(p + 24, &wFunction, 2);
    memcpy(p + 26, &nLength, 4);
    memcpy(p + BIZ_TEXT_HEAD, (LPCSTR)strText, (size_t)nText);
    return nTotal;
}

void CZiXunUserGrade::SendBizText(const CString& strText, long lCaller)
{
    CDataBuffer buffer;
    const int nLength = BuildBizTextPacket(strText, buffer, lCaller);
    SendFrame(buffer.m_pData, nLength);
}

void CZiXunUserGrade::SendApplyRankText()
{
    m_nResultValue = 0;
    // Needs m_nGradePos and m_nWay from an earlier confirmation; the position counts from 1, hence
    // the - 1. A rank number missing in m_grades ends the method without sending.
    const int nRankNo = (int)::SendDlgItemMessageA(m_hWnd, IDC_GRADE_RANK, CB_GETITEMDATA, m_nGradePos - 1, 0);
    IdNameItem grade;
    if (!m_grades.Lookup(nRankNo, grade))
        return;
    // Ways other than member have no period to choose, so applydate goes out as 1.
    if (m_nWay != WAY_MEMBER)
        m_nPeriod = 1;
    CString strText;
    strText.Format("Action=applyrank\r\nuser_no=%s\r\nrank_no=%d\r\napplytype=%d\r\napplydate=%d\r\n",
                   (LPCSTR)m_strUserNo, nRankNo, m_nWay, m_nPeriod);
    SendBizText(strText, CallerValue());
}

CString CZiXunUserGrade::FormatGetRankInfo(int nDepartNo)
{
    CString strText;
    // A negative number stands for the department of this run; 0 is sent as it is.
    strText.Format("Action=getrankinfo\r\ndepart_no=%d\r\n", nDepartNo < 0 ? g_nWizardDepartNo : nDepartNo);
    return strText;
}

CString CZiXunUserGrade::AppendDepartNo(const CString& strText, int nDepartNo)
{
    // An empty text stays empty, so a request that was not built does not turn into a lone
    // department line.
    if (strText.IsEmpty())
        return strText;
    CString strLine;
    strLine.Format("depart_no=%d\r\n", nDepartNo < 0 ? g_nWizardDepartNo : nDepartNo);
    return strText + strLine;
}
