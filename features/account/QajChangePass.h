// CQajChangePass: the user service's password change dialog (template
// 10287, caption "修改密码"): the preset user number, the current password,
// the new password and its confirmation. Confirming sends a function-20087
// request of the user service over the quote link; the dialog waits for the
// answer in the same window and closes only when the server says error_no
// "0". The passwords never travel in clear: they are sealed with the old
// password (SealPasswordChange) and go as hexadecimal text.
#pragma once
#include "controls/PimBaseDialog.h"
#include "market/UserServiceCodec.h"
#include "pages/CommDataListeners.h"

struct PasswordChangeFields;

class CQajChangePass : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CQajChangePass)
public:
    enum
    {
        FUNCTION = 20087,
        FIELD_MAX = 20,
    };

    explicit CQajChangePass(CWnd* pParent = NULL);
    virtual ~CQajChangePass();

    // The user number shown (read-only) when the dialog opens.
    void SetUserNo(LPCSTR lpszUserNo) { m_strUserNo = lpszUserNo; }
    // The value the request and its answer carry as caller.
    long CallerValue() const;

    // The request text of the sealed fields (the template filled, line ends
    // gone, commas turned into the separator); false when the passwords
    // could not be sealed. Exposed for tests.
    static bool BuildRequestText(const CString& strUserNo, const CString& strDepartNo, const CString& strOld,
                                 const CString& strNew, CStringArray& arrValues, const BYTE* pNonce = NULL);
    // What an answer's table means: 1 success (error_no "0"), 0 refused
    // (strMessage holds "error_no:error_info", or a plain refusal text when
    // the answer says nothing usable).
    static int JudgeAnswer(const ServiceAnswerMap& map, CString& strMessage);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CString m_strUserNo;
    CString m_strOldPassword;
    CString m_strNewPassword;
    CString m_strDepartNo;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};

// The request template of function 20087.
#define QAJ_CHANGE_PASS_TEMPLATE "4,1,vc_user_no,l_depart_no,vc_oldpassword,vc_newpassword,%s,%d,%s,%s,\r\n"
