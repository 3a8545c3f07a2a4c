/*
 * A modeless editor that collects one security and one day's values and hands them to its creator
 * as a record. The security comes only from the keyboard wizard's choice, which is kept in
 * m_security; the other values are read from the edits when sending. The object must be created
 * with new, since it deletes itself once its window is gone.
 */
#include "features/download/UpdatePanHouData.h"
#include "features/download/DataDownload.h"
#include "features/download/DayRecordUpload.h"
#include "features/download/UpdatePanHouDataRes.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include "pages/KeyboardWizard.h"

IMPLEMENT_DYNAMIC(CUpdatePanHouData, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CUpdatePanHouData, CPimBaseDialog)
    ON_BN_CLICKED(IDC_UPH_SEND, OnSend)
    ON_BN_CLICKED(IDC_UPH_CLEAR, OnClear)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnWizardChoice)
END_MESSAGE_MAP()

namespace {
// This order is the argument order of DayRecordUpload::BuildRecord after the date; m_values is
// indexed the same way, so reordering would put values in the wrong fields.
const int kValueIds[6] = {IDC_UPH_OPEN, IDC_UPH_HIGH, IDC_UPH_LOW, IDC_UPH_CLOSE, IDC_UPH_VOLUME, IDC_UPH_AMOUNT};
} // namespace

CUpdatePanHouData::CUpdatePanHouData(CDataDownload* pCreator, CUpdatePanHouData** ppHolder, int nDataKind)
    : CPimBaseDialog(IDD_UPDATE_PANHOU_DATA, (CWnd*)pCreator), m_pCreator(pCreator), m_ppHolder(ppHolder),
      m_nDataKind(nDataKind)
{
    m_security.MakeBlank();
    if (m_ppHolder != NULL)
        *m_ppHolder = this;
    if (CPimBaseDialog::Create(IDD_UPDATE_PANHOU_DATA, (CWnd*)pCreator))
        CWnd::ShowWindow(SW_SHOW);
}

CUpdatePanHouData::~CUpdatePanHouData()
{
}

void CUpdatePanHouData::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UPH_CODE, m_code);
    DDX_Control(pDX, IDC_UPH_DATE, m_date);
    for (int i = 0; i < 6; i++)
        DDX_Control(pDX, kValueIds[i], m_values[i]);
}

BOOL CUpdatePanHouData::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    return TRUE;
}

BOOL CUpdatePanHouData::PreTranslateMessage(MSG* pMsg)
{
    // Keys in the code box (the space bar aside) go to the keyboard wizard.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_code.m_hWnd != NULL &&
        ::GetFocus() == m_code.m_hWnd && !(pMsg->wParam == VK_SPACE || pMsg->wParam == ' ') &&
        OpenKeyboardWizardForKey(this, pMsg) != NULL)
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CUpdatePanHouData::OnWizardChoice(WPARAM, LPARAM lParam)
{
    if (lParam == 0)
        return 0;
    const DragDataParam* pChoice = (const DragDataParam*)lParam;
    // The choice is looked up again by key. An unknown security returns 1 and leaves the current
    // one in place.
    StockEntry* pEntry = FindStockByKey(&pChoice->key, FALSE);
    if (pEntry == NULL)
        return 1;
    m_security.CopyFrom(pEntry);
    // This text is only for display: sending uses m_security, not what the code box shows.
    m_code.SetWindowText(m_security.GetCode() + "-" + m_security.GetName());
    m_code.SetFocus();
    return (LRESULT)m_hWnd;
}

bool CUpdatePanHouData::BuildRecord(BYTE (&record)[40])
{
    // Without a chosen security there is no key to send and no price unit to scale the prices by.
    if (m_security.GetCode().IsEmpty())
        return false;
    CString strDate, astrValues[6];
    m_date.GetWindowText(strDate);
    for (int i = 0; i < 6; i++)
        m_values[i].GetWindowText(astrValues[i]);
    DayRecordUpload::BuildRecord(strDate, astrValues[0], astrValues[1], astrValues[2], astrValues[3], astrValues[4],
                                 astrValues[5], GetPriceUnit(&m_security.m_key), record);
    return true;
}

void CUpdatePanHouData::OnSend()
{
    BYTE record[40];
    if (!BuildRecord(record))
    {
        m_code.SetFocus();
        return;
    }
    // The creator asks and sends; the editor stays for further records.
    if (m_pCreator != NULL)
        m_pCreator->SendModifiedData(m_nDataKind, &m_security.m_key, record, 1);
}

void CUpdatePanHouData::OnClear()
{
    m_date.SetWindowText("");
    for (int i = 0; i < 6; i++)
        m_values[i].SetWindowText("");
}

// Left empty so that Enter does not reach MFC's default, which ends the dialog and would merely
// hide a modeless window.
void CUpdatePanHouData::OnOK()
{
}

void CUpdatePanHouData::OnCancel()
{
    // This leads to PostNcDestroy, which deletes the object, so no member may be used afterwards.
    DestroyWindow();
}

void CUpdatePanHouData::PostNcDestroy()
{
    // The holder is cleared only while it still points here, so that another editor stored in it
    // would not be lost.
    if (m_ppHolder != NULL && *m_ppHolder == this)
        *m_ppHolder = NULL;
    delete this;
}
