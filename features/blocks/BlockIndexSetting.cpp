/*
 * Edits block index definitions in a dialog and turns them into day files. The controls are the
 * working copy: loading a definition or importing a block fills them, and SaveDefinition reads
 * them back, looks up shares and base closes and rebuilds m_memberRecords. GenerateDayFile starts
 * with that same save step, without writing the definition, and then computes the bars from the
 * records. The two batch runs drive these same controls one item per timer tick, so whatever the
 * user had entered is replaced while they run.
 */
#include "features/blocks/BlockIndexSetting.h"
#include "base/LeftoverFiles.h"
#include "features/blocks/BlockIndexBars.h"
#include "features/blocks/BlocksRes.h"
#include "features/blocks/DlgSelectStock.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "datastore/BarFile.h"
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "fw/FileDialog.h"
#include "fw/Menu.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/KeyboardWizard.h"
#include "pages/PageCommandHooks.h"
#include <limits.h>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CBlockIndexSetting, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CBlockIndexSetting, CPimBaseDialog)
    ON_BN_CLICKED(IDC_BX_NEW, OnNewIndex)
    ON_BN_CLICKED(IDC_BX_MODIFY, OnModifyIndex)
    ON_BN_CLICKED(IDC_BX_DELETE, OnDeleteIndex)
    ON_BN_CLICKED(IDC_BX_ADD_CODE, OnAddCode)
    ON_BN_CLICKED(IDC_BX_DELETE_CODE, OnDeleteCode)
    ON_BN_CLICKED(IDC_BX_IMPORT_BLOCK, OnImportBlock)
    ON_BN_CLICKED(IDC_BX_IMPORT_ALL, OnImportAllBlocks)
    ON_BN_CLICKED(IDC_BX_WRITE_FILE, OnWriteFile)
    ON_BN_CLICKED(IDC_BX_GENERATE, OnGenerate)
    ON_BN_CLICKED(IDC_BX_GENERATE_ALL, OnGenerateAll)
    ON_BN_CLICKED(IDC_BX_DOWNLOAD, OnDownload)
    ON_BN_CLICKED(IDC_BX_FINANCE, OnFinance)
    ON_BN_CLICKED(IDC_BX_CLOSE, OnCloseButton)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
END_MESSAGE_MAP()

namespace {

const int CODE_LIMIT = 6;
const int NAME_LIMIT = 16;
const UINT BATCH_TICK_MS = 100;
// Passed to FindIndexStock; the day history of the index it finds supplies the dates for which
// bars are computed.
const int CALENDAR_INDEX_KIND = 17;
// The generated day file is copied into the local day history under this market type, together
// with the index code.
const WORD INDEX_MARKET_TYPE = 0x120E;
const BYTE MEMBER_LIST_KIND = 2;
const char BAD_NAME_CHARACTERS[] = "\\/:*?\"<>|";
// ReadDefinitionText refuses larger files before it allocates a buffer for them.
const int MAX_DEFINITION_BYTES = 4 * 1024 * 1024;

const char NOTE_TEXT[] =
    "板块指数生成需要按照以下方法执行：\r\n1、如果本地日线数据不完整，请下载日线数据，保证完整性；\r\n"
    "2、如果本地财务数据不是最新的，然后导入；\r\n3、添加需要的板块；\r\n4、注意：基日收盘价放大了1000倍；\r\n"
    "5、将添加的板块指数文件拷贝到发送端的 StockIndexList 目录下。\r\n\r\n";
const char NO_MEMBER_TEXT[] = "板块指数代码不能为空，请添加代码！";
const char NO_NAME_TEXT[] = "名称不能为空！";
const char BAD_NAME_TEXT[] = "不能包含一下字符之一:\r\n \\/:*?\"<>|";
const char CANNOT_CREATE_TEXT[] = "文件不能创建！";
const char CANNOT_OPEN_TEXT[] = "文件不能打开！";
const char DONE_TEXT[] = "生成完成！";
const char ALL_DONE_TEXT[] = "全部完成！";

// Whether a GBK text holds a character of the set; the trail bytes of
// double-byte characters are passed over.
bool HasBadNameCharacter(const CString& strName)
{
    const int nLength = strName.GetLength();
    for (int i = 0; i < nLength; i++)
    {
        const BYTE by = (BYTE)strName[i];
        // A GBK trail byte may have the value of a backslash (0x5C) or a bar (0x7C), so a plain
        // byte search would refuse valid Chinese names.
        if (by >= 0x81 && i + 1 < nLength)
        {
            i++;
            continue;
        }
        // strchr also finds the terminating zero of the set, so a zero byte has to be excluded
        // separately.
        if (strchr(BAD_NAME_CHARACTERS, (char)by) != NULL && by != 0)
            return true;
    }
    return false;
}

// The whole local day history of a security (empty when there is none).
void ReadDayHistory(const StockKey& key, std::vector<KLineRecord>& records)
{
    // Cleared at the start and again after a failed read, so callers get either the full history
    // or an empty one, never the records of the security read before.
    records.clear();
    CString strPath;
    GetLocalDataFilePath(strPath, &key, DATA_KIND_DAY_BARS, DATA_PATH_ORDINARY, "", NULL);
    if (strPath.IsEmpty())
        return;
    CBarFile file;
    if (!file.Open(strPath) || file.GetCount() < 1)
        return;
    records.resize(file.GetCount());
    if (!file.Read(0, file.GetCount(), records.data()))
        records.clear();
}

// Zero stands for a value that was not found and becomes an empty cell instead of a printed 0.
CString NumberText(double d, LPCSTR lpszFormat)
{
    CString strText;
    if (d != 0)
        strText.Format(lpszFormat, d);
    return strText;
}

CString IntegerText(long l)
{
    CString strText;
    if (l != 0)
        strText.Format("%i", (int)l);
    return strText;
}

// A definition file's text; FALSE when it cannot be read.
BOOL ReadDefinitionText(const CString& strPath, std::string& strText)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    const ULONGLONG nLength = file.GetLength();
    if (nLength > (ULONGLONG)MAX_DEFINITION_BYTES)
        return FALSE;
    strText.resize((size_t)nLength);
    // An empty file is not read at all, and after a short read the text is cut to the bytes that
    // arrived.
    const UINT nRead = nLength > 0 ? file.Read(&strText[0], (UINT)nLength) : 0;
    strText.resize(nRead);
    return TRUE;
}

// An extension would be kept. Definitions are saved under the bare code, so for them the result
// equals the code and can be compared with the code edit.
CString FileTitleOf(const CString& strPath)
{
    const int nSlash = strPath.ReverseFind('\\');
    return nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath;
}

} // namespace

CBlockIndexSetting::CBlockIndexSetting(CWnd* pParent)
    : CPimBaseDialog(IDD_BLOCK_INDEX, pParent), m_bImportRunning(FALSE), m_bGenerateRunning(FALSE)
{
}

CBlockIndexSetting::~CBlockIndexSetting()
{
    // The array holds plain pointers that this dialog owns, and removing them from the array would
    // not free them.
    FreeMemberRecords();
}

void CBlockIndexSetting::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BX_NAME, m_nameEdit);
    DDX_Control(pDX, IDC_BX_CODE, m_codeEdit);
    DDX_Control(pDX, IDC_BX_MEMBERS, m_memberList);
    DDX_Control(pDX, IDC_BX_DATE, m_datePicker);
    DDX_Control(pDX, IDC_BX_NOTE, m_noteEdit);
}

BOOL CBlockIndexSetting::OnInitDialog()
{
    // Comes first, because the controls used below must already be attached by the data exchange.
    CPimBaseDialog::OnInitDialog();
    m_codeEdit.SetLimitText(CODE_LIMIT);
    m_nameEdit.SetLimitText(NAME_LIMIT);
    m_memberList.SetListType(MEMBER_LIST_KIND);
    m_memberList.SetExtendedStyle(m_memberList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_memberList.InsertColumn(BLOCKINDEX_COL_NAME, "名称", LVCFMT_LEFT, 80);
    m_memberList.InsertColumn(BLOCKINDEX_COL_CODE, "代码", LVCFMT_LEFT, 90);
    m_memberList.InsertColumn(BLOCKINDEX_COL_BASE_CLOSE, "基日收盘价", LVCFMT_LEFT, 90);
    m_memberList.InsertColumn(BLOCKINDEX_COL_SHARES, "流通盘", LVCFMT_LEFT, 100);
    m_memberList.InsertColumn(BLOCKINDEX_COL_DATE, "收盘价日期", LVCFMT_LEFT, 90);
    m_noteEdit.SetWindowText(NOTE_TEXT);
    return TRUE;
}

// Keys typed on the member list are offered to the keyboard wizard first. A non-null result means
// it took the key, and returning TRUE keeps the list from handling it too; otherwise the key goes
// the usual way.
BOOL CBlockIndexSetting::PreTranslateMessage(MSG* pMsg)
{
    // A key message goes to the window with the focus.
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && m_memberList.m_hWnd != NULL &&
        pMsg->hwnd == m_memberList.m_hWnd && OpenKeyboardWizardForKey(this, pMsg) != NULL)
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CBlockIndexSetting::OnDestroy()
{
    // Both timers stop while the window still exists, so no further batch step can run against
    // destroyed controls.
    KillTimer(ImportTimerId());
    KillTimer(GenerateTimerId());
    m_bImportRunning = m_bGenerateRunning = FALSE;
    CPimBaseDialog::OnDestroy();
}

// Batch steps pass FALSE, so that one failing item does not halt the run with a message box.
void CBlockIndexSetting::Tell(LPCSTR lpszText, BOOL bMessages)
{
    if (bMessages)
        MessageBox(lpszText, "提示", MB_OK | MB_ICONINFORMATION);
}

void CBlockIndexSetting::FreeMemberRecords()
{
    // The cast is needed because the array stores void pointers, and delete must know the type.
    // SaveDefinition calls this before each rebuild, so pointers taken from the array do not
    // outlive the next save.
    for (INT_PTR i = 0; i < m_memberRecords.GetSize(); i++)
        delete (BlockIndexMember*)m_memberRecords[i];
    m_memberRecords.RemoveAll();
}

CString CBlockIndexSetting::GetIndexFolder()
{
    // The path must end in a backslash, since callers append file names directly. Creation is
    // tried on each call, and its failure for an existing folder is ignored.
    CString strFolder = GetSysPath(SYSPATH_BLOCKINDEX);
    ::CreateDirectoryA(strFolder, NULL);
    return strFolder;
}

CString CBlockIndexSetting::GetIndexDayFilePath(const CString& strCode)
{
    // The day files get a subfolder of their own. ListDefinitions and NextBlockIndexCode skip
    // directories, so these files are neither listed as definitions nor counted as used codes.
    CString strFolder = GetIndexFolder() + "day\\";
    ::CreateDirectoryA(strFolder, NULL);
    CString strPath;
    strPath.Format("%s%s.day", (LPCSTR)strFolder, (LPCSTR)strCode);
    return strPath;
}

CString CBlockIndexSetting::GetCode() const
{
    CString strCode;
    // Before the window exists the code is simply empty.
    if (m_codeEdit.m_hWnd != NULL)
        m_codeEdit.GetWindowText(strCode);
    strCode.Trim();
    return strCode;
}

long CBlockIndexSetting::GetBaseDate() const
{
    SYSTEMTIME st = {};
    // Without a valid date the result is 0. Every dated record is then on or after the base date,
    // so the second record of a history becomes its base.
    if (m_datePicker.GetTime(&st) != GDT_VALID)
        return 0;
    // 3 January 2020 becomes 20200000 + 100 + 3 = 20200103, the form in which the day records hold
    // their dates.
    return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
}

void CBlockIndexSetting::SetBaseDate(long lDate)
{
    SYSTEMTIME st = {};
    // 20200103 splits into 2020, 202001 % 100 = 1 and 3. A date outside the ranges below, such as
    // 0, leaves the picker as it was.
    st.wYear = (WORD)(lDate / 10000);
    st.wMonth = (WORD)(lDate / 100 % 100);
    st.wDay = (WORD)(lDate % 100);
    if (st.wYear < 1601 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > 31)
        return;
    m_datePicker.SetTime(&st);
}

// Puts a security into the list and selects its row. FALSE means a null entry or a type an index
// does not take; a security already listed gives TRUE, and its existing row is selected. Callers
// can therefore pass lookup results without testing them.
BOOL CBlockIndexSetting::AddMember(StockEntry* pEntry)
{
    if (pEntry == NULL || !IsBlockIndexMemberType(pEntry->m_key.wMarketType))
        return FALSE;
    const CString strName = pEntry->GetName();
    int nItem = -1;
    for (int i = 0; i < m_memberList.GetItemCount() && nItem < 0; i++)
    {
        if (m_memberList.GetItemText(i, BLOCKINDEX_COL_NAME) == strName)
            nItem = i;
    }
    if (nItem < 0)
    {
        nItem = m_memberList.InsertItem(m_memberList.GetItemCount(), strName);
        m_memberList.SetItemText(nItem, BLOCKINDEX_COL_CODE, pEntry->GetCode());
        // The row keeps the entry pointer for SaveDefinition, which reads the members from the
        // item data and not from the cell texts. The list does not own the entry.
        m_memberList.SetItemData(nItem, (DWORD_PTR)pEntry);
    }
    // Index -1 addresses all rows, so the old selection is gone before the one row is selected.
    m_memberList.SetItemState(-1, 0, LVIS_SELECTED);
    m_memberList.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_memberList.EnsureVisible(nItem, FALSE);
    return TRUE;
}

// Fills two parallel arrays: the label at an index belongs to the path at the same index. Code
// that removes an entry from one must remove it from the other.
void CBlockIndexSetting::ListDefinitions(CStringArray& labels, CStringArray& paths)
{
    labels.RemoveAll();
    paths.RemoveAll();
    const CString strFolder = GetIndexFolder();
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(strFolder + "*", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        // A save cut short leaves its new text beside the definition: no
        // definition of its own.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsLeftoverFileName(found.cFileName))
            continue;
        const CString strPath = strFolder + found.cFileName;
        std::string strText;
        if (!ReadDefinitionText(strPath, strText))
            continue;
        // Without a line break the position is npos and substr takes the whole text. A file 888001
        // beginning with "Steel,20200103" gets the label "888001.Steel,20200103".
        const size_t nEnd = strText.find_first_of("\r\n");
        CString strLabel;
        strLabel.Format("%s.%s", found.cFileName, strText.substr(0, nEnd).c_str());
        labels.Add(strLabel);
        paths.Add(strPath);
    } while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
}

BOOL CBlockIndexSetting::LoadDefinition(const CString& strPath, BOOL bMessages)
{
    std::string strText;
    BlockIndexDefinition definition;
    // The file is read and parsed before any control is touched, so a failure leaves the dialog's
    // contents unchanged.
    if (!ReadDefinitionText(strPath, strText) ||
        !ParseBlockIndexDefinition(strText.data(), strText.size(), definition))
    {
        Tell(CANNOT_OPEN_TEXT, bMessages);
        return FALSE;
    }
    m_codeEdit.SetWindowText(FileTitleOf(strPath));
    m_nameEdit.SetWindowText(definition.strName);
    SetBaseDate(definition.lBaseDate);
    m_memberList.DeleteAllItems();
    for (const BlockIndexMemberLine& line : definition.members)
    {
        StockKey key;
        // The fields not set below stay zero instead of holding stack garbage during the lookup.
        memset(&key, 0, sizeof(key));
        key.wMarketType = line.wMarketType;
        SetStockCode(key, line.strCode);
        StockEntry* pEntry = FindStockByKey(&key, FALSE);
        // A security that is not found, or is of a refused type, gets no row and so is absent from
        // anything later saved or generated from the list.
        if (!AddMember(pEntry))
            continue;
        const int nItem = m_memberList.GetItemCount() - 1;
        m_memberList.SetItemText(nItem, BLOCKINDEX_COL_BASE_CLOSE, IntegerText(line.lBaseClose));
        m_memberList.SetItemText(nItem, BLOCKINDEX_COL_SHARES, NumberText(line.dShares, "%f"));
    }
    return TRUE;
}

// Checks the input, then looks up shares and base close afresh for each row, ignoring the figures
// shown in the cells. With bWriteFile FALSE it serves GenerateDayFile, which needs only the
// checks, m_strCode and the rebuilt m_memberRecords. On FALSE from a check, the records of the
// previous save are still in place and must not be used.
BOOL CBlockIndexSetting::SaveDefinition(BOOL bWriteFile, BOOL bMessages)
{
    if (m_memberList.GetItemCount() == 0)
    {
        Tell(NO_MEMBER_TEXT, bMessages);
        return FALSE;
    }
    CString strName;
    m_nameEdit.GetWindowText(strName);
    if (strName.IsEmpty() || HasBadNameCharacter(strName))
    {
        Tell(strName.IsEmpty() ? NO_NAME_TEXT : BAD_NAME_TEXT, bMessages);
        m_nameEdit.SetFocus();
        return FALSE;
    }
    // An empty code takes the next free one. When none is left the edit stays empty, and the
    // six-digit check below refuses it.
    if (GetCode().IsEmpty())
        m_codeEdit.SetWindowText(NextBlockIndexCode(GetIndexFolder()));
    // The code names the definition file and the day file: six digits only.
    const CString strCode = GetCode();
    if (!IsBlockIndexCode(strCode))
    {
        Tell(NO_MEMBER_TEXT, bMessages);
        m_codeEdit.SetFocus();
        return FALSE;
    }
    m_strCode = strCode;
    m_strName = strName;

    BlockIndexDefinition definition;
    definition.strName = strName;
    definition.lBaseDate = GetBaseDate();

    FreeMemberRecords();
    std::vector<KLineRecord> history;
    for (int i = 0; i < m_memberList.GetItemCount(); i++)
    {
        StockEntry* pEntry = (StockEntry*)m_memberList.GetItemData(i);
        if (pEntry == NULL || !IsBlockIndexMemberType(pEntry->m_key.wMarketType))
            continue;
        double dShares = 0;
        const FinanceRecord* pFinance = FindFinanceData(&pEntry->m_key);
        if (pFinance != NULL)
        {
            dShares = pFinance->GetTradableShares(&pEntry->m_key);
            // Both markers for an absent figure become 0, so they cannot enter the weights as huge
            // numbers.
            if (IsMissingFinanceValue(dShares) || dShares == (double)INT_MIN)
                dShares = 0;
        }
        ReadDayHistory(pEntry->m_key, history);
        // An empty history gives -1, and base close and date then become 0.
        const int nBase = FindBlockIndexBaseRecord(history.data(), (int)history.size(), definition.lBaseDate);
        const long lBaseClose = nBase >= 0 ? history[nBase].lClose : 0;
        const long lCloseDate = nBase >= 0 ? (long)history[nBase].dwTime : 0;

        BlockIndexMemberLine line;
        line.strCode = pEntry->GetCode();
        line.lBaseClose = lBaseClose;
        line.dShares = dShares;
        line.wMarketType = pEntry->m_key.wMarketType;
        definition.members.push_back(line);
        m_memberList.SetItemText(i, BLOCKINDEX_COL_BASE_CLOSE, IntegerText(lBaseClose));
        m_memberList.SetItemText(i, BLOCKINDEX_COL_SHARES, NumberText(dShares, "%f"));
        m_memberList.SetItemText(i, BLOCKINDEX_COL_DATE, IntegerText(lCloseDate));
        // The definition keeps a line for each accepted member, even with zeros, but only a member
        // with both figures gets a record for the computation. One with shares but no base close
        // is therefore written to the file and left out of the bars.
        if (lBaseClose != 0 && dShares != 0)
        {
            BlockIndexMember* pMember = new BlockIndexMember;
            memset(pMember, 0, sizeof(*pMember));
            pMember->pStock = pEntry;
            pMember->dBaseClose = lBaseClose;
            pMember->dShares = dShares;
            m_memberRecords.Add(pMember);
        }
    }

    if (bWriteFile)
    {
        // Written whole in one step: a failure keeps the old definition.
        const std::string strText = FormatBlockIndexDefinition(definition);
        if (!WriteFileSafely(GetIndexFolder() + strCode, strText.data(), (int)strText.size()))
        {
            Tell(CANNOT_CREATE_TEXT, bMessages);
            return FALSE;
        }
        Tell(DONE_TEXT, bMessages);
    }
    return TRUE;
}

// Works from the controls, not from a definition file, so LoadDefinition or FillFromBlock must
// have filled them. It gives up when no member has both shares and a base close.
BOOL CBlockIndexSetting::GenerateDayFile(BOOL bMessages)
{
    if (!SaveDefinition(FALSE, bMessages) || m_memberRecords.GetSize() == 0)
        return FALSE;
    const CString strCode = m_strCode;

    std::vector<KLineRecord> calendar;
    const StockEntry* pCalendarIndex = FindIndexStock(CALENDAR_INDEX_KIND);
    // The calendar decides which days exist: a member's record on a date the calendar index lacks
    // is passed over.
    if (pCalendarIndex != NULL)
        ReadDayHistory(pCalendarIndex->m_key, calendar);

    // Every member's history, adjusted forward for its ex-rights events.
    std::vector<std::vector<KLineRecord>> histories(m_memberRecords.GetSize());
    std::vector<BlockIndexSeries> series;
    for (INT_PTR i = 0; i < m_memberRecords.GetSize(); i++)
    {
        const BlockIndexMember* pMember = (const BlockIndexMember*)m_memberRecords[i];
        if (pMember->dBaseClose <= 0 || pMember->dShares <= 0)
            continue;
        // A reference, so the adjusted records stay in histories after the loop turn. The series
        // below keep raw pointers into them; histories is sized once and must outlive
        // ComputeBlockIndexBars.
        std::vector<KLineRecord>& history = histories[i];
        ReadDayHistory(pMember->pStock->m_key, history);
        CPtrArray events;
        const int nEvents = GetExRightsRecords(&pMember->pStock->m_key, events) ? (int)events.GetSize() : 0;
        // Adjusts the records in place, so the pointer handed to the series already shows adjusted
        // prices.
        if (nEvents > 0 && !history.empty())
            ApplyExRightsToSeries(history.data(), (int)history.size(), (const ExRightsRecord* const*)events.GetData(),
                                  nEvents, EXRIGHTS_FORWARD, GetPriceUnit(&pMember->pStock->m_key));
        BlockIndexSeries s = {pMember->dShares, pMember->dBaseClose, history.data(), (int)history.size()};
        series.push_back(s);
    }
    std::vector<KLineRecord> bars;
    ComputeBlockIndexBars(series, calendar.data(), (int)calendar.size(), bars);

    const CString strDayFile = GetIndexDayFilePath(strCode);
    if (!CBarFile::Write(strDayFile, bars.data(), (int)bars.size()))
    {
        Tell(CANNOT_CREATE_TEXT, bMessages);
        return FALSE;
    }
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = INDEX_MARKET_TYPE;
    SetStockCode(key, strCode);
    CString strLocal;
    GetLocalDataFilePath(strLocal, &key, DATA_KIND_DAY_BARS, DATA_PATH_ORDINARY, "", NULL);
    // FALSE lets the copy replace one from an earlier run.
    if (!strLocal.IsEmpty())
        ::CopyFileA(strDayFile, strLocal, FALSE);
    Tell(DONE_TEXT, bMessages);
    return TRUE;
}

int CBlockIndexSetting::ImportFinance(LPCSTR lpszPath)
{
    const int nCount = InstallFinanceFile(lpszPath);
    CString strText;
    strText.Format("导入了 %i 组财务数据!", nCount);
    Tell(strText, TRUE);
    return nCount;
}

void CBlockIndexSetting::StartNewIndex()
{
    // Only code, name and members are reset; the base date stays as picked.
    m_codeEdit.SetWindowText(NextBlockIndexCode(GetIndexFolder()));
    m_nameEdit.SetWindowText("");
    m_memberList.DeleteAllItems();
}

// Nothing is saved here. The code comes from the files now in the folder, so two blocks filled in
// a row without a save between them get the same code.
void CBlockIndexSetting::FillFromBlock(const CString& strBlock)
{
    m_memberList.DeleteAllItems();
    m_codeEdit.SetWindowText(NextBlockIndexCode(GetIndexFolder()));
    m_nameEdit.SetWindowText(strBlock);
    CPtrArray stocks;
    GetDisplaySettings()->ReadBlockFile(&stocks, strBlock, false, NULL, NULL, NULL);
    // Indexes and securities of other markets in the block are dropped by AddMember.
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        AddMember((StockEntry*)stocks[i]);
}

void CBlockIndexSetting::BuildDefinitionMenu(CMenu& menu, BOOL bDelete)
{
    CStringArray labels;
    // m_menuPaths has to stay as it is until the choice is handled, because a command number is
    // only BLOCKINDEX_MENU_FIRST plus an index into it.
    ListDefinitions(labels, m_menuPaths);
    menu.CreatePopupMenu();
    if (bDelete)
    {
        menu.AppendMenu(MF_STRING, BLOCKINDEX_MENU_DELETE_ALL, "删除所有");
        menu.AppendMenu(MF_SEPARATOR);
    }
    const CString strCode = GetCode();
    for (INT_PTR i = 0; i < labels.GetSize(); i++)
    {
        UINT nFlags = MF_STRING;
        // The check mark shows which definition has the code now in the edit; the delete menu
        // carries none.
        if (!bDelete && !strCode.IsEmpty() && FileTitleOf(m_menuPaths[i]) == strCode)
            nFlags |= MF_CHECKED;
        menu.AppendMenu(nFlags, BLOCKINDEX_MENU_FIRST + i, labels[i]);
    }
}

void CBlockIndexSetting::OnDefinitionMenuCommand(UINT nCommand, BOOL bDelete)
{
    if (bDelete && nCommand == BLOCKINDEX_MENU_DELETE_ALL)
    {
        // Only the definition files go; generated day files are left where they are.
        for (INT_PTR i = 0; i < m_menuPaths.GetSize(); i++)
            ::DeleteFileA(m_menuPaths[i]);
        return;
    }
    const INT_PTR n = (INT_PTR)nCommand - BLOCKINDEX_MENU_FIRST;
    // A dismissed menu returns 0, which names no definition, and a number past the list is ignored
    // too.
    if (nCommand < BLOCKINDEX_MENU_FIRST || n >= m_menuPaths.GetSize())
        return;
    if (bDelete)
        ::DeleteFileA(m_menuPaths[n]);
    else
        LoadDefinition(m_menuPaths[n]);
}

void CBlockIndexSetting::OnNewIndex()
{
    StartNewIndex();
}

void CBlockIndexSetting::OnModifyIndex()
{
    CMenu menu;
    BuildDefinitionMenu(menu, FALSE);
    CRect rect;
    GetDlgItem(IDC_BX_MODIFY)->GetWindowRect(&rect);
    // TPM_RETURNCMD makes the call return the chosen number instead of sending a command message,
    // so the choice can be handled while m_menuPaths still matches the menu.
    const UINT nCommand = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, rect.left, rect.bottom, this);
    OnDefinitionMenuCommand(nCommand, FALSE);
}

void CBlockIndexSetting::OnDeleteIndex()
{
    CMenu menu;
    BuildDefinitionMenu(menu, TRUE);
    CRect rect;
    GetDlgItem(IDC_BX_DELETE)->GetWindowRect(&rect);
    const UINT nCommand = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, rect.left, rect.bottom, this);
    OnDefinitionMenuCommand(nCommand, TRUE);
}

void CBlockIndexSetting::OnAddCode()
{
    CPtrArray chosen;
    CDlgSelectStock dialog(this);
    dialog.m_wMode = SELECTSTOCK_MODE_SEVERAL;
    dialog.m_pResultArray = &chosen;
    dialog.DoModal();
    for (INT_PTR i = 0; i < chosen.GetSize(); i++)
        AddMember((StockEntry*)chosen[i]);
}

void CBlockIndexSetting::OnDeleteCode()
{
    // From the last row to the first, since deleting moves later rows up. Going forward with rows
    // 2 and 3 selected, deleting 2 would move 3 into its place and the loop would step over it.
    for (int i = m_memberList.GetItemCount() - 1; i >= 0; i--)
    {
        if (m_memberList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            m_memberList.DeleteItem(i);
    }
}

void CBlockIndexSetting::OnImportBlock()
{
    StockInfoRecord record;
    record.lKindWord = 0x8200;
    CDlgSelectStock dialog(this);
    dialog.m_wMode = SELECTSTOCK_MODE_RANGE;
    dialog.m_pRecord = &record;
    if (dialog.DoModal() != IDOK)
        return;
    // The chosen block's name comes back in the record. The controls are filled but no file is
    // written until the user asks for it.
    FillFromBlock(record.GetName());
}

void CBlockIndexSetting::OnImportAllBlocks()
{
    m_batchBlocks.RemoveAll();
    // The block names are taken once at the start, and the timer steps then work through this
    // list. Starting again replaces what is left of it.
    GetDisplaySettings()->GetBlockList(BLOCKLIST_SYSTEM, &m_batchBlocks, NULL);
    m_bImportRunning = TRUE;
    SetTimer(ImportTimerId(), BATCH_TICK_MS, NULL);
}

void CBlockIndexSetting::OnWriteFile()
{
    SaveDefinition(TRUE, TRUE);
}

void CBlockIndexSetting::OnGenerate()
{
    GenerateDayFile(TRUE);
}

void CBlockIndexSetting::OnGenerateAll()
{
    // The paths are fixed at the start, so definitions saved during the run are not picked up.
    ListDefinitions(m_batchLabels, m_batchPaths);
    m_bGenerateRunning = TRUE;
    SetTimer(GenerateTimerId(), BATCH_TICK_MS, NULL);
}

void CBlockIndexSetting::OnDownload()
{
    if (g_frameWindowHooks.pfnOpenDataDownload != NULL)
        g_frameWindowHooks.pfnOpenDataDownload(this);
}

void CBlockIndexSetting::OnFinance()
{
    CFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "财务数据 (*.FIN)|*.FIN||", this);
    if (dialog.DoModal() == IDOK)
        ImportFinance(dialog.GetPathName());
}

void CBlockIndexSetting::OnCloseButton()
{
    OnCancel();
}

void CBlockIndexSetting::ImportNextBlock()
{
    if (m_batchBlocks.GetSize() == 0)
    {
        m_bImportRunning = FALSE;
        Tell(ALL_DONE_TEXT, TRUE);
        return;
    }
    const CString strBlock = m_batchBlocks[0];
    // Taken off the list before the work, so a block that fails is passed over and not tried
    // again.
    m_batchBlocks.RemoveAt(0);
    FillFromBlock(strBlock);
    // Writing here is what moves the next code on: once 888005 is saved, the following block gets
    // 888006. A block without usable members fails silently, and its code goes to the next one.
    SaveDefinition(TRUE, FALSE);
    // Set again only after the work is done, so slow steps do not overlap and the window can
    // handle messages in between.
    SetTimer(ImportTimerId(), BATCH_TICK_MS, NULL);
}

void CBlockIndexSetting::GenerateNextDefinition()
{
    if (m_batchPaths.GetSize() == 0)
    {
        m_bGenerateRunning = FALSE;
        Tell(ALL_DONE_TEXT, TRUE);
        return;
    }
    const CString strPath = m_batchPaths[0];
    m_batchPaths.RemoveAt(0);
    m_batchLabels.RemoveAt(0);
    // Loading puts the definition into the controls, and generating reads them from there, so the
    // order matters. A file that does not load is skipped without a message.
    if (LoadDefinition(strPath, FALSE))
        GenerateDayFile(FALSE);
    SetTimer(GenerateTimerId(), BATCH_TICK_MS, NULL);
}

void CBlockIndexSetting::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ImportTimerId())
    {
        // Stopped before the step, because the closing message box handles messages while it is
        // open and a running timer would start the step again underneath it.
        KillTimer(nIDEvent);
        ImportNextBlock();
        return;
    }
    if (nIDEvent == GenerateTimerId())
    {
        KillTimer(nIDEvent);
        GenerateNextDefinition();
        return;
    }
    CPimBaseDialog::OnTimer(nIDEvent);
}

LRESULT CBlockIndexSetting::OnCompileDragData(WPARAM wParam, LPARAM lParam)
{
    // Other command values and a null pointer are ignored, since lParam is read as a DragDataParam
    // only within this range.
    if (lParam == 0 || wParam < 0x1000 || wParam > 0x1013)
        return 0;
    const DragDataParam* pChoice = (const DragDataParam*)lParam;
    // The result of the lookup needs no test, as AddMember refuses null and unsuitable types.
    AddMember(FindStockByKeyOrCurrent(&pChoice->key, TRUE));
    return 0;
}
