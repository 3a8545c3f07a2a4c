// CTLFXdlg: the modal dialog "套利分析" (template 10204). The user picks two
// securities, a price field, an operator and a method; OK writes the text of
// the indicator "TLFX" from them (calc/ArbitrageFormulaText), has the
// formula-management library compile it into that formula, opens the page
// "套利分析", gives it the indicator combination of the same name and shows
// the first security there. Opened by the page frame's command 30058.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"
#include "fw/afxwin.h"

class StockEntry;
class CExpression;

class CTLFXdlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CTLFXdlg)
public:
    explicit CTLFXdlg(CWnd* pParent = NULL);
    virtual ~CTLFXdlg();

    virtual BOOL OnInitDialog();
    // A key typed in either security's edit opens the keyboard wizard; its
    // choice goes to that edit's security.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    StockEntry* GetFirstStock() const { return m_pFirstStock; }
    StockEntry* GetSecondStock() const { return m_pSecondStock; }

protected:
    CEdit* m_pActiveEdit;
    CPimEdit m_firstEdit;
    CPimEdit m_secondEdit;
    CComboBox m_operatorBox;
    int m_nPriceField;
    StockEntry* m_pFirstStock;
    StockEntry* m_pSecondStock;
    StockEntry** m_ppTarget;
    int m_nMethod;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    // The formula text compiled into the formula: negative when the user was
    // told why not (the dialog stays), 0 when it could not be made or
    // compiled, else the library's answer.
    int CompileFormula(CExpression* pFormula);
    // The chosen security shown in the active edit ("code - name").
    void ShowStock(StockEntry* pEntry);
    void ChooseStock(CEdit* pEdit, StockEntry** ppTarget);

    afx_msg void OnChooseFirst();
    afx_msg void OnChooseSecond();
    afx_msg LRESULT OnWizardChoice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
