// CKqIERelationStrSetDlg: the browser associations of the web browser page
// (dialog "设置"): named address templates in which "%s" stands for the
// current security's code, kept in the application profile, section
// "浏览器关联打开" (one key per name, the template as its value). Run
// modally with the caller's association, which takes the boxes' texts on OK.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"

enum
{
    IDD_IE_RELATION = 10117,
    IDC_IE_RELATION_NAME = 10278,
    IDC_IE_RELATION_ADD = 10279,
    IDC_IE_RELATION_STRING = 10280,
    IDC_IE_RELATION_DELETE = 10145,
};

#define IE_RELATION_SECTION "浏览器关联打开"
#define IE_RELATION_NAME_LABEL "关联名称"
#define IE_RELATION_STRING_LABEL "关联字串"

// The caller's association: a name and its address template.
struct KqIERelation
{
    CString strName;
    CString strString;
};

class CKqIERelationStrSetDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CKqIERelationStrSetDlg)
public:
    // pResult may be null: then OK and Cancel change nothing outside.
    CKqIERelationStrSetDlg(CWnd* pParent, KqIERelation* pResult);
    virtual ~CKqIERelationStrSetDlg();

protected:
    CComboBox m_nameBox;
    CPimEdit m_stringBox;
    KqIERelation* m_pResult;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    CString NameText();
    CString StringText();
    void WritePair(const CString& strName, const CString& strString);

    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnNameSelChange();
    DECLARE_MESSAGE_MAP()
};
