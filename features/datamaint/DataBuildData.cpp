/*
 * Collects the choices for generating a data file and hands them to the active page frame as one
 * export record. Sub-market rows come from the market tables when the page opens, and stock rows
 * are appended later from drag messages. A row's item data tells the two kinds apart, and
 * m_stockCodes keeps the stock codes by row index. Starting the job calls BuildRequest, which
 * fills the shared stock list from the checked rows, checks the dates and fills the record. The
 * record is then sent and the sheet is closed.
 */
#include "features/datamaint/DataBuildData.h"
#include "features/datamaint/DataMaintRes.h"
#include "base/DateTimeHelpers.h"
#include "base/DragDataParam.h"
#include "base/KeyedPairs.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "calc/RangeStockList.h"
#include "controls/PimFileDialogBase.h"
#include "market/MarketTables.h"
#include "market/StockOfKey.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <time.h>

IMPLEMENT_DYNCREATE(CDataBuildData, CPimPropertyPage)

BEGIN_MESSAGE_MAP(CDataBuildData, CPimPropertyPage)
    ON_BN_CLICKED(IDC_BUILD_RANGE_MODE, OnRangeMode)
    ON_BN_CLICKED(IDC_BUILD_DAYS_MODE, OnDaysMode)
    ON_BN_CLICKED(IDC_BUILD_RESET, OnReset)
    ON_BN_CLICKED(IDC_BUILD_ADD_STOCK, OnAddStock)
    ON_BN_CLICKED(IDC_BUILD_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_BUILD_START_JOB, OnStartJob)
    ON_BN_CLICKED(IDC_BUILD_KIND_DAY, OnNothing)
    ON_BN_CLICKED(IDC_BUILD_KIND_MIN5, OnNothing)
    ON_BN_CLICKED(IDC_BUILD_TO_OTHER, OnNothing)
    ON_BN_CLICKED(IDC_BUILD_NOTE, OnNothing)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_BUILD_LIST, OnListItemChanged)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnDragData)
END_MESSAGE_MAP()

namespace {

// Item data of a stock row, where other rows hold their market type. BuildRequest tests it to pass
// the stock's code instead of its name.
const long ITEM_ONE_STOCK = -2;
const WPARAM DRAG_FROM_WIZARD_LIST = 515;
const char TEXT_REFUSED[] = " 设置有误，请重新调整！ ";
const char TEXT_TOO_LARGE[] = " 您输入的数值太大,导致了时间越界,请重新调整！ ";
const char FILE_FILTER[] =
    "澹舟智选数据 (*.qel,*.day,*.nmn,*.dat,*.dad,*.zip)|*.qel;*.day;*.nmn;*.dat;*.dad;*.zip|所有文件 (*.*)|*.*||";

// Gives the date as a decimal number, so that dates compare as plain integers: 5 March 2024
// becomes 20240000 + 300 + 5 = 20240305. A picker without a valid date gives 0.
long DateOfPicker(const CDateTimeCtrl& picker)
{
    SYSTEMTIME st = {};
    if (picker.GetTime(&st) != GDT_VALID)
        return 0;
    return (long)st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

// A directory of that name does not count as an existing file.
bool FileExists(const CString& strPath)
{
    const DWORD dw = GetFileAttributesA(strPath);
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

CDataBuildData::CDataBuildData() : CPimPropertyPage(IDD_DATA_BUILD), m_nDataKind(0), m_nRangeMode(0), m_nItemCounter(0)
{
}

CDataBuildData::~CDataBuildData()
{
}

void CDataBuildData::DoDataExchange(CDataExchange* pDX)
{
    CPimPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BUILD_LIST, m_list);
    DDX_Control(pDX, IDC_BUILD_START, m_start);
    DDX_Control(pDX, IDC_BUILD_END, m_end);
    // Each radio group is bound through its first button and yields a zero-based index, so the
    // second button of a group gives 1.
    DDX_Radio(pDX, IDC_BUILD_KIND_DAY, m_nDataKind);
    DDX_Radio(pDX, IDC_BUILD_RANGE_MODE, m_nRangeMode);
}

BOOL CDataBuildData::OnInitDialog()
{
    // The base call must come first: it runs the data exchange that attaches m_list and the
    // pickers to their windows.
    CPimPropertyPage::OnInitDialog();
    m_list.SetListType(LISTKIND_CHECK);
    CRect rc;
    m_list.GetClientRect(&rc);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, rc.Width() - 4);
    ListMarketCategories();
    // DTM_SETRANGE takes the minimum in element 0 and the maximum in element 1; both pickers get
    // the same limits.
    SYSTEMTIME range[2] = {};
    range[0].wYear = 1978;
    range[0].wMonth = range[0].wDay = 1;
    range[1].wYear = 2038;
    range[1].wMonth = range[1].wDay = 1;
    m_start.SendMessage(DTM_SETRANGE, GDTR_MIN | GDTR_MAX, (LPARAM)range);
    m_end.SendMessage(DTM_SETRANGE, GDTR_MIN | GDTR_MAX, (LPARAM)range);
    UpdateData(FALSE);
    ShowRangeMode();
    return TRUE;
}

void CDataBuildData::ListMarketCategories()
{
    // Held for the whole walk, because names and types are read straight out of the tables.
    CMarketTablesLock lock;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        // This return skips one table only; the walk goes on with the next.
        if (wType == MARKET_TYPE_BLOCK || wType >= 0xF000 || pTable == NULL)
            return;
        // The second limit keeps the index inside the fixed array even if the table's count is
        // larger.
        for (int i = 0; i < pTable->m_nSubMarketCount && i < MAX_SUB_MARKETS; i++)
        {
            // A name may fill its field without a closing zero, so its length is bounded by the
            // field size.
            CString strName(pTable->m_szSubMarketNames[i],
                            (int)strnlen(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE));
            strName.TrimLeft();
            if (strName.IsEmpty())
                continue;
            // Image 1 inserts the row as checked; OnReset clears a row by setting image 0.
            const int nItem = m_list.InsertItem(m_list.GetItemCount(), strName, 1);
            m_list.SetItemData(nItem, (DWORD_PTR)pTable->m_subMarkets[i].wMarketType);
            m_nItemCounter++;
        }
    });
}

void CDataBuildData::AddStock(const CString& strName, const CString& strCode)
{
    const int nItem = m_list.InsertItem(m_list.GetItemCount(), strName, 1);
    // The key is the row index, which stays right because rows are only appended here. Code that
    // deletes or reorders rows must also rekey this map.
    m_stockCodes[nItem] = strCode;
    m_list.SetItemData(nItem, (DWORD_PTR)(LONG_PTR)ITEM_ONE_STOCK);
    m_nItemCounter++;
}

void CDataBuildData::ShowRangeMode()
{
    const int nRange = m_nRangeMode == 0 ? SW_SHOW : SW_HIDE;
    const int nDays = m_nRangeMode == 0 ? SW_HIDE : SW_SHOW;
    m_start.ShowWindow(nRange);
    m_end.ShowWindow(nRange);
    GetDlgItem(IDC_BUILD_DAYS)->ShowWindow(nDays);
    GetDlgItem(IDC_BUILD_DAYS_TEXT)->ShowWindow(nDays);
}

void CDataBuildData::OnRangeMode()
{
    // The member is set directly, without reading the other controls; BuildRequest reads the radio
    // buttons again before it relies on the mode.
    m_nRangeMode = 0;
    ShowRangeMode();
}

void CDataBuildData::OnDaysMode()
{
    m_nRangeMode = 1;
    ShowRangeMode();
}

// Unchecks the rows but keeps them. The LVIF_IMAGE mask limits the change to the image, so text,
// item data and stored codes survive.
void CDataBuildData::OnReset()
{
    for (int i = 0; i < m_list.GetItemCount(); i++)
        m_list.SetItem(i, 0, LVIF_IMAGE, NULL, 0, 0, 0, 0);
    m_list.Invalidate();
}

void CDataBuildData::OnAddStock()
{
    // A made-up WM_CHAR with code 0 lets the button open the wizard through the same call that
    // PreTranslateMessage uses for real keys.
    MSG msg = {};
    msg.hwnd = m_hWnd;
    msg.message = WM_CHAR;
    msg.wParam = 0;
    OpenKeyboardWizardForKey(this, &msg);
}

// Offers keys to the keyboard wizard before the controls see them, except in the input fields and
// for space in the list. If no wizard opens, the message takes the normal dialog route.
BOOL CDataBuildData::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        const HWND hTarget = pMsg->hwnd;
        auto within = [&](int nID) {
            HWND hControl = ::GetDlgItem(m_hWnd, nID);
            // The child test covers windows nested inside a control, which may hold the focus in
            // its place.
            return hControl != NULL && (hTarget == hControl || ::IsChild(hControl, hTarget));
        };
        const bool bTyping = within(IDC_BUILD_OUTPUT) || within(IDC_BUILD_DAYS) || within(IDC_BUILD_START) ||
                             within(IDC_BUILD_END);
        // VK_SPACE equals the character code of a space, so this matches both the key and the
        // WM_CHAR messages.
        const bool bSpaceInList = within(IDC_BUILD_LIST) && pMsg->wParam == VK_SPACE;
        if (!bTyping && !bSpaceInList && OpenKeyboardWizardForKey(this, pMsg) != NULL)
            return TRUE;
    }
    return CPimPropertyPage::PreTranslateMessage(pMsg);
}

LRESULT CDataBuildData::OnDragData(WPARAM wParam, LPARAM lParam)
{
    // The list's own check reports carry the page.
    if (wParam == (WPARAM)this || wParam == (WPARAM)m_hWnd || wParam == DRAG_FROM_WIZARD_LIST || lParam == 0)
        return 0;
    if (GetActiveChildFrame() == NULL)
        return 1;
    const DragDataParam* pParam = (const DragDataParam*)lParam;
    // The stock is looked up from the key in the message, and a key that finds none adds no row. A
    // stock already listed is not detected, so a second drop adds a second row.
    StockEntry* pEntry = FindStockByKeyOrCurrent(&pParam->key, FALSE);
    if (pEntry != NULL)
        AddStock(pEntry->GetName(), pEntry->GetCode());
    return 0;
}

BOOL CDataBuildData::ChooseOutputFile()
{
    CString strName;
    GetDlgItemText(IDC_BUILD_OUTPUT, strName);
    CPimFileDialogBase dialog(FALSE, NULL, strName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FILE_FILTER, this);
    dialog.m_ofn.lpstrTitle = "保存到数据文件";
    if (dialog.DoModal() != IDOK)
        return FALSE;
    SetDlgItemText(IDC_BUILD_OUTPUT, dialog.GetPathName());
    return TRUE;
}

void CDataBuildData::OnBrowse()
{
    ChooseOutputFile();
}

// The record may be used only on TRUE: in days mode some fields are already filled when the last
// check can still refuse. The shared stock list is rebuilt before the dates are checked, so a
// refusal there leaves it changed.
BOOL CDataBuildData::BuildRequest(DataExportRequest& request)
{
    UpdateData(TRUE);
    CString strDays;
    GetDlgItemText(IDC_BUILD_DAYS, strDays);
    // Empty or non-numeric text gives 0 days, which is accepted; only a negative count is refused
    // below.
    const long lDays = atol(strDays);
    CString strPath;
    GetDlgItemText(IDC_BUILD_OUTPUT, strPath);
    strPath.Trim();
    if (strPath.IsEmpty())
    {
        // The result is not needed, since a cancelled dialog leaves the field empty and the second
        // test ends the request.
        ChooseOutputFile();
        GetDlgItemText(IDC_BUILD_OUTPUT, strPath);
        strPath.Trim();
        if (strPath.IsEmpty())
            return FALSE;
    }
    if (FileExists(strPath) &&
        MessageBox("指定文件: " + strPath + " 已经存在，如果继续，文件将被覆盖，继续吗？", "提示", MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
        return FALSE;
    const long lToday = GetTodayDate();
    const long lStart = DateOfPicker(m_start);
    const long lEnd = DateOfPicker(m_end);

    // The checked items: a market type gives its stocks, a stock listed by
    // its name is taken by its code.
    CPtrArray entries;
    for (int i = 0; i < m_list.GetItemCount(); i++)
    {
        if (!m_list.IsItemChecked(i))
            continue;
        // The array holds bare pointers, so the pairs are owned here and deleted right after the
        // list is built.
        TextIdPair* pEntry = new TextIdPair;
        pEntry->strText = m_list.GetItemText(i, 0);
        pEntry->nId = (long)(LONG_PTR)m_list.GetItemData(i);
        auto code = m_stockCodes.find(i);
        if (pEntry->nId == ITEM_ONE_STOCK && code != m_stockCodes.end())
            pEntry->strText = code->second;
        entries.Add(pEntry);
    }
    const INT_PTR nStocks = BuildRangeStockList(&entries);
    for (INT_PTR i = 0; i < entries.GetSize(); i++)
        delete (TextIdPair*)entries[i];

    // Picker dates count only in range mode and the day count only in days mode. A start of
    // 20240510 with an end of 20240301 is refused, while an end equal to today passes.
    if (nStocks <= 0 || (m_nRangeMode == 0 && (lStart > lEnd || lEnd > lToday)) || (m_nRangeMode == 1 && lDays < 0))
    {
        MessageBox(TEXT_REFUSED, "提示", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    request.wFlags = DATA_JOB_EXPORT;
    request.hNotifyWnd = NULL;
    request.strOutputPath = strPath;
    request.lReserved = 0;
    request.lDataKind = m_nDataKind;
    if (m_nRangeMode == 0)
    {
        request.lStartDate = lStart;
        request.lEndOrDays = lEnd;
        return TRUE;
    }
    // Now minus N whole days, in 64-bit seconds so that no N overflows.
    const long long llStart = (long long)time(NULL) - (long long)lDays * 86400;
    struct tm when = {};
    const time_t tStart = (time_t)llStart;
    // Refuses a start at or before 1970, one that does not fit time_t, and years before 1987. For
    // example, 100000 days are 8640000000 seconds, more than the present count since 1970, so
    // llStart is negative.
    if (llStart <= 0 || (long long)tStart != llStart || localtime_s(&when, &tStart) != 0 || when.tm_year + 1900 < 1987)
    {
        MessageBox(TEXT_TOO_LARGE, "提示", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // This field holds the day count here, but the end date in range mode.
    request.lEndOrDays = lDays;
    // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 give 20240305.
    request.lStartDate = (long)(when.tm_year + 1900) * 10000 + (when.tm_mon + 1) * 100 + when.tm_mday;
    return TRUE;
}

void CDataBuildData::OnStartJob()
{
    DataExportRequest request = {};
    if (!BuildRequest(request))
        return;
    CKqChildFrame* pFrame = GetActiveChildFrame();
    // SendMessage returns only after the handler has run, so the record can live on the stack; a
    // posted message would outlive it.
    if (pFrame != NULL)
        pFrame->SendMessage(g_nMsgDownloadData, 5, (LPARAM)&request);
    if (CWnd* pSheet = GetParent())
        pSheet->SendMessage(WM_CLOSE);
}

// Nothing to do on these clicks: the data kind is read from the buttons in BuildRequest.
void CDataBuildData::OnNothing()
{
}

void CDataBuildData::OnListItemChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}
