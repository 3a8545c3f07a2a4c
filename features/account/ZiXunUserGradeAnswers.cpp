// The grade wizard's share of the information service's answers: the
// framing check of the answers addressed to it, and the tables that fill its
// pages (20012 the grades, 20111 the grade an index value earns, 20030 the
// application's answer).
#include "features/account/ZiXunUserGrade.h"
#include "features/account/AccountRes.h"
#include "features/account/RankApplyRequest.h"
#include "features/account/RankByIndexRequest.h"
#include "features/account/RankListRequest.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/UserServiceInfo.h"
#include "market/UserServiceCodec.h"
#include <algorithm>
#include <vector>

namespace {

// Byte positions within one received packet: the type in the first two bytes, the caller at 4, the
// stated body length at 16 and the body from 20. CHECK_HEAD counts from the start of the body, not
// of the packet.
enum
{
    FRAME_TYPE = 3082,
    FRAME_CALLER_OFFSET = 4,
    FRAME_LENGTH_OFFSET = 16,
    FRAME_BODY_OFFSET = 20,
    CHECK_HEAD = 8,   // "2003" and the stated length
};

// The headings are the name column plus one for each entry of FEE_COLUMNS, in the same order.
// FillFromRankList builds its rows by position, so a period added or moved here must change in
// FEE_COLUMNS and FEE_LIST too.
const char* const FEE_HEADINGS[] = { "等级", "季度", "半年", "一年" };
const char* const FEE_COLUMNS[] = { "en_rank_fee1", "en_rank_fee2", "en_rank_fee3" };

struct ListColumn
{
    const char* name;
    int nWidth;
};
const ListColumn FEE_LIST[] = { { "等级", 120 }, { "季度", 100 }, { "半年", 100 }, { "一年", 100 } };
const ListColumn COMMISSION_LIST[] = { { "等级", 120 }, { "佣金（‰）", 120 } };
const ListColumn SERVICE_LIST[] = { { "等级", 80 }, { "日均资产（万元）", 120 }, { "佣金（‰）", 80 },
                                    { "服务内容", 300 } };

// Does nothing once the list's header has items, so FillLists can run again without doubling the
// columns. A missing control is skipped as well.
void AddColumns(HWND hList, const ListColumn* pColumns, int nCount)
{
    if (hList == NULL || ::SendMessageA((HWND)::SendMessageA(hList, LVM_GETHEADER, 0, 0), HDM_GETITEMCOUNT, 0, 0) > 0)
        return;
    for (int c = 0; c < nCount; c++)
    {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = (LPSTR)pColumns[c].name;
        column.cx = pColumns[c].nWidth;
        column.iSubItem = c;
        ::SendMessageA(hList, LVM_INSERTCOLUMNA, c, (LPARAM)&column);
    }
}

// Appends one row: the first cell becomes the item, the others its subitems. The array needs at
// least one cell, since cells[0] is read unchecked.
void AddRow(HWND hList, const CStringArray& cells)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = (int)::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
    item.pszText = (LPSTR)(LPCSTR)cells[0];
    // The control returns the index where the row really landed, and the remaining cells go there.
    // On failure it returns -1 and the loop below is skipped.
    const int nRow = (int)::SendMessageA(hList, LVM_INSERTITEMA, 0, (LPARAM)&item);
    for (int c = 1; nRow >= 0 && c < (int)cells.GetSize(); c++)
    {
        LVITEMA sub = {};
        sub.iSubItem = c;
        sub.pszText = (LPSTR)(LPCSTR)cells[c];
        ::SendMessageA(hList, LVM_SETITEMTEXTA, nRow, (LPARAM)&sub);
    }
}

} // namespace

void CZiXunUserGrade::FillLists()
{
    AddColumns(::GetDlgItem(m_hWnd, IDC_GRADE_FEE_LIST), FEE_LIST, (int)(sizeof(FEE_LIST) / sizeof(FEE_LIST[0])));
    AddColumns(::GetDlgItem(m_hWnd, IDC_GRADE_COMMISSION_LIST), COMMISSION_LIST,
               (int)(sizeof(COMMISSION_LIST) / sizeof(COMMISSION_LIST[0])));
    AddColumns(::GetDlgItem(m_hWnd, IDC_GRADE_SERVICE_LIST), SERVICE_LIST,
               (int)(sizeof(SERVICE_LIST) / sizeof(SERVICE_LIST[0])));
}

// Filters in order: enough bytes for the frame head, the frame type, then the caller. A packet
// meant for this wizard has its stated length checked first and its table read afterwards. Only a
// caller equal to the frame type returns 1; the other paths return 0.
LRESULT CZiXunUserGrade::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    const long lBytes = CompleteAnswerBytes(pEvent);
    if (lBytes < FRAME_BODY_OFFSET)
        return 0;
    const BYTE* pPacket = pEvent->pPacket;
    WORD wType = 0;
    // The fields are copied out with memcpy because the packet is a plain byte buffer with no
    // promised alignment.
    memcpy(&wType, pPacket, sizeof(wType));
    if (wType != FRAME_TYPE)
        return 0;
    INT32 nCaller = 0, nLength = 0;
    memcpy(&nCaller, pPacket + FRAME_CALLER_OFFSET, sizeof(nCaller));
    if (nCaller == FRAME_TYPE)
        return 1;
    if (nCaller != (INT32)CallerValue())
        return 0;
    // The stated length is taken only as far as the bytes received reach.
    memcpy(&nLength, pPacket + FRAME_LENGTH_OFFSET, sizeof(nLength));
    const long lAvailable = lBytes - FRAME_BODY_OFFSET;
    // With 120 bytes received, 100 are available: a stated 60 is passed as 60, while 150 or -1
    // becomes 100. This keeps the check from reading past the packet.
    CheckServiceAnswer(pPacket + FRAME_BODY_OFFSET, nLength < 0 || nLength > lAvailable ? (int)lAvailable : nLength);
    // The table the answer carries (its own framing checked first).
    const BYTE* pBody = NULL;
    int nBody = 0;
    CString strError;
    if (LocateServiceBody(pPacket + FRAME_BODY_OFFSET, (int)lAvailable, &pBody, &nBody, strError) == 0)
        TakeServiceAnswer(pBody, nBody);
    return 0;
}

int CZiXunUserGrade::IsWrongLengthAnswer(const BYTE* pBody, int nBody)
{
    if (pBody == NULL || nBody < CHECK_HEAD || memcmp(pBody, "2003", 4) != 0)
        return 0;
    INT32 nStated = 0;
    memcpy(&nStated, pBody + 4, sizeof(nStated));
    // A body of 108 bytes that states 100 passes, as 108 - 8 = 100. If it was cut to 88 bytes, 80
    // differs from 100 and the result is 1.
    return nBody - CHECK_HEAD != nStated ? 1 : 0;
}

// The notification is posted, not sent, so OnCommData still finishes with this packet before the
// message is handled.
void CZiXunUserGrade::CheckServiceAnswer(const BYTE* pBody, int nBody)
{
    if (IsWrongLengthAnswer(pBody, nBody))
        PostNotify("Worning!!!!", 0, 1);
}

void CZiXunUserGrade::TakeServiceAnswer(const BYTE* pBody, int nBody)
{
    ServiceBodyHeader header;
    if (pBody == NULL || nBody < (int)sizeof(header))
        return;
    memcpy(&header, pBody, sizeof(header));
    // OnCommData compared the caller in the frame; this compares the one inside the answer's own
    // header, which also covers direct calls to this public method.
    if (header.dwCaller != (DWORD)CallerValue())
        return;
    switch (header.nFunction)
    {
    case RankListRequest::FUNCTION:
        // An answer that fails to parse or has no rows leaves the lists as they were. Its error
        // text is shown only while the wizard still waits for the grades, so it can't add to a
        // later page's text.
        if (m_pRankList->ParseAnswer(pBody, nBody) == 1 && m_pRankList->GetRowCount() > 0)
            FillFromRankList(*m_pRankList);
        else if (m_nStep == STEP_WAITING)
            SetDlgItemTextEx(IDC_GRADE_TEXT, m_pRankList->GetErrorText(), 2);
        break;
    case RankByIndexRequest::FUNCTION:
    {
        RankByIndexRequest answer;
        if (answer.ParseAnswer(pBody, nBody) == 1 && answer.GetRowCount() > 0)
            TakeIndexAnswer(answer);
        break;
    }
    case RankApplyRequest::FUNCTION:
    {
        // The application's answer (its error_info, or the error text of
        // an error answer) follows the confirmation on the page.
        const CString strText = m_pApply->ParseAnswer(pBody, nBody) == 1 && m_pApply->GetRowCount() > 0
                                    ? m_pApply->GetNamedCell(0, "error_info")
                                    : m_pApply->GetErrorText();
        // Mode 2 starts a new line, so an empty text is skipped.
        if (!strText.IsEmpty())
            SetDlgItemTextEx(IDC_GRADE_TEXT, strText, 2);
        break;
    }
    default:
        break;
    }
}

// Rebuilds the maps, the fee table and the controls from one answer. Everything is cleared before
// it is filled, so a repeated answer replaces the earlier grades instead of adding to them.
void CZiXunUserGrade::FillFromRankList(const RankListRequest& answer)
{
    // The grades lowest first (by l_level, then as answered).
    std::vector<int> order;
    for (int r = 0; r < answer.GetRowCount(); r++)
        order.push_back(r);
    // Sorts row numbers, not rows. Levels 3, 1, 2 in rows 0, 1, 2 give the order 1, 2, 0, so id 0
    // below means row 1. The sort is stable, which keeps rows of equal level as answered.
    std::stable_sort(order.begin(), order.end(), [&answer](int a, int b) {
        return atoi(answer.GetNamedCell(a, "l_level")) < atoi(answer.GetNamedCell(b, "l_level"));
    });

    m_grades.RemoveAll();
    m_gradeDescriptions.RemoveAll();
    m_feeTable.ClearRows();
    InfoTableRow headings;
    for (const char* pszHeading : FEE_HEADINGS)
        headings.Add(pszHeading);
    // The headings take row 0, so the grade with display position id is in row id + 1 of the fee
    // table.
    m_feeTable.Add(headings);

    HWND hFees = ::GetDlgItem(m_hWnd, IDC_GRADE_FEE_LIST);
    HWND hCommission = ::GetDlgItem(m_hWnd, IDC_GRADE_COMMISSION_LIST);
    HWND hService = ::GetDlgItem(m_hWnd, IDC_GRADE_SERVICE_LIST);
    HWND hRank = ::GetDlgItem(m_hWnd, IDC_GRADE_RANK);
    ::SendMessageA(hFees, LVM_DELETEALLITEMS, 0, 0);
    ::SendMessageA(hCommission, LVM_DELETEALLITEMS, 0, 0);
    ::SendMessageA(hRank, CB_RESETCONTENT, 0, 0);
    for (int id = 0; id < (int)order.size(); id++)
    {
        const int r = order[(size_t)id];
        const CString strName = answer.GetNamedCell(r, "vc_rank_name");
        const CString strAgreement = answer.GetNamedCell(r, "vc_agreement");
        const int nRankNo = atoi(answer.GetNamedCell(r, "l_rank_no"));
        const int nLevel = atoi(answer.GetNamedCell(r, "l_level"));
        IdNameItem grade(id, strName, nLevel, strAgreement);
        // This map is keyed by the grade number and the next one by display position; the two keys
        // are not interchangeable.
        m_grades.SetAt(nRankNo, grade);
        IdNameItem description(id, strName, nLevel, strAgreement);
        m_gradeDescriptions.SetAt(id, description);

        InfoTableRow fees;
        fees.Add(strName);
        for (const char* pszColumn : FEE_COLUMNS)
            fees.Add(answer.GetNamedCell(r, pszColumn));
        m_feeTable.Add(fees);
        AddRow(hFees, fees);

        CStringArray commission;
        commission.Add(strName);
        commission.Add(answer.GetNamedCell(r, "en_commision"));
        AddRow(hCommission, commission);
    }
    // The grade list from the highest down, item data the grade number.
    for (int id = (int)order.size() - 1; id >= 0; id--)
    {
        const int r = order[(size_t)id];
        // The index returned by the combo box is used for the item data, so number and name stay
        // paired wherever the string is inserted.
        const int n = (int)::SendMessageA(hRank, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)answer.GetNamedCell(r, "vc_rank_name"));
        if (n >= 0)
            ::SendMessageA(hRank, CB_SETITEMDATA, n, (LPARAM)atoi(answer.GetNamedCell(r, "l_rank_no")));
    }
    // The service table last: its having items ends the waiting page.
    ::SendMessageA(hService, LVM_DELETEALLITEMS, 0, 0);
    for (int id = 0; id < (int)order.size(); id++)
    {
        const int r = order[(size_t)id];
        CStringArray cells;
        cells.Add(answer.GetNamedCell(r, "vc_rank_name"));
        cells.Add(answer.GetNamedCell(r, "en_index_min") + "-" + answer.GetNamedCell(r, "en_index_max"));
        cells.Add(answer.GetNamedCell(r, "en_commision"));
        cells.Add(answer.GetNamedCell(r, "vc_agreement"));
        AddRow(hService, cells);
    }
    // Resetting the combo box dropped its selection, so a grade has to be selected again before
    // the page is shown.
    SelectOpenGrade(0);
    // Later steps are left alone, so a list that arrives late does not redraw the page the user is
    // on.
    if (m_nStep == STEP_WAITING || m_nStep == STEP_OFFER)
        ShowStep();
}

void CZiXunUserGrade::TakeIndexAnswer(const RankByIndexRequest& answer)
{
    const CString strRank = answer.GetNamedCell(0, "vc_applicate_rank");
    if (strRank.IsEmpty())
        return;
    // The grades open to the user, highest first: the answered one and
    // those below it in the grade list.
    CString strOpen = strRank;
    HWND hRank = ::GetDlgItem(m_hWnd, IDC_GRADE_RANK);
    // Starting at -1 searches the whole list, and only a complete name matches, not a prefix.
    const int nFound = (int)::SendMessageA(hRank, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCSTR)strRank);
    const int nCount = (int)::SendMessageA(hRank, CB_GETCOUNT, 0, 0);
    // Relies on the combo box running from the highest grade down. With C, B, A listed and B
    // answered, the text becomes B and A on two lines. If the name is not found, for instance
    // because the grade list has not arrived, the loop starts at nCount and only the answered
    // grade is kept.
    for (int n = nFound >= 0 ? nFound + 1 : nCount; n < nCount; n++)
    {
        CString strName;
        const int nLength = (int)::SendMessageA(hRank, CB_GETLBTEXTLEN, n, 0);
        if (nLength <= 0)
            continue;
        ::SendMessageA(hRank, CB_GETLBTEXT, n, (LPARAM)strName.GetBuffer(nLength + 1));
        // Sets the string's length from the terminator the combo box wrote; the string must not be
        // used before this.
        strName.ReleaseBuffer();
        strOpen += "\r\n" + strName;
    }
    GetUserServiceInfo()->m_strOpenGrades = strOpen;
    SelectOpenGrade(0);
}
