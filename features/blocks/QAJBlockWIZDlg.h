// QAJBlockWIZDlg: the modal "板块向导" that maintains one block in two
// steps: page 1 picks (or names) the block, page 2 edits its securities;
// Finish writes the block's definition entry and its block file. Openers
// set the block name and category before DoModal; after IDOK the block
// name holds the block that was maintained.
#pragma once
#include "controls/PimBaseDialog.h"
#include "features/blocks/QAJBlockPPageBlock.h"
#include "features/blocks/QAJBlockPPageT.h"

class QAJBlockWIZDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(QAJBlockWIZDlg)
public:
    explicit QAJBlockWIZDlg(CWnd* pParent = NULL);

    virtual BOOL OnInitDialog();

    // Shows the page (its index) and updates the buttons and caption.
    void ShowPage(int nPage);
    int GetShownPage() const { return m_nPage; }

    int m_nMargin;
    int m_nPage;
    int m_nLastPage;
    CString m_strBlockName;
    CString m_strCategory;
    QAJBlockPPageBlock m_pageBlock;
    QAJBlockPPageT m_pageStocks;
    CPtrArray m_pages;
    CStringArray m_captions;

protected:
    virtual void OnOK();
    void AddPage(CWnd* pPage, LPCSTR lpszCaption);
    void UpdateButtons();

    afx_msg void OnBack();
    afx_msg void OnNext();
    DECLARE_MESSAGE_MAP()

private:
    bool m_bChosenFilled;   // page 2's list was filled from a block
};

// Runs the block wizard modally over the parent for the category and block
// (either may be null or empty); on IDOK the maintained block's name goes
// to pstrBlock when given. The dialog's result.
INT_PTR RunBlockWizard(CWnd* pParent, LPCSTR lpszCategory, LPCSTR lpszBlock, CString* pstrBlock = NULL);
