/*
 * Lets a tester pick a security, requests its real-time record and shows matching answers as text.
 * A key typed in the code box opens the keyboard wizard, whose choice arrives in OnDragData; that
 * stores the security and sends the request through the active page frame. OnCommData filters
 * incoming packets by type, count and security key, then has ReadTestRecord and
 * FormatTestRecordText produce the text. The object is a registered listener for its whole life
 * and deletes itself after its window is gone.
 */
#include "features/account/TestDlg.h"
#include "features/account/OperatorRes.h"
#include "features/account/TestRecordText.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "grid/KqGridTable.h"
#include "market/CommDataManager.h"
#include "market/FrameLinkSink.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/CommDataListeners.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNAMIC(CTestDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CTestDlg, CPimBaseDialog)
    ON_BN_CLICKED(IDC_TEST_COMM_SETTINGS, OnCommSettings)
    ON_BN_CLICKED(IDC_TEST_CONNECT, OnConnect)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnDragData)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

namespace {

enum : WORD
{
    PACKET_REALTIME = 0x0201,
    PACKET_PUSH = 0x0A01,
};

enum
{
    COMMAND_CONNECT = 30046,
    SEND_FLAGS = 2,
};

} // namespace

CTestDlg::CTestDlg(CWnd* pParent, CTestDlg** ppOwnerSlot)
    : CPimBaseDialog(IDD_TEST_DLG, pParent), m_ppOwnerSlot(ppOwnerSlot)
{
    // Until a security is chosen the entry is blank, and OnCommData tests for that before it shows
    // an answer.
    m_selected.MakeBlank();
    AddCommDataListener(this, this);
}

CTestDlg::~CTestDlg()
{
    RemoveCommDataListener(this);
    ReleaseAddressField32(this);
}

void CTestDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEST_CODE, m_code);
    DDX_Control(pDX, IDC_TEST_TEXT, m_text);
}

BOOL CTestDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    return TRUE;
}

BOOL CTestDlg::PreTranslateMessage(MSG* pMsg)
{
    // Keyboard messages for the code box go to the wizard first; if it opens, the message is used
    // up and the box does not see it. The space bar is left out, and so takes the normal path, as
    // do keys for other controls.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && pMsg->wParam != VK_SPACE &&
        pMsg->wParam != ' ' && m_code.GetSafeHwnd() != NULL && pMsg->hwnd == m_code.GetSafeHwnd() &&
        OpenKeyboardWizardForKey(this, pMsg) != NULL)
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CTestDlg::PostNcDestroy()
{
    OnPostNcDestroyHook();
    // The owner's variable is cleared before the object goes, so the owner is not left with a
    // dangling pointer. No member may be used after the delete.
    if (m_ppOwnerSlot != NULL)
        *m_ppOwnerSlot = NULL;
    delete this;
}

void CTestDlg::OnOK()
{
    // Enter keeps the window open.
}

void CTestDlg::OnCancel()
{
    DestroyWindow();
}

void CTestDlg::OnCommSettings()
{
    if (CCommDataManager* pManager = GetCommDataManager())
        pManager->SwitchConnection(-1, NULL);
    // The settings are read again even when there is no connection manager.
    ReloadCommSettings();
}

void CTestDlg::OnConnect()
{
    // The command is posted, so the frame handles it after this click handler has returned.
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        pFrame->PostMessage(WM_COMMAND, COMMAND_CONNECT, 0);
}

LRESULT CTestDlg::OnDragData(WPARAM, LPARAM lParam)
{
    const DragDataParam* pChoice = (const DragDataParam*)lParam;
    if (pChoice == NULL)
        return 0;
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL)
        return 1;
    StockEntry* pEntry = FindStockByKeyOrCurrent(&pChoice->key, FALSE);
    if (pEntry == NULL)
        return 1;
    // The choice is copied and stored before the request goes out, because OnCommData drops
    // answers whose key differs from m_selected.
    m_selected.CopyFrom(pEntry);
    m_code.SetWindowText(m_selected.GetCode());
    CPtrArray stocks;
    // The array holds just a pointer to the member; nothing in it needs freeing.
    stocks.Add(&m_selected);
    short nLength = 0;
    BYTE* pRequest = CKqGridTable::MakeRealTimeRequest(stocks, AdvanceRequestIndex(1), nLength,
                                                        (long)AddressToField32(this), NULL);
    if (pRequest != NULL && nLength > 0)
        pFrame->SendPacket(pRequest, nLength, SEND_FLAGS, GetServerKindOfPacket(pRequest, nLength));
    // The request buffer belongs to this method and is freed whether or not it was sent; delete[]
    // accepts NULL.
    delete[] pRequest;
    return 1;
}

LRESULT CTestDlg::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    const long lBytes = CompleteAnswerBytes(pEvent);
    // The type and count below are read straight from the packet, so anything shorter than a
    // packet head is turned away first.
    if (lBytes < (long)sizeof(PacketHead))
        return 0;
    const BYTE* pPacket = pEvent->pPacket;
    WORD wType = 0;
    memcpy(&wType, pPacket, sizeof(wType));
    LPCSTR lpszState = NULL;
    if (wType == PACKET_REALTIME)
    {
        short nCount = 0;
        // The count stands at offset 16 in both packet types, but is a 16-bit number in an answer
        // and a 32-bit one in a push. With a count of zero or less lpszState stays NULL and the
        // packet is ignored.
        memcpy(&nCount, pPacket + 16, sizeof(nCount));
        if (nCount > 0)
            lpszState = "请求";
    }
    else if (wType == PACKET_PUSH)
    {
        INT32 nCount = 0;
        memcpy(&nCount, pPacket + 16, sizeof(nCount));
        if (nCount > 0)
            lpszState = "主推";
    }
    if (lpszState == NULL || m_selected.IsBlank() || GetActiveChildFrame() == NULL)
        return 0;
    TestRecordFigures figures;
    if (!ReadTestRecord(pPacket, lBytes, figures))
        return 0;
    const StockEntry* pEntry = FindStockByKeyOrCurrent(&figures.key, FALSE);
    // Packets for other securities reach this window too; the keys are compared byte for byte,
    // market type included, and just the chosen one is shown.
    if (pEntry == NULL || memcmp(&pEntry->m_key, &m_selected.m_key, sizeof(StockKey)) != 0)
        return 0;
    // The reference price serves as the previous close, from which the text works out change and
    // percentage.
    const long lPrevClose = pEntry->m_lRefPrice;
    m_text.SetWindowText(FormatTestRecordText(figures, pEntry->GetName(), pEntry->GetCode(), lpszState, lPrevClose,
                                              GetPriceUnit(&figures.key), GetDisplayDecimals(&figures.key)));
    return 1;
}
