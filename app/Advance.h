// CAdvance: the user feedback dialog "用户反馈". The user picks a kind
// (我要建议, 我的意见, 报告BUG, 报告不能连接服务器) and writes a text; 提交
// sends the heading, the kind, the local time and the text to the quote
// server (request 0x0C14) through the active page frame, empties the text
// and stays open for more. An empty text is not sent.
#pragma once
#include "controls/PimBaseDialog.h"
#include <vector>

enum
{
    IDD_FEEDBACK = 1244,
    IDC_FEEDBACK_SUGGEST = 1000,
    IDC_FEEDBACK_OPINION = 1001,
    IDC_FEEDBACK_BUG = 1002,
    IDC_FEEDBACK_NO_LINK = 1003,
    IDC_FEEDBACK_TEXT = 1004,
    IDC_FEEDBACK_RETYPE = 1008,
    PACKET_FEEDBACK = 0x0C14,
    // The count field is 16 bits wide (signed): a message keeps at most
    // this many bytes with its zero.
    FEEDBACK_MAX_BYTES = 32767 * 8,
};

class CAdvance : public CPimBaseDialog
{
public:
    explicit CAdvance(CWnd* pParent = NULL);

    virtual BOOL OnInitDialog();

    // The request for the message: the packet header (text length with its
    // zero as requester, the number of 8-byte units as count), then the
    // text, its zero and zero bytes up to the last unit. A longer message
    // is cut to FEEDBACK_MAX_BYTES with its zero.
    static std::vector<BYTE> BuildRequest(const CString& strMessage);
    // The heading, the kind, the time ("%Y/%m/%d-%H:%M:%S") and the text.
    CString ComposeMessage(const CString& strKind, const CString& strTime, const CString& strText) const;

    CString m_strHeading;   // set by the opener: the program's version line
    int m_nSent;            // requests handed to a page frame

protected:
    afx_msg void OnRetype();
    virtual void OnOK();
    DECLARE_MESSAGE_MAP()
};

// Hands the feedback dialog to the page frame's command 28793.
void InstallFeedbackDialog();
