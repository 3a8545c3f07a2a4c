// The big-order level dialog.
#include "grid/rightpanel/DlgMassSetting.h"
#include "base/KeyedPairs.h"
#include "base/RegisteredMessages.h"
#include "fw/afxcmn.h"
#include "fw/CommCtrlInit.h"
#include "pages/PageFrames.h"
#include "pages/KqChildFrame.h"

// Edits the two big-order levels and the list of markets they apply to. The constructor copies the
// caller's levels into m_nBegin and m_nEnd, the data exchange moves these to and from the edit
// fields, and OnOK writes them back only after the range check. The scope travels separately:
// OnChooseScope asks the active page frame, the chosen items come in through OnCompileData, and
// the dialog keeps its own copies in m_scope.
IMPLEMENT_DYNAMIC(CDlgMassSetting, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgMassSetting, CPimBaseDialog)
    ON_BN_CLICKED(IDC_MASS_CHOOSE, OnChooseScope)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
END_MESSAGE_MAP()

CDlgMassSetting::CDlgMassSetting(MassLevels* pLevels, CWnd* pParent)
    : CPimBaseDialog(IDD_MASS_SETTING, pParent), m_pLevels(pLevels), m_nBegin(MASS_LEVEL_MIN), m_nEnd(8)
{
    // The template holds date pickers: their class before the window.
    AfxInitCommonControls(ICC_DATE_CLASSES);
    if (pLevels != NULL)
    {
        m_nBegin = pLevels->nBegin;
        m_nEnd = pLevels->nEnd;
    }
}

CDlgMassSetting::~CDlgMassSetting()
{
    FreeScope();
}

void CDlgMassSetting::FreeScope()
{
    // CPtrArray does not free what its pointers refer to. The cast back to TextIdPair is needed so
    // that the item's destructor runs; deleting a void pointer would skip it.
    for (INT_PTR i = 0; i < m_scope.GetSize(); ++i)
        delete (TextIdPair*)m_scope[i];
    m_scope.RemoveAll();
}

void CDlgMassSetting::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MASS_BEGIN, m_nBegin);
    DDX_Text(pDX, IDC_MASS_END, m_nEnd);
}

BOOL CDlgMassSetting::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    const CTime start(1978, 1, 1, 0, 0, 0), end(2038, 1, 1, 0, 0, 0);
    for (UINT nId : { IDC_MASS_DATE_FROM, IDC_MASS_DATE_TO })
        if (CDateTimeCtrl* pPicker = static_cast<CDateTimeCtrl*>(GetDlgItem(nId)))
            pPicker->SetRange(&start, &end);
    SetDlgItemText(IDC_MASS_SCOPE, GetScopeText());
    return TRUE;
}

CString CDlgMassSetting::GetScopeText() const
{
    if (m_scope.GetSize() == 0)
        return "上海Ａ股,深圳Ａ股";
    CString strText;
    for (INT_PTR i = 0; i < m_scope.GetSize(); ++i)
    {
        if (i > 0)
            strText += ",";
        strText += ((const TextIdPair*)m_scope[i])->strText;
    }
    return strText;
}

void CDlgMassSetting::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // A non-null result is the text to show. Returning here skips the base OnOK, which would close
    // the dialog, and leaves the caller's block as it was.
    if (LPCSTR lpszError = CheckMassLevels(m_nBegin, m_nEnd))
    {
        MessageBox(lpszError, "错误", MB_OK | MB_ICONERROR);
        return;
    }
    if (m_pLevels != NULL)
    {
        m_pLevels->nBegin = (short)m_nBegin;
        m_pLevels->nEnd = (short)m_nEnd;
    }
    CPimBaseDialog::OnOK();
}

void CDlgMassSetting::OnChooseScope()
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(g_nMsgCompileData, MASS_SCOPE_CHOOSE, (LPARAM)this);
}

LRESULT CDlgMassSetting::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    if (wParam == MASS_SCOPE_CHOSEN && lParam != 0)
    {
        // The sender frees its items when this returns: copies are kept.
        const CPtrArray* pChosen = (const CPtrArray*)lParam;
        // The old items go before the new ones are read, so lParam must not be the list that
        // MASS_SCOPE_GET handed out. Null entries are skipped, and an empty array brings back the
        // default text.
        FreeScope();
        for (INT_PTR i = 0; i < pChosen->GetSize(); ++i)
            if (const TextIdPair* pItem = (const TextIdPair*)pChosen->GetAt(i))
            {
                TextIdPair* pCopy = new TextIdPair;
                pCopy->strText = pItem->strText;
                pCopy->nId = pItem->nId;
                m_scope.Add(pCopy);
            }
        SetDlgItemText(IDC_MASS_SCOPE, GetScopeText());
        return 1;
    }
    if (wParam == MASS_SCOPE_GET)
        return (LRESULT)&m_scope;
    return 0;
}
