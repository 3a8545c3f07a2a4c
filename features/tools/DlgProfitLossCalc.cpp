/*
 * Keeps a book of buys and sells in a modal dialog and shows the profit and floating profit of
 * each row. m_book holds the rows, the funds and the tax; list line i shows row i, and combo item
 * i belongs to m_keys[i], so each pair must change together. Trades, corrections and tax changes
 * alter the book and ask for quotes; the answer comes back through OnCommData, which updates the
 * rows and the result text. Loading a file replaces the rows and rebuilds both the list and the
 * combo from them.
 */
#include "features/tools/DlgProfitLossCalc.h"
#include "features/tools/TaxDlg.h"
#include "features/tools/ToolsRes.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "market/ServerKind.h"
#include "market/StockLookup.h"
#include "pages/CommDataListeners.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "fw/FileDialog.h"
#include "fw/File.h"
#include <stdlib.h>

BEGIN_MESSAGE_MAP(CDlgProfitLossCalc, CPimBaseDialog)
    ON_BN_CLICKED(IDC_PL_LOAD, OnLoad)
    ON_BN_CLICKED(IDC_PL_SAVE, OnSave)
    ON_BN_CLICKED(IDC_PL_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_PL_ADD_FUNDS, OnAddFunds)
    ON_BN_CLICKED(IDC_PL_TAX, OnTax)
    ON_BN_CLICKED(IDC_PL_CHOOSE, OnChoose)
    ON_BN_CLICKED(IDC_PL_CALCULATE, OnCalculate)
    ON_BN_CLICKED(IDC_PL_ADD, OnAdd)
    ON_BN_CLICKED(IDC_PL_CORRECT, OnCorrect)
    ON_BN_CLICKED(IDC_PL_CLEAR, OnClear)
    ON_BN_CLICKED(IDC_PL_EXIT, OnExit)
    ON_CBN_SELCHANGE(IDC_PL_STOCK, OnStockChosen)
    ON_NOTIFY(NM_CLICK, IDC_PL_LIST, OnListClick)
    ON_NOTIFY(LVN_KEYDOWN, IDC_PL_LIST, OnListKey)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnDragData)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char kSection[] = "浮动盈亏计算器";
const char kTaxKey[] = "税率";
const char kFilter[] = "计算历史文件 (*.ykh)|*.ykh||";

// The rate is per thousand: 10 gives "千分之10.0".
CString TaxText(float fTax)
{
    CString strText;
    strText.Format("千分之%.1f", fTax);
    return strText;
}

CString FileNameOf(const CString& strPath)
{
    // Without a backslash ReverseFind gives -1, so Mid(0) returns the whole text; "C:\a\b.ykh"
    // gives "b.ykh".
    return strPath.Mid(strPath.ReverseFind('\\') + 1);
}

} // namespace

CDlgProfitLossCalc::CDlgProfitLossCalc(CWnd* pParent)
    : CPimBaseDialog(IDD_PROFIT_LOSS, pParent), m_fPrice(0), m_nQuantity(0), m_nDirection(0), m_dTotal(0),
      m_dRemaining(0), m_hIcon(NULL)
{
    memset(&m_currentKey, 0, sizeof(m_currentKey));
    if (CWinApp* pApp = AfxGetApp())
        m_hIcon = pApp->LoadIcon(IDI_PL_ICON);
    AddCommDataListener(this, this);
}

CDlgProfitLossCalc::~CDlgProfitLossCalc()
{
    // Pairs with the call in the constructor; without it the listener list would keep a pointer to
    // a dead object.
    RemoveCommDataListener(this);
}

void CDlgProfitLossCalc::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PL_STOCK, m_stocks);
    DDX_Control(pDX, IDC_PL_LIST, m_list);
    DDX_Text(pDX, IDC_PL_AMOUNT, m_strAmount);
    // The length check applies to the control exchanged last, so it must directly follow the line
    // above.
    DDV_MaxChars(pDX, m_strAmount, 9);
    // Both funds are copied from the book on each exchange, in either direction. Text typed into
    // these two boxes therefore does not reach the book.
    m_dTotal = m_book.m_dTotalFunds;
    m_dRemaining = m_book.m_dRemainingFunds;
    DDX_Text(pDX, IDC_PL_TOTAL, m_dTotal);
    DDX_Text(pDX, IDC_PL_REMAINING, m_dRemaining);
    DDX_Text(pDX, IDC_PL_TAX_TEXT, m_strTaxText);
    DDX_Text(pDX, IDC_PL_PRICE, m_fPrice);
    DDX_Text(pDX, IDC_PL_QUANTITY, m_nQuantity);
    DDX_Radio(pDX, IDC_PL_BUY, m_nDirection);
    DDX_Text(pDX, IDC_PL_RESULT, m_strResult);
}

BOOL CDlgProfitLossCalc::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (m_hIcon != NULL)
    {
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    RebuildList();
    CString strTax;
    if (CWinApp* pApp = AfxGetApp())
    {
        strTax = pApp->GetProfileString(kSection, kTaxKey, "");
        // A first run stores the default, so the profile has the key from then on.
        if (strTax.IsEmpty())
        {
            strTax = "10";
            pApp->WriteProfileString(kSection, kTaxKey, strTax);
        }
    }
    m_book.m_fTax = strTax.IsEmpty() ? 10.0f : (float)atof(strTax);
    m_strTaxText = TaxText(m_book.m_fTax);
    UpdateData(FALSE);
    return TRUE;
}

void CDlgProfitLossCalc::OnDestroy()
{
    if (CWinApp* pApp = AfxGetApp())
    {
        CString strTax;
        strTax.Format("%f", m_book.m_fTax);
        pApp->WriteProfileString(kSection, kTaxKey, strTax);
    }
    CPimBaseDialog::OnDestroy();
}

// --- securities ------------------------------------------------------------

void CDlgProfitLossCalc::AddStock(const StockEntry* pEntry)
{
    if (pEntry == NULL)
        return;
    // Code and name are joined by one blank; Trade splits the text at the first blank again.
    const CString strItem = pEntry->GetCode() + " " + pEntry->GetName();
    int nItem = -1;
    for (INT_PTR i = 0; i < m_keys.GetSize(); i++)
        if (memcmp(&m_keys[i], &pEntry->m_key, sizeof(StockKey)) == 0)
            nItem = (int)i;
    // The key and the text are added together so that both get the same index, which needs a combo
    // that does not sort. A key already present is just selected.
    if (nItem < 0)
    {
        m_keys.Add(pEntry->m_key);
        nItem = m_stocks.AddString(strItem);
    }
    m_stocks.SetCurSel(nItem);
    SetCaptionFromItem(nItem);
}

void CDlgProfitLossCalc::SetCaptionFromItem(int nItem)
{
    if (nItem < 0 || nItem >= m_stocks.GetCount())
        return;
    CString strItem;
    m_stocks.GetLBText(nItem, strItem);
    SetWindowText(CString("浮动盈亏计算器") + " [ " + strItem + " ] ");
}

void CDlgProfitLossCalc::OnStockChosen()
{
    SetCaptionFromItem(m_stocks.GetCurSel());
}

LRESULT CDlgProfitLossCalc::OnDragData(WPARAM, LPARAM lParam)
{
    const DragDataParam* pParam = (const DragDataParam*)lParam;
    if (pParam == NULL)
        return 0;
    m_currentKey = pParam->key;
    // A security that is not found is not added; the focus still goes to the combo.
    StockEntry* pEntry = FindStockByKey(&m_currentKey, TRUE);
    if (pEntry != NULL)
    {
        // The chosen key, with the name the tables give it.
        StockEntry entry;
        entry.CopyFrom(pEntry);
        entry.m_key = m_currentKey;
        AddStock(&entry);
    }
    m_stocks.SetFocus();
    return 0;
}

void CDlgProfitLossCalc::OnChoose()
{
    // A made-up key press with key 0 opens the wizard from the button, with no character typed
    // yet.
    MSG msg = {};
    msg.hwnd = m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = 0;
    OpenKeyboardWizardForKey(this, &msg);
}

BOOL CDlgProfitLossCalc::PreTranslateMessage(MSG* pMsg)
{
    // The edit box inside the combo is a child window, hence the IsChild test. Enter and Escape
    // stay with the dialog, and a key is swallowed only when the wizard opens.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam != VK_RETURN && pMsg->wParam != VK_ESCAPE &&
        (pMsg->hwnd == m_stocks.GetSafeHwnd() || ::IsChild(m_stocks.GetSafeHwnd(), pMsg->hwnd)) &&
        OpenKeyboardWizardForKey(this, pMsg) != NULL)
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

// --- trades ----------------------------------------------------------------

void CDlgProfitLossCalc::OnAdd()
{
    Trade(FALSE);
}

void CDlgProfitLossCalc::OnCorrect()
{
    Trade(TRUE);
}

// Checks the inputs, lets the book make the change, then refreshes as little of the list as it
// can. The book decides the outcome, and a refused trade returns before any quote request or
// redraw.
void CDlgProfitLossCalc::Trade(BOOL bCorrection)
{
    if (!UpdateData(TRUE))
        return;
    const int nItem = m_stocks.GetCurSel();
    if (nItem < 0 || nItem >= m_keys.GetSize())
    {
        MessageBox("请选择证券代码！", NULL, MB_OK);
        return;
    }
    if (m_fPrice <= 0)
    {
        MessageBox("请输入价格！", NULL, MB_OK);
        return;
    }
    if (m_nQuantity <= 0)
    {
        MessageBox("请输入数字！", NULL, MB_OK);
        return;
    }
    const StockKey key = m_keys[nItem];
    CString strItem;
    m_stocks.GetLBText(nItem, strItem);
    // "600000 AB C" gives the code "600000" and the name "AB C": a blank within the name is kept.
    // Without a blank the whole text is the code.
    const int nBlank = strItem.Find(' ');
    const CString strCode = nBlank >= 0 ? strItem.Left(nBlank) : strItem;
    const CString strName = nBlank >= 0 ? strItem.Mid(nBlank + 1) : CString();
    const int nRowsBefore = (int)m_book.m_rows.size();
    int nRow = -1;
    const ProfitLossOutcome outcome =
        m_book.Trade(key, strCode, strName, m_nDirection, bCorrection, m_fPrice, m_nQuantity, &nRow);
    if (outcome == PROFITLOSS_NO_ROW)
    {
        MessageBox("不存在交易数据！", NULL, MB_OK);
        return;
    }
    if (outcome == PROFITLOSS_SHORT_OF_BUYS)
    {
        MessageBox("请正确填写交易数据，买入数量不足卖出！", NULL, MB_OK);
        return;
    }
    if (outcome != PROFITLOSS_DONE)
        return;
    SendQuoteRequest(std::vector<StockKey>(1, key));
    // A changed row count shifts the lines, so the list is rebuilt; otherwise the one line touched
    // is rewritten.
    if ((int)m_book.m_rows.size() != nRowsBefore)
        RebuildList();
    else if (nRow >= 0)
        SetLine(nRow, m_book.m_rows[nRow]);
    UpdateData(FALSE);
}

void CDlgProfitLossCalc::OnCalculate()
{
    std::vector<StockKey> keys;
    for (const ProfitLossRow& row : m_book.m_rows)
        keys.push_back(row.key);
    // One packet covers all rows. The text below uses the figures the book has now, and OnCommData
    // replaces it once an answer is applied.
    if (!keys.empty())
        SendQuoteRequest(keys);
    m_strResult = m_book.ResultText();
    UpdateData(FALSE);
}

void CDlgProfitLossCalc::SendQuoteRequest(const std::vector<StockKey>& keys)
{
    const std::string strPacket = ProfitLossBook::MakeQuoteRequest(keys);
    // With no active child frame there is nothing to send through: the request is dropped without
    // a message and the rows keep their figures.
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        pFrame->SendPacket(strPacket.data(), (int)strPacket.size(), 0, SERVER_KIND_QUOTE);
}

LRESULT CDlgProfitLossCalc::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // Only a complete packet with data counts. Testing lTotal also keeps a negative length from
    // turning into a huge size_t.
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL || pEvent->lTotal <= 0)
        return 0;
    if (!m_book.ApplyQuoteAnswer(pEvent->pPacket, (size_t)pEvent->lTotal))
        return 0;
    // An answer may cover several rows, as OnCalculate asks for all at once, so each line is
    // rewritten.
    for (size_t i = 0; i < m_book.m_rows.size(); i++)
        SetLine((int)i, m_book.m_rows[i]);
    m_strResult = m_book.ResultText();
    UpdateData(FALSE);
    return 0;
}

// --- funds and tax -----------------------------------------------------------

void CDlgProfitLossCalc::OnAddFunds()
{
    if (!UpdateData(TRUE))
        return;
    if (m_book.AddFunds(m_strAmount))
        UpdateData(FALSE);
}

void CDlgProfitLossCalc::OnTax()
{
    CTaxDlg dialog(this);
    dialog.m_fTax = m_book.m_fTax;
    if (dialog.DoModal() != IDOK)
        return;
    m_book.m_fTax = dialog.m_fTax;
    m_strTaxText = TaxText(m_book.m_fTax);
    std::vector<StockKey> keys;
    // The new rate has to reach each row, so all are recomputed and redrawn. Quotes are asked for
    // row by row here, unlike in OnCalculate.
    for (size_t i = 0; i < m_book.m_rows.size(); i++)
    {
        m_book.Recompute((int)i);
        SetLine((int)i, m_book.m_rows[i]);
        SendQuoteRequest(std::vector<StockKey>(1, m_book.m_rows[i].key));
    }
    UpdateData(FALSE);
}

void CDlgProfitLossCalc::OnClear()
{
    // The rows go, while the funds, the tax and the securities in the combo stay.
    m_book.m_rows.clear();
    RebuildList();
    m_strAmount.Empty();
    m_fPrice = 0;
    m_nQuantity = 0;
    m_strResult.Empty();
}

// --- the list ----------------------------------------------------------------

void CDlgProfitLossCalc::RebuildList()
{
    m_list.DeleteAllItems();
    // The remaining columns move down after each deletion, so column 0 is deleted until that
    // fails. Without this a second call would add the nine columns again.
    while (m_list.DeleteColumn(0))
        ;
    const char* titles[] = {"代码", "名称", "买入价", "数量", "卖出价", "数量", "时间", "盈亏", "浮动盈亏"};
    for (int i = 0; i < 9; i++)
        m_list.InsertColumn(i, titles[i], LVCFMT_LEFT, i == 6 ? 80 : 60);
    for (size_t i = 0; i < m_book.m_rows.size(); i++)
    {
        // The line must exist before SetLine can fill its cells. Inserting in row order keeps line
        // i equal to row i, on which clicks and keys rely.
        m_list.InsertItem((int)i, "");
        SetLine((int)i, m_book.m_rows[i]);
    }
}

// The cell numbers follow the order of the titles in RebuildList; the two must change together.
void CDlgProfitLossCalc::SetLine(int nLine, const ProfitLossRow& row)
{
    CString strText;
    m_list.SetItemText(nLine, 0, row.strCode);
    m_list.SetItemText(nLine, 1, row.strName);
    strText.Format("%.2f", row.fBuyPrice);
    m_list.SetItemText(nLine, 2, strText);
    strText.Format("%d", row.nBuyQuantity);
    m_list.SetItemText(nLine, 3, strText);
    strText.Format("%.2f", row.fSellPrice);
    m_list.SetItemText(nLine, 4, strText);
    strText.Format("%d", row.nSellQuantity);
    m_list.SetItemText(nLine, 5, strText);
    m_list.SetItemText(nLine, 6, row.strDate);
    strText.Format("%.2f", row.fProfit);
    m_list.SetItemText(nLine, 7, strText);
    strText.Format("%.2f", row.fFloating);
    m_list.SetItemText(nLine, 8, strText);
}

void CDlgProfitLossCalc::OnListClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
    // With no line selected the combo keeps its choice. Otherwise the row's security is selected
    // there, ready for the next trade.
    if (nRow < 0 || nRow >= (int)m_book.m_rows.size() || m_stocks.GetCount() == 0)
        return;
    for (INT_PTR i = 0; i < m_keys.GetSize(); i++)
        if (memcmp(&m_keys[i], &m_book.m_rows[nRow].key, sizeof(StockKey)) == 0)
        {
            m_stocks.SetCurSel((int)i);
            SetCaptionFromItem((int)i);
        }
}

void CDlgProfitLossCalc::OnListKey(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMLVKEYDOWN* pKey = (const NMLVKEYDOWN*)pNMHDR;
    if (pKey->wVKey != VK_UP && pKey->wVKey != VK_DOWN)
        return;
    int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0)
        return;
    // The notice comes before the list moves its selection, so the target row is worked out here:
    // with 5 rows, Down on row 2 gives 3, and on row 4, the last, it stays.
    if (pKey->wVKey == VK_DOWN && nRow + 1 < m_list.GetItemCount())
        nRow++;
    else if (pKey->wVKey == VK_UP && nRow > 0)
        nRow--;
    if (nRow >= (int)m_book.m_rows.size() || m_stocks.GetCount() == 0)
        return;
    for (INT_PTR i = 0; i < m_keys.GetSize(); i++)
        if (memcmp(&m_keys[i], &m_book.m_rows[nRow].key, sizeof(StockKey)) == 0)
        {
            m_stocks.SetCurSel((int)i);
            SetCaptionFromItem((int)i);
        }
}

// --- files ---------------------------------------------------------------------

BOOL CDlgProfitLossCalc::LoadFile(LPCSTR lpszPath)
{
    // The rows go before the file is even opened, so a failed load ends with an empty list.
    m_book.m_rows.clear();
    BOOL bRead = FALSE;
    CFile file;
    if (file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite))
    {
        try
        {
            const ULONGLONG nLength = file.GetLength();
            // Files above 64 MB are refused, which also keeps the length within a UINT.
            if (nLength <= 0x4000000)
            {
                std::string strBytes((size_t)nLength, '\0');
                const UINT nRead = file.Read(&strBytes[0], (UINT)nLength);
                bRead = m_book.Read((const BYTE*)strBytes.data(), nRead);
            }
        }
        catch (CException* e)
        {
            e->Delete();
            bRead = FALSE;
        }
    }
    if (!bRead)
    {
        m_book.m_rows.clear();
        MessageBox("打开文档有误!", NULL, MB_OK);
        RebuildList();
        return FALSE;
    }
    m_strFileName = FileNameOf(lpszPath);
    // Combo and keys are emptied together to keep their indexes equal.
    m_stocks.ResetContent();
    m_keys.RemoveAll();
    for (const ProfitLossRow& row : m_book.m_rows)
    {
        m_currentKey = row.key;
        StockEntry entry;
        if (StockEntry* pEntry = FindStockByKey(&m_currentKey, TRUE))
            entry.CopyFrom(pEntry);
        // Key and name come from the file, so a security that is not found still gets an item.
        // Each AddStock selects its item, so the last row's security ends up selected.
        entry.m_key = row.key;
        StockEntry::CopyTextField(entry.m_szName, sizeof(entry.m_szName), row.strName);
        AddStock(&entry);
    }
    m_strTaxText = TaxText(m_book.m_fTax);
    UpdateData(FALSE);
    RebuildList();
    return TRUE;
}

BOOL CDlgProfitLossCalc::SaveFile(LPCSTR lpszPath)
{
    CFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeReadWrite))
        return FALSE;
    const std::string strBytes = m_book.Write();
    try
    {
        file.Write(strBytes.data(), (UINT)strBytes.size());
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    // Set only after the write went through, so a failed save keeps the earlier name.
    m_strFileName = FileNameOf(lpszPath);
    return TRUE;
}

void CDlgProfitLossCalc::OnLoad()
{
    CFileDialog dialog(TRUE, "ykh", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, this);
    if (dialog.DoModal() == IDOK)
        LoadFile(dialog.GetPathName());
}

void CDlgProfitLossCalc::OnSave()
{
    if (m_strFileName.IsEmpty())
    {
        OnSaveAs();
        return;
    }
    SaveFile(m_strFileName);
}

void CDlgProfitLossCalc::OnSaveAs()
{
    CFileDialog dialog(FALSE, "ykh", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    if (dialog.DoModal() == IDOK)
        SaveFile(dialog.GetPathName());
}

// --- Enter and closing ---------------------------------------------------------

void CDlgProfitLossCalc::OnOK()
{
    // Enter arrives here. On one of the buttons below it acts as a click of that button, otherwise
    // it adds a trade. The base OnOK is not called, so adding a trade leaves the dialog open.
    CWnd* pFocus = GetFocus();
    const int nId = pFocus != NULL ? pFocus->GetDlgCtrlID() : 0;
    const int buttons[] = {IDC_PL_LOAD, IDC_PL_SAVE, IDC_PL_SAVE_AS, IDC_PL_ADD_FUNDS, IDC_PL_CALCULATE, IDC_PL_CORRECT,
                           IDC_PL_CLEAR, IDC_PL_CHOOSE, IDC_PL_ADD, IDC_PL_EXIT, IDC_PL_TAX};
    for (int nButton : buttons)
        if (nId == nButton)
        {
            SendMessage(WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), (LPARAM)pFocus->m_hWnd);
            return;
        }
    OnAdd();
}

void CDlgProfitLossCalc::OnExit()
{
    // Closes by the same path as Escape; OnDestroy then stores the tax.
    OnCancel();
}

void CDlgProfitLossCalc::Run(CWnd*)
{
    CDlgProfitLossCalc dialog(NULL);
    dialog.DoModal();
}
