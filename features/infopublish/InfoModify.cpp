/*
 * Runs a window for maintaining published information items: it requests titles, filters and lists
 * them, and shows a picked item's text and attachments. Opening it requests four tables whose
 * answers fill the combo boxes; a refresh requests titles, which pass MatchesFilter into m_entries
 * and are then listed by FillTitleList. Selecting a row requests its content, and that answer
 * starts fetching the attachments one after another. OnCommData dispatches these answers.
 * m_entries owns the items, while list rows and m_pShownItem merely point into them, so freeing
 * the entries means resetting both.
 */
#include "features/infopublish/InfoModify.h"
#include "features/infopublish/ServiceTextRequest.h"
#include "features/infopublish/ServiceUserCaption.h"
#include "features/infopublish/InfoModifyRes.h"
#include "features/account/InfoTextAnswer.h"
#include "features/account/DepartmentListRequest.h"
#include "features/account/OperatorListRequest.h"
#include "features/account/RankListRequest.h"
#include "features/account/ServiceListRequest.h"
#include "info/browser/InfoLocalFiles.h"
#include "info/editor/HtmlEditor.h"
#include "info/publish/InfoItemOperations.h"
#include "info/publish/InfoMaintAnswer.h"
#include "controls/PimFileDialogBase.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"
#include "market/InfoRequests.h"
#include "market/PimMain.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/RecordSort.h"
#include "base/RegisteredMessages.h"
#include "base/SharedTables.h"
#include "base/UserServiceInfo.h"
#include "fw/File.h"
#include <algorithm>
#include <cstddef>
#include <vector>

// Read by OnToggleToolbar before it adds one: an odd value shows the toolbar, an even one hides
// it.
int g_nInfoModifyToolbarToggles = 1;

namespace {

const char COLUMN_SECTION[] = "资讯类别";
const int TOOLBAR_HEIGHT = 28;
// Entry i belongs to StarRatingTexts[i]; OnInitDialog makes the bit the map key, and the combo box
// then carries it as row data.
const long STAR_BITS[5] = {0x00800000, 0x01000000, 0x02000000, 0x04000000, 0x08000000};

// The sorter is told no more than the record size and the key's offset, so this must stay plain
// data with the text stored inline beside the pointer.
struct SortRecord
{
    InfoListEntry* pEntry;
    char szKey[64];
};

// yyyymmdd of a date picker's date (0 without one).
long PickerDate(CWnd* pPicker)
{
    SYSTEMTIME st = {};
    if (pPicker == NULL || ::SendMessage(pPicker->m_hWnd, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) != GDT_VALID)
        return 0;
    // The weights give month and day two digits each, so comparing two such numbers compares the
    // days in calendar order.
    return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
}

// Today by the local clock in the same form as PickerDate, ready to compare with an item's lDate.
long TodayNumber()
{
    SYSTEMTIME st = {};
    ::GetLocalTime(&st);
    return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
}

} // namespace

BEGIN_MESSAGE_MAP(CInfoModify, CPimBaseDialog)
    ON_COMMAND_RANGE(1, 10420, OnCommand)
    ON_COMMAND_RANGE(ID_IM_REFRESH, ID_IM_SAVE_ATTACHMENTS, OnCommand)
    ON_CBN_SELCHANGE(IDC_IM_COLUMN, OnColumnChange)
    ON_WM_DESTROY()
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_IM_TITLES, OnTitleCustomDraw)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_IM_TITLES, OnTitleColumnClick)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

CInfoModify::CInfoModify(CWnd* pParent, CInfoModify** ppOwner)
    : CPimBaseDialog(IDD_INFO_MODIFY, pParent), m_lOperatorId(0), m_lDepartmentId(0), m_dwRightFlags(0),
      m_ppOwner(ppOwner), m_nCurrentColumn(0), m_nDownloadAll(0), m_nFetchIndex(0), m_pShownItem(NULL),
      m_lShownId(-1), m_bContentArrived(FALSE), m_pEditor(NULL), m_bRefreshPending(FALSE), m_bCreated(FALSE)
{
    memset(m_sortDirections, 0, sizeof(m_sortDirections));
    CUserServiceInfo* pService = GetUserServiceInfo();
    // Without rights no window is made and the object is left with a null handle, which
    // OpenInfoModify tests.
    if (pService == NULL || pService->GetRightFlags() == 0)
        return;
    if (Create(IDD_INFO_MODIFY, pParent))
    {
        m_bCreated = TRUE;
        // Listening starts once the window exists, since answers write into its controls.
        AddCommDataListener(this, this);
    }
}

CInfoModify::~CInfoModify()
{
    // Unregistered first, so that no answer reaches an object whose entries are already freed.
    RemoveCommDataListener(this);
    FreeInfoListEntries(m_entries);
    FreeAttachmentRecords(m_attachments);
    // OnDestroy has normally deleted the editor and nulled the pointer, which makes this a no-op.
    delete m_pEditor;
}

void CInfoModify::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IM_TITLES, m_titleList);
    DDX_Control(pDX, IDC_IM_ATTACHMENTS, m_attachmentList);
    DDX_Control(pDX, IDC_IM_EDITOR, m_placeholder);
}

// Prefers the flags copied when the window opened; while that copy is still 0 the service object
// is asked directly.
DWORD CInfoModify::Rights() const
{
    if (m_dwRightFlags != 0)
        return m_dwRightFlags;
    CUserServiceInfo* pService = GetUserServiceInfo();
    return pService != NULL ? pService->GetRightFlags() : 0;
}

BOOL CInfoModify::OnInitDialog()
{
    CUserServiceInfo* pService = GetUserServiceInfo();
    if (pService == NULL || pService->GetRightFlags() == 0)
        return TRUE;
    CPimBaseDialog::OnInitDialog();
    ShowServiceUserInCaption(this, pService);

    // The ids are kept to preselect the user's own rows when the department and operator tables
    // arrive later; the flags are what Rights() answers with from here on.
    m_lOperatorId = pService->m_lUserId;
    m_dwRightFlags = pService->GetRightFlags();
    m_lDepartmentId = pService->m_lGroupId;
    const BOOL bStars = pService->m_lOpenStar != 0;

    EnableControls(TRUE);
    ((CEdit*)GetDlgItem(IDC_IM_CONTENT_TEXT))->SetLimitText(INFO_MODIFY_TEXT_LIMIT);

    // Column widths are multiples of the width of "A" in the dialog's font, at least 1; 8 stands
    // in when no device context is available. At 8 the title column is 8 * 50 = 400 pixels wide.
    int w = 8;
    if (CDC* pDC = GetDC())
    {
        CFont* pOld = pDC->SelectObject(GetFont());
        w = std::max(1, (int)pDC->GetTextExtent("A").cx);
        pDC->SelectObject(pOld);
        ReleaseDC(pDC);
    }
    CComboBox* pRole = (CComboBox*)GetDlgItem(IDC_IM_ROLE);
    pRole->ResetContent();
    pRole->AddString("责任编辑");

    const DWORD dwStyles = LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
    m_titleList.SetListType(LISTKIND_VIEW);
    m_titleList.ModifyStyle(0, dwStyles);
    m_titleList.SetExtendedStyle(m_titleList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_titleList.InsertColumn(0, "标题列表", LVCFMT_LEFT, w * 50);
    m_titleList.InsertColumn(1, "审核状态", LVCFMT_LEFT, w * 8);
    m_titleList.InsertColumn(2, "删除状态", LVCFMT_LEFT, w * 8);
    m_titleList.InsertColumn(3, "营业部", LVCFMT_LEFT, w * 16);
    // The star column is optional: with it the user name is column 5, without it column 4.
    // FillTitleList makes the same choice when it writes the cells.
    int nColumn = 4;
    if (bStars)
        m_titleList.InsertColumn(nColumn++, "星级", LVCFMT_LEFT, w * 10);
    m_titleList.InsertColumn(nColumn, "用户名称", LVCFMT_LEFT, w * 12);
    memset(m_sortDirections, 0, sizeof(m_sortDirections));

    m_attachmentList.SetListType(22);
    m_attachmentList.ModifyStyle(0, dwStyles);
    m_attachmentList.SetExtendedStyle(m_attachmentList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect rcList;
    m_attachmentList.GetClientRect(&rcList);
    // The name column takes what the state column and a margin of 30 leave: with a client width of
    // 300 and w = 8, 300 - 30 - 74 = 196, while the state column gets 74. The floor of 10 covers a
    // very narrow list.
    m_attachmentList.InsertColumn(0, "附件列表", LVCFMT_LEFT, std::max(10, rcList.Width() - 30 - (w * 8 + 10)));
    m_attachmentList.InsertColumn(1, "删除状态", LVCFMT_LEFT, w * 8 + 10);

    m_stars.RemoveAll();
    for (int i = 0; i < 5; i++)
    {
        // The item stores the plain index and text, but the map is keyed by the bit, so later
        // lookups go by bit value.
        IdNameItem item(i, StarRatingTexts[i]);
        m_stars.SetAt((int)STAR_BITS[i], item);
    }
    CComboBox* pStar = (CComboBox*)GetDlgItem(IDC_IM_STAR);
    FillComboFromMap(m_stars, pStar, 0, 0);
    const long lOwn = PickStarGrade((long)pService->m_dwRights);
    // Row 0 is the default and stays selected when no row carries the user's own grade.
    pStar->SetCurSel(0);
    for (int i = 0; i < pStar->GetCount(); i++)
        if ((long)pStar->GetItemData(i) == lOwn)
            pStar->SetCurSel(i);
    if (!bStars)
    {
        GetDlgItem(IDC_IM_SET_STAR)->ShowWindow(SW_HIDE);
        pStar->ShowWindow(SW_HIDE);
    }

    m_toolBar.CreateEx(this, TBSTYLE_FLAT, 0x5000A034, CRect(0, 0, 0, 0), CHyperToolBar::BAR_ID);
    m_pEditor = new CHtmlEditor;
    // Clearing the pointer after a failure matters because SetEditorContent, OnToggleToolbar and
    // OnDestroy test it for null.
    if (!m_pEditor->CreateEditor(&m_placeholder, this, this, FALSE, TRUE, FALSE))
    {
        delete m_pEditor;
        m_pEditor = NULL;
        ::MessageBoxA(m_hWnd, "Error creating CHtmlEditor", "Error", MB_ICONERROR);
        EndDialog(0);
        return TRUE;
    }
    m_toolBar.SetupForEditor(CHyperToolBar::BITMAP_ID, m_pEditor, &m_placeholder, TRUE);
    // The placeholder marks where the editor goes. The toolbar takes a 28-pixel strip at its top
    // and m_rcEditor keeps the rest: a placeholder top of 100 puts the toolbar at 100 to 128 and
    // m_rcEditor.top at 128. From then on m_rcEditor means the editor's place with the toolbar
    // shown.
    m_placeholder.GetWindowRect(&m_rcEditor);
    ScreenToClient(&m_rcEditor);
    m_rcToolbar.SetRect(0, m_rcEditor.top, m_toolBar.GetLayoutSize().cx + 12, m_rcEditor.top + TOOLBAR_HEIGHT);
    m_toolBar.MoveWindow(&m_rcToolbar);
    m_toolBar.SetToolbarFont(GetFont());
    m_toolBar.SetButtonAllowed(33393, 0);
    m_rcEditor.top += TOOLBAR_HEIGHT;
    m_toolBar.ShowWindow(SW_HIDE);
    UpdateData(FALSE);
    CenterWindow();
    // Asked for last, when the controls that the four answers fill are set up.
    RequestServiceTables();
    return TRUE;
}

// Works in layers: a common set is switched first, then narrower groups are set again by right.
// The review and revoke buttons are in both lists, so the later loop has the last word and the
// order must stay.
void CInfoModify::EnableControls(BOOL bEnable)
{
    const DWORD dwRights = Rights();
    auto enable = [this](int nId, BOOL b) {
        if (CWnd* pWnd = GetDlgItem(nId))
            pWnd->EnableWindow(b);
    };
    const int always[] = {IDC_IM_COLUMN, IDC_IM_REFRESH, IDC_IM_REVOKE, IDC_IM_REVIEW, IDC_IM_DELETE,
                          IDC_IM_DELETE_ALL, IDC_IM_UPLOAD_LIST, IDC_IM_UNREVIEWED_ONLY, IDC_IM_BY_TIME,
                          IDC_IM_SHOW_VOIDED, IDC_IM_REVIEWER, IDC_IM_BY_REVIEWER, IDC_IM_BY_OPERATOR,
                          IDC_IM_OPERATOR, IDC_IM_BY_GRADE, IDC_IM_GRADE};
    for (int nId : always)
        enable(nId, bEnable);
    // The date pickers follow their check box as well as bEnable, as OnTimeRangeCheck does after a
    // click.
    const BOOL bRange = bEnable && IsDlgButtonChecked(IDC_IM_BY_TIME) == BST_CHECKED;
    enable(IDC_IM_FROM, bRange);
    enable(IDC_IM_TO, bRange);
    // Restoring and the keyword search need the right to maintain everything; the other two
    // maintenance rights are not enough.
    const BOOL bAll = (dwRights & RIGHT_MAINTAIN_ALL) != 0;
    for (int nId : {IDC_IM_RESTORE, IDC_IM_KEYWORD, IDC_IM_BY_KEYWORD})
        enable(nId, bAll ? bEnable : FALSE);
    const BOOL bMaintain = (dwRights & (RIGHT_MAINTAIN_ALL | RIGHT_REVIEW | RIGHT_DELETE)) != 0;
    for (int nId : {IDC_IM_RETURN, IDC_IM_REVIEW, IDC_IM_REVOKE, IDC_IM_SET_STAR, IDC_IM_STAR, IDC_IM_ROLE,
                    IDC_IM_EDITOR_NAME})
        enable(nId, bMaintain ? bEnable : FALSE);
    // Showing deleted items takes the maintain-all or delete right; the review right alone leaves
    // the box disabled.
    enable(IDC_IM_SHOW_DELETED, bMaintain && (dwRights & (RIGHT_MAINTAIN_ALL | RIGHT_DELETE)) != 0 ? bEnable : FALSE);
    CUserServiceInfo* pService = GetUserServiceInfo();
    const BOOL bHead = pService != NULL && pService->IsOwnGroup();
    if (bAll && bHead)
    {
        enable(IDC_IM_BY_DEPARTMENT, bEnable);
        enable(IDC_IM_DEPARTMENT, bEnable);
    }
    else
    {
        // For other users the department filter is ticked and locked. MatchesFilter then compares
        // with the department row, which OnServiceTextAnswer sets to the user's own.
        CheckDlgButton(IDC_IM_BY_DEPARTMENT, BST_CHECKED);
        enable(IDC_IM_BY_DEPARTMENT, FALSE);
        enable(IDC_IM_DEPARTMENT, FALSE);
    }
}

// The window is modeless, so it is destroyed here; PostNcDestroy then frees the object.
void CInfoModify::OnCancel()
{
    DestroyWindow();
}

LRESULT CInfoModify::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The toolbar sees a message before the dialog does, and a non-zero result ends its handling
    // here.
    if (m_toolBar.RelayOwnerMessage(message, wParam))
        return 0;
    return CPimBaseDialog::WindowProc(message, wParam, lParam);
}

void CInfoModify::OnDestroy()
{
    if (m_pEditor != NULL)
    {
        // The editor's window goes before its object. This runs while the dialog still exists, and
        // the null pointer makes later calls to SetEditorContent return at once.
        if (m_pEditor->GetSafeHwnd() != NULL)
            m_pEditor->DestroyWindow();
        delete m_pEditor;
        m_pEditor = NULL;
    }
    CPimBaseDialog::OnDestroy();
}

// The object deletes itself once its window is gone, so it must be made with new, and nothing may
// touch a member after this.
void CInfoModify::PostNcDestroy()
{
    if (m_ppOwner != NULL)
        *m_ppOwner = NULL;
    delete this;
}

// ---------------------------------------------------------------------------
// Seams

int CInfoModify::ShowMessage(LPCSTR lpszText, UINT nType)
{
    return ::MessageBoxA(m_hWnd, lpszText, "资讯维护", nType);
}

BOOL CInfoModify::AskQuestion(LPCSTR lpszText)
{
    return MessageBox(lpszText, "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

BOOL CInfoModify::IsMainLinkUp()
{
    // The manager is fetched only if there is one already; having no manager counts as having no
    // link.
    CCommDataManager* pManager = HasCommDataManager() ? GetCommDataManager() : NULL;
    return pManager != NULL && pManager->GetConnection(GetMainServerKind()) != NULL;
}

// Returns 0 when nothing could be sent: no packet, a length of 0 or less, or no child frame with a
// window. RequestTitleList and RequestAttachment turn that into their own 0.
int CInfoModify::SendRequest(const void* pPacket, int nLength, int nFlags, int nServerKind)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pPacket == NULL || nLength <= 0 || pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return 0;
    return pFrame->SendPacket(pPacket, nLength, nFlags, nServerKind);
}

BOOL CInfoModify::ChooseSavePath(const CString& strName, LPCSTR lpszFilter, CString& strPath)
{
    CPimFileDialogBase dialog(FALSE, NULL, strName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, lpszFilter, this);
    // strPath is left untouched when the user cancels.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strPath = dialog.GetPathName();
    return TRUE;
}

void CInfoModify::OpenAttachment(const AttachmentRecord* pRecord)
{
    // Program and script kinds are saved only, never handed to the shell.
    OpenDataAsTempFile(pRecord->data, (int)pRecord->dwSize, pRecord->GetName());
}

// ---------------------------------------------------------------------------
// Commands

void CInfoModify::OnCommand(UINT nID)
{
    // Two sets of ids lead to the same actions. The ID_IM_ ones are translated to their IDC_IM_
    // twins, so ApplyAction has a single set to deal with.
    switch (nID)
    {
    case IDC_IM_REVIEW:
    case IDC_IM_REVOKE:
    case IDC_IM_DELETE:
    case IDC_IM_DELETE_ALL:
    case IDC_IM_RESTORE:
    case IDC_IM_SET_STAR:
    case IDC_IM_RETURN:
    case IDC_IM_UPLOAD_CONTENT:
    case IDC_IM_SAVE_CONTENT: ApplyAction(nID); break;
    case ID_IM_REVIEW: ApplyAction(IDC_IM_REVIEW); break;
    case ID_IM_REVOKE: ApplyAction(IDC_IM_REVOKE); break;
    case ID_IM_DELETE: ApplyAction(IDC_IM_DELETE); break;
    case ID_IM_DELETE_ALL: ApplyAction(IDC_IM_DELETE_ALL); break;
    case ID_IM_UPLOAD_CONTENT: ApplyAction(IDC_IM_UPLOAD_CONTENT); break;
    case ID_IM_SAVE_CONTENT: ApplyAction(IDC_IM_SAVE_CONTENT); break;
    case IDC_IM_REFRESH:
    case ID_IM_REFRESH: OnRefresh(); break;
    case IDC_IM_SAVE_ATTACHMENTS:
    case ID_IM_SAVE_ATTACHMENTS: OnSaveAttachments(); break;
    case IDC_IM_DOWNLOAD: OnDownloadAttachments(); break;
    case IDCANCEL:
    case ID_IM_CLOSE: DestroyWindow(); break;
    case ID_IM_TOGGLE_TOOLBAR: OnToggleToolbar(); break;
    case IDC_IM_BY_TIME: OnTimeRangeCheck(); break;
    case IDC_IM_BY_KEYWORD: OnKeywordCheck(); break;
    default: break;
    }
}

void CInfoModify::OnColumnChange()
{
    OnRefresh();
}

void CInfoModify::OnTimeRangeCheck()
{
    const BOOL bOn = IsDlgButtonChecked(IDC_IM_BY_TIME) == BST_CHECKED;
    GetDlgItem(IDC_IM_FROM)->EnableWindow(bOn);
    GetDlgItem(IDC_IM_TO)->EnableWindow(bOn);
}

// Asks when the box is being ticked, never when it is cleared. The second button is the default,
// so Enter declines, and declining takes the tick back.
void CInfoModify::OnKeywordCheck()
{
    UpdateData(TRUE);
    if (IsDlgButtonChecked(IDC_IM_BY_KEYWORD) != BST_CHECKED)
        return;
    if (ShowMessage("此操作可能比较耗时,建议在非交易时间查询.是否查询?", MB_YESNO | MB_ICONHAND | MB_DEFBUTTON2) != IDYES)
        CheckDlgButton(IDC_IM_BY_KEYWORD, BST_UNCHECKED);
}

void CInfoModify::OnToggleToolbar()
{
    if (m_pEditor == NULL)
        return;
    // m_rcEditor leaves room for the toolbar. When the toolbar is hidden the editor grows upward
    // by those 28 pixels, so a top of 128 becomes 100 while the bottom stays put.
    CRect rc = m_rcEditor;
    if (g_nInfoModifyToolbarToggles % 2 == 1)
        m_toolBar.ShowWindow(SW_SHOW);
    else
    {
        m_toolBar.ShowWindow(SW_HIDE);
        rc.top -= TOOLBAR_HEIGHT;
    }
    // SetWindowPos is the fallback if the editor does not carry out the move itself.
    if (!m_pEditor->MoveEditor(rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER))
        ::SetWindowPos(m_pEditor->GetSafeHwnd(), NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    g_nInfoModifyToolbarToggles++;
}

// ---------------------------------------------------------------------------
// Requests

void CInfoModify::RequestServiceTables()
{
    const struct
    {
        const char* pszVerb;
        CString strDefault;
    } tables[] = {{"getservicedetail", ServiceListRequest().DefaultText()},
                  {"getdepartment", DepartmentListRequest().DefaultText()},
                  {"getrankinfo", RankListRequest().DefaultText()},
                  {"getoperator", OperatorListRequest().DefaultText()}};
    const DWORD dwRequester = AddressToField32(this);
    // A failed send does not stop the loop; the other tables are still asked for.
    for (const auto& t : tables)
    {
        const std::vector<BYTE> packet = MakeServiceTextRequest(t.pszVerb, t.strDefault, dwRequester);
        SendRequest(packet.data(), (int)packet.size(), 1, 1);
    }
}

// The selected column row is read first, then the state tied to the old list is reset, and the
// request goes out last. An answer therefore starts from an empty m_entries.
void CInfoModify::OnRefresh()
{
    CComboBox* pColumns = (CComboBox*)GetDlgItem(IDC_IM_COLUMN);
    const int nRow = pColumns != NULL ? pColumns->GetCurSel() : -1;
    m_reviewQueue.clear();
    m_bRefreshPending = FALSE;
    // The shown item is a copy held by an entry: it goes with them.
    m_pShownItem = NULL;
    m_lShownId = -1;
    m_bContentArrived = FALSE;
    m_nDownloadAll = 0;
    FreeInfoListEntries(m_entries);
    m_titleList.DeleteAllItems();
    m_titleList.SetFocus();
    SetEditorContent("");
    ClearAttachments();
    RequestTitleList(nRow);
}

// Row 0 stands for all columns, as does -1, no selection: both take the composite path below. A
// row above 0 asks for that column alone. Returns 1 when a packet was sent, otherwise 0.
int CInfoModify::RequestTitleList(int nRow)
{
    if (!IsMainLinkUp())
    {
        ShowMessage("没有连接网络！");
        return 0;
    }
    CComboBox* pColumns = (CComboBox*)GetDlgItem(IDC_IM_COLUMN);
    if (pColumns == NULL)
    {
        AfxMessageBox("找不到栏目列表!");
        return 0;
    }
    const BYTE cSerial = AdvanceRequestIndex(1);
    const long lRequester = (long)AddressToField32(this);
    // BuildInfoRequest returns a buffer from new[]; copying it into a vector and freeing it here
    // leaves the callers nothing to release. An empty vector means that no packet could be built.
    auto build = [&](int nColumn) {
        CString strColumn;
        strColumn.Format("%u", (unsigned)nColumn);
        int nLength = 0;
        BYTE* pPacket = BuildInfoRequest(NULL, cSerial, nLength, INFO_ANSWER_TITLES, "", lRequester, NULL,
                                         COLUMN_SECTION, strColumn, "ServiceTree.ini");
        std::vector<BYTE> packet;
        if (pPacket != NULL && nLength > 0)
            packet.assign(pPacket, pPacket + nLength);
        delete[] pPacket;
        return packet;
    };
    if (nRow > 0)
    {
        // The row's data is the column's number, which can differ from its position in the box.
        m_nCurrentColumn = (int)pColumns->GetItemData(nRow);
        const std::vector<BYTE> packet = build(m_nCurrentColumn);
        return !packet.empty() && SendRequest(packet.data(), (int)packet.size(), 1, 1) != 0 ? 1 : 0;
    }
    std::vector<std::vector<BYTE>> parts;
    // Starts at 1 because row 0 is the entry for all columns and has 0 for its number.
    for (int i = 1; i < pColumns->GetCount(); i++)
    {
        std::vector<BYTE> packet = build((int)pColumns->GetItemData(i));
        if (!packet.empty())
            parts.push_back(std::move(packet));
    }
    // All columns travel in one packet under the same serial number, so their answers belong to
    // one refresh.
    const std::vector<BYTE> composite = BuildCompositePacket(parts);
    return !composite.empty() && SendRequest(composite.data(), (int)composite.size(), 1, 1) != 0 ? 1 : 0;
}

// Either sends a request for the attachment and returns 1, or returns 0. The 0 covers bad rows,
// failed sends and the case where the data is already here and is opened at once, so it is not
// purely an error value.
int CInfoModify::RequestAttachment(int nRow)
{
    if (nRow < 0 || nRow >= m_attachmentList.GetItemCount())
        return 0;
    // A row's data is an index into m_attachments, not a pointer, and is checked before use.
    const INT_PTR nRecord = (INT_PTR)m_attachmentList.GetItemData(nRow);
    if (nRecord < 0 || nRecord >= m_attachments.GetSize())
        return 0;
    const AttachmentRecord* pRecord = m_attachments[nRecord];
    // During a download of all attachments a record is asked for again even if it was fetched;
    // this keeps one answer per step, which the chain in OnCommData needs to move on.
    if (m_nDownloadAll != 0 || !pRecord->IsFetched() || pRecord->dwSize == 0)
    {
        // The item is a borrowed pointer, so it has to be found in m_entries before it is read.
        if (m_pShownItem == NULL || FindInfoListEntry(m_entries, m_pShownItem) == NULL)
            return 0;
        // Attachment numbers count from 1: number 1 is slot 0, and a number of 0 or one above the
        // item's count is refused.
        const int nSlot = pRecord->GetNumber() - 1;
        if (nSlot < 0 || nSlot >= m_pShownItem->GetAttachmentCount())
            return 0;
        // A copy is changed, so the listed item keeps its own path. The text after the last slash
        // of either kind gives way to the attachment's id: "a\b\old" with id 7 becomes "a\b\7",
        // and a path without a slash becomes "7".
        InfoItem item = *m_pShownItem;
        // szPath need not end in a zero when it is full, hence the bounded length.
        const CString strOld(item.szPath, (int)strnlen(item.szPath, sizeof(item.szPath)));
        const int nSlash = std::max(strOld.ReverseFind('\\'), strOld.ReverseFind('/'));
        CString strPath;
        strPath.Format("%s%i", (LPCSTR)(nSlash >= 0 ? strOld.Left(nSlash + 1) : CString()), (int)pRecord->dwId);
        memset(item.szPath, 0, sizeof(item.szPath));
        memcpy(item.szPath, (LPCSTR)strPath, std::min<int>(strPath.GetLength(), sizeof(item.szPath)));
        CString strId;
        strId.Format("%u", (unsigned)item.lService);
        const InfoIndexRecord record = item.ToRecord();
        int nLength = 0;
        BYTE* pPacket = BuildInfoRequest(NULL, AdvanceRequestIndex(0), nLength, INFO_ANSWER_ATTACHMENT, "",
                                         (long)AddressToField32(this), &record, COLUMN_SECTION, strId, "");
        int nSent = 0;
        if (pPacket != NULL && nLength > 0)
            nSent = SendRequest(pPacket, nLength, 1, 1);
        delete[] pPacket;
        return nSent != 0 ? 1 : 0;
    }
    OpenAttachment(pRecord);
    return 0;
}

void CInfoModify::OnDownloadAttachments()
{
    if (m_attachmentList.GetItemCount() == 0)
        return;
    // Set before the request because RequestAttachment reads it to decide on fetching even data
    // that is here already.
    m_nDownloadAll = 1;
    m_nFetchIndex = 0;
    m_attachmentList.SetFocus();
    // OnAttachmentAnswer finds its record through the selection mark, so the mark must be on the
    // requested row before the answer comes.
    m_attachmentList.SetSelectionMark(0);
    m_attachmentList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // If the first request cannot be sent the mode falls back to 0, and OnContentAnswer then goes
    // straight on to ContinueReview.
    m_nDownloadAll = RequestAttachment(0);
}

// ---------------------------------------------------------------------------
// Showing an item

LRESULT CInfoModify::OnListNotify(WPARAM wParam, LPARAM lParam)
{
    OnListSelect(wParam, lParam);
    return 0;
}

void CInfoModify::OnListSelect(WPARAM wCode, LPARAM lParam)
{
    // With this code lParam is a row of the attachment list. It is handled first because the code
    // at the end of the method takes lParam for an entry pointer.
    if (wCode == 22)
    {
        RequestAttachment((int)lParam);
        return;
    }
    // A press inside the attachment list must not be read as picking a title.
    if (wCode == LISTREPORT_LBUTTONDOWN && GetFocus() != NULL && GetFocus()->m_hWnd == m_attachmentList.m_hWnd)
        return;
    // A row the user picks ends a review still waiting for its rows (and
    // the list it held back is asked for now).
    m_reviewQueue.clear();
    if (m_bRefreshPending)
    {
        // The refresh frees the entries, lParam's among them, so the method must return without
        // showing it.
        OnRefresh();
        return;
    }
    ShowEntry((const InfoListEntry*)lParam);
}

// Empties the panes for the previous item and asks for the new one's content; the text arrives
// later in OnContentAnswer. A null entry clears the shown state and sends nothing.
void CInfoModify::ShowEntry(const InfoListEntry* pEntry)
{
    if (pEntry == NULL || pEntry->pItem == NULL)
    {
        m_pShownItem = NULL;
        m_lShownId = -1;
        m_bContentArrived = FALSE;
        return;
    }
    m_credit.Init();
    m_editorHeader.Init();
    ((CComboBox*)GetDlgItem(IDC_IM_ROLE))->SetCurSel(0);
    SetDlgItemText(IDC_IM_EDITOR_NAME, "");
    SetEditorContent("");
    ClearAttachments();
    // Kept for items with attachments alone. For the others it is null even though they are shown,
    // so m_lShownId is what identifies the shown entry.
    m_pShownItem = pEntry->pItem->GetAttachmentCount() >= 1 ? pEntry->pItem : NULL;
    m_lShownId = pEntry->id;
    m_bContentArrived = FALSE;
    m_nDownloadAll = 0;
    CString strId;
    strId.Format("%u", (unsigned)pEntry->pItem->lService);
    const InfoIndexRecord record = pEntry->pItem->ToRecord();
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(NULL, AdvanceRequestIndex(1), nLength, INFO_ANSWER_CONTENT, "",
                                     (long)AddressToField32(this), &record, COLUMN_SECTION, strId, "");
    if (pPacket != NULL && nLength > 0)
        SendRequest(pPacket, nLength, 1, 1);
    delete[] pPacket;
}

void CInfoModify::ClearAttachments()
{
    // Rows refer to records by index, so the records and the rows are cleared together.
    FreeAttachmentRecords(m_attachments);
    if (m_attachmentList.GetSafeHwnd() != NULL)
        m_attachmentList.DeleteAllItems();
}

// Each row's data is its own position, which equals the record's index because rows are inserted
// in the order of m_attachments.
void CInfoModify::RenumberAttachmentRows()
{
    for (int i = 0; i < m_attachmentList.GetItemCount(); i++)
        m_attachmentList.SetItemData(i, (DWORD_PTR)i);
}

void CInfoModify::SetEditorContent(const CString& strText)
{
    if (m_pEditor == NULL)
        return;
    // Empty text, and text that SetHtml does not accept, end in the toolbar command instead.
    if (strText.IsEmpty() || !m_pEditor->SetHtml(strText))
        m_toolBar.ExecuteCommand(4109);
}

// ---------------------------------------------------------------------------
// Answers

LRESULT CInfoModify::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // AcceptInfoAnswer is given this window's number and returns the kind of answer; kinds without
    // a case here return 0 as not handled.
    switch (AcceptInfoAnswer(pEvent, AddressToField32(this)))
    {
    case INFO_PACKET_PUBLISH:
        // A review of several rows still has rows to show: the list is
        // asked for again when the last one is published.
        if (!m_reviewQueue.empty())
            m_bRefreshPending = TRUE;
        else
            OnRefresh();
        return 1;
    case INFO_ANSWER_TITLES_SECRET:
    case INFO_ANSWER_TITLES: OnTitleListAnswer(pEvent); return 1;
    case INFO_ANSWER_CONTENT: OnContentAnswer(pEvent); return 1;
    case INFO_ANSWER_ATTACHMENT:
        OnAttachmentAnswer(pEvent);
        // Downloading all is a chain: each answer moves the index on and requests the next row, so
        // one request is open at a time. With 3 attachments, answers 1 and 2 request rows 1 and 2,
        // and answer 3 ends the chain and calls ContinueReview.
        if (m_nDownloadAll == 1)
        {
            m_nFetchIndex++;
            const int nCount = m_pShownItem != NULL ? m_pShownItem->GetAttachmentCount() : 0;
            // Both limits are needed: the item's own count and the rows that the content answer
            // really produced.
            if (m_nFetchIndex < nCount && m_nFetchIndex < m_attachmentList.GetItemCount())
            {
                // The old row loses its highlight before the mark moves on, so a single row stays
                // selected.
                const int nOld = m_attachmentList.GetSelectionMark();
                if (nOld >= 0)
                    m_attachmentList.SetItemState(nOld, 0, LVIS_SELECTED | LVIS_FOCUSED);
                m_attachmentList.SetSelectionMark(m_nFetchIndex);
                m_attachmentList.SetItemState(m_nFetchIndex, LVIS_SELECTED | LVIS_FOCUSED,
                                              LVIS_SELECTED | LVIS_FOCUSED);
                if (RequestAttachment(m_nFetchIndex) == 0)
                    m_nDownloadAll = 0;
            }
            else
            {
                m_nDownloadAll = 0;
                m_nFetchIndex = 0;
                ContinueReview();
            }
        }
        return 1;
    case INFO_ANSWER_SERVICE_TEXT: OnServiceTextAnswer(pEvent); return 1;
    default: return 0;
    }
}

// m_entries is not emptied here but in OnRefresh, so answers for several columns add up and the
// list is filled again with the entries gathered so far.
void CInfoModify::OnTitleListAnswer(const CommEventRecord* pEvent)
{
    m_credit.Init();
    m_editorHeader.Init();
    SetEditorContent("");
    ClearAttachments();
    int nLength = 0;
    const BYTE* pData = GetInfoAnswerData(pEvent, nLength);
    std::vector<InfoItem> items;
    if (pData == NULL || !ReadTitleListRecords(pData, nLength, items))
        return;
    // A rejected title never becomes an entry, so changing a filter shows its effect after the
    // next refresh.
    for (size_t i = 0; i < items.size(); i++)
        if (MatchesFilter(items[i]))
            m_entries.Add(new InfoListEntry(items[i].lService, items[i], (int)i));
    // A fresh list is sorted by title line, descending.
    FillTitleList(0, 1);
}

void CInfoModify::OnContentAnswer(const CommEventRecord* pEvent)
{
    int nLength = 0;
    const BYTE* pData = GetInfoAnswerData(pEvent, nLength);
    // An answer without data leaves the panes as they are.
    if (pData == NULL || nLength <= 0)
        return;
    ClearAttachments();
    CString strText;
    // m_pShownItem may be null here, for an item without attachments; the text and the two headers
    // are still taken.
    ParseInfoContent(m_pShownItem, pData, nLength, strText, m_attachments, &m_credit, &m_editorHeader);
    m_bContentArrived = TRUE;
    if (m_pShownItem != NULL)
    {
        for (INT_PTR i = 0; i < m_attachments.GetSize(); i++)
            m_attachmentList.InsertItem((int)i, m_attachments[i]->FormatLine(true));
        RenumberAttachmentRows();
    }
    CComboBox* pRole = (CComboBox*)GetDlgItem(IDC_IM_ROLE);
    const CString strRole = m_editorHeader.GetText1();
    // FindString gives -1 for an unknown role, which max turns into row 0.
    pRole->SetCurSel(strRole.IsEmpty() ? 0 : std::max(0, pRole->FindString(-1, strRole)));
    SetDlgItemText(IDC_IM_EDITOR_NAME, m_editorHeader.GetText2());
    SetEditorContent(strText);
    // Attachments are fetched without being asked for. ContinueReview waits for the end of that
    // chain and is called at once just when no download is running.
    if (m_pShownItem != NULL && m_attachmentList.GetItemCount() > 0)
        OnDownloadAttachments();
    if (m_nDownloadAll == 0)
        ContinueReview();
}

// The answer is matched to a row by the selection mark, not by a number in the packet, so the code
// that sends a request has to set the mark first.
void CInfoModify::OnAttachmentAnswer(const CommEventRecord* pEvent)
{
    const int nRow = m_attachmentList.GetSelectionMark();
    int nLength = 0;
    const BYTE* pData = GetInfoAnswerData(pEvent, nLength);
    if (pData == NULL || nRow < 0 || nRow >= m_attachmentList.GetItemCount())
        return;
    const INT_PTR nRecord = (INT_PTR)m_attachmentList.GetItemData(nRow);
    if (nRecord < 0 || nRecord >= m_attachments.GetSize())
        return;
    AttachmentRecord* pOld = m_attachments[nRecord];
    // WithData makes a new record and leaves the old one alone, so a null result can return with
    // the list unchanged. The old record is freed after the array holds the new one.
    AttachmentRecord* pNew = pOld->WithData(pData, (DWORD)nLength);
    if (pNew == NULL)
        return;
    m_attachments[nRecord] = pNew;
    AttachmentRecord::Free(pOld);
    m_attachmentList.SetItemText(nRow, 0, pNew->FormatLine(true));
    RenumberAttachmentRows();
    // While all are being downloaded the data is just stored; an attachment fetched singly is
    // opened right away.
    if (m_nDownloadAll != 1)
        OpenAttachment(pNew);
}

// Compares the row data, not the text. With a key that the map does not hold, the current
// selection stays as it is.
void CInfoModify::SelectRowOfKey(CComboBox* pCombo, const IdNameItemMap& map, int nKey)
{
    IdNameItem item;
    if (pCombo != NULL && map.Lookup(nKey, item))
        for (int i = 0; i < pCombo->GetCount(); i++)
            if ((int)pCombo->GetItemData(i) == nKey)
                pCombo->SetCurSel(i);
}

void CInfoModify::OnServiceTextAnswer(const CommEventRecord* pEvent)
{
    CString strVerb, strTable;
    // Two steps have to succeed before a control is touched: unpacking the answer into verb and
    // table, then parsing the table into parallel keys and values.
    if (!ReadUserServiceText(pEvent, strVerb, strTable))
        return;
    CString strAction;
    CStringArray keys, values;
    if (!ParseActionAnswer(strTable, strAction, keys, values))
        return;
    // The verb is compared together with its "Action=" prefix and line end, ignoring case.
    if (strVerb.CompareNoCase("Action=getrankinfo\r\n") == 0)
    {
        ParseRankInfo(m_grades, m_rankCommission, m_rankFees, keys, values, 0);
        CComboBox* pGrades = (CComboBox*)GetDlgItem(IDC_IM_GRADE);
        pGrades->ResetContent();
        FillComboFromMap(m_grades, pGrades, -1, 0);
        // The user's own star grade is preselected when the grades hold it.
        CUserServiceInfo* pService = GetUserServiceInfo();
        SelectRowOfKey(pGrades, m_grades, (int)PickStarGrade(pService != NULL ? (long)pService->m_dwRights : 0));
    }
    else if (strVerb.CompareNoCase("Action=getdepartment\r\n") == 0)
    {
        CComboBox* pDepartments = (CComboBox*)GetDlgItem(IDC_IM_DEPARTMENT);
        pDepartments->ResetContent();
        ParseIdNameList(m_departments, keys, values, pDepartments, 0);
        SelectRowOfKey(pDepartments, m_departments, (int)m_lDepartmentId);
    }
    else if (strVerb.CompareNoCase("Action=getservicedetail\r\n") == 0)
    {
        // The map is emptied first, so columns missing from the new table do not linger in the
        // box.
        m_columns.RemoveAll();
        ParseServiceDetail(m_serviceKinds, m_columns, m_serviceKindNames, keys, values, 0);
        CComboBox* pColumns = (CComboBox*)GetDlgItem(IDC_IM_COLUMN);
        pColumns->ResetContent();
        FillComboFromMap(m_columns, pColumns, -1, 0);
        pColumns->InsertString(0, "所有资讯");
        // The added row gets number 0, and RequestTitleList relies on its being row 0.
        pColumns->SetItemData(0, 0);
        pColumns->SetCurSel(0);
        WriteServiceTreeIni(m_columns);
    }
    else if (strVerb.CompareNoCase("Action=getoperator\r\n") == 0)
    {
        CComboBox* pOperators = (CComboBox*)GetDlgItem(IDC_IM_OPERATOR);
        CComboBox* pReviewers = (CComboBox*)GetDlgItem(IDC_IM_REVIEWER);
        pOperators->ResetContent();
        pReviewers->ResetContent();
        // Both boxes are filled from one table into one map, and both start on the user's own row.
        ParseIdNameList(m_operators, keys, values, pOperators, 0);
        ParseIdNameList(m_operators, keys, values, pReviewers, 0);
        SelectRowOfKey(pOperators, m_operators, (int)m_lOperatorId);
        SelectRowOfKey(pReviewers, m_operators, (int)m_lOperatorId);
    }
}

// ---------------------------------------------------------------------------
// The title list

bool CInfoModify::MatchesFilter(const InfoItem& item)
{
    const long lFlags = item.lStatus;
    auto ticked = [this](int nId) { return IsDlgButtonChecked(nId) == BST_CHECKED; };
    // Returns false when the box has no selection, and the tests below then let the item pass: a
    // ticked filter without a chosen row excludes nothing.
    auto selected = [this](int nId, long& lData) {
        CComboBox* pCombo = (CComboBox*)GetDlgItem(nId);
        const int nRow = pCombo != NULL ? pCombo->GetCurSel() : -1;
        if (nRow < 0)
            return false;
        lData = (long)pCombo->GetItemData(nRow);
        return true;
    };
    // The three boxes work in different directions: the first hides reviewed items when ticked,
    // the other two reveal deleted or voided items when ticked.
    if ((lFlags & INFO_FLAG_REVIEWED) != 0 && ticked(IDC_IM_UNREVIEWED_ONLY))
        return false;
    if ((lFlags & INFO_FLAG_DELETED) != 0 && !ticked(IDC_IM_SHOW_DELETED))
        return false;
    if ((lFlags & INFO_FLAG_VOIDED) != 0 && !ticked(IDC_IM_SHOW_VOIDED))
        return false;
    // Both ends of the range are included. Without the range just today's items pass.
    if (ticked(IDC_IM_BY_TIME))
    {
        if (item.lDate < PickerDate(GetDlgItem(IDC_IM_FROM)) || item.lDate > PickerDate(GetDlgItem(IDC_IM_TO)))
            return false;
    }
    else if (item.lDate != TodayNumber())
        return false;
    long lData = 0;
    if (ticked(IDC_IM_BY_OPERATOR) && selected(IDC_IM_OPERATOR, lData) && item.lOperator != lData)
        return false;
    if (ticked(IDC_IM_BY_REVIEWER) && selected(IDC_IM_REVIEWER, lData) && item.lReviewer != lData)
        return false;
    // Grades are bits, so one shared bit is enough, whereas operator, reviewer and department must
    // be equal.
    if (ticked(IDC_IM_BY_GRADE) && selected(IDC_IM_GRADE, lData) && (item.lGrade & lData) == 0)
        return false;
    if (ticked(IDC_IM_BY_DEPARTMENT))
    {
        if (selected(IDC_IM_DEPARTMENT, lData) && item.lGroup != lData)
            return false;
    }
    else
    {
        // With the department box unticked, a user for whom IsOwnGroup is false is still held to
        // the group ids taken from the service object.
        CUserServiceInfo* pService = GetUserServiceInfo();
        if (pService != NULL && !pService->IsOwnGroup() && item.lGroup != pService->m_lGroupId &&
            item.lGroup != m_lDepartmentId)
            return false;
    }
    if (ticked(IDC_IM_BY_KEYWORD))
    {
        CString strKeyword;
        GetDlgItemText(IDC_IM_KEYWORD, strKeyword);
        if (!strKeyword.IsEmpty() && item.GetTitle().Find(strKeyword) < 0)
            return false;
    }
    return true;
}

// Sorts the entries by one column's text and rebuilds the rows. A direction of 1 sorts descending,
// other values ascending. The array is rewritten in the same order, so entry i and row i match.
void CInfoModify::FillTitleList(int nColumn, int nDirection)
{
    if (m_entries.GetSize() == 0 || nColumn < 0)
        return;
    CUserServiceInfo* pService = GetUserServiceInfo();
    const bool bStars = pService != NULL && pService->m_lOpenStar != 0;
    std::vector<SortRecord> records((size_t)m_entries.GetSize());
    for (INT_PTR i = 0; i < m_entries.GetSize(); i++)
    {
        InfoListEntry* pEntry = m_entries[i];
        const InfoItem& item = *pEntry->pItem;
        CString strKey;
        switch (nColumn)
        {
        case 1: strKey = GetReviewStateText(item.lStatus); break;
        case 2: strKey = GetReturnStateText(item.lStatus); break;
        case 3: strKey = GetIdName((int)item.lGroup, m_departments); break;
        case 4: strKey = GetStarGradeName(item.lGrade, m_stars); break;
        case 5: strKey = GetIdName((int)item.lOperator, m_operators); break;
        default: strKey = FormatInfoTitleLine(item); break;
        }
        records[(size_t)i].pEntry = pEntry;
        memset(records[(size_t)i].szKey, 0, sizeof(records[(size_t)i].szKey));
        // At most 63 bytes are copied into the zeroed field, so the key keeps its ending zero;
        // longer texts are sorted by their first 63 bytes.
        memcpy(records[(size_t)i].szKey, (LPCSTR)strKey, std::min<int>(strKey.GetLength(), 63));
    }
    SortRecordParam param = {};
    param.pData = records.data();
    param.nRecordSize = (short)sizeof(SortRecord);
    param.nKeyOffset = (short)offsetof(SortRecord, szKey);
    param.nKeyKind = 64;
    param.lFirst = 0;
    // The last index is inclusive; the check for an empty array at the top keeps it from being -1.
    param.lLast = (long)records.size() - 1;
    if (nDirection == 1)
        SortRecordsDescending(&param);
    else
        SortRecordsAscending(&param);
    // Drawing is off while the rows are replaced, which avoids flicker, and is turned on again
    // before the repaint.
    m_titleList.SetRedraw(FALSE);
    m_titleList.DeleteAllItems();
    // The entries themselves live on through the pointers in records and are added back in sorted
    // order.
    m_entries.RemoveAll();
    for (size_t i = 0; i < records.size(); i++)
    {
        InfoListEntry* pEntry = records[i].pEntry;
        m_entries.Add(pEntry);
        const InfoItem& item = *pEntry->pItem;
        const int nRow = m_titleList.InsertItem(LVIF_TEXT | LVIF_IMAGE, (int)i, FormatInfoTitleLine(item), 0, 0,
                                                item.GetAttachmentCount() >= 1 ? 1 : 0, 0);
        m_titleList.SetItemText(nRow, 1, GetReviewStateText(item.lStatus));
        // The validity text has priority; the return state is shown in this cell when there is
        // none.
        CString strState = GetValidityStateText(item.lStatus);
        if (strState.IsEmpty())
            strState = GetReturnStateText(item.lStatus);
        m_titleList.SetItemText(nRow, 2, strState);
        m_titleList.SetItemText(nRow, 3, GetIdName((int)item.lGroup, m_departments));
        if (bStars)
        {
            m_titleList.SetItemText(nRow, 4, GetStarGradeName(item.lGrade, m_stars));
            m_titleList.SetItemText(nRow, 5, GetIdName((int)item.lOperator, m_operators));
        }
        else
            m_titleList.SetItemText(nRow, 4, GetIdName((int)item.lOperator, m_operators));
        // The row carries the entry's address, which EntryOfRow gives back and custom drawing
        // reads; it holds until the entries are freed.
        m_titleList.SetItemData(nRow, (DWORD_PTR)pEntry);
    }
    m_titleList.SetRedraw(TRUE);
    m_titleList.Invalidate();
    m_titleList.SetFocus();
    if (m_titleList.GetItemCount() > 0)
    {
        m_titleList.EnsureVisible(0, FALSE);
        m_titleList.SetSelectionMark(0);
        // Selecting the first row shows it (the list reports the selection).
        m_titleList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// The stored direction is the one for the next click: a column at 0 sorts ascending and is set to
// 1, so a second click sorts descending. Other columns go back to 0 and start ascending again.
void CInfoModify::SortByColumn(int nColumn)
{
    // Clamped because the number indexes m_sortDirections.
    nColumn = std::max(0, std::min(nColumn, INFO_MODIFY_TITLE_COLUMNS - 1));
    const int nDirection = m_sortDirections[nColumn];
    FillTitleList(nColumn, nDirection);
    for (int i = 0; i < INFO_MODIFY_TITLE_COLUMNS; i++)
        if (i != nColumn)
            m_sortDirections[i] = 0;
    m_sortDirections[nColumn] = (BYTE)(nDirection == 0 ? 1 : 0);
}

void CInfoModify::OnTitleColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    SortByColumn(((const NMLISTVIEW*)pNMHDR)->iSubItem);
    *pResult = 0;
}

// The order of the tests is the priority: an item both voided and reviewed gets the voided colour
// (200, 200, 0). A status of 0 has a colour of its own, and a status with none of the tested flags
// gets the last one.
COLORREF CInfoModify::ColorOfFlags(long lFlags)
{
    if (lFlags == 0)
        return RGB(63, 127, 255);
    if ((lFlags & INFO_FLAG_VOIDED) != 0)
        return RGB(200, 200, 0);
    if ((lFlags & INFO_FLAG_DELETED) != 0)
        return RGB(200, 0, 200);
    if ((lFlags & INFO_FLAG_RETURNED) != 0)
        return RGB(255, 0, 0);
    if ((lFlags & INFO_FLAG_REVIEWED) != 0)
        return RGB(0, 255, 100);
    return RGB(0, 127, 255);
}

COLORREF CInfoModify::GetRowColor(int nRow)
{
    const InfoListEntry* pEntry = EntryOfRow(nRow);
    // A row without an entry gets the same colour as a status with none of the known flags.
    return pEntry != NULL ? ColorOfFlags(pEntry->pItem->lStatus) : RGB(0, 127, 255);
}

void CInfoModify::OnTitleCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pDraw = (NMLVCUSTOMDRAW*)pNMHDR;
    *pResult = CDRF_DODEFAULT;
    // Item notifications have to be requested in the first stage; without this answer the list
    // would never send the second one.
    if (pDraw->nmcd.dwDrawStage == CDDS_PREPAINT)
        *pResult = CDRF_NOTIFYITEMDRAW;
    else if (pDraw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
    {
        const InfoListEntry* pEntry = EntryOfRow((int)pDraw->nmcd.dwItemSpec);
        if (pEntry != NULL)
        {
            pDraw->clrTextBk = RGB(255, 255, 255);
            pDraw->clrText = ColorOfFlags(pEntry->pItem->lStatus);
            // With the selected and focus bits set the control would paint its own highlight
            // colours over those chosen here.
            pDraw->nmcd.uItemState &= ~(CDIS_SELECTED | CDIS_FOCUS);
        }
    }
}

// Gives null for a row outside the list, so callers can pass -1 or an outdated row number.
InfoListEntry* CInfoModify::EntryOfRow(int nRow)
{
    if (nRow < 0 || nRow >= m_titleList.GetItemCount())
        return NULL;
    return (InfoListEntry*)m_titleList.GetItemData(nRow);
}

// Searches from the top by id, because sorting changes row numbers while the id stays with the
// entry. Returns -1 if the id is not listed.
int CInfoModify::RowOfEntry(long lId)
{
    for (int i = 0; i < m_titleList.GetItemCount(); i++)
    {
        const InfoListEntry* pEntry = EntryOfRow(i);
        if (pEntry != NULL && pEntry->id == lId)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Opening

void OpenInfoModify(CWnd* pParent)
{
    // The rights are tested here first so that the user gets a message; the constructor makes the
    // same test but just returns silently.
    CUserServiceInfo* pService = GetUserServiceInfo();
    if (pService == NULL || pService->GetRightFlags() == 0)
    {
        AfxMessageBox("对不起，您没有权限使用该功能！！");
        return;
    }
    // No owner pointer is passed, and the window is not remembered here: after it is shown,
    // PostNcDestroy is what frees the object.
    CInfoModify* pDialog = new CInfoModify(pParent);
    if (pDialog->GetSafeHwnd() == NULL)
    {
        delete pDialog;
        return;
    }
    pDialog->CPimBaseDialog::ShowWindow(SW_SHOW);
}
