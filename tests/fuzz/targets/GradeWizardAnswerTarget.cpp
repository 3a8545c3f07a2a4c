// The answers the grade wizard reads (the bytes after the 20-byte packet
// head): its "2003" length check, then the body located inside the 16-byte
// header and read as the grade list (20012), the index grade (20111) or the
// application's answer (20030), every named cell of every row looked up.
#include "FuzzHelpers.h"
#include "features/account/RankApplyRequest.h"
#include "features/account/RankByIndexRequest.h"
#include "features/account/RankListRequest.h"
#include "features/account/ZiXunUserGrade.h"
#include "market/UserServiceCodec.h"

using namespace fuzz;

namespace {

// The 16-byte header (the body's length big-endian at 4, the check word at
// 12), the 19-byte body header and the table text.
Bytes Answer(short nFunction, const std::string& strText)
{
    Bytes body;
    Add(body, (BYTE)1);
    Add(body, (BYTE)0);
    Add(body, (WORD)1);
    Add(body, nFunction);
    Add(body, (DWORD)0x12345678);
    Add(body, (BYTE)0);
    Add(body, (DWORD)strText.size());
    Add(body, (INT32)0);
    AddText(body, strText.c_str());
    Bytes head(16, 0);
    const DWORD dwLength = (DWORD)body.size();
    head[4] = (BYTE)(dwLength >> 24), head[5] = (BYTE)(dwLength >> 16), head[6] = (BYTE)(dwLength >> 8);
    head[7] = (BYTE)dwLength;
    PutAt(head, 8, (DWORD)0x2A2A2A2A);
    PutAt(head, 12, ServiceCheckWord(head.data()));
    Add(head, body);
    return head;
}

void GradeAnswerSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Answer(20012, "3\x01" "2\x01" "l_rank_no\x01" "vc_rank_name\x01" "en_rank_fee3\x01"
                                  "1\x01" "普通\x01" "100\x01" "2\x01" "中级\x01" "200\x01"));
    seeds.push_back(Answer(20111, "2\x01" "1\x01" "vc_answer\x01" "vc_applicate_rank\x01" "1\x01" "高级\x01"));
    seeds.push_back(Answer(20030, "2\x01" "1\x01" "error_no\x01" "error_info\x01" "0\x01" "ok\x01"));
    Bytes check;
    AddText(check, "2003");
    Add(check, (INT32)4);
    AddText(check, "abcd");
    seeds.push_back(check);
}

template <class T> void ReadAll(const BYTE* pBody, int nBody)
{
    T answer;
    answer.ParseAnswer(pBody, nBody);
    const CStringArray& names = answer.GetColumnNames();
    for (int r = -1; r <= answer.GetRowCount(); r++)
    {
        for (INT_PTR k = 0; k < names.GetSize(); k++)
            answer.GetNamedCell(r, names[k]);
        answer.GetNamedCell(r, "not a column");
    }
}

void GradeAnswerRun(const BYTE* pBytes, size_t nSize)
{
    CZiXunUserGrade::IsWrongLengthAnswer(nSize > 0 ? pBytes : NULL, (int)nSize);
    const BYTE* pBody = NULL;
    int nBody = 0;
    CString strError;
    if (nSize == 0 || LocateServiceBody(pBytes, (int)nSize, &pBody, &nBody, strError) != 0)
        return;
    ReadAll<RankListRequest>(pBody, nBody);
    ReadAll<RankByIndexRequest>(pBody, nBody);
    ReadAll<RankApplyRequest>(pBody, nBody);
}

} // namespace

FUZZ_TARGET(gradewizard, "answer.gradewizard", "answer", GradeAnswerSeeds, GradeAnswerRun, NULL, NULL);
