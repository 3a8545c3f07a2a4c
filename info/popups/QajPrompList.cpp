// CQajPrompList.
#include "info/popups/QajPrompList.h"
#include "base/RegisteredMessages.h"
#include "base/UserServiceInfo.h"
#include "info/popups/DlgAutoInfoPrompt.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <string.h>

namespace {

enum
{
    LIST_KIND = 21,
    COLUMN_MARGIN = 20,
    SUB_GRADE_WIZARD = 108,
    GRADE_WIZARD_ARGUMENT = 38,
};

const char CAPTION[] = "信息列表";
const char COLUMN[] = "标题列表";
const char GRADE_TEXT[] = "您目前的级别已经不够看该条资讯，是否马上提升你的级别？";

} // namespace

CString CQajPrompList::s_strUserId;

// The numbers are split by decimal places: date 20240315 and time 93005 give 2024, 03, 15 and
// 09:30:05. The title is measured with strnlen because it may fill its array without a closing
// null.
CString PromptListRowText(const InfoExpressRecord& record)
{
    const long lDate = record.item.lDate;
    const long lTime = record.item.lTime;
    CString strText;
    strText.Format("%4d年%02d月%02d日%02d:%02d:%02d  ", (int)(lDate / 10000), (int)(lDate / 100 % 100),
                   (int)(lDate % 100), (int)(lTime / 10000), (int)(lTime / 100 % 100), (int)(lTime % 100));
    strText += CString(record.item.szTitle, (int)strnlen(record.item.szTitle, sizeof(record.item.szTitle)));
    return strText;
}

IMPLEMENT_DYNAMIC(CQajPrompList, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CQajPrompList, CPimBaseDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_PROMPT_LIST, OnDblclkList)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CQajPrompList::CQajPrompList(CWnd* pParent) : CPimBaseDialog(IDD_PROMPT_LIST, pParent)
{
}

CQajPrompList::~CQajPrompList()
{
    FreeRecords();
}

// The vector is emptied as well, so the destructor can call this again after OnDestroy without
// freeing a record twice.
void CQajPrompList::FreeRecords()
{
    for (InfoExpressRecord* p : m_records)
        delete p;
    m_records.clear();
}

BOOL CQajPrompList::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CenterWindow();
    SetWindowText(CAPTION);
    // The list must be attached before FillList, which returns at once while m_list has no window.
    m_list.SubclassDlgItem(IDC_PROMPT_LIST, this);
    FillList();
    return TRUE;
}

void CQajPrompList::FillList()
{
    if (m_list.GetSafeHwnd() == NULL)
        return;
    m_list.SetBitmapID(IDB_PROMPT_LIST);
    m_list.SetListType(LIST_KIND);
    m_list.ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTDESCENDING);
    // The rows go before the records, because each row's item data points at one of them.
    m_list.DeleteAllItems();
    FreeRecords();
    // The column is added only when there is none yet, so filling the list again does not add a
    // second one.
    if (m_list.GetHeaderCtrl() == NULL || m_list.GetHeaderCtrl()->GetItemCount() == 0)
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        m_list.InsertColumn(0, COLUMN, LVCFMT_LEFT, rcClient.Width() - COLUMN_MARGIN);
    }
    // Without a preset user the login user is asked for, but only while a page frame is active. If
    // the id is still empty, the list stays empty.
    CString strUser = s_strUserId;
    if (strUser.IsEmpty() && GetActiveChildFrame() != NULL)
        GetLoginUserId(&strUser, NULL);
    if (strUser.IsEmpty())
        return;
    std::vector<InfoExpressRecord> records;
    LoadPromptRecords(GetPromptListPath(strUser), records);
    for (const InfoExpressRecord& record : records)
    {
        InfoExpressRecord* pCopy = new InfoExpressRecord(record);
        m_records.push_back(pCopy);
        // The row carries its record's pointer as item data, so GetRowRecord finds the right
        // record even if the sorting style puts the row at another index than the one passed.
        const int nRow = m_list.InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE, m_list.GetItemCount(),
                                           PromptListRowText(record), 0, 0, 0, (LPARAM)pCopy);
        (void)nRow;
    }
}

const InfoExpressRecord* CQajPrompList::GetRowRecord(int nRow)
{
    if (m_list.GetSafeHwnd() == NULL || nRow < 0 || nRow >= m_list.GetItemCount())
        return NULL;
    return (const InfoExpressRecord*)m_list.GetItemData(nRow);
}

void CQajPrompList::OpenSelected()
{
    // The mark is -1 when no row has been picked; GetRowRecord turns that into null.
    const InfoExpressRecord* pRecord = GetRowRecord(m_list.GetSelectionMark());
    if (pRecord == NULL)
        return;
    // An item whose lService is 0 skips the grade check. When the check refuses, the dialog stays
    // open whichever button the user presses.
    if (pRecord->item.lService != 0 && !IsExpressColumnAllowed(GetUserServiceInfo(), pRecord->item.lService))
    {
        if (MessageBox(GRADE_TEXT, "提示", MB_YESNO | MB_ICONQUESTION) == IDYES)
        {
            // The command is posted, not sent, so the frame handles it after this handler has
            // returned.
            if (CKqChildFrame* pFrame = GetActiveChildFrame())
                pFrame->PostMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + SUB_GRADE_WIZARD, GRADE_WIZARD_ARGUMENT);
        }
        return;
    }
    // The local copy outlives the row's record, so the index is still valid below even if the list
    // were refilled or closed while the item opens.
    const InfoExpressRecord record = *pRecord;
    OpenExpressItem(record, -1);
    g_lInfoExpressPreselect = record.lExpressIndex;
    OnOK();
}

void CQajPrompList::OnDblclkList(NMHDR*, LRESULT* pResult)
{
    OpenSelected();
    *pResult = 0;
}

void CQajPrompList::OnDestroy()
{
    // The list control still exists while its parent handles WM_DESTROY, so the rows can be
    // removed before the records they point to are freed.
    if (m_list.GetSafeHwnd() != NULL)
        m_list.DeleteAllItems();
    CPimBaseDialog::OnDestroy();
    FreeRecords();
}
