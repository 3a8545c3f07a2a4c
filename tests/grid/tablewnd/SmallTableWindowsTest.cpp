// Two small windows over the report grids: the preview table window with
// its own window class, and the selection result dialog "选股结果".
#include "tests/grid/TableWndTestSupport.h"
#include "grid/tablewnd/PreviewTableWnd.h"
#include "grid/analysis/SelectResultDlg.h"
#include "grid/analysis/SelectResultDlgRes.h"
#include "grid/analysis/GridSelectStockResult.h"
#include "base/DragDataParam.h"
#include "pages/AnalysisFrameRoad.h"

using namespace tablewndtest;

namespace {

class SmallTableWindows : public PageFixture
{
};

// What the page frame is told while it is subclassed: the choices that
// come to it as "Compile Drag Data" (code and text).
struct FrameChoice
{
    WPARAM code;
    std::string text;
};
std::vector<FrameChoice> g_choices;
WNDPROC g_pfnFrameProc = NULL;

LRESULT CALLBACK FrameProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgCompileDragData && lParam != 0)
        g_choices.push_back({wParam, std::string(((const DragDataParam*)lParam)->szText)});
    return ::CallWindowProcA(g_pfnFrameProc, hWnd, nMsg, wParam, lParam);
}

std::vector<CWnd*> g_blockDialogGrids;
void RecordBlockDialog(CWnd* pGrid)
{
    g_blockDialogGrids.push_back(pGrid);
}

} // namespace

TEST_F(SmallTableWindows, ThePreviewRegistersItsClassOnceAndHostsOneTable)
{
    CPreviewTableWnd first;
    WNDCLASSA wc = {};
    ASSERT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), "预览表格", &wc));
    EXPECT_EQ((UINT)(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS), wc.style);
    EXPECT_EQ((HBRUSH)(COLOR_BTNFACE + 1), wc.hbrBackground);
    // The second finds the class registered: no exception, the same class.
    CPreviewTableWnd* pSecond = NULL;
    EXPECT_NO_THROW(pSecond = new CPreviewTableWnd);
    delete pSecond;

    ASSERT_TRUE(first.Create(CRect(10, 10, 410, 310), m_pView, 102, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP));
    char szClass[64] = "";
    ::GetClassNameA(first.m_hWnd, szClass, sizeof(szClass));
    EXPECT_EQ(std::string("预览表格"), std::string(szClass));
    EXPECT_EQ(102, ::GetDlgCtrlID(first.m_hWnd));
    // The table: a child with id 101 over the whole client area.
    CTableBaseWnd* pTable = first.GetTable();
    ASSERT_NE(nullptr, pTable);
    ASSERT_NE((HWND)NULL, pTable->m_hWnd);
    EXPECT_EQ(first.m_hWnd, ::GetParent(pTable->m_hWnd));
    EXPECT_EQ(101, ::GetDlgCtrlID(pTable->m_hWnd));
    CRect rcClient, rcTable;
    first.GetClientRect(&rcClient);
    pTable->GetWindowRect(&rcTable);
    first.ScreenToClient(&rcTable);
    EXPECT_EQ(rcClient, rcTable);
    // It asked for the preview's report.
    ASSERT_NE(nullptr, pTable->GetStockInfo());
    EXPECT_EQ(130, pTable->GetStockInfo()->lValue);
    // The table goes with the window; its object with the last message.
    const HWND hTable = pTable->m_hWnd;
    first.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hTable));
    EXPECT_EQ(nullptr, first.GetTable());
}

TEST_F(SmallTableWindows, TheSelectionResultsOpenARowsStockOnEnterAndStayOpenOnEsc)
{
    CSelectResultDlg* pDialog = NULL;
    new CSelectResultDlg(m_pMain, &pDialog);
    ASSERT_NE(nullptr, pDialog);
    ASSERT_NE((HWND)NULL, pDialog->m_hWnd);
    char szCaption[64] = "";
    ::GetWindowTextA(pDialog->m_hWnd, szCaption, sizeof(szCaption));
    EXPECT_EQ(std::string("选股结果"), std::string(szCaption));
    CGridSelectStockResult* pGrid = pDialog->GetGrid();
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ(1001, ::GetDlgCtrlID(pGrid->m_hWnd));

    // The layout: the grid above a 30-pixel strip with 关闭 at the right
    // and 加入到板块... beside it.
    CRect rcClient;
    pDialog->GetClientRect(&rcClient);
    auto placeOf = [&](HWND hWnd) {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        pDialog->ScreenToClient(&rc);
        return rc;
    };
    const int s = rcClient.bottom - 30;
    EXPECT_EQ(CRect(0, 0, rcClient.right, s), placeOf(pGrid->m_hWnd));
    EXPECT_EQ(CRect(rcClient.right - 50, s + 5, rcClient.right - 5, s + 25),
              placeOf(::GetDlgItem(pDialog->m_hWnd, IDCANCEL)));
    EXPECT_EQ(CRect(rcClient.right - 155, s + 5, rcClient.right - 55, s + 25),
              placeOf(::GetDlgItem(pDialog->m_hWnd, IDC_SR_ADD_TO_BLOCK)));

    // One result row: a block entry, which goes to the active page frame as
    // a block choice when it is opened.
    StockEntry block;
    block.m_key.wMarketType = 0x1401;
    memcpy(block.m_key.szCode, "000001", 6);
    StockEntry::CopyTextField(block.m_szName, sizeof(block.m_szName), "甲块");
    const int nCodeColumn = pGrid->GetColumnIndex(10047) >= 0 ? pGrid->GetColumnIndex(10047)
                                                                : pGrid->GetColumnIndex(10058);
    ASSERT_GE(nCodeColumn, 0);
    const int nRow = pGrid->GetFixedRowCount();
    ASSERT_TRUE(pGrid->SetRowCount(nRow + 1));
    pGrid->SetItemData(nRow, nCodeColumn, (INT_PTR)&block);
    pGrid->SetFocusCell(nRow, nCodeColumn);
    ASSERT_EQ(&block, pGrid->GetCurStock());

    g_choices.clear();
    g_pfnFrameProc = (WNDPROC)::SetWindowLongPtrA(m_pFrame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)FrameProc);
    MSG msg = {};
    msg.hwnd = pGrid->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    EXPECT_TRUE(pDialog->PreTranslateMessage(&msg));
    ::SetWindowLongPtrA(m_pFrame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)g_pfnFrameProc);
    ASSERT_EQ(1u, g_choices.size());
    EXPECT_EQ((WPARAM)4101, g_choices[0].code);
    EXPECT_EQ("甲块", g_choices[0].text);

    // Esc is taken and the dialog stays.
    msg.wParam = VK_ESCAPE;
    EXPECT_TRUE(pDialog->PreTranslateMessage(&msg));
    ASSERT_TRUE(testsupport::PumpThroughQueue());   // a close it posted has run
    EXPECT_TRUE(::IsWindow(pDialog->m_hWnd));

    // 加入到板块... hands the grid to the block manager.
    g_blockDialogGrids.clear();
    const auto pfnSaved = g_analysisFrameHooks.pfnShowBlockManager;
    g_analysisFrameHooks.pfnShowBlockManager = &RecordBlockDialog;
    pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SR_ADD_TO_BLOCK, BN_CLICKED),
                         (LPARAM)::GetDlgItem(pDialog->m_hWnd, IDC_SR_ADD_TO_BLOCK));
    g_analysisFrameHooks.pfnShowBlockManager = pfnSaved;
    ASSERT_EQ(1u, g_blockDialogGrids.size());
    EXPECT_EQ((CWnd*)pGrid, g_blockDialogGrids[0]);

    // 关闭: the window and the object go, and the owner's variable is cleared.
    const HWND hDialog = pDialog->m_hWnd;
    ::SendMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(hDialog));
    EXPECT_EQ(nullptr, pDialog);
}
