/*
 * Shows companies with A, B and H shares side by side, one row for each company, in a modeless
 * window that exists once. The groups come from an ini file and the columns from a column file;
 * FillColumn turns both, with finance data and prices, into cell texts held in m_rows, and the
 * list control only displays these. Prices arrive later: RequestQuotes sends one packet,
 * OnQuoteAnswer stores the answer in m_prices and refills the columns that depend on it. Groups
 * must be loaded before LoadColumns, which builds the rows. Cell c of a row belongs to column c,
 * so both change together.
 */
#include "features/analysis/DlgUniteAnalysis.h"
#include "base/IniFile.h"
#include "features/analysis/UniteAnalysisRes.h"
#include "features/analysis/UniteColumnDef.h"
#include "features/analysis/UniteColumnFile.h"
#include "features/analysis/UniteRow.h"
#include "features/analysis/UniteStockGroup.h"
#include "features/screening/ScreeningQuotes.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "datastore/ReportValues.h"
#include "formula/FinanceRecord.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/StockPageOpening.h"
#include <limits.h>
#include <string.h>
#include <vector>

IMPLEMENT_DYNAMIC(CDlgUniteAnalysis, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgUniteAnalysis, CPimBaseDialog)
    ON_COMMAND_RANGE(11223, 11323, OnColumnCommand)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_NOTIFY(NM_DBLCLK, IDC_UNITE_LIST, OnDblClk)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_UNITE_LIST, OnColumnClick)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const char STOCK_FILE[] = "UniteAnalyseStock.ini";
const char COLUMN_FILE[] = "UniteAnalyseColName.def";
// The largest BYTE, which matches no header in a list of ordinary width, so the first click counts
// as a new column.
const BYTE NO_SORT_COLUMN = 255;
const DWORD LIST_STYLE = 0x20 | 0x100;
const int COLUMN_WIDTH = 70;
const int TITLE_LIMIT = 255;
const WORD REALTIME_TYPE = 0x0201;
const int SEND_FLAGS = 1;
// Bytes before the first stock key in the request.
const long HEAD_SIZE = 20;
const int CURRENT_COLUMN_CODE = 10;
// Lies inside the command range of the columns, so OnColumnCommand tests for it before it treats a
// number as a column id.
const UINT REMOVE_COLUMN = 11271;

// Two kinds of number: the first four are fields asked of a FinanceRecord, the last three are
// columns of this list.
enum
{
    TOTAL_CAPITAL = 11151,
    B_SHARES = 11155,
    H_SHARES = 11156,
    TRADABLE_A_SHARES = 11157,
    RATIO_AB = 11265,
    RATIO_AH = 11266,
    TOTAL_COLUMN = 11267,
};

struct DefaultColumn
{
    short nId;
    const char* pszTitle;
};
// The ids step by 14 from one share kind to the next: the names are 11224, 11238 and 11252.
const DefaultColumn kDefaultColumns[] = {
    {11224, "A股名称"}, {11225, "A股价"}, {11228, "A比例"}, {11238, "B股名称"}, {11239, "B股价"}, {11242, "B比例"},
    {11252, "H股名称"}, {11253, "H股价"}, {11256, "H比例"}, {11265, "A/B"},    {11266, "A/H"},   {11267, "总股本"},
};

CDlgUniteAnalysis* s_pInstance = NULL;

// The sort of the moment: one for the process, as a list sorts one at a time.
struct SortContext
{
    CPtrArray* pRows;
    int nColumn;
    int nAscending;
} s_sort = {NULL, 0, 0};

// The item data the list passes in are row indexes, set by FillListRows, not line numbers. Indexes
// out of range count as equal, and a row too short for the column sorts as empty text.
int CALLBACK CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    if (s_sort.pRows == NULL)
        return 0;
    const INT_PTR nRows = s_sort.pRows->GetSize();
    if (lParam1 < 0 || lParam1 >= nRows || lParam2 < 0 || lParam2 >= nRows)
        return 0;
    const UniteRow* pFirst = (const UniteRow*)s_sort.pRows->GetAt(lParam1);
    const UniteRow* pSecond = (const UniteRow*)s_sort.pRows->GetAt(lParam2);
    const CString strFirst = s_sort.nColumn < pFirst->cells.GetSize() ? pFirst->cells[s_sort.nColumn] : CString();
    const CString strSecond = s_sort.nColumn < pSecond->cells.GetSize() ? pSecond->cells[s_sort.nColumn] : CString();
    const int nResult = strcmp(strFirst, strSecond);
    // Descending order is the same comparison with its sign turned.
    return s_sort.nAscending ? nResult : -nResult;
}

// An absent value comes back as an empty string, which ReadStockGroup takes as no share.
CString Trimmed(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszFile)
{
    CString strValue = ReadIniValue(lpszSection, lpszKey, "", lpszFile);
    strValue.TrimLeft();
    return strValue;
}

// A finance value; bValid false for the invalid value (its integer form
// is the integer minimum) or a missing one.
double FinanceValue(const FinanceRecord& record, int nId, bool& bValid)
{
    const double d = record.GetValue(nId).value;
    // The upper bound is formed in double, since INT_MAX + 1 would overflow an int. 2147483647
    // still passes, while -2147483648 does not.
    bValid = !IsMissingFinanceValue(d) && d > (double)INT_MIN && d < (double)INT_MAX + 1.0;
    return d;
}

} // namespace

CDlgUniteAnalysis::CDlgUniteAnalysis(CWnd* pParent)
    : CPimBaseDialog(IDD_UNITE_ANALYSIS, pParent), m_pCurrentColumn(NULL), m_nSortColumn(NO_SORT_COLUMN),
      m_nSortAscending(0), m_nRequestSerial(0)
{
    // Both paths must be set before Create, because OnInitDialog runs inside it and reads the
    // files.
    m_strStockFile = GetSysPath(SYSPATH_SETTING) + STOCK_FILE;
    m_strColumnFile = GetSysPath(SYSPATH_SETTING) + COLUMN_FILE;
    CPimBaseDialog::Create(IDD_UNITE_ANALYSIS, pParent);
}

CDlgUniteAnalysis::~CDlgUniteAnalysis()
{
    // Taken off the listeners first, so that no answer is delivered to a window being destroyed.
    RemoveCommDataListener(this);
    ReleaseData();
    // Lets the next Open make a new window.
    if (s_pInstance == this)
        s_pInstance = NULL;
}

// The window is made on the first call. Later calls show the same one again with its rows, prices
// and sort as they were left, without loading anything.
void CDlgUniteAnalysis::Open(CWnd* pFrame)
{
    if (s_pInstance == NULL)
        s_pInstance = new CDlgUniteAnalysis(pFrame);
    if (s_pInstance->m_hWnd != NULL)
        s_pInstance->CPimBaseDialog::ShowWindow(SW_SHOW);
}

CDlgUniteAnalysis* CDlgUniteAnalysis::GetInstance()
{
    return s_pInstance;
}

void CDlgUniteAnalysis::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_UNITE_LIST, m_list);
}

// The window deletes itself, so it has to be created with new, as Open does.
void CDlgUniteAnalysis::PostNcDestroy()
{
    delete this;
}

// The rows only point at their groups, so each group is deleted once, from m_groups.
void CDlgUniteAnalysis::ReleaseData()
{
    for (INT_PTR i = 0; i < m_groups.GetSize(); i++)
        delete GetGroup((int)i);
    for (INT_PTR i = 0; i < m_columns.GetSize(); i++)
        delete GetColumn((int)i);
    for (INT_PTR i = 0; i < m_rows.GetSize(); i++)
        delete GetRow((int)i);
    m_groups.RemoveAll();
    m_columns.RemoveAll();
    m_rows.RemoveAll();
}

// ---------------------------------------------------------------------------
// Opening

BOOL CDlgUniteAnalysis::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // Registered before the request goes out, so that its answer finds this window.
    AddCommDataListener(this, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LIST_STYLE);
    m_list.SubclassHeader();
    // Comes before LoadColumns, which makes one row for each group.
    LoadStockGroups();
    for (const DefaultColumn& column : kDefaultColumns)
    {
        UniteColumnDef* pDef = new UniteColumnDef;
        pDef->nId = column.nId;
        pDef->strTitle = column.pszTitle;
        m_columns.Add(pDef);
    }
    SaveColumns();
    // Needed for more than the columns: the rows that FillColumn and FillListRows work on are
    // built here.
    LoadColumns();
    RebuildListColumns();
    RequestQuotes();
    // Fills what is at hand; price cells stay empty until the answer has come.
    for (int i = 0; i < (int)m_columns.GetSize(); i++)
        FillColumn(i);
    FillListRows();
    CRect rect;
    GetClientRect(&rect);
    // Called by hand once, so that the list fits the client area from the start.
    OnSize(SIZE_RESTORED, rect.Width(), rect.Height());
    return TRUE;
}

// The base method is not called: the window is hidden, not destroyed, and keeps its data for the
// next Open.
void CDlgUniteAnalysis::OnCancel()
{
    SaveColumns();
    ShowWindow(SW_HIDE);
}

// Reads sections "0", "1", "2" and so on, and stops at the first that names no share. With
// sections 0, 1 and 3 only two groups are loaded. The rows point at the groups deleted here, so
// LoadColumns must rebuild them afterwards.
void CDlgUniteAnalysis::LoadStockGroups()
{
    for (INT_PTR i = 0; i < m_groups.GetSize(); i++)
        delete GetGroup((int)i);
    m_groups.RemoveAll();
    bool bFileMissing = false;
    for (int n = 0;; n++)
    {
        char szSection[16];
        sprintf(szSection, "%d", n);
        UniteStockGroup* pGroup = new UniteStockGroup;
        if (!ReadStockGroup(szSection, *pGroup, bFileMissing))
        {
            delete pGroup;
            break;
        }
        m_groups.Add(pGroup);
    }
}

bool CDlgUniteAnalysis::ReadStockGroup(LPCSTR lpszSection, UniteStockGroup& group, bool& bFileMissing)
{
    if (::GetFileAttributesA(m_strStockFile) == INVALID_FILE_ATTRIBUTES)
    {
        // Tells the user once in a load, as the caller keeps the flag.
        if (!bFileMissing)
            AfxMessageBox("文件" + m_strStockFile + "不存在!", MB_OK);
        bFileMissing = true;
        return false;
    }
    static const char* const kKinds[] = {"A", "B", "H"};
    // True as soon as one share has both a type and a code in the file, even if the tables do not
    // know the stock. An unknown code therefore leaves a gap in the row but does not end the list.
    bool bAny = false;
    for (int k = 0; k < UniteStockGroup::SHARE_KINDS; k++)
    {
        const CString strType = Trimmed(lpszSection, CString(kKinds[k]) + "-Type", m_strStockFile);
        const CString strCode = Trimmed(lpszSection, CString(kKinds[k]) + "-Code", m_strStockFile);
        group.apShares[k] = NULL;
        if (strType.IsEmpty() || strCode.IsEmpty())
            continue;
        bAny = true;
        StockKey key;
        // Clears the bytes a code shorter than six characters leaves over, so that they do not
        // disturb the lookup.
        memset(&key, 0, sizeof(key));
        key.wMarketType = (WORD)atol(strType);
        // Copies at most six characters, without an ending zero.
        memcpy(key.szCode, (LPCSTR)strCode, strCode.GetLength() < 6 ? strCode.GetLength() : 6);
        // A code the tables do not hold leaves the share empty: another
        // company's name in the row would mislead.
        group.apShares[k] = FindStockByKey(&key, FALSE);
    }
    return bAny;
}

// ---------------------------------------------------------------------------
// Columns

void CDlgUniteAnalysis::SaveColumns()
{
    std::vector<UniteColumnFile::Column> columns;
    for (INT_PTR i = 0; i < m_columns.GetSize(); i++)
        columns.push_back({GetColumn((int)i)->nId, std::string((LPCSTR)GetColumn((int)i)->strTitle)});
    UniteColumnFile::Save(m_strColumnFile, columns);
}

void CDlgUniteAnalysis::LoadColumns()
{
    // Read into a local list first, so a file that cannot be loaded leaves the columns and rows
    // unchanged.
    std::vector<UniteColumnFile::Column> columns;
    if (!UniteColumnFile::Load(m_strColumnFile, columns))
        return;
    for (INT_PTR i = 0; i < m_columns.GetSize(); i++)
        delete GetColumn((int)i);
    m_columns.RemoveAll();
    for (const UniteColumnFile::Column& column : columns)
    {
        UniteColumnDef* pDef = new UniteColumnDef;
        pDef->nId = column.nId;
        pDef->strTitle = column.strTitle.c_str();
        m_columns.Add(pDef);
    }
    // The old rows were sized for the old columns, so they are all rebuilt.
    for (INT_PTR i = 0; i < m_rows.GetSize(); i++)
        delete GetRow((int)i);
    m_rows.RemoveAll();
    for (INT_PTR g = 0; g < m_groups.GetSize(); g++)
    {
        UniteRow* pRow = new UniteRow;
        pRow->pGroup = GetGroup((int)g);
        pRow->nPosition = (int)g;
        // One empty cell for each column; FillColumn skips rows that are too short.
        pRow->cells.SetSize(m_columns.GetSize());
        m_rows.Add(pRow);
    }
}

// Leaves the list without lines, so FillListRows has to follow.
void CDlgUniteAnalysis::RebuildListColumns()
{
    m_list.DeleteAllItems();
    // Deletes the first column until the call fails because none is left.
    while (m_list.DeleteColumn(0))
    {
    }
    for (INT_PTR i = 0; i < m_columns.GetSize(); i++)
    {
        CString strTitle = GetColumn((int)i)->strTitle;
        if (strTitle.GetLength() > TITLE_LIMIT)
            strTitle = strTitle.Left(TITLE_LIMIT);
        m_list.InsertColumn((int)i, strTitle, LVCFMT_CENTER, COLUMN_WIDTH, (int)i);
    }
}

// Makes the map key from market and code: type 4353 is 0x1101 and gives "1101." followed by the
// code. Storing and looking up both go through here, so the texts agree.
CString CDlgUniteAnalysis::PriceKey(const StockKey& key)
{
    char szCode[7];
    CString strKey;
    strKey.Format("%04X.%s", key.wMarketType, StockCodeText(key, szCode));
    strKey.MakeUpper();
    return strKey;
}

// Returns 0 for no stock and for a stock without a price; the callers take 0 as "no price".
long CDlgUniteAnalysis::PriceOf(const StockEntry* pEntry) const
{
    void* pValue = NULL;
    if (pEntry == NULL || !m_prices.Lookup(PriceKey(pEntry->m_key), pValue))
        return 0;
    // The map holds the price itself in the pointer's place, not an address.
    return (long)(LONG_PTR)pValue;
}

// Computes the texts of one column into the rows; FillListRows or ShowColumn must then bring them
// to the screen. Where a value is missing, the loop goes on and the cell keeps the text it had.
void CDlgUniteAnalysis::FillColumn(int nColumn)
{
    if (nColumn < 0 || nColumn >= m_columns.GetSize())
        return;
    const int nId = GetColumn(nColumn)->nId;
    const int nKind = UniteColumnDef::ShareKindOf(nId);
    // The place within the share's block of 14 ids. For 11239 the kind is 1, so 11239 - (11223 +
    // 14) = 2, the price; for 11256 it is 11256 - (11223 + 28) = 5, the share of the total.
    const int nOffset = nKind >= 0 ? nId - (11223 + 14 * nKind) : -1;
    for (INT_PTR r = 0; r < m_rows.GetSize(); r++)
    {
        UniteRow* pRow = GetRow((int)r);
        if (nColumn >= pRow->cells.GetSize())
            continue;
        const UniteStockGroup* pGroup = pRow->pGroup;
        StockEntry* pA = pGroup->apShares[UniteStockGroup::SHARE_A];
        CString strText;
        if (nKind >= 0)
        {
            const StockEntry* pShare = pGroup->apShares[nKind];
            if (pShare == NULL)
                continue;
            if (nOffset == 0)
            {
                char szCode[7];
                strText = StockCodeText(pShare->m_key, szCode);
            }
            else if (nOffset == 1)
            {
                char szName[17];
                // The name may fill all 16 bytes with no ending zero, so it is copied and closed
                // here.
                memcpy(szName, pShare->m_szName, 16);
                szName[16] = '\0';
                strText = szName;
            }
            else if (nOffset == 2)
            {
                // The newest price of the answer, in the share's decimals.
                const long lPrice = PriceOf(pShare);
                if (lPrice == 0)
                    continue;
                // The whole number is divided by the stock's unit: 1234 with unit 100 is 12.34. A
                // unit of 0 or less is taken as 1 to avoid dividing by zero.
                const int nUnit = GetPriceUnit(&pShare->m_key);
                strText.Format("%.*f", (int)GetDisplayDecimals(&pShare->m_key), (double)lPrice / (nUnit > 0 ? nUnit : 1));
            }
            else if (nOffset == 5)
            {
                // The A share's finance record serves all three kinds, so a group without an A
                // share gets no proportion, not even for B or H.
                const FinanceRecord* pFinance = pA != NULL ? GetStockFinance(&pA->m_key) : NULL;
                if (pFinance == NULL)
                    continue;
                bool bValid = false;
                double dTotal = FinanceValue(*pFinance, TOTAL_CAPITAL, bValid);
                if (!bValid)
                    dTotal = 0;
                // Indexed by the share kind, so the order must stay A, B, H.
                static const int kShares[] = {TRADABLE_A_SHARES, B_SHARES, H_SHARES};
                bool bShares = false;
                const double dShares = FinanceValue(*pFinance, kShares[nKind], bShares);
                // No total (invalid or 0) gives no ratio.
                const double dRatio = dTotal != 0 && bShares ? dShares / dTotal : 0;
                // A quarter of the total is shown as "25.00%"; an invalid total gives "0.00%".
                strText.Format("%2.2f%%", dRatio * 100);
            }
            else
                continue;
        }
        else if (nId == TOTAL_COLUMN)
        {
            const FinanceRecord* pFinance = pA != NULL ? GetStockFinance(&pA->m_key) : NULL;
            if (pFinance == NULL)
                continue;
            bool bValid = false;
            const double dTotal = FinanceValue(*pFinance, TOTAL_CAPITAL, bValid);
            // An invalid total is shown as 0, while a missing finance record leaves the cell
            // alone.
            strText.Format("%f", bValid ? dTotal : 0.0);
        }
        else if (nId == RATIO_AB || nId == RATIO_AH)
        {
            // Plain price ratios, no exchange rate.
            const StockEntry* pOther = pGroup->apShares[nId == RATIO_AB ? UniteStockGroup::SHARE_B : UniteStockGroup::SHARE_H];
            if (pA == NULL || pOther == NULL)
                continue;
            const long lA = PriceOf(pA), lOther = PriceOf(pOther);
            if (lA == 0 || lOther == 0)
                continue;
            // The two shares may have different units, so each price is scaled by its own before
            // dividing: 1200 / 100 = 12 against 3000 / 1000 = 3 gives "4.000".
            const int nUnitA = GetPriceUnit(&pA->m_key), nUnitOther = GetPriceUnit(&pOther->m_key);
            const double dA = (double)lA / (nUnitA > 0 ? nUnitA : 1);
            const double dOther = (double)lOther / (nUnitOther > 0 ? nUnitOther : 1);
            strText.Format("%.3f", dA / dOther);
        }
        else
            continue;
        pRow->cells[nColumn] = strText;
    }
}

// Puts the lines back into row order, whatever sort was shown before.
void CDlgUniteAnalysis::FillListRows()
{
    m_list.DeleteAllItems();
    for (INT_PTR r = 0; r < m_rows.GetSize(); r++)
    {
        const UniteRow* pRow = GetRow((int)r);
        const int nItem = m_list.InsertItem((int)r, pRow->cells.GetSize() > 0 ? pRow->cells[0] : CString());
        if (nItem < 0)
            continue;
        // The row index travels with the line, so sorting, ShowColumn and OnDblClk still find the
        // right row.
        m_list.SetItemData(nItem, (DWORD_PTR)r);
        for (INT_PTR c = 1; c < pRow->cells.GetSize(); c++)
            m_list.SetItemText(nItem, (int)c, pRow->cells[c]);
    }
}

// Updates one column in place without rebuilding the lines, so the present order and selection
// stay.
void CDlgUniteAnalysis::ShowColumn(int nColumn)
{
    const int nItems = m_list.GetItemCount();
    for (int i = 0; i < nItems; i++)
    {
        const INT_PTR r = (INT_PTR)m_list.GetItemData(i);
        if (r < 0 || r >= m_rows.GetSize() || nColumn >= GetRow((int)r)->cells.GetSize())
            continue;
        m_list.SetItemText(i, nColumn, GetRow((int)r)->cells[nColumn]);
    }
}

// ---------------------------------------------------------------------------
// Quotes

void CDlgUniteAnalysis::RequestQuotes()
{
    const int nGroups = (int)m_groups.GetSize();
    CKqChildFrame* pFrame = GetActiveChildFrame();
    // With no companies or no active frame to send through, nothing is requested.
    if (nGroups <= 0 || pFrame == NULL)
        return;
    // Three keys of 8 bytes for each group: two groups make 20 + 48 = 68 bytes and a count of 6.
    const int nLength = (int)HEAD_SIZE + 24 * nGroups;
    // The count is 16 bits: a file of that many companies is no list.
    if (3 * nGroups > SHRT_MAX)
        return;
    // Filled with zeros, so a missing share leaves an empty slot and the others keep their fixed
    // places.
    std::vector<BYTE> packet(nLength, 0);
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = REALTIME_TYPE;
    head.cRequestIndex = AdvanceRequestIndex(1);
    head.nCount = (short)(3 * nGroups);
    memcpy(&packet[0], &head, sizeof(head));
    for (int g = 0; g < nGroups; g++)
        for (int k = 0; k < UniteStockGroup::SHARE_KINDS; k++)
        {
            const StockEntry* pShare = GetGroup(g)->apShares[k];
            if (pShare != NULL)
                memcpy(&packet[HEAD_SIZE + 24 * g + 8 * k], &pShare->m_key, sizeof(StockKey));
        }
    // Kept in the signed form in which OnQuoteAnswer reads byte 2: a byte of 200 is -56 on both
    // sides. Set before sending, so an early answer can already be matched.
    m_nRequestSerial = (short)(signed char)AdvanceRequestIndex(0);
    pFrame->SendPacket(&packet[0], nLength, SEND_FLAGS, GetServerKindOfPacket(&packet[0], nLength));
}

LRESULT CDlgUniteAnalysis::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // Events without a complete answer give 0 and are passed over.
    if (const long lBytes = CompleteAnswerBytes(pEvent))
        OnQuoteAnswer(pEvent->pPacket, lBytes);
    return 0;
}

void CDlgUniteAnalysis::OnQuoteAnswer(const BYTE* pPacket, long lBytes)
{
    // Answers to other requests reach this listener too; only the one with the serial of the last
    // request is used.
    if (pPacket == NULL || lBytes < HEAD_SIZE || (short)(signed char)pPacket[2] != m_nRequestSerial)
        return;
    WORD wType = 0;
    // Copied out bytewise, as the packet need not be aligned for a WORD.
    memcpy(&wType, pPacket, sizeof(wType));
    if (wType != REALTIME_TYPE)
        return;
    std::vector<ScreeningQuote> quotes;
    ReadRealTimeQuotes(pPacket, lBytes, quotes);
    // A newer price replaces the old one; stocks not in this answer keep theirs.
    for (const ScreeningQuote& quote : quotes)
        m_prices.SetAt(PriceKey(quote.key), (void*)(LONG_PTR)quote.lNewest);
    for (int c = 0; c < (int)m_columns.GetSize(); c++)
    {
        const int nId = GetColumn(c)->nId;
        const int nKind = UniteColumnDef::ShareKindOf(nId);
        // Only prices have changed, so just the price columns (offset 2) and the two price ratios
        // are refilled; finance and name columns do not depend on them.
        if ((nKind >= 0 && nId - (11223 + 14 * nKind) == 2) || nId == RATIO_AB || nId == RATIO_AH)
        {
            FillColumn(c);
            ShowColumn(c);
        }
    }
}

// ---------------------------------------------------------------------------
// Commands

LRESULT CDlgUniteAnalysis::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    // Only the address is kept and it is read later, in OnColumnCommand, so the sender's int must
    // stay alive until then.
    if (wParam == CURRENT_COLUMN_CODE)
        m_pCurrentColumn = (int*)lParam;
    return 0;
}

// With a valid current column the chosen one takes its place; without one it is added at the end.
void CDlgUniteAnalysis::OnColumnCommand(UINT nID)
{
    if (nID == REMOVE_COLUMN)
    {
        if (m_pCurrentColumn != NULL && *m_pCurrentColumn >= 0 && *m_pCurrentColumn < m_columns.GetSize())
            RemoveColumn(*m_pCurrentColumn);
        return;
    }
    // The new definition passes to m_columns in either branch and is deleted from there.
    UniteColumnDef* pDef = new UniteColumnDef;
    pDef->nId = (short)nID;
    if (m_pCurrentColumn != NULL && *m_pCurrentColumn >= 0 && *m_pCurrentColumn < m_columns.GetSize())
        ReplaceColumn(pDef, *m_pCurrentColumn);
    else
        AppendColumn(pDef);
}

void CDlgUniteAnalysis::AppendColumn(UniteColumnDef* pDef)
{
    // The column is added before FillColumn, which looks its id up in m_columns.
    m_columns.Add(pDef);
    for (INT_PTR r = 0; r < m_rows.GetSize(); r++)
        GetRow((int)r)->cells.Add("0");
    FillColumn((int)m_columns.GetSize() - 1);
    RebuildListColumns();
    FillListRows();
}

// The number of columns is unchanged, so the rows keep their cells and only this one is refilled.
void CDlgUniteAnalysis::ReplaceColumn(UniteColumnDef* pDef, int nIndex)
{
    delete GetColumn(nIndex);
    m_columns.RemoveAt(nIndex);
    m_columns.InsertAt(nIndex, pDef);
    FillColumn(nIndex);
    RebuildListColumns();
    FillListRows();
}

// The cell is taken out of every row as well; otherwise the texts to its right would stand under
// the wrong titles.
void CDlgUniteAnalysis::RemoveColumn(int nIndex)
{
    delete GetColumn(nIndex);
    m_columns.RemoveAt(nIndex);
    for (INT_PTR r = 0; r < m_rows.GetSize(); r++)
        if (nIndex < GetRow((int)r)->cells.GetSize())
            GetRow((int)r)->cells.RemoveAt(nIndex);
    RebuildListColumns();
    FillListRows();
}

// ---------------------------------------------------------------------------
// The list

void CDlgUniteAnalysis::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pResult != NULL)
        *pResult = 0;
    const NMLISTVIEW* pView = (const NMLISTVIEW*)pNMHDR;
    if (pView == NULL || pView->iSubItem < 0)
        return;
    // A new column starts descending, and each further click on it turns the order round.
    if (pView->iSubItem == m_nSortColumn)
        m_nSortAscending = !m_nSortAscending;
    else
    {
        m_nSortColumn = (BYTE)pView->iSubItem;
        m_nSortAscending = 0;
    }
    // The comparison function has no access to the window, so the rows and the order are handed to
    // it through s_sort before sorting.
    s_sort.pRows = &m_rows;
    s_sort.nColumn = m_nSortColumn;
    s_sort.nAscending = m_nSortAscending;
    m_list.SortItems(&CompareRows, 0);
}

void CDlgUniteAnalysis::OnDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pResult != NULL)
        *pResult = 0;
    const NMITEMACTIVATE* pActivate = (const NMITEMACTIVATE*)pNMHDR;
    if (pActivate == NULL || pActivate->iItem < 0 || pActivate->iItem >= m_list.GetItemCount())
        return;
    // The row shown in the clicked line, whatever order the list has.
    const INT_PTR r = (INT_PTR)m_list.GetItemData(pActivate->iItem);
    if (r < 0 || r >= m_rows.GetSize())
        return;
    const UniteStockGroup* pGroup = GetRow((int)r)->pGroup;
    // Opens the first share the group has, in the order A, B, H; a group with none does nothing.
    for (int k = 0; k < UniteStockGroup::SHARE_KINDS; k++)
        if (pGroup->apShares[k] != NULL)
        {
            OpenStockFromReport(pGroup->apShares[k], NULL, NULL, 0);
            return;
        }
}

void CDlgUniteAnalysis::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // A size message can arrive while the dialog is being created, before m_list is attached.
    if (m_list.m_hWnd != NULL)
        m_list.SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOZORDER);
}
