/*
 * Runs the window in which a user writes an information item, publishes it and follows the items
 * already sent. Requests carry the dialog's address as requester, and their answers return through
 * OnCommData, which hands them on by kind. The service tables come first; the column table can
 * trigger the title lists, a chosen title requests its content, and the content starts fetching
 * attachments one by one. Title rows hold pointers into m_entries and attachment rows hold indexes
 * into m_attachments, so rows and arrays must change together. The dialog is modeless and deletes
 * itself with its window.
 */
#include "features/infopublish/InfoSend.h"
#include "features/infopublish/ServiceTextRequest.h"
#include "features/infopublish/ServiceUserCaption.h"
#include "features/infopublish/InfoPublishRes.h"
#include "features/account/InfoTextAnswer.h"
#include "features/account/RankListRequest.h"
#include "features/account/DepartmentListRequest.h"
#include "features/account/ServiceListRequest.h"
#include "info/browser/InfoLocalFiles.h"
#include "info/editor/HtmlEditor.h"
#include "info/publish/InfoItemOperations.h"
#include "info/publish/InfoMaintAnswer.h"
#include "info/publish/InfoPublishPayload.h"
#include "controls/PimFileDialogBase.h"
#include "pages/CommDataListeners.h"
#include "pages/InfoCommandHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"
#include "market/InfoRequests.h"
#include "market/PimMain.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/FeatureRights.h"
#include "base/RecordSort.h"
#include "base/RegisteredMessages.h"
#include "base/SharedTables.h"
#include "base/StringTokens.h"
#include "base/UserServiceInfo.h"
#include "fw/File.h"
#include <algorithm>
#include <cstddef>
#include <ctime>
#include <vector>

// Its parity tells ToggleToolbar what to do next: from an even count the toolbar is hidden, from
// an odd one it is shown.
int g_nInfoSendToolbarToggles = 0;

namespace {

const char COLUMN_SECTION[] = "资讯类别";
const char TITLE_SECTION[] = "SendInfoSaveTitle";
const char TITLE_KEY[] = "SaveTitle";
// SaveTitleHistory writes the whole string around the titles and OnInitDialog splits by it, so
// both must use this constant.
const char TITLE_SEPARATORS[] = ";,?.";
const int TOOLBAR_HEIGHT = 28;
// One bit per grade, from bit 23 up to bit 27. The index matches StarRatingTexts, and the bit is
// the key under which the text goes into m_stars.
const long STAR_BITS[5] = {0x00800000, 0x01000000, 0x02000000, 0x04000000, 0x08000000};
const COLORREF COLOR_NEW = RGB(63, 127, 255);
const COLORREF COLOR_VOIDED = RGB(200, 200, 0);
const COLORREF COLOR_REVIEWED = RGB(0, 255, 100);
const COLORREF COLOR_RETURNED = RGB(255, 0, 0);
const COLORREF COLOR_OTHER = RGB(0, 127, 255);

// Takes at most one quote off each end, independently of the other, and trims before and after, so
// text quoted on one side only is handled too. A single quote alone gives an empty string.
CString Unquoted(CString str)
{
    str.Trim();
    if (str.Left(1) == "\"")
        str = str.Mid(1);
    if (str.Right(1) == "\"")
        str = str.Left(str.GetLength() - 1);
    str.Trim();
    return str;
}

// The folder part of a path (up to its last separator, which stays).
CString FolderOf(const CString& strPath)
{
    // ReverseFind gives -1 for a separator that is absent, so the later of the two kinds counts;
    // with neither, the folder is empty.
    const int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return nSlash >= 0 ? strPath.Left(nSlash + 1) : CString();
}

// Without a separator nSlash is -1 and the name starts at 0, so a bare file name comes back whole.
CString FileNameOf(const CString& strPath)
{
    const int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return strPath.Mid(nSlash + 1);
}

// The unit the shared record sort moves around: the entry pointer travels with its key, and the
// key sits at a fixed offset that FillTitleList passes on.
struct SortRecord
{
    InfoListEntry* pEntry;
    char szKey[64];
};

} // namespace

// The first range includes IDOK (1) and IDCANCEL (2), so Enter and Escape also end up in
// OnCommand.
BEGIN_MESSAGE_MAP(CInfoSend, CPimBaseDialog)
    ON_COMMAND_RANGE(1, 10420, OnCommand)
    ON_COMMAND_RANGE(33305, 33319, OnCommand)
    ON_CBN_KILLFOCUS(IDC_INFO_TITLE, OnTitleFocusLost)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_INFO_TITLES, OnCustomDraw)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_INFO_TITLES, OnColumnClick)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

CInfoSend::CInfoSend(CWnd* pParent)
    : CPimBaseDialog(IDD_INFO_SEND, pParent), m_lOperatorId(0), m_lDepartmentId(0), m_dwRightFlags(0),
      m_dwUsedBytes(0), m_pShownItem(NULL), m_bFetchAll(FALSE), m_nFetchPosition(0), m_nRefreshTimer(0),
      m_bTimerOn(FALSE), m_crReturned(COLOR_NEW), m_pEditor(NULL), m_bCreated(FALSE)
{
    memset(m_sortDirections, 0, sizeof(m_sortDirections));
    CUserServiceInfo* pService = GetUserServiceInfo();
    // Without rights no window is made, and OpenInfoSend recognises this by the missing handle.
    if (pService == NULL || pService->GetRightFlags() == 0)
        return;
    if (Create(IDD_INFO_SEND, pParent))
    {
        m_bCreated = TRUE;
        // Registered only for a window that exists. The destructor removes the listener in either
        // case.
        AddCommDataListener(this, this);
    }
}

// The arrays hold bare pointers, so entries and records are freed here. After a normal close
// OnDestroy has already deleted the editor and set it to NULL, and deleting NULL does nothing.
CInfoSend::~CInfoSend()
{
    RemoveCommDataListener(this);
    FreeInfoListEntries(m_entries);
    FreeAttachmentRecords(m_attachments);
    delete m_pEditor;
}

void CInfoSend::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INFO_ATTACHMENTS, m_attachmentList);
    DDX_Control(pDX, IDC_INFO_TITLES, m_titleList);
    DDX_Control(pDX, IDC_INFO_RETURNED, m_returnedLabel);
    DDX_Control(pDX, IDC_INFO_NOTE, m_note);
    DDX_Control(pDX, IDC_INFO_NOTE2, m_note2);
    DDX_Control(pDX, IDC_INFO_EDITOR, m_placeholder);
}

BOOL CInfoSend::OnInitDialog()
{
    CUserServiceInfo* pService = GetUserServiceInfo();
    if (pService == NULL || pService->GetRightFlags() == 0)
        return TRUE;
    CPimBaseDialog::OnInitDialog();
    ShowServiceUserInCaption(this, pService);

    // Title history.
    CComboBox* pTitle = (CComboBox*)GetDlgItem(IDC_INFO_TITLE);
    pTitle->LimitText(63);
    CString strSaved = AfxGetApp() != NULL ? AfxGetApp()->GetProfileString(TITLE_SECTION, TITLE_KEY, "") : CString();
    if (strSaved.IsEmpty())
    {
        if (AfxGetApp() != NULL)
            AfxGetApp()->WriteProfileString(TITLE_SECTION, TITLE_KEY, "");
    }
    else
    {
        CStringArray pieces;
        TokenizeString(strSaved, TITLE_SEPARATORS, pieces);
        for (INT_PTR i = 0; i < pieces.GetSize() && m_arrTitleHistory.GetSize() < INFO_SEND_TITLE_HISTORY; i++)
        {
            const CString strTitle = Unquoted(pieces[i]);
            if (strTitle.IsEmpty())
                continue;
            // The history keeps titles in quotes, the form SaveTitleHistory compares and writes,
            // while the combo box shows them bare.
            m_arrTitleHistory.Add("\"" + strTitle + "\"");
            pTitle->AddString(strTitle);
        }
    }

    // Credit, user, star grades.
    CComboBox* pCredit = (CComboBox*)GetDlgItem(IDC_INFO_CREDIT);
    pCredit->ResetContent();
    pCredit->AddString("作者");
    pCredit->AddString("编辑");
    m_lOperatorId = pService->m_lUserId;
    m_lDepartmentId = pService->m_lGroupId;
    m_dwRightFlags = pService->GetRightFlags();
    GetDlgItem(IDC_INFO_DEPARTMENT)->EnableWindow(FALSE);
    m_stars.RemoveAll();
    for (int i = 0; i < 5; i++)
    {
        IdNameItem item(i, StarRatingTexts[i]);
        m_stars.SetAt((int)STAR_BITS[i], item);
    }
    const long lGrade = PickStarGrade((long)pService->m_dwRights);
    FillComboFromMap(m_stars, (CComboBox*)GetDlgItem(IDC_INFO_STAR), 0, 0);
    CComboBox* pStar = (CComboBox*)GetDlgItem(IDC_INFO_STAR);
    // Rows are matched by item data, which holds the grade bits, so the row order in the combo box
    // does not matter.
    for (int i = 0; i < pStar->GetCount(); i++)
        if ((long)pStar->GetItemData(i) == lGrade)
            pStar->SetCurSel(i);
    // The controls are only hidden; OnSubmit still reads the selected grade from them.
    if (pService->m_lOpenStar == 0)
    {
        GetDlgItem(IDC_INFO_STAR_LABEL)->ShowWindow(SW_HIDE);
        pStar->ShowWindow(SW_HIDE);
    }

    // The two lists.
    ClearAttachments();
    const DWORD dwStyles = LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
    m_attachmentList.SetListType(22);
    m_attachmentList.ModifyStyle(0, dwStyles);
    m_attachmentList.SetExtendedStyle(0x21);
    CRect rcList;
    m_attachmentList.GetClientRect(&rcList);
    m_attachmentList.InsertColumn(0, "附件列表", LVCFMT_LEFT, std::max(10, rcList.Width() - 30));
    m_titleList.SetListType(LISTKIND_VIEW);
    m_titleList.ModifyStyle(0, dwStyles);
    m_titleList.SetExtendedStyle(0x21);
    // Column widths are counted in widths of the letter A in the dialog font. If no device context
    // is available 8 pixels are assumed, which makes the first column 50 * 8 = 400 wide.
    int w = 8;
    if (CDC* pDC = GetDC())
    {
        CFont* pOld = pDC->SelectObject(GetFont());
        w = std::max(1, (int)pDC->GetTextExtent("A").cx);
        // The old font must be selected back before the device context is released.
        pDC->SelectObject(pOld);
        ReleaseDC(pDC);
    }
    const struct
    {
        const char* pszHeading;
        int nWidth;
    } columns[INFO_SEND_TITLE_COLUMNS] = {{"标题列表", 50}, {"审核状态", 12}, {"退回状态", 12}, {"有效状态", 12},
                                          {"营业部", 14}};
    for (int i = 0; i < INFO_SEND_TITLE_COLUMNS; i++)
        m_titleList.InsertColumn(i, columns[i].pszHeading, LVCFMT_LEFT, columns[i].nWidth * w);
    memset(m_sortDirections, 0, sizeof(m_sortDirections));

    // Toolbar and editor.
    m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                       CRect(0, 0, 0, 0), CHyperToolBar::BAR_ID);
    CRect rcPlace;
    m_placeholder.GetWindowRect(&rcPlace);
    ScreenToClient(&rcPlace);
    m_rcEditor = rcPlace;
    // The toolbar takes the top 28 pixels of the placeholder: with its top at 100, the toolbar
    // covers 100 to 128 and the editor starts at 128.
    m_rcEditor.top = rcPlace.top + TOOLBAR_HEIGHT;
    // The editor takes the placeholder's place below the toolbar.
    m_placeholder.MoveWindow(&m_rcEditor, FALSE);
    m_pEditor = new CHtmlEditor;
    if (!m_pEditor->CreateEditor(&m_placeholder, this, this, FALSE, TRUE, TRUE))
    {
        // The other methods take a NULL m_pEditor to mean there is no editor, so the pointer must
        // not outlive the object.
        delete m_pEditor;
        m_pEditor = NULL;
        ::MessageBoxA(m_hWnd, "Error creating CHtmlEditor", "Error", MB_ICONERROR);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_toolBar.SetupForEditor(CHyperToolBar::BITMAP_ID, m_pEditor, &m_placeholder, TRUE);
    m_toolBar.SetWindowPos(NULL, rcPlace.left, rcPlace.top, m_rcEditor.Width(), TOOLBAR_HEIGHT,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    m_toolBar.SetToolbarFont(GetFont());

    // Ticked before OnAutoRefresh runs, because that method reads the box to decide whether to
    // start the timer.
    CheckDlgButton(IDC_INFO_AUTO_REFRESH, BST_CHECKED);
    CenterWindow();
    UpdateData(FALSE);
    UpdateReturnedLabel();
    OnAutoRefresh();
    RequestServiceTables();
    return TRUE;
}

// Left empty so that the base class does not end the dialog; submitting goes through OnCommand.
void CInfoSend::OnOK()
{
}

LRESULT CInfoSend::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The toolbar sees each message first, and one that it takes does not reach the dialog.
    if (m_toolBar.RelayOwnerMessage(message, wParam))
        return 0;
    return CPimBaseDialog::WindowProc(message, wParam, lParam);
}

void CInfoSend::PostNcDestroy()
{
    if (m_bTimerOn)
        m_bTimerOn = FALSE;
    // Nothing holds the dialog: it goes with its window, and the program
    // goes on.
    delete this;
}

// Stops the timer while the window handle is still valid and removes the editor before the base
// class finishes. Clearing m_pEditor keeps the destructor from deleting it again.
void CInfoSend::OnDestroy()
{
    if (m_bTimerOn)
        KillTimer(m_nRefreshTimer);
    m_bTimerOn = FALSE;
    if (m_pEditor != NULL)
    {
        if (m_pEditor->GetSafeHwnd() != NULL)
            m_pEditor->DestroyWindow();
        delete m_pEditor;
        m_pEditor = NULL;
    }
    CPimBaseDialog::OnDestroy();
}

// ---------------------------------------------------------------------------
// Seams

int CInfoSend::ShowMessage(LPCSTR lpszText, UINT nType)
{
    return MessageBox(lpszText, NULL, nType);
}

BOOL CInfoSend::IsMainLinkUp()
{
    // The existence check comes first, so the manager is fetched only when there is one.
    CCommDataManager* pManager = HasCommDataManager() ? GetCommDataManager() : NULL;
    return pManager != NULL && pManager->GetConnection(GetMainServerKind()) != NULL;
}

BOOL CInfoSend::ChooseAttachmentFile(CString& strPath)
{
    CPimFileDialogBase dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "All files(*.*)|*.*|", this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strPath = dialog.GetPathName();
    return TRUE;
}

int CInfoSend::SendRequest(const void* pPacket, int nLength, int nFlags, int nServerKind)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    // Packets leave through the active child frame, so without one nothing is sent.
    // RequestAttachment relies on the 0 to end its chain.
    if (pPacket == NULL || nLength <= 0 || pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return 0;
    return pFrame->SendPacket(pPacket, nLength, nFlags, nServerKind);
}

BYTE CInfoSend::NextSerial(int nStep)
{
    return AdvanceRequestIndex(nStep);
}

// ---------------------------------------------------------------------------
// Commands

void CInfoSend::OnCommand(UINT nID)
{
    // The buttons and the ids from 33305 on share their actions: 33308 submits like IDOK, and
    // 33314 adds an attachment like its button. Switching the toolbar exists only as 33318.
    switch (nID)
    {
    case IDOK: OnSubmit(); break;
    case IDC_INFO_REVIEW:
        if (m_dwRightFlags == 0)
            ShowMessage("你没有权限维护信息！！\r\n请与管理员联系！！");
        break;
    case IDC_INFO_CLEAR:
        if (m_pEditor != NULL)
            m_toolBar.ExecuteCommand(4109);
        break;
    case IDC_INFO_EXPORT:
        if (m_pEditor != NULL)
            m_toolBar.ExecuteCommand(33);
        break;
    case IDC_INFO_ADD_ATTACHMENT: OnAddAttachment(); break;
    case IDC_INFO_DELETE_ATTACHMENT: OnDeleteAttachments(); break;
    case IDC_INFO_CLEAR_ATTACHMENTS: ClearAttachments(); break;
    case IDC_INFO_REFRESH: RequestTitleLists(); break;
    case IDC_INFO_VOID: OnVoidItem(); break;
    case IDC_INFO_AUTO_REFRESH: OnAutoRefresh(); break;
    case IDCANCEL: OnCancel(); break;
    case 33305: break;
    case 33306: if (m_pEditor != NULL) m_toolBar.ExecuteCommand(33); break;
    case 33307: if (m_pEditor != NULL) m_toolBar.ExecuteCommand(4109); break;
    case 33308: OnSubmit(); break;
    case 33312:
        if (m_dwRightFlags == 0)
            ShowMessage("你没有权限维护信息！！\r\n请与管理员联系！！");
        break;
    case 33314: OnAddAttachment(); break;
    case 33315: OnDeleteAttachments(); break;
    case 33316: ClearAttachments(); break;
    case 33318: ToggleToolbar(); break;
    default: break;
    }
}

// Gathers title, text, headers, grade and attachments into one item. Every check returns before
// anything is sent, and the fields stay filled until the publish answer reaches OnCommData, so a
// failed attempt can be repeated.
void CInfoSend::OnSubmit()
{
    if ((m_dwRightFlags & (RIGHT_MAINTAIN_ALL | RIGHT_PUBLISH)) == 0)
    {
        ShowMessage("抱歉！！你没有权限发布信息！！请与管理员联系！！");
        return;
    }
    if (!IsMainLinkUp())
    {
        ShowMessage("没有连接网络！");
        return;
    }
    UpdateData(TRUE);
    CString strTitle;
    GetDlgItemText(IDC_INFO_TITLE, strTitle);
    strTitle.Trim();
    // An empty title ends the submission without a message.
    if (strTitle.IsEmpty())
        return;

    CString strBody;
    if (m_pEditor != NULL)
        m_pEditor->GetHtml(strBody);
    // The editor header came with the shown item's content and is passed on unchanged. The credit
    // header is built anew from the controls, so changes made there take effect.
    if (m_editorHeader.IsValid() && m_editorHeader.cKind == INFO_HEADER_KIND_EDITOR)
        strBody += m_editorHeader.ToString();
    CComboBox* pCredit = (CComboBox*)GetDlgItem(IDC_INFO_CREDIT);
    CString strCredit, strName;
    if (pCredit->GetCurSel() >= 0)
        pCredit->GetLBText(pCredit->GetCurSel(), strCredit);
    GetDlgItemText(IDC_INFO_CREDIT_NAME, strName);
    if (!strCredit.IsEmpty() && !strName.IsEmpty())
    {
        InfoRequestHeader credit;
        credit.Set(INFO_HEADER_KIND_CREDIT, strCredit, strName);
        strBody += credit.ToString();
    }

    CString strColumn;
    GetDlgItemText(IDC_INFO_COLUMN, strColumn);
    strColumn.Trim();
    CComboBox* pStar = (CComboBox*)GetDlgItem(IDC_INFO_STAR);
    long lGrade = pStar->GetCurSel() >= 0 ? (long)pStar->GetItemData(pStar->GetCurSel()) : 0;
    // With no grade selected, the grade bits of the user's rights word are used.
    if (lGrade == 0)
        lGrade = (long)(GetUserServiceInfo()->m_dwRights & INFO_GRADE_MASK);

    const int nConsidered = (int)std::min<INT_PTR>(m_attachments.GetSize(), INFO_MAX_ATTACHMENTS);
    std::vector<const AttachmentRecord*> included;
    std::vector<int> offsets;
    for (int i = 0; i < nConsidered; i++)
    {
        const AttachmentRecord* pRecord = m_attachments[i];
        // A return note belongs to the earlier rejection and is not published again. The others
        // keep their index: with a file, a note and a file, the offsets are 0 and 2 while
        // nConsidered stays 3.
        if (IsReturnNoteName(pRecord->GetName()))
            continue;
        if (!pRecord->IsFetched() || pRecord->dwSize == 0)
        {
            // The submission is dropped and a download of all attachments started; the user
            // submits again when the data has come.
            ShowMessage("请先下载所有的附件!!!!!");
            DownloadAllAttachments();
            return;
        }
        included.push_back(pRecord);
        offsets.push_back(i);
    }

    // Column "News" and title "Rates" give "[News] Rates". ShowEntry takes the prefix off again,
    // so the two must keep the same form.
    m_strTitle = "[" + strColumn + "] " + strTitle;
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.cKind = INFO_ITEM_FULL_KIND;
    // Cut at INFO_ITEM_TITLE_SIZE bytes; what a shorter title leaves over is zero from the memset
    // above.
    memcpy(item.szTitle, (LPCSTR)m_strTitle, std::min<int>(m_strTitle.GetLength(), INFO_ITEM_TITLE_SIZE));
    item.lService = 1;
    // No bits at all marks a new item, which ColorOfFlags paints in the colour for new ones.
    item.lStatus = 0;
    item.lGrade = lGrade;
    item.lGroup = 1;
    item.lOperator = m_lOperatorId;
    const std::vector<BYTE> payload = BuildPublishPayload(item, strBody, included, offsets, nConsidered);
    if (!payload.empty())
        SendInfoPacket(INFO_PACKET_PUBLISH, payload.data(), (int)payload.size());
}

void CInfoSend::OnAddAttachment()
{
    // Checked before the file dialog so the user hears of the limit at once; AddAttachmentFile
    // repeats the test without a message.
    if (m_attachments.GetSize() >= INFO_SEND_MAX_ATTACHMENTS)
    {
        CString strText;
        strText.Format("不能超过%d个附件！！", INFO_SEND_MAX_ATTACHMENTS);
        ShowMessage(strText);
        return;
    }
    CString strPath;
    if (ChooseAttachmentFile(strPath))
        AddAttachmentFile(strPath);
}

// Reads the whole file into a new record and adds its list line. Of all the refusals only the lack
// of space is shown to the user; the others just return FALSE.
BOOL CInfoSend::AddAttachmentFile(const CString& strPath)
{
    if (m_attachments.GetSize() >= INFO_SEND_MAX_ATTACHMENTS)
        return FALSE;
    const CString strName = FileNameOf(strPath);
    const int nDot = strName.ReverseFind('.');
    // The text after the last dot counts, so "a.tar.gz" has the extension "gz" and a name without
    // a dot has an empty one.
    const CString strExtension = nDot >= 0 ? strName.Mid(nDot + 1) : CString();
    if (strExtension.CompareNoCase("EXE") == 0 || strExtension.CompareNoCase("COM") == 0 ||
        strExtension.CompareNoCase("BAT") == 0)
        return FALSE;
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return FALSE;
    const ULONGLONG nSize = file.GetLength();
    // An empty file ends here. One above twice the space is only closed and goes on, since its
    // size alone exceeds the limit tested below and it is refused there, before anything is read.
    if (nSize == 0 || nSize > ATTACHMENT_SPACE * 2ull)
    {
        file.Close();
        if (nSize == 0)
            return FALSE;
    }
    // Names must be unique regardless of case.
    for (INT_PTR i = 0; i < m_attachments.GetSize(); i++)
        if (m_attachments[i]->GetName().CompareNoCase(strName) == 0)
            return FALSE;
    // Added in 64 bits, so a huge file cannot wrap the sum round and slip under the limit.
    if ((ULONGLONG)m_dwUsedBytes + nSize > ATTACHMENT_SPACE)
    {
        CString strText;
        strText.Format("上传附件（%s）%d字节大于剩余附件空间%d字节！", (LPCSTR)strName, (int)std::min<ULONGLONG>(nSize, 0x7FFFFFFF),
                       (int)(ATTACHMENT_SPACE - m_dwUsedBytes));
        ShowMessage(strText, MB_ICONEXCLAMATION);
        return FALSE;
    }
    std::vector<BYTE> data((size_t)nSize);
    const UINT nRead = file.Read(data.data(), (UINT)nSize);
    file.Close();
    // A short read is dropped rather than attached with a part missing.
    if (nRead != (UINT)nSize)
        return FALSE;
    AttachmentRecord* pRecord = AttachmentRecord::Create((DWORD)nSize, data.data());
    if (pRecord == NULL)
        return FALSE;
    pRecord->dwId = (DWORD)time(NULL);
    pRecord->SetName(strName);
    m_attachments.Add(pRecord);
    // Added at the end of both the array and the list, which keeps line n and record n together.
    m_attachmentList.InsertItem(m_attachmentList.GetItemCount(), pRecord->FormatLine(false));
    RenumberAttachmentLines();
    m_dwUsedBytes += (DWORD)nSize;
    return TRUE;
}

void CInfoSend::OnDeleteAttachments()
{
    for (int nLine = m_attachmentList.GetItemCount() - 1; nLine >= 0; nLine--)
    {
        if ((m_attachmentList.GetItemState(nLine, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        const INT_PTR nRecord = (INT_PTR)m_attachmentList.GetItemData(nLine);
        if (nRecord >= 0 && nRecord < m_attachments.GetSize())
        {
            const DWORD dwSize = m_attachments[nRecord]->dwSize;
            // The counter is unsigned, so it is held at 0 instead of wrapping below it.
            m_dwUsedBytes = dwSize <= m_dwUsedBytes ? m_dwUsedBytes - dwSize : 0;
            AttachmentRecord::Free(m_attachments[nRecord]);
            m_attachments.RemoveAt(nRecord);
        }
        m_attachmentList.DeleteItem(nLine);
        // Done after each removal, because the lines above are still to be looked up by their
        // record index.
        RenumberAttachmentLines();
    }
}

// Records, lines and the byte count are reset together, since each describes the others. It is
// also used before new content is shown.
void CInfoSend::ClearAttachments()
{
    FreeAttachmentRecords(m_attachments);
    if (m_attachmentList.GetSafeHwnd() != NULL)
        m_attachmentList.DeleteAllItems();
    m_dwUsedBytes = 0;
}

// Makes each line's item data its own position. This is right only while lines and m_attachments
// are in the same order, so it must follow every insertion and removal.
void CInfoSend::RenumberAttachmentLines()
{
    for (int i = 0; i < m_attachmentList.GetItemCount(); i++)
        m_attachmentList.SetItemData(i, (DWORD_PTR)i);
}

// Moves the current title to the front of the history and stores the list. With A, B, C saved and
// B entered, the result is B, A, C.
void CInfoSend::SaveTitleHistory()
{
    CString strTitle;
    GetDlgItemText(IDC_INFO_TITLE, strTitle);
    strTitle.Trim();
    if (strTitle.IsEmpty())
        return;
    const CString strQuoted = "\"" + strTitle + "\"";
    // Runs backwards because RemoveAt shifts the later elements down.
    for (INT_PTR i = m_arrTitleHistory.GetSize() - 1; i >= 0; i--)
        if (m_arrTitleHistory[i] == strQuoted)
            m_arrTitleHistory.RemoveAt(i);
    m_arrTitleHistory.InsertAt(0, strQuoted);
    // The oldest titles at the end fall out when the limit is passed.
    while (m_arrTitleHistory.GetSize() > INFO_SEND_TITLE_HISTORY)
        m_arrTitleHistory.RemoveAt(m_arrTitleHistory.GetSize() - 1);
    CComboBox* pTitle = (CComboBox*)GetDlgItem(IDC_INFO_TITLE);
    pTitle->ResetContent();
    CString strSaved = TITLE_SEPARATORS;
    for (INT_PTR i = 0; i < m_arrTitleHistory.GetSize(); i++)
    {
        pTitle->AddString(Unquoted(m_arrTitleHistory[i]));
        strSaved += m_arrTitleHistory[i] + TITLE_SEPARATORS;
    }
    // ResetContent also empties the edit field of the combo box, so the user's title is put back.
    pTitle->SetWindowText(strTitle);
    if (AfxGetApp() != NULL)
        AfxGetApp()->WriteProfileString(TITLE_SECTION, TITLE_KEY, strSaved);
}

void CInfoSend::OnTitleFocusLost()
{
    SaveTitleHistory();
}

// Brings the timer in line with the check box; called at start-up and on each click.
void CInfoSend::OnAutoRefresh()
{
    if (IsDlgButtonChecked(IDC_INFO_AUTO_REFRESH) == BST_CHECKED)
    {
        // SetTimer returns 0 on failure, and m_bTimerOn then stays off, so OnDestroy does not try
        // to stop a timer that never ran.
        m_nRefreshTimer = SetTimer((UINT_PTR)AddressToField32(this), INFO_SEND_REFRESH_MS, NULL);
        m_bTimerOn = m_nRefreshTimer != 0;
        // Switching on the refresh also ticks automatic loading, which lets the column table's
        // answer request the titles. Switching it off leaves that box as it is.
        CheckDlgButton(IDC_INFO_AUTO_LOAD, BST_CHECKED);
    }
    else if (m_bTimerOn)
    {
        KillTimer(m_nRefreshTimer);
        m_bTimerOn = FALSE;
    }
}

void CInfoSend::OnTimer(UINT_PTR nIDEvent)
{
    // Other timers belong to the base class.
    if (m_bTimerOn && nIDEvent == m_nRefreshTimer)
        RequestTitleLists();
    else
        CPimBaseDialog::OnTimer(nIDEvent);
}

void CInfoSend::ToggleToolbar()
{
    if (m_pEditor == NULL)
        return;
    if (g_nInfoSendToolbarToggles % 2 == 0)
    {
        m_toolBar.ShowWindow(SW_HIDE);
        // Works on a copy with the top raised by the toolbar's 28 pixels, so the editor fills the
        // gap. m_rcEditor is unchanged and restores the exact place later.
        CRect rc = m_rcEditor;
        rc.top -= TOOLBAR_HEIGHT;
        PlaceEditor(rc);
    }
    else
    {
        m_toolBar.ShowWindow(SW_SHOW);
        PlaceEditor(m_rcEditor);
    }
    g_nInfoSendToolbarToggles++;
}

// Needs an existing editor; ToggleToolbar checks that before calling.
void CInfoSend::PlaceEditor(const CRect& rc)
{
    if (m_pEditor->MoveEditor(rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER))
        return;
    // Before the editor is ready its windows are placed one by one.
    const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(m_pEditor->GetSafeHwnd(), NULL, rc.left, rc.top, rc.Width(), rc.Height(), nFlags);
    ::SetWindowPos(m_pEditor->GetSourceWindow().GetSafeHwnd(), NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                   nFlags);
    ::SetWindowPos(m_placeholder.GetSafeHwnd(), NULL, rc.left, rc.top, rc.Width(), rc.Height(), nFlags);
}

// ---------------------------------------------------------------------------
// Requests

void CInfoSend::RequestServiceTables()
{
    // Sends three separate requests. Their answers are told apart by the verb in
    // OnServiceTextAnswer, so they may arrive in any order.
    const struct
    {
        const char* pszVerb;
        CString strDefault;
    } tables[] = {{"getservicedetail", ServiceListRequest().DefaultText()},
                  {"getdepartment", DepartmentListRequest().DefaultText()},
                  {"getrankinfo", RankListRequest().DefaultText()}};
    const DWORD dwRequester = AddressToField32(this);
    for (const auto& t : tables)
    {
        const std::vector<BYTE> packet = MakeServiceTextRequest(t.pszVerb, t.strDefault, dwRequester);
        SendRequest(packet.data(), (int)packet.size(), 1, 1);
    }
}

// Empties the list and asks for the titles of all columns in one composite packet.
// OnTitleListAnswer adds to m_entries and does not replace it, so the emptying has to happen here.
void CInfoSend::RequestTitleLists()
{
    if (!IsMainLinkUp())
    {
        ShowMessage("没有连接网络！");
        return;
    }
    CComboBox* pColumns = (CComboBox*)GetDlgItem(IDC_INFO_COLUMN);
    if (pColumns == NULL)
    {
        ShowMessage("找不到栏目列表!");
        return;
    }
    // The rows hold pointers to the entries and the drawing code reads them, so the rows go before
    // the entries are freed.
    m_titleList.DeleteAllItems();
    FreeInfoListEntries(m_entries);
    UpdateReturnedLabel();
    // One serial number is shared by all parts of this request.
    const BYTE cSerial = NextSerial(1);
    std::vector<std::vector<BYTE>> parts;
    for (int i = 0; i < pColumns->GetCount(); i++)
    {
        CString strColumn;
        strColumn.Format("%u", (unsigned)pColumns->GetItemData(i));
        int nLength = 0;
        BYTE* pPacket = BuildInfoRequest(NULL, cSerial, nLength, INFO_ANSWER_TITLES, "", (long)AddressToField32(this),
                                         NULL, COLUMN_SECTION, strColumn, "ServiceTree.ini");
        if (pPacket != NULL && nLength > 0)
            parts.push_back(std::vector<BYTE>(pPacket, pPacket + nLength));
        // The buffer belongs to the caller; each part has been copied by now, and deleting NULL
        // does nothing.
        delete[] pPacket;
    }
    const std::vector<BYTE> composite = BuildCompositePacket(parts);
    if (!composite.empty())
        SendRequest(composite.data(), (int)composite.size(), 1, 1);
}

// Requests the data of a line's record when it is missing, and otherwise opens what is already
// there. OnListSelect comes here for a chosen line, and the fetch chain for each line in turn.
void CInfoSend::RequestAttachment(int nLine)
{
    if (nLine < 0 || nLine >= m_attachmentList.GetItemCount())
        return;
    const INT_PTR nRecord = (INT_PTR)m_attachmentList.GetItemData(nLine);
    if (nRecord < 0 || nRecord >= m_attachments.GetSize())
        return;
    AttachmentRecord* pRecord = m_attachments[nRecord];
    // During the chain a record that already has data is requested again, because only an answer
    // moves the chain to the next line.
    if ((m_bFetchAll || !pRecord->IsFetched() || pRecord->dwSize == 0) && m_pShownItem != NULL)
    {
        // Attachment numbers start at 1 and slots at 0: number 3 is slot 2 and needs an item with
        // at least three attachments.
        const int nSlot = pRecord->GetNumber() - 1;
        if (nSlot < 0 || nSlot >= m_pShownItem->GetAttachmentCount())
            return;
        bool bListed = false;
        // A refresh may have replaced the list since the item was shown; if its id is no longer
        // there, nothing is requested.
        for (INT_PTR i = 0; i < m_entries.GetSize() && !bListed; i++)
            bListed = m_entries[i]->id == m_shown.id;
        if (!bListed)
            return;
        // The path is changed on a copy, so the shown item keeps its own.
        InfoItem item = *m_pShownItem;
        CString strPath;
        // Puts the record's id in place of the file name: path "a/b/7.htm" and id 42 give
        // "a/b/42". strnlen bounds the read in case the path fills its field without a terminator.
        strPath.Format("%s%i", (LPCSTR)FolderOf(CString(item.szPath, (int)strnlen(item.szPath, sizeof(item.szPath)))),
                       (int)pRecord->dwId);
        memset(item.szPath, 0, sizeof(item.szPath));
        memcpy(item.szPath, (LPCSTR)strPath, std::min<int>(strPath.GetLength(), sizeof(item.szPath)));
        CString strId;
        strId.Format("%u", (unsigned)item.lService);
        const InfoIndexRecord record = item.ToRecord();
        int nLength = 0;
        BYTE* pPacket = BuildInfoRequest(NULL, NextSerial(0), nLength, INFO_ANSWER_ATTACHMENT, "",
                                         (long)AddressToField32(this), &record, COLUMN_SECTION, strId, "");
        int nSent = 0;
        if (pPacket != NULL && nLength > 0)
            nSent = SendRequest(pPacket, nLength, 1, 1);
        delete[] pPacket;
        // Nothing was sent, so no answer will come to carry the chain on, and it ends here.
        if (nSent == 0 && m_bFetchAll)
            m_bFetchAll = FALSE;
        return;
    }
    if (pRecord->IsFetched() && pRecord->dwSize > 0)
    {
        // A saved attachment opens with the system's program for its kind;
        // program and script kinds are never handed to the shell.
        OpenDataAsTempFile(pRecord->data, (int)pRecord->dwSize, pRecord->GetName());
    }
}

void CInfoSend::DownloadAllAttachments()
{
    if (m_attachmentList.GetItemCount() == 0)
        return;
    m_bFetchAll = TRUE;
    m_nFetchPosition = 0;
    m_attachmentList.SetFocus();
    // The selection is more than display: OnAttachmentAnswer stores the data in the first selected
    // line.
    m_attachmentList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    RequestAttachment(0);
}

// Handles only the first selected line.
void CInfoSend::OnVoidItem()
{
    POSITION pos = m_titleList.GetFirstSelectedItemPosition();
    const int nLine = pos != NULL ? m_titleList.GetNextSelectedItem(pos) : -1;
    InfoListEntry* pEntry = nLine >= 0 ? (InfoListEntry*)m_titleList.GetItemData(nLine) : NULL;
    if (pEntry == NULL || pEntry->pItem == NULL)
        return;
    // A returned item may still be voided, while a reviewed, deleted or already voided one may
    // not.
    if ((pEntry->pItem->lStatus & (INFO_FLAG_REVIEWED | INFO_FLAG_DELETED | INFO_FLAG_VOIDED)) != 0)
    {
        ShowMessage("不能修改该资讯!!");
        return;
    }
    pEntry->pItem->lStatus |= INFO_FLAG_VOIDED;
    SendInfoStateChange(pEntry->pItem, pEntry->index, 0);
    m_titleList.SetItemText(nLine, 3, GetValidityStateText(pEntry->pItem->lStatus));
    m_titleList.Invalidate();
}

// ---------------------------------------------------------------------------
// The title list

void CInfoSend::FillTitleList(int nColumn, int nDirection)
{
    // Sorts the entries by the text of one column and rebuilds both the array and the rows in that
    // order. With no entries the list is left untouched, which also keeps lLast below from
    // becoming -1.
    if (m_entries.GetSize() == 0)
        return;
    std::vector<SortRecord> records((size_t)m_entries.GetSize());
    for (INT_PTR i = 0; i < m_entries.GetSize(); i++)
    {
        InfoListEntry* pEntry = m_entries[i];
        const long lFlags = pEntry->pItem->lStatus;
        CString strKey;
        switch (nColumn)
        {
        case 1: strKey = GetReviewStateText(lFlags); break;
        case 2: strKey = GetReturnStateText(lFlags); break;
        case 3: strKey = GetValidityStateText(lFlags); break;
        case 4: strKey = GetIdName((int)pEntry->pItem->lGroup, m_departments); break;
        default: strKey = FormatInfoTitleLine(*pEntry->pItem); break;
        }
        records[(size_t)i].pEntry = pEntry;
        memset(records[(size_t)i].szKey, 0, sizeof(records[(size_t)i].szKey));
        // Only the first 64 bytes of the text decide the order; shorter keys are filled up with
        // zeros.
        memcpy(records[(size_t)i].szKey, (LPCSTR)strKey, std::min<int>(strKey.GetLength(), 64));
    }
    SortRecordParam param = {};
    param.pData = records.data();
    param.nRecordSize = (short)sizeof(SortRecord);
    param.nKeyOffset = (short)offsetof(SortRecord, szKey);
    param.nKeyKind = 64;
    param.lFirst = 0;
    // The last index is inclusive, so 5 records give 0 to 4.
    param.lLast = (long)records.size() - 1;
    // Zero sorts ascending and anything else descending; a fresh title answer passes 1 and so
    // starts in descending order.
    if (nDirection == 0)
        SortRecordsAscending(&param);
    else
        SortRecordsDescending(&param);
    // Drawing is held back until all rows are in, to avoid flicker.
    m_titleList.SetRedraw(FALSE);
    m_titleList.DeleteAllItems();
    // This drops only the pointers; the entries live on in records and are added back in sorted
    // order. Entry n then belongs to row n, which GetLineColor depends on.
    m_entries.RemoveAll();
    for (size_t i = 0; i < records.size(); i++)
    {
        InfoListEntry* pEntry = records[i].pEntry;
        m_entries.Add(pEntry);
        const InfoItem& item = *pEntry->pItem;
        const int nImage = item.GetAttachmentCount() > 0 ? 1 : 0;
        const int nLine = m_titleList.InsertItem(LVIF_TEXT | LVIF_IMAGE, (int)i, FormatInfoTitleLine(item), 0, 0,
                                                 nImage, 0);
        m_titleList.SetItemText(nLine, 1, GetReviewStateText(item.lStatus));
        m_titleList.SetItemText(nLine, 2, GetReturnStateText(item.lStatus));
        m_titleList.SetItemText(nLine, 3, GetValidityStateText(item.lStatus));
        m_titleList.SetItemText(nLine, 4, GetIdName((int)item.lGroup, m_departments));
        // Selection, colouring and voiding find the entry through this pointer, so the row must
        // not outlive it.
        m_titleList.SetItemData(nLine, (DWORD_PTR)pEntry);
    }
    m_titleList.SetRedraw(TRUE);
    m_titleList.Invalidate();
    UpdateReturnedLabel();
}

// Sorts by the column's stored direction and then flips it, while the other columns go back to
// ascending. Clicks on columns 2, 2, 3, 2 sort ascending, descending, ascending, ascending.
void CInfoSend::SortByColumn(int nColumn)
{
    nColumn = std::max(0, std::min(nColumn, INFO_SEND_TITLE_COLUMNS - 1));
    const int nDirection = m_sortDirections[nColumn];
    FillTitleList(nColumn, nDirection);
    for (int i = 0; i < INFO_SEND_TITLE_COLUMNS; i++)
        if (i != nColumn)
            m_sortDirections[i] = 0;
    m_sortDirections[nColumn] = (BYTE)(nDirection == 0 ? 1 : 0);
}

void CInfoSend::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    SortByColumn(((const NMLISTVIEW*)pNMHDR)->iSubItem);
    *pResult = 0;
}

// The order of the tests sets the priority: an item both reviewed and voided gets the voided
// colour. A status with only other bits, such as deleted, ends at the last colour.
COLORREF CInfoSend::ColorOfFlags(long lFlags)
{
    if (lFlags == 0)
        return COLOR_NEW;
    if ((lFlags & INFO_FLAG_VOIDED) != 0)
        return COLOR_VOIDED;
    if ((lFlags & INFO_FLAG_REVIEWED) != 0)
        return COLOR_REVIEWED;
    if ((lFlags & INFO_FLAG_RETURNED) != 0)
        return COLOR_RETURNED;
    return COLOR_OTHER;
}

COLORREF CInfoSend::GetLineColor(int nLine) const
{
    if (nLine < 0 || nLine >= m_entries.GetSize())
        return COLOR_OTHER;
    return ColorOfFlags(m_entries[nLine]->pItem->lStatus);
}

void CInfoSend::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pDraw = (NMLVCUSTOMDRAW*)pNMHDR;
    *pResult = CDRF_DODEFAULT;
    // Without this reply the control sends no notice for the single items, and the colours below
    // would not be applied.
    if (pDraw->nmcd.dwDrawStage == CDDS_PREPAINT)
        *pResult = CDRF_NOTIFYITEMDRAW;
    else if (pDraw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
    {
        const int nLine = (int)pDraw->nmcd.dwItemSpec;
        // A row is inserted before its item data is set, so a row without an entry falls back to
        // the neutral colour.
        pDraw->clrText = nLine < m_titleList.GetItemCount() && m_titleList.GetItemData(nLine) != 0
                             ? ColorOfFlags(((const InfoListEntry*)m_titleList.GetItemData(nLine))->pItem->lStatus)
                             : COLOR_OTHER;
        pDraw->clrTextBk = RGB(255, 255, 255);
        // The selection keeps the state colour too.
        pDraw->nmcd.uItemState &= ~(CDIS_SELECTED | CDIS_FOCUS);
    }
}

void CInfoSend::UpdateReturnedLabel()
{
    int nReturned = 0;
    // Compares the whole status, not one bit, so an item that is returned and voided does not
    // count.
    for (INT_PTR i = 0; i < m_entries.GetSize(); i++)
        nReturned += m_entries[i]->pItem->lStatus == INFO_FLAG_RETURNED ? 1 : 0;
    CString strText;
    if (nReturned > 0)
    {
        strText.Format("存在退回资讯  [个数:%d]", nReturned);
        m_crReturned = RGB(255, 0, 0);
    }
    else
    {
        strText = "没有退回资讯.";
        m_crReturned = COLOR_NEW;
    }
    if (m_returnedLabel.GetSafeHwnd() != NULL)
        m_returnedLabel.SetTextColor(m_crReturned).SetText(strText);
}

CString CInfoSend::GetReturnedText() const
{
    CString strText;
    if (m_returnedLabel.GetSafeHwnd() != NULL)
        m_returnedLabel.GetWindowText(strText);
    return strText;
}

// ---------------------------------------------------------------------------
// Showing an item

LRESULT CInfoSend::OnListNotify(WPARAM wParam, LPARAM lParam)
{
    OnListSelect(wParam, lParam);
    return 0;
}

void CInfoSend::OnListSelect(WPARAM wCode, LPARAM lParam)
{
    // With this code lParam is the number of an attachment line; in the other cases below it is
    // taken as a pointer to an entry.
    if (wCode == 22)
    {
        RequestAttachment((int)lParam);
        return;
    }
    // A button press while the attachment list has the focus must not clear the item on show.
    if (wCode == LISTREPORT_LBUTTONDOWN && GetFocus() != NULL && GetFocus()->m_hWnd == m_attachmentList.m_hWnd)
        return;
    const InfoListEntry* pEntry = (const InfoListEntry*)lParam;
    // Cleared before the test, so a selection without an entry leaves no old item behind for later
    // requests.
    m_shown.Clear();
    m_pShownItem = NULL;
    if (pEntry == NULL || pEntry->pItem == NULL)
        return;
    ShowEntry(pEntry);
}

void CInfoSend::ResetHeaders()
{
    m_credit.Init();
    m_editorHeader.Init();
}

void CInfoSend::SetCreditControls()
{
    CComboBox* pCredit = (CComboBox*)GetDlgItem(IDC_INFO_CREDIT);
    CString strRole = m_credit.GetText1();
    strRole.Trim();
    // FindStringExact returns -1 for an unknown role, and SetCurSel(-1) removes the selection, so
    // unknown and empty roles look the same.
    pCredit->SetCurSel(strRole.IsEmpty() ? -1 : pCredit->FindStringExact(-1, strRole));
    CString strName = m_credit.GetText2();
    strName.Trim();
    SetDlgItemText(IDC_INFO_CREDIT_NAME, strName);
}

// Empties the form, remembers the entry and asks for its content. Title and grade come from the
// list data and appear at once; text, credit and attachments follow in OnContentAnswer.
void CInfoSend::ShowEntry(const InfoListEntry* pEntry)
{
    m_bFetchAll = TRUE;
    m_note.SetWindowText("");
    SetDlgItemText(IDC_INFO_TITLE, "");
    if (m_pEditor != NULL)
        m_toolBar.ExecuteCommand(4109);
    ClearAttachments();
    ResetHeaders();
    SetCreditControls();
    m_shown = *pEntry;
    // Set only for an item with attachments, so elsewhere a NULL here means there is nothing to
    // fetch, even though an item is shown.
    m_pShownItem = m_shown.pItem->GetAttachmentCount() > 0 ? m_shown.pItem : NULL;

    CString strId;
    strId.Format("%u", (unsigned)m_shown.pItem->lService);
    const InfoIndexRecord record = m_shown.pItem->ToRecord();
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(NULL, NextSerial(1), nLength, INFO_ANSWER_CONTENT, "",
                                     (long)AddressToField32(this), &record, COLUMN_SECTION, strId, "");
    if (pPacket != NULL && nLength > 0)
        SendRequest(pPacket, nLength, 1, 1);
    delete[] pPacket;

    const CString strTitle = m_shown.pItem->GetTitle();
    // Removes the column prefix that OnSubmit adds: in "[News] Rates" the bracket is at 5, and
    // Mid(7) skips it and the space to give "Rates". A title without a bracket is shown whole.
    const int nBracket = strTitle.Find(']');
    SetDlgItemText(IDC_INFO_TITLE, nBracket >= 0 ? strTitle.Mid(nBracket + 2) : strTitle);
    CComboBox* pStar = (CComboBox*)GetDlgItem(IDC_INFO_STAR);
    const long lGrade = m_shown.pItem->lGrade & INFO_GRADE_MASK;
    for (int i = 0; i < pStar->GetCount(); i++)
        if ((long)pStar->GetItemData(i) == lGrade)
            pStar->SetCurSel(i);
}

// ---------------------------------------------------------------------------
// Answers

LRESULT CInfoSend::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // The dialog's address is what its requests were sent with, so it is passed along to recognise
    // the answers meant for this window.
    switch (AcceptInfoAnswer(pEvent, AddressToField32(this)))
    {
    case INFO_PACKET_PUBLISH:
        // The form is emptied only now that the publish answer is here, not when the item was
        // sent.
        SetDlgItemText(IDC_INFO_TITLE, "");
        if (m_pEditor != NULL)
            m_toolBar.ExecuteCommand(4109);
        ClearAttachments();
        return 1;
    case INFO_ANSWER_TITLES_SECRET:
    case INFO_ANSWER_TITLES: OnTitleListAnswer(pEvent); return 1;
    case INFO_ANSWER_CONTENT: OnContentAnswer(pEvent); return 1;
    case INFO_ANSWER_ATTACHMENT: OnAttachmentAnswer(pEvent); return 1;
    case INFO_ANSWER_SERVICE_TEXT: OnServiceTextAnswer(pEvent); return 1;
    default: return 0;
    }
}

void CInfoSend::OnTitleListAnswer(const CommEventRecord* pEvent)
{
    int nLength = 0;
    const BYTE* pData = GetInfoAnswerData(pEvent, nLength);
    std::vector<InfoItem> items;
    if (pData == NULL || !ReadTitleListRecords(pData, nLength, items))
        return;
    for (size_t i = 0; i < items.size(); i++)
    {
        const InfoItem& item = items[i];
        // The answer can hold items of others; only readable ones of this operator and department
        // are listed.
        if (!item.IsReadable() || item.lOperator != m_lOperatorId || item.lGroup != m_lDepartmentId)
            continue;
        // The index kept is the position in the answer, not in the filtered list: if only items 1
        // and 3 match, they keep 1 and 3. State changes send it along with the item.
        m_entries.Add(new InfoListEntry(item.lService, item, (int)i));
    }
    FillTitleList(0, 1);
}

void CInfoSend::OnContentAnswer(const CommEventRecord* pEvent)
{
    int nLength = 0;
    const BYTE* pData = GetInfoAnswerData(pEvent, nLength);
    if (pData == NULL || nLength <= 0)
        return;
    // Headers and attachments are emptied first, so a second answer for the same item does not add
    // its records to the earlier ones.
    ResetHeaders();
    ClearAttachments();
    CString strText;
    ParseInfoContent(m_pShownItem, pData, nLength, strText, m_attachments, &m_credit, &m_editorHeader);
    if (m_pShownItem != NULL)
    {
        for (INT_PTR i = 0; i < m_attachments.GetSize(); i++)
            m_attachmentList.InsertItem((int)i, m_attachments[i]->FormatLine(false));
        RenumberAttachmentLines();
        // Must follow the renumbering, since RequestAttachment finds the record through the line's
        // item data.
        DownloadAllAttachments();
    }
    SetCreditControls();
    if (m_pEditor != NULL)
        m_pEditor->SetHtml(strText);
}

// Stores the data in the first selected line, as the line is not read from the answer, then moves
// the fetch chain on.
void CInfoSend::OnAttachmentAnswer(const CommEventRecord* pEvent)
{
    int nLength = 0;
    const BYTE* pData = GetInfoAnswerData(pEvent, nLength);
    POSITION pos = m_attachmentList.GetFirstSelectedItemPosition();
    const int nLine = pos != NULL ? m_attachmentList.GetNextSelectedItem(pos) : -1;
    if (pData == NULL || nLine < 0)
        return;
    const INT_PTR nRecord = (INT_PTR)m_attachmentList.GetItemData(nLine);
    if (nRecord < 0 || nRecord >= m_attachments.GetSize())
        return;
    AttachmentRecord* pOld = m_attachments[nRecord];
    // Makes a new record with the data. The old one is freed only after this has worked and the
    // array points to the new one, so on failure the line keeps its record.
    AttachmentRecord* pNew = pOld->WithData(pData, (DWORD)nLength);
    if (pNew == NULL)
        return;
    // Replaces the old size by the new one: with 1000 bytes used, an old size of 200 and a new one
    // of 300, the total becomes 1100.
    m_dwUsedBytes = (pOld->dwSize <= m_dwUsedBytes ? m_dwUsedBytes - pOld->dwSize : 0) + pNew->dwSize;
    m_attachments[nRecord] = pNew;
    AttachmentRecord::Free(pOld);
    if (IsReturnNoteName(pNew->GetName()) && m_note.GetSafeHwnd() != NULL)
    {
        m_note.SetTextColor(RGB(255, 0, 0));
        // The note's data need not end in a zero, so its size bounds the read.
        m_note.SetWindowText(CString((const char*)pNew->data, (int)strnlen((const char*)pNew->data, pNew->dwSize)));
    }
    m_attachmentList.SetItemText(nLine, 0, pNew->FormatLine(false));
    RenumberAttachmentLines();
    if (!m_bFetchAll)
        return;
    m_nFetchPosition++;
    const int nCount = m_pShownItem != NULL ? m_pShownItem->GetAttachmentCount() : 0;
    // Both limits apply: the item's own count and the lines actually in the list.
    if (m_nFetchPosition < nCount && m_nFetchPosition < m_attachmentList.GetItemCount())
    {
        // The finished line has to be deselected before the next request; otherwise the next
        // answer would find it as the first selected one and overwrite its data.
        m_attachmentList.SetItemState(nLine, 0, LVIS_SELECTED | LVIS_FOCUSED);
        m_attachmentList.SetItemState(m_nFetchPosition, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        RequestAttachment(m_nFetchPosition);
    }
    else
    {
        m_bFetchAll = FALSE;
        m_nFetchPosition = 0;
    }
}

void CInfoSend::OnServiceTextAnswer(const CommEventRecord* pEvent)
{
    CString strVerb, strTable;
    if (!ReadUserServiceText(pEvent, strVerb, strTable))
        return;
    CString strAction;
    CStringArray keys, values;
    if (!ParseActionAnswer(strTable, strAction, keys, values))
        return;
    // The verb comes back as a whole line, with "Action=" in front and the line end included, so
    // the comparison must contain both.
    if (strVerb.CompareNoCase("Action=getrankinfo\r\n") == 0)
        ParseRankInfo(m_ranks, m_rankCommission, m_rankFees, keys, values, 0);
    else if (strVerb.CompareNoCase("Action=getdepartment\r\n") == 0)
    {
        CComboBox* pDepartments = (CComboBox*)GetDlgItem(IDC_INFO_DEPARTMENT);
        pDepartments->ResetContent();
        ParseIdNameList(m_departments, keys, values, pDepartments, 0);
        IdNameItem item;
        if (m_departments.Lookup((int)m_lDepartmentId, item))
            pDepartments->SetCurSel(item.id);
        // Rows listed before this answer had no department names to look up, so they are built
        // again.
        FillTitleList(0, 1);
    }
    else if (strVerb.CompareNoCase("Action=getservicedetail\r\n") == 0)
    {
        m_columns.RemoveAll();
        ParseServiceDetail(m_serviceKinds, m_columns, m_serviceKindNames, keys, values, 0);
        CComboBox* pColumns = (CComboBox*)GetDlgItem(IDC_INFO_COLUMN);
        pColumns->ResetContent();
        FillComboFromMap(m_columns, pColumns, 0, 0);
        // Written before any titles are requested, because RequestTitleLists names ServiceTree.ini
        // in each of its requests.
        WriteServiceTreeIni(m_columns);
        // With the columns known the author's items can be listed.
        if (IsDlgButtonChecked(IDC_INFO_AUTO_LOAD) == BST_CHECKED && IsMainLinkUp())
            RequestTitleLists();
    }
}

// ---------------------------------------------------------------------------
// The command

void OpenInfoSend(CWnd* pParent, int /*nMode*/)
{
    CUserServiceInfo* pService = GetUserServiceInfo();
    // A user without right flags takes the rights word the login granted,
    // when it has any.
    const DWORD dwGranted = GetGrantedRightsWord();
    if (pService != NULL && pService->GetRightFlags() == 0 && CUserServiceInfo::RightFlagsOf(dwGranted) != 0)
        pService->m_dwRights = dwGranted;
    if (pService == NULL || pService->GetRightFlags() == 0)
    {
        AfxMessageBox("抱歉！！你没有权限发布信息！！请与管理员联系！！");
        return;
    }
    CInfoSend* pDialog = new CInfoSend(pParent);
    // The constructor creates the window, so a missing handle means it failed. PostNcDestroy has
    // then not run for a window, and the object is deleted here.
    if (pDialog->GetSafeHwnd() == NULL)
    {
        delete pDialog;
        return;
    }
    // From here on the pointer is not kept: the dialog deletes itself when its window is
    // destroyed.
    pDialog->ShowWindow(SW_SHOW);
}

// Puts OpenInfoSend into the shared hook table, through which callers can open the dialog without
// depending on its class.
void InstallInfoSendLink()
{
    g_infoCommandHooks.pfnOpenInfoSend = &OpenInfoSend;
}
