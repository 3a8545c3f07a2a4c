/*
 * Edits the bars of a chart page one at a time and moves them between the page, files and the
 * server. A bar goes from the page's holder into the edits, back through BarOfEdits into a copy of
 * the whole bar list, and ReplacePageBars puts that copy into the holder and recalculates the
 * page. The shown index, the holder it came from and the modified flag together decide whether an
 * edit may run. An edit resets the index and the flag, so a bar must be shown again before the
 * next one.
 */
#include "chart/dataedit/DlgKLineMaintain.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "controls/PimFileDialogBase.h"
#include "datastore/DataPaths.h"
#include "datastore/FuturesCode.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "base/TextField.h"
#include <math.h>
#include <stdlib.h>

namespace {

enum
{
    PERIOD_ONE_MINUTE = 1,
    PERIOD_FIVE_MINUTES = 2,
    PERIOD_DAY = 6,
    UPLOAD_REQUEST = 0x0C01,
    UPLOAD_OPTION = 4,
    UPLOAD_HEAD_SIZE = 20,
    UPLOAD_RECORD_SIZE = 20,
    // Must equal sizeof(KLineRecord): saving writes by sizeof, while loading and uploading count
    // in this constant.
    BAR_SIZE = 40,
    SEND_FLAGS = 0,             // the live link only: the local data link takes no uploads
};

// ShowBar fills the first four by index from its price array, so their order must stay open, high,
// low, close.
const UINT VALUE_EDITS[] = {IDC_MAINTAIN_OPEN, IDC_MAINTAIN_HIGH,   IDC_MAINTAIN_LOW,
                            IDC_MAINTAIN_CLOSE, IDC_MAINTAIN_VOLUME, IDC_MAINTAIN_AMOUNT};
const UINT BAR_BUTTONS[] = {IDC_MAINTAIN_OVERWRITE, IDC_MAINTAIN_INSERT, IDC_MAINTAIN_DELETE};

const char FILE_FILTER[] = "数据文件 (*.day;*.min;*.nmn)|*.day;*.min;*.nmn|所有文件 (*.*)|*.*||";
const char NOT_STORED[] = "只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！";
const char NOT_LOADED[] = "只有一分钟、五分钟、日线才能够装入！";

// The day kind 0x0010 takes the default branch; callers have turned kind 0 away before.
LPCSTR PeriodFolder(WORD wKind)
{
    switch (wKind)
    {
    case 0x00C0: return "一分钟\\";
    case 0x0030: return "五分钟\\";
    default: return "日线\\";
    }
}

// Makes the folder with every missing level.
void MakeFolders(const CString& strFolder)
{
    // The test i > 2 skips the backslash of a drive root. For C:\a\b it makes C:\a here and the
    // full path in the last call. Levels that exist already just make the call fail, which is
    // ignored.
    for (int i = 0; i < strFolder.GetLength(); ++i)
        if (strFolder[i] == '\\' && i > 2)
            ::CreateDirectoryA(strFolder.Left(i), NULL);
    ::CreateDirectoryA(strFolder, NULL);
}

// Keeps the trailing backslash, so a subfolder can be appended directly; a path without one gives
// an empty string.
CString FolderOf(const CString& strPath)
{
    const int n = strPath.ReverseFind('\\');
    return n >= 0 ? strPath.Left(n + 1) : CString();
}

CString NameOf(const CString& strPath)
{
    const int n = strPath.ReverseFind('\\');
    return n >= 0 ? strPath.Mid(n + 1) : strPath;
}

// An empty or non-numeric edit gives 0, since atof reads only a leading number.
double EditNumber(const CWnd* pDialog, UINT nID)
{
    char sz[64] = "";
    ::GetDlgItemTextA(pDialog->m_hWnd, (int)nID, sz, sizeof(sz));
    return atof(sz);
}

// A typed decimal times a unit. A decimal such as 9.87 is a binary fraction
// a little below it: the product is nudged by a millionth of a unit so that
// the truncation keeps the typed digits (9.87 x 100 gives 987, not 986).
double Scaled(double dValue, double dUnit)
{
    const double d = dValue * dUnit;
    return d >= 0 ? d + 1e-6 : d - 1e-6;
}

// A value truncated into 32 bits (out-of-range values saturate).
long Truncated(double d)
{
    // Only NaN differs from itself; it would pass both range tests below and reach the cast.
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return 2147483647L;
    if (d <= -2147483648.0)
        return (long)-2147483647L - 1;
    return (long)d;
}

DWORD TruncatedUnsigned(double d)
{
    // Written as a negation so that NaN gives 0 as well, like zero and negative numbers.
    if (!(d > 0))
        return 0;
    return d >= 4294967295.0 ? 0xFFFFFFFFu : (DWORD)d;
}

} // namespace

CDlgKLineMaintain* CDlgKLineMaintain::s_pOpen = NULL;

// The change handler covers the IDs from the open edit to the amount edit. A value edit with an ID
// outside that range would never set the modified flag, and RunEdit would ignore what was typed
// there.
BEGIN_MESSAGE_MAP(CDlgKLineMaintain, CPimBaseDialog)
    ON_BN_CLICKED(IDC_MAINTAIN_INSERT, OnInsert)
    ON_BN_CLICKED(IDC_MAINTAIN_OVERWRITE, OnOverwrite)
    ON_BN_CLICKED(IDC_MAINTAIN_DELETE, OnDeleteBar)
    ON_BN_CLICKED(IDC_MAINTAIN_DELETE_ALL, OnDeleteAll)
    ON_BN_CLICKED(IDC_MAINTAIN_SAVE_FILE, OnSaveFile)
    ON_BN_CLICKED(IDC_MAINTAIN_LOAD_FILE, OnLoadFile)
    ON_BN_CLICKED(IDC_MAINTAIN_UPLOAD, OnUpload)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_MAINTAIN_OPEN, IDC_MAINTAIN_AMOUNT, OnValueChanged)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
END_MESSAGE_MAP()

CDlgKLineMaintain::CDlgKLineMaintain(CCutTechAnalysis* pPage, CWnd* pParent, CDlgKLineMaintain** ppOwnerRef)
    : CPimBaseDialog(IDD_KLINE_MAINTAIN, NULL), m_pPage(pPage), m_bModified(FALSE), m_pHolder(NULL), m_nBar(-1),
      m_bShowing(FALSE)
{
    SetOwnerRef(ppOwnerRef);
    // Set before Create, so that code running during the creation already finds the window in the
    // owner's variable; a failed Create clears it again below.
    if (ppOwnerRef != NULL)
        *ppOwnerRef = this;
    // Owned by the main window: it stays over the charts it edits.
    CWnd* pOwner = pParent != NULL ? pParent->GetTopLevelParent() : NULL;
    // Create runs OnInitDialog at once, and that uses the page and the bar state through ShowBar.
    // The initializer list has set them by then.
    if (Create(IDD_KLINE_MAINTAIN, pOwner != NULL ? pOwner : pParent))
        ShowWindow(SW_SHOW);
    else if (ppOwnerRef != NULL)
        *ppOwnerRef = NULL;
}

CDlgKLineMaintain::~CDlgKLineMaintain()
{
}

BOOL CDlgKLineMaintain::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CenterWindow();
    ShowBar(-1);
    return TRUE;
}

WORD CDlgKLineMaintain::DataKindOfPeriod(int nPeriod)
{
    switch (nPeriod)
    {
    case PERIOD_ONE_MINUTE: return 0x00C0;
    case PERIOD_FIVE_MINUTES: return 0x0030;
    case PERIOD_DAY: return 0x0010;
    default: return 0;
    }
}

CString CDlgKLineMaintain::BarTimeText(DWORD dwTime)
{
    CString str;
    if (IsMinuteTime(dwTime))
    {
        // The year is stored less 1990 so that a time down to the minute fits 32 bits. 2003050931
        // splits into 20 and 3050931: year 2010, then month 3, day 5, 09:31.
        const int nYear = 1990 + (int)(dwTime / 100000000u);
        const DWORD dwRest = dwTime % 100000000u;
        str.Format("%04d年%02d月%02d日-%02d:%02d", nYear, (int)(dwRest / 1000000), (int)(dwRest / 10000 % 100),
                   (int)(dwRest / 100 % 100), (int)(dwRest % 100));
    }
    else
        str.Format("%04d年%02d月%02d日", (int)(dwTime / 10000), (int)(dwTime / 100 % 100), (int)(dwTime % 100));
    return str;
}

// Fetched anew by each command, since OnCompileData may have changed the page in the meantime.
KLineDataHolder* CDlgKLineMaintain::PageHolder() const
{
    return m_pPage != NULL && m_pPage->GetHolderCount() > 0 ? m_pPage->GetHolder(0) : NULL;
}

void CDlgKLineMaintain::ShowBar(int nBar)
{
    KLineDataHolder* pHolder = PageHolder();
    if (pHolder == NULL)
        return;
    if (nBar < 0)
        nBar = m_pPage->GetCursorBar();
    const int nCount = pHolder->GetWorkingCount();
    // With no bars or an index out of range the texts stay as they are, but the index becomes -1,
    // which makes RunEdit do nothing.
    if (nCount <= 0 || nBar < 0 || nBar >= nCount)
    {
        m_nBar = -1;
        return;
    }
    for (UINT nID : BAR_BUTTONS)
        GetDlgItem(nID)->EnableWindow(TRUE);
    // BarOfEdits later reads the key through this pointer. RunEdit first checks that it is still
    // the page's holder.
    m_pHolder = pHolder;
    m_nBar = nBar;
    const KLineRecord& bar = pHolder->GetWorkingBars()[nBar];
    // Setting an edit's text sends its change notification at once; the flag keeps OnValueChanged
    // from taking the fill for typing.
    m_bShowing = TRUE;
    CString str;
    // This edit carries the raw number because BarOfEdits parses it back; the formatted text next
    // to it is for reading only.
    str.Format("%06u", (unsigned)bar.dwTime);
    SetDlgItemText(IDC_MAINTAIN_DATE, str);
    SetDlgItemText(IDC_MAINTAIN_DATE_TEXT, BarTimeText(bar.dwTime));
    const StockKey& key = pHolder->GetKey();
    int nUnit = GetPriceUnit(&key);
    // The unit divides here and multiplies in BarOfEdits: with unit 100 a stored 987 is shown as
    // 9.87. A unit of 0 or less counts as 1, which also avoids a division by zero.
    if (nUnit <= 0)
        nUnit = 1;
    const int nDecimals = GetDisplayDecimals(&key);
    const long alPrices[4] = {bar.lOpen, bar.lHigh, bar.lLow, bar.lClose};
    for (int i = 0; i < 4; ++i)
    {
        str.Format("%.*f", nDecimals, (double)alPrices[i] / nUnit);
        SetDlgItemText(VALUE_EDITS[i], str);
    }
    str.Format("%.0f", (double)bar.dwVolume);
    SetDlgItemText(IDC_MAINTAIN_VOLUME, str);
    // Amounts are stored in thousands: 1234 is shown as 1234000, and BarOfEdits multiplies by
    // 0.001 on the way back.
    str.Format("%.0f", (double)bar.lAmount * 1000.0);
    SetDlgItemText(IDC_MAINTAIN_AMOUNT, str);
    m_bShowing = FALSE;
}

void CDlgKLineMaintain::ClearShownBar()
{
    // After an insertion or deletion the old index may name another bar, so it is dropped. The
    // buttons stay disabled until ShowBar finds a valid bar.
    m_nBar = -1;
    m_bModified = FALSE;
    m_bShowing = TRUE;
    SetDlgItemText(IDC_MAINTAIN_DATE, "");
    SetDlgItemText(IDC_MAINTAIN_DATE_TEXT, "");
    for (UINT nID : VALUE_EDITS)
        SetDlgItemText(nID, "");
    m_bShowing = FALSE;
    for (UINT nID : BAR_BUTTONS)
        GetDlgItem(nID)->EnableWindow(FALSE);
}

void CDlgKLineMaintain::OnValueChanged(UINT)
{
    if (!m_bShowing)
        m_bModified = TRUE;
}

LRESULT CDlgKLineMaintain::OnCompileData(WPARAM, LPARAM lParam)
{
    // A zero lParam closes the window, and no member is touched after that. Any other value is the
    // page to work on from now on; typing not yet applied to the former page is dropped.
    if (lParam == 0)
    {
        DestroyWindow();
        return 0;
    }
    m_bModified = FALSE;
    m_pPage = (CCutTechAnalysis*)lParam;
    ShowBar(-1);
    return 0;
}

KLineRecord CDlgKLineMaintain::BarOfEdits() const
{
    KLineRecord bar;
    // Fields without an edit stay 0.
    memset(&bar, 0, sizeof(bar));
    const StockKey* pKey = m_pHolder != NULL ? &m_pHolder->GetKey() : NULL;
    int nUnit = pKey != NULL ? GetPriceUnit(pKey) : 1;
    if (nUnit <= 0)
        nUnit = 1;
    char sz[32] = "";
    ::GetDlgItemTextA(m_hWnd, IDC_MAINTAIN_DATE, sz, sizeof(sz));
    // Parsed as unsigned because minute times pass the signed limit from 2012 on: 2201010931 is
    // above 2147483647.
    bar.dwTime = (DWORD)strtoul(sz, NULL, 10);
    bar.lOpen = Truncated(Scaled(EditNumber(this, IDC_MAINTAIN_OPEN), nUnit));
    bar.lHigh = Truncated(Scaled(EditNumber(this, IDC_MAINTAIN_HIGH), nUnit));
    bar.lLow = Truncated(Scaled(EditNumber(this, IDC_MAINTAIN_LOW), nUnit));
    bar.lClose = Truncated(Scaled(EditNumber(this, IDC_MAINTAIN_CLOSE), nUnit));
    bar.dwVolume = TruncatedUnsigned(Scaled(EditNumber(this, IDC_MAINTAIN_VOLUME), 1));
    // What lies below a thousand is lost: a typed 1234567 is stored as 1234.
    bar.lAmount = Truncated(Scaled(EditNumber(this, IDC_MAINTAIN_AMOUNT), 0.001));
    return bar;
}

void CDlgKLineMaintain::RunEdit(EditKind kind)
{
    KLineDataHolder* pHolder = PageHolder();
    // Only on a shown bar of the page's own holder, and (but for a
    // deletion) after typing.
    if (m_nBar < 0 || pHolder == NULL || pHolder != m_pHolder || (kind != EDIT_DELETE && !m_bModified))
        return;
    const int nCount = pHolder->GetWorkingCount();
    if (m_nBar >= nCount)
        return;
    const KLineRecord* pBars = pHolder->GetWorkingBars();
    // The edit works on a copy, because pBars points into the holder whose data ReplacePageBars
    // exchanges.
    std::vector<KLineRecord> bars(pBars, pBars + nCount);
    switch (kind)
    {
    case EDIT_OVERWRITE:
        bars[(size_t)m_nBar] = BarOfEdits();
        break;
    case EDIT_INSERT:
        // The new bar takes the shown index and the shown one moves up: with index 5 of 10 bars,
        // the old bar 5 becomes 6 and the list has 11.
        bars.insert(bars.begin() + m_nBar, BarOfEdits());
        break;
    case EDIT_DELETE:
        bars.erase(bars.begin() + m_nBar);
        break;
    }
    ReplacePageBars(bars);
    ClearShownBar();
}

void CDlgKLineMaintain::ReplacePageBars(const std::vector<KLineRecord>& bars)
{
    KLineDataHolder* pHolder = PageHolder();
    if (pHolder == NULL)
        return;
    // ReplaceData takes its bars from a holder, so they are wrapped in a temporary one with the
    // same key. An empty list is allowed; OnDeleteAll passes one.
    KLineDataHolder source(NULL, 0, pHolder->GetKey());
    source.Working() = bars;
    for (KLineRecord& bar : source.Working())
        bar.dwLink = 0;
    pHolder->ReplaceData(source);
    // Comes last, so that the page is recalculated from the new bars.
    m_pPage->RecalcHolder(pHolder, false);
}

void CDlgKLineMaintain::OnOverwrite()
{
    RunEdit(EDIT_OVERWRITE);
}

void CDlgKLineMaintain::OnInsert()
{
    RunEdit(EDIT_INSERT);
}

void CDlgKLineMaintain::OnDeleteBar()
{
    RunEdit(EDIT_DELETE);
}

int CDlgKLineMaintain::Say(LPCSTR lpszText, UINT nType)
{
    return MessageBox(lpszText, "提示", nType);
}

WORD CDlgKLineMaintain::StoredKindOrSay(LPCSTR lpszMessage)
{
    const WORD wKind = m_pPage != NULL ? DataKindOfPeriod(m_pPage->GetPeriod()) : 0;
    // Kind 0 also stands for a missing page; the message is shown only when there is a page whose
    // period does not fit.
    if (wKind == 0 && m_pPage != NULL)
        Say(lpszMessage);
    return wKind;
}

CString CDlgKLineMaintain::ModifiedDataFile(const StockKey& key, WORD wKind, CString& strFolder) const
{
    CString strPath;
    GetLocalDataFilePath(strPath, &key, wKind, DATA_PATH_ORDINARY, GetSysPath(SYSPATH_MODIFIEDDATA), NULL);
    strFolder = FolderOf(strPath) + PeriodFolder(wKind);
    // The folders are made before the dialog opens, so that it can start there; they remain if the
    // user cancels.
    MakeFolders(strFolder);
    // The period's folder is in strFolder only. Callers take just the file name from this path.
    return strPath;
}

void CDlgKLineMaintain::OnSaveFile()
{
    const WORD wKind = StoredKindOrSay(NOT_STORED);
    KLineDataHolder* pHolder = PageHolder();
    if (wKind == 0 || pHolder == NULL || pHolder->GetWorkingCount() == 0 || pHolder->GetSavedCount() == 0)
        return;
    StockKey normal;
    // The key may refer to the local normal, which must therefore live as long as key is used.
    const StockKey& key = NormalizeFuturesCode(&pHolder->GetKey(), &normal) ? normal : pHolder->GetKey();
    CString strFolder;
    const CString strDefault = ModifiedDataFile(key, wKind, strFolder);
    CPimFileDialogBase dialog(FALSE, NULL, NameOf(strDefault), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FILE_FILTER,
                              this);
    // The structure keeps a bare pointer to the text, so strFolder must stay alive and unchanged
    // until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = strFolder;
    if (dialog.DoModal() != IDOK)
        return;
    // CREATE_ALWAYS empties an existing file; the dialog's overwrite prompt has asked before that.
    HANDLE hFile = ::CreateFileA(dialog.GetPathName(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    // The file gets the saved bars, not the working ones that the window shows. They are copied so
    // that clearing the link leaves the holder's own bars untouched.
    std::vector<KLineRecord> bars(pHolder->GetSavedBars(), pHolder->GetSavedBars() + pHolder->GetSavedCount());
    for (KLineRecord& bar : bars)
        bar.dwLink = 0;   // the memory-only link field is 0 in every file
    DWORD dwWritten = 0;
    ::WriteFile(hFile, bars.data(), (DWORD)(bars.size() * sizeof(KLineRecord)), &dwWritten, NULL);
    ::CloseHandle(hFile);
}

void CDlgKLineMaintain::OnLoadFile()
{
    const WORD wKind = StoredKindOrSay(NOT_LOADED);
    KLineDataHolder* pHolder = PageHolder();
    if (wKind == 0 || pHolder == NULL)
        return;
    CString strFolder;
    const CString strDefault = ModifiedDataFile(pHolder->GetKey(), wKind, strFolder);
    CPimFileDialogBase dialog(TRUE, NULL, NameOf(strDefault), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FILE_FILTER,
                              this);
    dialog.m_ofn.lpstrInitialDir = strFolder;
    if (dialog.DoModal() != IDOK)
        return;
    HANDLE hFile = ::CreateFileA(dialog.GetPathName(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        Say("文件不存在！");
        return;
    }
    LARGE_INTEGER size = {};
    const BOOL bSized = ::GetFileSizeEx(hFile, &size);
    // An empty file, or one whose size cannot be read, ends the command without a message.
    if (!bSized || size.QuadPart == 0)
    {
        ::CloseHandle(hFile);
        return;
    }
    // Bars back to back, 40 bytes each; at most what a page can hold.
    if (size.QuadPart % BAR_SIZE != 0 || size.QuadPart / BAR_SIZE > 0x7FFFFFF)
    {
        ::CloseHandle(hFile);
        Say("无效的文件格式！");
        return;
    }
    std::vector<KLineRecord> bars((size_t)(size.QuadPart / BAR_SIZE));
    DWORD dwRead = 0;
    const BOOL bRead = ::ReadFile(hFile, bars.data(), (DWORD)(bars.size() * BAR_SIZE), &dwRead, NULL);
    ::CloseHandle(hFile);
    // A short read is refused as a whole, so that a partly filled list never reaches the page.
    if (!bRead || dwRead != bars.size() * BAR_SIZE)
    {
        Say("无效的文件格式！");
        return;
    }
    // The security and the main window are checked before the page is touched; on failure it keeps
    // its bars.
    StockEntry* pEntry = FindStockByKeyOrCurrent(&pHolder->GetKey(), FALSE);
    if (pEntry == NULL || GetPimMain(m_pPage->GetView()) == NULL)
    {
        Say("无此代码！");
        return;
    }
    // From here on pHolder is not used any more: ReplacePageBars asks the page for its holder
    // again after the security has been set.
    m_pPage->SetStock(pEntry);
    ReplacePageBars(bars);
    m_pPage->MarkBarsComplete();
}

void CDlgKLineMaintain::OnDeleteAll()
{
    const WORD wKind = StoredKindOrSay(NOT_STORED);
    KLineDataHolder* pHolder = PageHolder();
    if (wKind == 0 || pHolder == NULL || pHolder->GetWorkingCount() == 0 || pHolder->GetSavedCount() == 0)
        return;
    CString strPath;
    GetLocalDataFilePath(strPath, &pHolder->GetKey(), wKind, DATA_PATH_ORDINARY, "", NULL);
    ::DeleteFileA(strPath);
    // The page is emptied whether or not there was a file to delete.
    ReplacePageBars(std::vector<KLineRecord>());
    ClearShownBar();
}

std::vector<std::vector<BYTE>> CDlgKLineMaintain::BuildUploadRequests(const KLineRecord* pBars, int nCount, WORD wKind,
                                                                      const StockKey& key)
{
    std::vector<std::vector<BYTE>> requests;
    // Null bars or a count of 0 give no request. 70000 bars give two, of 65535 and 4465.
    for (int nFirst = 0; pBars != NULL && nFirst < nCount; nFirst += KLINE_UPLOAD_MAX_BARS)
    {
        const int n = nCount - nFirst < KLINE_UPLOAD_MAX_BARS ? nCount - nFirst : KLINE_UPLOAD_MAX_BARS;
        // The length field holds the unpadded size, while the packet is rounded up. One bar has a
        // payload of 60, padded to 64, and with the head the packet is 84 bytes.
        const long lPayload = UPLOAD_RECORD_SIZE + BAR_SIZE * (long)n;
        std::vector<BYTE> packet((size_t)(UPLOAD_HEAD_SIZE + (lPayload + 7) / 8 * 8), 0);
        BYTE* p = packet.data();
        const WORD wType = UPLOAD_REQUEST;
        const short nMinus = -1, nOption = UPLOAD_OPTION;
        memcpy(p, &wType, 2);
        memcpy(p + 4, &lPayload, 4);
        memcpy(p + 16, &nMinus, 2);
        memcpy(p + 18, &nOption, 2);
        BYTE* pRecord = p + UPLOAD_HEAD_SIZE;
        const WORD wCount = (WORD)n;
        memcpy(pRecord + 8, &wCount, 2);
        memcpy(pRecord + 10, &wKind, 2);
        // The key starts at byte 12 of a 20-byte record, so StockKey may take at most 8 bytes; the
        // first bar would overwrite anything beyond.
        memcpy(pRecord + 12, &key, sizeof(StockKey));
        BYTE* pOut = pRecord + UPLOAD_RECORD_SIZE;
        for (int i = 0; i < n; ++i)
        {
            // Copied so that the link can be cleared without changing the caller's bars.
            KLineRecord bar = pBars[nFirst + i];
            bar.dwLink = 0;
            memcpy(pOut + (size_t)BAR_SIZE * i, &bar, BAR_SIZE);
        }
        requests.push_back(std::move(packet));
    }
    return requests;
}

void CDlgKLineMaintain::OnUpload()
{
    const WORD wKind = m_pPage != NULL ? DataKindOfPeriod(m_pPage->GetPeriod()) : 0;
    KLineDataHolder* pHolder = PageHolder();
    if (wKind == 0 || pHolder == NULL || pHolder->GetWorkingCount() == 0 || pHolder->GetSavedCount() == 0)
        return;
    // Looked up before the question, which names this connection's address and port.
    CCommConnection* pLink = GetCommDataManager()->GetConnection(GetMainServerKind());
    if (pLink == NULL)
    {
        Say("没有连接网络！");
        return;
    }
    const ServerConfigBlock& block = pLink->GetBlock();
    CString strQuestion;
    strQuestion.Format("向服务器 %s:%i 更新数据。\r\n\r\n确定吗？", TextOfField(block.szAddress, sizeof(block.szAddress)),
                       (int)block.wPort);
    // No is the default button, so pressing Enter alone sends nothing.
    if (Say(strQuestion, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL)
        return;
    // As in OnSaveFile, the saved bars are taken, not the working ones. All requests are built
    // before the first one is sent.
    const std::vector<std::vector<BYTE>> requests =
        BuildUploadRequests(pHolder->GetSavedBars(), pHolder->GetSavedCount(), wKind, pHolder->GetKey());
    for (const std::vector<BYTE>& request : requests)
        pFrame->SendPacket(request.data(), (int)request.size(), SEND_FLAGS, GetMainServerKind());
}
