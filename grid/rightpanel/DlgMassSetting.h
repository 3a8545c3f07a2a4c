// CDlgMassSetting: "大单级别设置", the big-order levels in hundreds of lots
// (4 <= begin < end <= 30000). OK writes valid levels into the caller's
// block and closes; a refused range shows why (caption "错误") and the
// dialog stays. It also shows the scope of markets the levels apply to:
// the active page frame chooses it through "Compile Data" (wParam 2 asks
// it to choose, 1 brings the chosen items, 3 asks the dialog for its
// list); the big-order tables use only the levels.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcoll.h"
#include "grid/rightpanel/MassDialogsRes.h"
#include "grid/rightpanel/MassLevels.h"

// "Compile Data" of the scope. The items are the range entries of the
// range dialog: TextIdPair records (a text and its kind of range: -2 one
// security, -1 a block, else a market-type word) in a CPtrArray.
enum
{
    MASS_SCOPE_CHOSEN = 1,    // lParam a CPtrArray of TextIdPair*: the new items (copied)
    MASS_SCOPE_CHOOSE = 2,    // to the active page frame: lParam the dialog
    MASS_SCOPE_GET = 3,       // answers the dialog's CPtrArray of TextIdPair*
};

class CDlgMassSetting : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgMassSetting)
public:
    // pLevels: the caller's block, written on OK (not owned).
    explicit CDlgMassSetting(MassLevels* pLevels, CWnd* pParent = NULL);
    virtual ~CDlgMassSetting();

    // The scope's text: the items' names joined with ",", or
    // "上海Ａ股,深圳Ａ股" without any.
    CString GetScopeText() const;
    // The chosen items (TextIdPair*, owned by the dialog).
    const CPtrArray& GetScope() const { return m_scope; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    afx_msg void OnChooseScope();
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    MassLevels* m_pLevels;
    int m_nBegin;
    int m_nEnd;
    CPtrArray m_scope;
    void FreeScope();
};
