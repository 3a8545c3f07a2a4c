// The web dialog's requests to the information server and its file
// answers: the add-account request (0x0B30, 190 bytes) from the submitted
// form, the express request (type 9) of letter-encoded file names, the
// download-index request (type 8, 276 bytes), the walk over the records of
// a file answer and the saving of one record.
#pragma once
#include "fw/afx.h"
#include <functional>
#include <vector>

enum
{
    WEBDLG_ADD_USER_TYPE = 0x0B30,
    WEBDLG_ADD_USER_SIZE = 190,
    WEBDLG_EXPRESS_TYPE = 9,
    WEBDLG_DOWNLOAD_INDEX_TYPE = 8,
    WEBDLG_DOWNLOAD_INDEX_SIZE = 276,
    WEBDLG_NAME_SLOT = 260,
    WEBDLG_EXPRESS_HEADER = 20,
    WEBDLG_ANSWER_HEADER = 20,
    WEBDLG_FIELD_TEXT = 16,
    WEBDLG_COMMENT_SIZE = 128,
};

// The fields of the submitted add-account form ("name=value&..." after the
// last "?"; names without regard to case; values percent-decoded).
struct AddUserForm
{
    BOOL bBranch;        // "PimAddUsrCommand" given
    CString strBranch;
    CString strUser;
    CString strPassword;
    BOOL bCheckPassword;
    CString strCheckPassword;
    BOOL bLimit;
    CString strLimit;
    BOOL bOvertime;
    CString strOvertime;
    CString strComment;

    AddUserForm() : bBranch(FALSE), bCheckPassword(FALSE), bLimit(FALSE), bOvertime(FALSE) {}
};

AddUserForm ParseAddUserForm(LPCSTR lpszQuery);
// The form's own checks, in order: the first message that applies, or ""
// when the request may go.
CString CheckAddUserForm(const AddUserForm& form);
// The 190-byte request with the serial.
void BuildAddUserRequest(const AddUserForm& form, BYTE cSerial, BYTE* pOut);
// The express request of the text after "PimExpressCommand": its parts at
// "&", each decoded from letters into the next name slot.
std::vector<BYTE> BuildExpressRequest(LPCSTR lpszText, BYTE cSerial);
void BuildDownloadIndexRequest(LPCSTR lpszValue, BYTE cSerial, BYTE* pOut);

// Calls back for each record of a file answer (type 8 or 9 in the low four
// bits; count at 16; records from 20: name[260], int32 length, content, one
// byte): the record's name (terminated within its 260 bytes or cut there),
// content and length. A record that runs past the answer, or a negative
// length, ends the walk. The number of records walked.
int WalkFileAnswer(const BYTE* pAnswer, int nSize,
                   const std::function<void(const CString& strName, const BYTE* pContent, int nLength)>& visit);

// A file record saved: with bTemp in SelfTemp\ under the name made safe
// (an empty name or one with \ / : * " < > | becomes "临时.tmp"; a name
// taken gets a fresh one); without, under the client folder, only when
// every component of the name passes IsSafeNameComponent (else nothing is
// written). The path written, or "" when nothing was.
CString SaveAnswerFile(const CString& strName, const BYTE* pContent, int nLength, BOOL bTemp);
