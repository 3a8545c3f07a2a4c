// CHyperParagraphProp: the paragraph properties dialog (10278 "段落属性") of
// the editor's toolbar: spaces before and after, indents, alignment, first-
// line indent, letter spacing and line height, all as typed texts. The
// line-spacing box only fills the line-height edit.
#pragma once
#include "controls/PimBaseDialog.h"

class CHyperParagraphProp : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CHyperParagraphProp)
public:
    enum { IDD = 10278 };
    enum
    {
        IDC_SPACE_BEFORE = 10419, IDC_SPACE_AFTER = 10420, IDC_LEFT_INDENT = 10421, IDC_RIGHT_INDENT = 10422,
        IDC_ALIGNMENT = 10042, IDC_FIRST_LINE = 10040, IDC_LETTER_SPACING = 10041, IDC_LINE_HEIGHT = 10044,
        IDC_LINE_SPACING = 10043,
    };

    explicit CHyperParagraphProp(CWnd* pParent = NULL);

    CString m_strSpaceBefore;
    CString m_strSpaceAfter;
    CString m_strLeftIndent;
    CString m_strRightIndent;
    int m_nAlignment;
    CString m_strFirstLineIndent;
    CString m_strLetterSpacing;
    CString m_strLineHeight;
    int m_nLineSpacing;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    afx_msg void OnLineSpacingChosen();
    afx_msg void OnLineSpacingDropDown();
    afx_msg void OnLineSpacingCloseUp();
    DECLARE_MESSAGE_MAP()

private:
    void ShowLineHeight(bool bClearChoice);
};
