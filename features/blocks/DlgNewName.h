// CDlgNewName: the modal "新建名称" dialog that asks for the name of a new
// block or watch list. With its checks on, OK enforces the "自选" prefix
// rules by the type and asks before reusing the name of a block file; a
// name that cannot be a block file's name is refused whatever the checks.
#pragma once
#include "controls/PimBaseDialog.h"

enum
{
    NEWNAME_TYPE_WATCH = 0,   // "新建自选"
    NEWNAME_TYPE_BLOCK = 1,   // "新建板块"
    NEWNAME_MAX_BYTES = 32,
};

// The refusal of a name that cannot name a block file.
#define BLOCK_NAME_REFUSED_TEXT "板块名称不能含有\\ / : * ? \" < > |等字符,\n请重新输入!"

class CDlgNewName : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgNewName)
public:
    explicit CDlgNewName(CWnd* pParent = NULL);

    virtual BOOL OnInitDialog();

    // Whether a block of the name exists: the parent block manager's answer
    // when the parent is one, else whether a block file of the name exists.
    BOOL NameExists(CString& strName);

    CString m_strName;
    int m_nSkipChecks;
    CStatic m_note;
    int m_nType;
    CEdit m_edit;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    afx_msg void OnTypeClicked();
    void SelectWholeName();
    DECLARE_MESSAGE_MAP()
};
