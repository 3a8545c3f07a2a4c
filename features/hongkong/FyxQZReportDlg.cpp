// The Hong Kong options quote dialog "港股期权".
#include "features/hongkong/FyxQZReportDlg.h"
#include "features/hongkong/HongKongRes.h"
#include "features/blocks/DlgSelectStock.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "pages/KeyboardWizard.h"
#include "pages/PageFrames.h"
#include "fw/DC.h"

// Runs a modeless dialog that shows option rows as a table with calls on the left and puts on the
// right. OnInitDialog gathers the underlyings from two market tables into two pointer lists, and
// the category picks the list that refills the combo. TakeRowBlock stores a block of rows and
// refills the month combo; ShowTable then rebuilds columns and cells from the chosen set and
// month, so rows appear only after a block has arrived and a month is selected. Layout measures
// the live columns and scroll position to keep the two captions centred over their halves.
IMPLEMENT_DYNAMIC(CFyxQZReportDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CFyxQZReportDlg, CPimBaseDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_OPT_SHOW, OnShowPressed)
    ON_BN_CLICKED(IDC_OPT_CATEGORY, OnCategory)
    ON_BN_CLICKED(IDC_OPT_SELECT, OnSelectStock)
    ON_NOTIFY(CLCN_HSCROLL, IDC_OPT_TABLE, OnTableScrolled)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnWizardChoice)
END_MESSAGE_MAP()

namespace {

// The position in this array is the set number used everywhere else: the combo selection goes
// straight to ShowTable, so the order must match kSetHeadings, kSetFields and the cases in
// ColumnWidth.
const char* const kColumnSets[OPTION_COLUMN_SETS] = {"标准", "开/高/低", "前收盘价/最新 1", "前未平仓合约/前成交",
                                                     "分析 1", "分析 2"};
// Columns 0, 1 and 2 of each set (14, 13 and 12 mirror them).
const char* const kSetHeadings[OPTION_COLUMN_SETS][3] = {
    {"成交", "最新", "(张数)"},         {"开盘价", "最高价", "最低价"},
    {"前收盘价", "最新 1", "最新"},     {"前未平仓合约", "前成交", "成交"},
    {"Gamma", "对冲值", "引伸波幅"},    {"%时间值", "时间值", "Theta"},
};
// Indexed by column minus 3, the same for every set; the strike heading at index 4 lands in column
// 7, the centre of the 15.
const char* const kMiddleHeadings[9] = {"买入价", "(张数)", "卖出价", "(张数)", "行使价",
                                        "买入价", "(张数)", "卖出价", "(张数)"};
// The row offsets shown in columns 0 and 1 (14 and 13 for a put), per set.
const int kSetFields[OPTION_COLUMN_SETS][2] = {{43, 39}, {23, 27}, {59, 31}, {59, 31}, {59, 31}, {59, 31}};

const int kColumnWidth = 50;
const int kRuleTop = 35;
const int kRuleBottom = 37;
const int kCaptionTop = 40;
// Added to the caption height to place the list: captions start at 40, so 44 leaves a gap of 4
// pixels beneath them.
const int kListBelowCaptions = 44;
// A COLORREF is laid out as 0x00BBGGRR, so this is pure blue, not red.
const COLORREF kCaptionColor = 0xFF0000;

#define CATEGORY_INDEX_TEXT "指数期权"
#define CATEGORY_STOCK_TEXT "股票期权"

// Returns a reference so that Open can hand the variable's address to the constructor, which fills
// it; the pointer is NULL while no dialog exists.
CFyxQZReportDlg*& Instance()
{
    static CFyxQZReportDlg* s_pInstance = NULL;
    return s_pInstance;
}

} // namespace

CFyxQZReportDlg::CFyxQZReportDlg(CFyxQZReportDlg** ppOwnerVariable, CWnd* pParent)
    : CPimBaseDialog(IDD_HK_OPTIONS, pParent), m_ppVariable(ppOwnerVariable), m_byCategory(OPTION_CATEGORY_INDEX)
{
    // The members must be ready before Create below, because the dialog's initialisation runs
    // inside that call and already reads the category.
    memset(&m_wizardKey, 0, sizeof(m_wizardKey));
    if (m_ppVariable != NULL)
    {
        *m_ppVariable = this;
        SetOwnerRef(m_ppVariable);
    }
    Create(IDD_HK_OPTIONS, pParent);
}

CFyxQZReportDlg::~CFyxQZReportDlg()
{
    // The variable is cleared only while it still names this object, so a dialog that has since
    // taken its place is not forgotten.
    if (m_ppVariable != NULL && *m_ppVariable == this)
        *m_ppVariable = NULL;
}

CFyxQZReportDlg* CFyxQZReportDlg::GetInstance()
{
    return Instance();
}

CFyxQZReportDlg* CFyxQZReportDlg::Open(CWnd* pFrame)
{
    CFyxQZReportDlg*& pInstance = Instance();
    if (pInstance != NULL)
    {
        pInstance->SetFocus();
        return pInstance;
    }
    // The constructor writes the new dialog into pInstance through the address passed here, which
    // is why the success path can return pInstance without assigning it.
    CFyxQZReportDlg* pDialog = new CFyxQZReportDlg(&pInstance, AfxGetMainWnd());
    if (pDialog->m_hWnd == NULL)
    {
        // A window that never came does not delete itself.
        pInstance = NULL;
        delete pDialog;
        return NULL;
    }
    pDialog->CenterWindow(pFrame);
    pDialog->ShowDialog(SW_SHOW);
    return pInstance;
}

void CFyxQZReportDlg::PostNcDestroy()
{
    // The base deletes the dialog when it still stands in the variable.
    CPimBaseDialog::PostNcDestroy();
}

CString CFyxQZReportDlg::ColumnHeading(int nSet, int nColumn)
{
    if (nSet < 0 || nSet >= OPTION_COLUMN_SETS || nColumn < 0 || nColumn >= OPTION_TABLE_COLUMNS)
        return CString();
    // Columns 3 to 11 are shared by all sets; the outer ones are mirrored by 14 - nColumn. In set
    // 1, column 13 gives index 1, the same heading as column 1.
    if (nColumn >= 3 && nColumn <= 11)
        return kMiddleHeadings[nColumn - 3];
    return kSetHeadings[nSet][nColumn <= 2 ? nColumn : 14 - nColumn];
}

int CFyxQZReportDlg::ColumnWidth(int nSet, int nColumn)
{
    // Widened columns come in mirrored pairs so that both halves stay equally wide. Set 3 widens
    // columns 0 and 14 to 100, making the table 13 * 50 + 2 * 100 = 850 pixels. An unknown set
    // gets the plain width.
    switch (nSet)
    {
    case 2:
        return nColumn == 0 || nColumn == 14 ? 70 : kColumnWidth;
    case 3:
        return nColumn == 0 || nColumn == 14 ? 100 : kColumnWidth;
    case 4:
        return nColumn == 2 || nColumn == 12 ? 60 : kColumnWidth;
    case 5:
        return nColumn == 0 || nColumn == 14 ? 60 : kColumnWidth;
    default:
        return kColumnWidth;
    }
}

CString CFyxQZReportDlg::ItemText(const StockEntry* pEntry)
{
    return pEntry->GetCode() + " " + pEntry->GetName();
}

BOOL CFyxQZReportDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The list must be attached before ShowTable and Layout are called, as both return at once
    // while it has no window.
    m_list.SubclassDlgItem(IDC_OPT_TABLE, this);
    CComboBox* pSets = Combo(IDC_OPT_COLUMN_SET);
    for (int i = 0; i < OPTION_COLUMN_SETS; i++)
        pSets->AddString(kColumnSets[i]);
    pSets->SetCurSel(0);
    if (MarketTable* pStocks = FindMarketTable(0x2200))
    {
        const int nCount = pStocks->GetStockCount();
        // Only the first 20 stock underlyings are taken, the same limit ChooseUnderlying enforces
        // later; the index list below has no limit. Both lists hold borrowed pointers that this
        // dialog does not delete.
        for (int i = 0; i < nCount && i < OPTION_MAX_STOCK_UNDERLYINGS; i++)
            m_stockOptions.Add(pStocks->GetStockAt(i));
    }
    if (MarketTable* pIndexes = FindMarketTable(0x2300))
    {
        const int nCount = pIndexes->GetStockCount();
        for (int i = 0; i < nCount; i++)
            m_indexOptions.Add(pIndexes->GetStockAt(i));
    }
    FillUnderlyings();
    // Magenta is the mask colour, so those pixels of the 8-pixel-wide images are drawn
    // transparent.
    if (m_images.Create(IDB_HK_OPTION_IMAGES, 8, 2, RGB(255, 0, 255)))
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    // No month is listed yet, so this builds the headers of set 0 and returns before the rows.
    ShowTable(0);
    Layout();
    Invalidate();
    return TRUE;
}

void CFyxQZReportDlg::FillUnderlyings()
{
    CComboBox* pCombo = Combo(IDC_OPT_UNDERLYING);
    pCombo->ResetContent();
    const CPtrArray& list = m_byCategory == OPTION_CATEGORY_INDEX ? m_indexOptions : m_stockOptions;
    for (INT_PTR i = 0; i < list.GetSize(); i++)
    {
        StockEntry* pEntry = (StockEntry*)list[i];
        const int nItem = pCombo->AddString(ItemText(pEntry));
        // Each item carries its entry pointer, so later searches compare identity and do not
        // depend on the displayed text.
        if (nItem >= 0)
            pCombo->SetItemDataPtr(nItem, pEntry);
    }
    pCombo->SetCurSel(0);
}

void CFyxQZReportDlg::OnCategory()
{
    Combo(IDC_OPT_UNDERLYING)->ResetContent();
    CString strCaption;
    GetDlgItemText(IDC_OPT_CATEGORY, strCaption);
    // The button's caption serves as the switch state: the index text changes to stock options,
    // and any other text changes to index options. The two caption texts must therefore stay
    // exactly as defined.
    if (strCaption != CATEGORY_INDEX_TEXT)
    {
        m_byCategory = OPTION_CATEGORY_INDEX;
        SetDlgItemText(IDC_OPT_CATEGORY, CATEGORY_INDEX_TEXT);
        SetDlgItemText(IDC_OPT_SHOW, "指数期权报价");
    }
    else
    {
        m_byCategory = OPTION_CATEGORY_STOCK;
        SetDlgItemText(IDC_OPT_CATEGORY, CATEGORY_STOCK_TEXT);
        SetDlgItemText(IDC_OPT_SHOW, "股票期权报价");
    }
    FillUnderlyings();
}

void CFyxQZReportDlg::ChooseUnderlying(StockEntry* pEntry, WORD wMarketType)
{
    if (pEntry == NULL)
        return;
    // The low four bits are ignored: 0x2305 & 0xFFF0 is 0x2300 and counts as an index option,
    // while 0x2201 gives 0x2200 and goes to the stock list, as does every other type.
    const bool bIndex = (wMarketType & 0xFFF0) == 0x2300;
    CPtrArray& list = bIndex ? m_indexOptions : m_stockOptions;
    const bool bCurrent = (bIndex ? OPTION_CATEGORY_INDEX : OPTION_CATEGORY_STOCK) == m_byCategory;
    CComboBox* pCombo = Combo(IDC_OPT_UNDERLYING);
    const CString strText = ItemText(pEntry);
    INT_PTR nAt = -1;
    for (INT_PTR i = 0; i < list.GetSize() && nAt < 0; i++)
    {
        if (list[i] == pEntry)
            nAt = i;
    }
    // An underlying already listed in the current category is only selected, so choosing it again
    // adds no duplicate.
    if (nAt >= 0 && bCurrent)
    {
        for (int i = 0; i < pCombo->GetCount(); i++)
        {
            if (pCombo->GetItemDataPtr(i) == pEntry)
            {
                pCombo->SetCurSel(i);
                break;
            }
        }
    }
    else
    {
        if (nAt < 0)
            list.Add(pEntry);
        const int nItem = pCombo->AddString(strText);
        if (nItem >= 0)
        {
            pCombo->SetItemDataPtr(nItem, pEntry);
            pCombo->SetCurSel(nItem);
        }
    }
    // A 21st stock entry pushes out the one at index 0, so the list returns to 20 after each
    // addition.
    if (m_stockOptions.GetSize() > OPTION_MAX_STOCK_UNDERLYINGS)
    {
        // The oldest goes from the combo too: the combo's items stay the
        // list's entries, position for position.
        void* pOldest = m_stockOptions[0];
        m_stockOptions.RemoveAt(0);
        for (int i = 0; i < pCombo->GetCount(); i++)
        {
            if (pCombo->GetItemDataPtr(i) == pOldest)
            {
                // The selection is read before the deletion, because deleting the selected item
                // leaves the combo with none; in that case the first item is selected instead.
                const int nSel = pCombo->GetCurSel();
                pCombo->DeleteString(i);
                if (nSel == i)
                    pCombo->SetCurSel(0);
                break;
            }
        }
    }
}

void CFyxQZReportDlg::TakeRowBlock(const BYTE* pBlock, int nLength)
{
    m_rows.Take(pBlock, nLength);
    CComboBox* pMonths = Combo(IDC_OPT_MONTH);
    if (pMonths == NULL)
        return;
    // Clearing the combo also drops its selection, so a new block needs a month to be chosen again
    // before ShowTable can fill rows. The table itself is not redrawn here.
    pMonths->ResetContent();
    for (int i = 0; i < m_rows.GetMonthCount(); i++)
        pMonths->AddString(OptionRowTable::MonthLabel(m_rows.GetMonth(i).lKey));
}

void CFyxQZReportDlg::ShowTable(int nSet)
{
    // Also catches the -1 that a combo without a selection returns, leaving the present table
    // untouched.
    if (nSet < 0 || nSet >= OPTION_COLUMN_SETS || m_list.m_hWnd == NULL)
        return;
    m_list.DeleteAllItems();
    // Deleting from the last column down keeps the remaining indexes valid.
    for (int i = m_list.GetColumnCount() - 1; i >= 0; i--)
        m_list.DeleteColumn(i);
    for (int i = 0; i < OPTION_TABLE_COLUMNS; i++)
        m_list.InsertColumn(i, ColumnHeading(nSet, i), LVCFMT_RIGHT, kColumnWidth);
    for (int i = 0; i < OPTION_TABLE_COLUMNS; i++)
    {
        if (ColumnWidth(nSet, i) != kColumnWidth)
            m_list.SetColumnWidth(i, ColumnWidth(nSet, i));
    }
    CComboBox* pMonths = Combo(IDC_OPT_MONTH);
    const int nMonth = pMonths != NULL ? pMonths->GetCurSel() : -1;
    // The combo position is used directly as the month index, so the combo has to keep the order
    // in which TakeRowBlock added the months. Without a valid month the headers stay and the table
    // is empty.
    if (nMonth < 0 || nMonth >= m_rows.GetMonthCount())
        return;
    const OptionMonth& month = m_rows.GetMonth(nMonth);
    // These offsets feed the outermost columns: in set 1 a call shows offset 23 in column 0 and 27
    // in column 1, and a put shows the same two in columns 14 and 13.
    const int nFirstField = kSetFields[nSet][0];
    const int nSecondField = kSetFields[nSet][1];
    int nTableRow = -1;
    for (int i = month.nFirst; i <= month.nLast; i++)
    {
        // Neighbouring rows with equal keys share one table line, so a call and a put meet side by
        // side; rows of one key must therefore be adjacent. For keys A, A, B two lines result. The
        // test of nTableRow comes first so that the month's first row is never compared with the
        // row before it.
        if (nTableRow < 0 || m_rows.GetKey(i) != m_rows.GetKey(i - 1))
            nTableRow = m_list.InsertItem(m_list.GetItemCount(), "");
        if (nTableRow < 0)
            return;
        // A call writes to the strike column and those left of it, a put only to columns right of
        // it, so neither overwrites the other on a shared line.
        if (!m_rows.IsPut(i))
        {
            m_list.SetItemTextNumber(nTableRow, 3, m_rows.GetFloat(i, OPTION_ROW_BID), 2);
            m_list.SetItemTextNumber(nTableRow, 4, m_rows.GetFloat(i, OPTION_ROW_BID_QUANTITY), 0);
            m_list.SetItemTextNumber(nTableRow, 5, m_rows.GetFloat(i, OPTION_ROW_ASK), 2);
            m_list.SetItemTextNumber(nTableRow, 6, m_rows.GetFloat(i, OPTION_ROW_ASK_QUANTITY), 0);
            m_list.SetItemTextNumber(nTableRow, 7, m_rows.GetFloat(i, OPTION_ROW_STRIKE), 2);
            m_list.SetItemTextNumber(nTableRow, 0, m_rows.GetFloat(i, nFirstField), 2);
            m_list.SetItemTextNumber(nTableRow, 1, m_rows.GetFloat(i, nSecondField), 2);
        }
        else
        {
            m_list.SetItemTextNumber(nTableRow, 11, m_rows.GetFloat(i, OPTION_ROW_BID), 2);
            m_list.SetItemTextNumber(nTableRow, 10, m_rows.GetFloat(i, OPTION_ROW_BID_QUANTITY), 0);
            m_list.SetItemTextNumber(nTableRow, 9, m_rows.GetFloat(i, OPTION_ROW_ASK), 2);
            m_list.SetItemTextNumber(nTableRow, 8, m_rows.GetFloat(i, OPTION_ROW_ASK_QUANTITY), 0);
            m_list.SetItemTextNumber(nTableRow, 14, m_rows.GetFloat(i, nFirstField), 2);
            m_list.SetItemTextNumber(nTableRow, 13, m_rows.GetFloat(i, nSecondField), 2);
        }
    }
}

void CFyxQZReportDlg::OnShowPressed()
{
    ShowTable(Combo(IDC_OPT_COLUMN_SET)->GetCurSel());
}

void CFyxQZReportDlg::OnOK()
{
    // Enter reaches a dialog as OK; the base handler is not called, so the key refreshes the table
    // and the dialog stays open.
    OnShowPressed();
}

void CFyxQZReportDlg::OnCancel()
{
    CPimBaseDialog::OnCancel();
}

void CFyxQZReportDlg::OnSelectStock()
{
    StockInfoRecord record;
    CDlgSelectStock dialog(this);
    dialog.m_wMode = SELECTSTOCK_MODE_ONE | SELECTSTOCK_MODE_SEVERAL;
    // The record is a local that the modal dialog is pointed at, so it has to outlive DoModal; its
    // key is read only after OK.
    dialog.m_pRecord = &record;
    if (dialog.DoModal() != IDOK || GetActiveChildFrame() == NULL)
        return;
    StockEntry* pEntry = FindStockByKeyOrCurrent(&record.key, FALSE);
    // The category comes from the market type of the entry found, not from the key in the record.
    if (pEntry != NULL)
        ChooseUnderlying(pEntry, pEntry->m_key.wMarketType);
}

BOOL CFyxQZReportDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR)
    {
        CWnd* pCombo = GetDlgItem(IDC_OPT_UNDERLYING);
        // The focus may lie in the combo itself or in its inner edit window, hence the IsChild
        // test. When the wizard opens, the key is swallowed here so that the combo does not act on
        // it too; otherwise it takes the normal path.
        if (pCombo != NULL && (pMsg->hwnd == pCombo->m_hWnd || ::IsChild(pCombo->m_hWnd, pMsg->hwnd)) &&
            OpenKeyboardWizardForKey(this, pMsg) != NULL)
            return TRUE;
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CFyxQZReportDlg::OnWizardChoice(WPARAM, LPARAM lParam)
{
    const DragDataParam* pChoice = (const DragDataParam*)lParam;
    if (pChoice == NULL)
        return 0;
    if (MarketClassOf(pChoice->key.wMarketType) != MARKET_CLASS_HK)
    {
        AfxMessageBox(OPTION_NOT_HONG_KONG);
        return 0;
    }
    // The key is copied into the dialog before the lookup, so nothing after this line depends on
    // the sender's structure.
    m_wizardKey = pChoice->key;
    StockEntry* pEntry = FindStockByKey(&m_wizardKey, FALSE);
    if (pEntry != NULL)
        ChooseUnderlying(pEntry, m_wizardKey.wMarketType);
    if (CWnd* pCombo = GetDlgItem(IDC_OPT_UNDERLYING))
        pCombo->SetFocus();
    // A Hong Kong key returns 1 even when no entry was found for it; 0 means a missing choice or
    // another market.
    return 1;
}

void CFyxQZReportDlg::Layout()
{
    // Size messages can arrive while the window is still being created, before the list is
    // attached.
    if (m_list.m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (CWnd* pRule = GetDlgItem(IDC_OPT_RULE))
        pRule->MoveWindow(0, kRuleTop, rcClient.Width(), kRuleBottom - kRuleTop);
    CRect rcList;
    m_list.GetWindowRect(&rcList);
    ScreenToClient(&rcList);
    const int nColumns = m_list.GetColumnCount();
    const int nScroll = m_list.GetScrollPos(SB_HORZ);
    int nFirstHalf = 0;
    int nSecondHalf = 0;
    int nSecondStart = 0;
    for (int i = 0; i < nColumns; i++)
    {
        const int nWidth = m_list.GetColumnWidth(i);
        // With 15 columns, 0 to 6 form the first half, 7 is the strike and 8 to 14 form the
        // second. nSecondStart also includes the strike: at 50 pixels each the halves are 350 wide
        // and the second starts at 400.
        if (i < nColumns / 2)
            nFirstHalf += nWidth;
        if (i <= nColumns / 2)
            nSecondStart += nWidth;
        else
            nSecondHalf += nWidth;
    }
    int nCaptionHeight = 0;
    CWnd* pCall = GetDlgItem(IDC_OPT_CALL_CAPTION);
    CWnd* pPut = GetDlgItem(IDC_OPT_PUT_CAPTION);
    if (pCall != NULL)
    {
        CRect rc;
        pCall->GetWindowRect(&rc);
        nCaptionHeight = rc.Height();
        // Centres the caption over its half and shifts it with the scrolled columns: a caption 50
        // wide over 350 starts at 150, or at 120 once the list is scrolled by 30. The zero sizes
        // are ignored because of SWP_NOSIZE.
        pCall->SetWindowPos(NULL, rcList.left + (nFirstHalf - rc.Width()) / 2 - nScroll, kCaptionTop, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (pPut != NULL)
    {
        CRect rc;
        pPut->GetWindowRect(&rc);
        pPut->SetWindowPos(NULL, rcList.left + nSecondStart + (nSecondHalf - rc.Width()) / 2 - nScroll, kCaptionTop, 0,
                           0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int nTop = nCaptionHeight + kListBelowCaptions;
    // With a caption 12 high the list starts at 56, and in a client area 300 high it gets 244. A
    // window too short for it gives height 0 instead of a negative one.
    m_list.MoveWindow(0, nTop, rcClient.Width(), rcClient.bottom > nTop ? rcClient.bottom - nTop : 0);
}

void CFyxQZReportDlg::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    Layout();
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CFyxQZReportDlg::OnTableScrolled(NMHDR*, LRESULT* pResult)
{
    // The captions are separate controls that do not scroll with the list, so they are placed
    // again from the new scroll position and everything is repainted at once.
    Layout();
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (pResult != NULL)
        *pResult = 0;
}

HBRUSH CFyxQZReportDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CPimBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const int nId = pWnd != NULL ? pWnd->GetDlgCtrlID() : 0;
    if (nId == IDC_OPT_CALL_CAPTION || nId == IDC_OPT_PUT_CAPTION)
    {
        pDC->SetTextColor(kCaptionColor);
        // Transparent mode lets the brush returned by the base show behind the caption text
        // instead of a box in the text background colour.
        pDC->SetBkMode(TRANSPARENT);
    }
    return hBrush;
}
