/*
 * Runs one download of daily bars for a single security: it checks the folder and the date range,
 * submits one request packet and turns the answer into a text file. SetSecurity has to come before
 * OnStart, since BuildRequest gives an empty packet without a security. OnStart keeps the date
 * range and a request index in members; OnCommData later accepts an answer by that index and the
 * dialog's own address. The dates are not part of the request, so the range is applied here, when
 * the export text is built.
 */
#include "features/dormant/QajDownXhsData.h"
#include "features/dormant/DayHistoryRes.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/MarketHelpers.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/KLineRecord.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include <shlobj.h>
#include <string.h>

namespace {

BOOL DefaultChooseFolder(CWnd* pOwner, CString& strFolder)
{
    char szPath[MAX_PATH] = "";
    BROWSEINFOA info = {};
    info.hwndOwner = pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
    info.pszDisplayName = szPath;
    info.lpszTitle = "请选择目录。";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST pList = ::SHBrowseForFolderA(&info);
    if (pList == NULL)
        return FALSE;
    // The item list belongs to the caller once the folder dialog returns, so it is freed after the
    // conversion whether or not that gave a path.
    const BOOL bPath = ::SHGetPathFromIDListA(pList, szPath);
    ::CoTaskMemFree(pList);
    if (bPath)
        strFolder = szPath;
    return bPath;
}

void DefaultShowText(CWnd* pOwner, const CString& strText)
{
    ::MessageBoxA(pOwner != NULL ? pOwner->GetSafeHwnd() : NULL, strText, NULL, MB_OK);
}

// Packs the picked day into one decimal number, so that dates compare as integers: 9 March 2007
// becomes 20070000 + 300 + 9 = 20070309. A missing picker, or one holding no date, gives 0;
// OnStart raises a start of 0 to the first date, while an end of 0 fails its range check.
long DateOfPicker(CWnd* pPicker)
{
    SYSTEMTIME time = {};
    if (pPicker == NULL || ::SendMessageA(pPicker->GetSafeHwnd(), DTM_GETSYSTEMTIME, 0, (LPARAM)&time) != GDT_VALID)
        return 0;
    return time.wYear * 10000L + time.wMonth * 100L + time.wDay;
}

} // namespace

CQajDownXhsData::ChooseFolderFn CQajDownXhsData::s_pfnChooseFolder = DefaultChooseFolder;
CQajDownXhsData::ShowTextFn CQajDownXhsData::s_pfnShowText = DefaultShowText;

BEGIN_MESSAGE_MAP(CQajDownXhsData, CPimBaseDialog)
    ON_BN_CLICKED(IDC_DAY_CHOOSE_FOLDER, OnChooseFolder)
    ON_BN_CLICKED(IDC_DAY_START, OnStart)
    ON_NOTIFY(TCN_SELCHANGE, IDC_DAY_FILE_TABS, OnTabChange)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

CQajDownXhsData::CQajDownXhsData(CWnd* pParent)
    : CPimBaseDialog(IDD_DAY_HISTORY, pParent), m_pStock(NULL), m_cRequestIndex(0), m_lStart(0), m_lEnd(0)
{
}

CQajDownXhsData::~CQajDownXhsData()
{
    delete m_pStock;
}

void CQajDownXhsData::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DAY_FOLDER, m_strFolder);
}

BOOL CQajDownXhsData::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    return TRUE;
}

void CQajDownXhsData::Show(const CString& strText)
{
    if (s_pfnShowText != NULL)
        s_pfnShowText(this, strText);
}

// The dialog owns a separate StockEntry filled by CopyFrom, so the caller keeps its own object.
// The new entry is complete before the old one is deleted. A null argument leaves the present
// security in place.
void CQajDownXhsData::SetSecurity(const StockEntry* pStock)
{
    if (pStock == NULL)
        return;
    StockEntry* pCopy = new StockEntry;
    pCopy->CopyFrom(pStock);
    delete m_pStock;
    m_pStock = pCopy;
}

CString CQajDownXhsData::GetExportPath() const
{
    if (m_pStock == NULL)
        return CString();
    // The security's name names the file: whatever could leave the folder
    // or is not allowed in a file name ends it.
    CString strName = m_pStock->GetName();
    MakeValidFileName(strName);
    // The parts are joined without a separator, so the folder must already end in the backslash
    // that OnStart appends: "D:\Data\" and the name "ABC" give a path starting "D:\Data\ABC_DAY".
    return m_strFolder + strName + "_DAY" + m_strExtension;
}

void CQajDownXhsData::OnChooseFolder()
{
    CString strFolder;
    if (s_pfnChooseFolder == NULL || !s_pfnChooseFolder(this, strFolder) || strFolder.IsEmpty())
        return;
    // Only the control is changed here; m_strFolder receives the path when OnStart calls
    // UpdateData(TRUE).
    SetDlgItemText(IDC_DAY_FOLDER, strFolder);
    SetDlgItemText(IDC_DAY_PROGRESS_TEXT, "正在设置数据路径...");
}

void CQajDownXhsData::OnTabChange(NMHDR*, LRESULT* pResult)
{
    // TCM_GETCURSEL gives -1 when no tab is selected, hence the lower bound. An index outside the
    // array is logged and the extension stays as it was.
    const int nTab = (int)::SendDlgItemMessageA(m_hWnd, IDC_DAY_FILE_TABS, TCM_GETCURSEL, 0, 0);
    if (nTab >= 0 && nTab < m_arrExtensions.GetSize())
        m_strExtension = m_arrExtensions[nTab];
    else
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "QajDownXhsData", 396, "文件输出TAB选择出错"));
    if (pResult != NULL)
        *pResult = 0;
}

void CQajDownXhsData::EnableControls(BOOL bEnable)
{
    for (int nId : { IDC_DAY_FOLDER, IDC_DAY_CHOOSE_FOLDER, IDC_DAY_START, IDC_DAY_FILE_TABS })
        if (CWnd* pItem = GetDlgItem(nId))
            pItem->EnableWindow(bEnable);
}

std::vector<BYTE> CQajDownXhsData::BuildRequest(BYTE cIndex) const
{
    std::vector<BYTE> packet;
    WORD wMultiplier = 1, wBase = 0;
    if (m_pStock == NULL || !GetPeriodTypeInfo(6, wMultiplier, wBase, NULL))
        return packet;
    // The packet is the head with the body directly behind it. It is not resized afterwards, so
    // both structures together must fit in DAY_HISTORY_REQUEST_SIZE bytes.
    packet.assign(DAY_HISTORY_REQUEST_SIZE, 0);
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = 0x0402;
    head.cRequestIndex = cIndex;
    // The answer brings this 32-bit form of the dialog's address back, and OnCommData compares it
    // with the same conversion of its own address.
    head.lRequester = (long)AddressToField32(this);
    head.key = m_pStock->m_key;
    head.nCount = 3;
    head.nOption = 0;
    memcpy(packet.data(), &head, sizeof(head));
    // The whole day history: no bar held, as many wanted as a request asks.
    PeriodRequest body;
    memset(&body, 0, sizeof(body));
    body.wMultiplier = wMultiplier;
    body.wWanted = DAY_HISTORY_WANTED;
    body.wPeriodCode = PERIOD_CODE_DAY;
    body.key = m_pStock->m_key;
    memcpy(packet.data() + sizeof(head), &body, sizeof(body));
    return packet;
}

void CQajDownXhsData::OnStart()
{
    UpdateData(TRUE);
    MakeDir(m_strFolder, TRUE);
    if (m_strFolder.IsEmpty())
    {
        Show("请选择要保存数据的路径!");
        return;
    }
    // Done after the test for an empty folder, since the added backslash would make an empty text
    // look like a path.
    if (m_strFolder.Right(1) != "\\")
        m_strFolder += "\\";
    m_lStart = DateOfPicker(GetDlgItem(IDC_DAY_FROM));
    m_lEnd = DateOfPicker(GetDlgItem(IDC_DAY_TO));
    // The start is raised before the order check, so a range that ends too early is refused: an
    // end of 20061130 lies below the raised start of 20061201.
    if (m_lStart < DAY_HISTORY_FIRST_DATE)
        m_lStart = DAY_HISTORY_FIRST_DATE;
    if (m_lEnd < m_lStart)
    {
        Show("起始终止日期不对");
        if (CWnd* pFrom = GetDlgItem(IDC_DAY_FROM))
            pFrom->SetFocus();
        return;
    }
    for (int nId : { IDC_DAY_PROGRESS_TEXT, IDC_DAY_PROGRESS })
        if (CWnd* pItem = GetDlgItem(nId))
            pItem->ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_DAY_PROGRESS_TEXT, "正在获取数据...");
    EnableControls(FALSE);
    // Stored before the request goes out, because OnCommData drops an answer whose index differs
    // from this member.
    m_cRequestIndex = AdvanceRequestIndex(1);
    CPtrArray packets;
    CDWordArray lengths;
    const std::vector<BYTE> request = BuildRequest(m_cRequestIndex);
    if (!request.empty())
    {
        // The submitter may take the packet over and keep it after this method ends, when the
        // local vector is gone, so it gets a block of its own.
        BYTE* pPacket = new BYTE[request.size()];
        memcpy(pPacket, request.data(), request.size());
        packets.Add(pPacket);
        lengths.Add((DWORD)request.size());
    }
    if (g_pfnSubmitRequests != NULL)
        g_pfnSubmitRequests(m_cRequestIndex, &packets, &lengths, NULL, 0);
    // Whatever the submitter did not take is freed here.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] (BYTE*)packets[i];
}

CString CQajDownXhsData::Column(const CString& strText)
{
    return PadRight(strText, DAY_HISTORY_COLUMN) + "\t";
}

CString CQajDownXhsData::FormatExport(const BYTE* pRecords, int nCount, long lStart, long lEnd, int nPriceUnit)
{
    static const char* const s_heads[] = { " 日  期  ", "开盘价", "最高价", "最低价", "收盘价", "成交量", "成交额" };
    // A unit below 1 cannot serve as a divisor and is replaced by 1000: a raw price of 12340 is
    // then written as 12.3400.
    const double dUnit = nPriceUnit < 1 ? 1000.0 : (double)nPriceUnit;
    CString strText;
    for (const char* pszHead : s_heads)
        strText += Column(pszHead);
    strText += "\r\n";
    for (int i = nCount - 1; i >= 0; i--)
    {
        long v[8];
        // A record is eight 4-byte integers, copied out because the packet gives no promise of
        // alignment. Index 0 is the date, 1 to 4 are the prices in the order of the headings, and
        // 7 is not exported.
        memcpy(v, pRecords + (size_t)i * DAY_HISTORY_RECORD, sizeof(v));
        if (v[0] < lStart || v[0] > lEnd)
            continue;
        CString strField;
        // 20070309 splits into 20070309 / 10000 = 2007, 200703 % 100 = 3 and 20070309 % 100 = 9,
        // which prints as 2007-03-09.
        strField.Format("%04d-%02d-%02d", (int)(v[0] / 10000), (int)(v[0] / 100 % 100), (int)(v[0] % 100));
        strText += Column(strField);
        for (int k = 1; k <= 4; k++)
        {
            strField.Format("%.4f", v[k] / dUnit);
            strText += Column(strField);
        }
        // The volume column comes first in the file but is taken from index 6, and the amount from
        // index 5, so these two must not be put in index order.
        strField.Format("%d", (int)v[6]);
        strText += Column(strField);
        strField.Format("%d", (int)v[5]);
        strText += Column(strField);
        strText += "\r\n";
    }
    return strText;
}

// Returns 0 for an event that is not this dialog's answer and 1 once the answer has been accepted,
// even if nothing is written.
LRESULT CQajDownXhsData::OnCommData(WPARAM wParam, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    const long lBytes = CompleteAnswerBytes(pEvent);
    if (wParam != 0 || lBytes < (long)sizeof(PacketHead) + 4)
        return 0;
    PacketHead head;
    memcpy(&head, pEvent->pPacket, sizeof(head));
    if ((DWORD)head.lRequester != AddressToField32(this) || head.cRequestIndex != m_cRequestIndex ||
        (head.wType != 0x0400 && head.wType != 0x0402))
        return 0;
    long lCount = 0;
    memcpy(&lCount, pEvent->pPacket + 16, 4);
    // The count is bounded by the records the answer carries.
    const long lFit = (lBytes - (long)sizeof(PacketHead)) / DAY_HISTORY_RECORD;
    // With 100 bytes behind the head, 100 / 32 = 3 whole records fit, so a stated count of 5 is
    // cut to 3. FormatExport has no length check of its own and relies on this bound.
    if (lCount < 0)
        lCount = 0;
    if (lCount > lFit)
        lCount = lFit;
    ::SendDlgItemMessageA(m_hWnd, IDC_DAY_PROGRESS, PBM_SETRANGE32, 0, lCount);
    ::SendDlgItemMessageA(m_hWnd, IDC_DAY_PROGRESS, PBM_SETPOS, 0, 0);
    if (m_pStock == NULL || lCount == 0)
        return 1;
    CFile file;
    // modeCreate empties an existing file, so a new export for the same path replaces the former
    // one.
    if (!file.Open(GetExportPath(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone))
        return 1;
    const BYTE* pRecords = pEvent->pPacket + sizeof(PacketHead);
    CString strProgress;
    // This loop only drives the progress display; the bars are formatted in one pass after it.
    // Record 50 of 200 shows 50 * 100 / 200 = 25, and the last step stays below 100.
    for (long i = 0; i < lCount; i++)
    {
        strProgress.Format("导出%s数据%d", (LPCSTR)(m_pStock->GetCode() + " " + m_pStock->GetName()),
                           (int)(i * 100 / lCount));
        SetDlgItemText(IDC_DAY_PROGRESS_TEXT, strProgress);
        ::SendDlgItemMessageA(m_hWnd, IDC_DAY_PROGRESS, PBM_SETPOS, i, 0);
    }
    const CString strText = FormatExport(pRecords, (int)lCount, m_lStart, m_lEnd, GetPriceUnit(&m_pStock->m_key));
    file.Write((LPCSTR)strText, strText.GetLength());
    file.Close();
    SetDlgItemText(IDC_DAY_PROGRESS_TEXT, "导出数据完成！");
    EnableControls(TRUE);
    return 1;
}
