// The information-service tables: request texts, the inner request and its
// frame, the answer parser and the queries over the rows.
#include "datastore/DataBuffer.h"
#include "features/account/InfoServiceText.h"
#include "features/account/RankApplyRequest.h"
#include "features/account/RankByIndexRequest.h"
#include "features/account/ServiceAdviceRequest.h"
#include "features/account/UserServiceRequest.h"
#include "market/UserServiceCodec.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// This is a single character without a terminator, so a CString is made from it with a count, as
// in CString(SEP, 1).
const char SEP = '\x01';

// The fields joined, each followed by the separator.
std::string Fields(const std::vector<std::string>& fields)
{
    std::string s;
    for (const std::string& field : fields)
        s += field + SEP;
    return s;
}

// An inner answer: the 19-byte header, then the text.
std::vector<BYTE> Answer(short nFunction, const std::string& strText, long lResult = 0, long long llStated = -1)
{
    ServiceBodyHeader header;
    memset(&header, 0, sizeof(header));
    header.cVersion = 1;
    header.wOne = 1;
    header.nFunction = nFunction;
    // A stated length replaces the real one in the header alone. 0x80000000 is passed as a long
    // long so that it stays positive here; it turns negative once the field is read as a signed
    // 32-bit number.
    header.dwTextLength = (DWORD)(llStated >= 0 ? llStated : (long long)strText.size());
    header.lResult = lResult;
    // The buffer follows the real text, so a stated length of 100 points past its end and the
    // parser has to notice that.
    std::vector<BYTE> bytes(sizeof(header) + strText.size());
    memcpy(bytes.data(), &header, sizeof(header));
    memcpy(bytes.data() + sizeof(header), strText.data(), strText.size());
    return bytes;
}

int Parse(InfoServiceRequest& request, const std::vector<BYTE>& answer)
{
    return request.ParseAnswer(answer.data(), (int)answer.size());
}

long Long(const BYTE* p)
{
    long l;
    // The bytes are copied because fields such as the length at offset 11 are not aligned for a
    // long, and a cast pointer would read them wrongly on some platforms.
    memcpy(&l, p, sizeof(l));
    return l;
}

short Short(const BYTE* p)
{
    short n;
    memcpy(&n, p, sizeof(n));
    return n;
}

} // namespace

TEST(InfoServiceTable, RequestTexts)
{
    RankByIndexRequest rank;
    EXPECT_EQ(20111, rank.GetFunctionNo());
    // A request text is a table: column count, row count, the names, then the values row by row.
    // Three columns and one row make 2 + 3 + 3 = 8 fields.
    EXPECT_EQ(Fields({"3", "1", "l_depart_no", "vc_user_no", "en_index", "10000", "", "0.000000"}),
              std::string(rank.DefaultText()));
    RankApplyRequest apply;
    EXPECT_EQ(Fields({"10", "1", "l_depart_no", "vc_user_no", "c_fee_type", "en_rank_fee", "c_application_type",
                      "vc_origin_rank", "vc_rank_no", "c_state", "c_service_type", "l_action_in", "10000", "", "0",
                      "0", "3", "0", "0", "1", "1", "1"}),
              std::string(apply.DefaultText()));
    // A value is data: its comma stays inside the one field; a value
    // holding the separator builds nothing.
    const CString strAdvice = ServiceAdviceRequest::FormatText(1, "u", 2, "a,b", "", "", 1);
    EXPECT_EQ(Fields({"7", "1", "l_depart_no", "vc_user_no", "l_service_no", "vc_advice", "vc_tel_no", "vc_e_mail",
                      "l_action_in", "1", "u", "2", "a,b", "", "", "1"}),
              std::string(strAdvice));
    // A separator inside a value would push the later fields one place on, so the whole text is
    // given up and comes back empty.
    EXPECT_TRUE(ServiceAdviceRequest::FormatText(1, "u\x01x", 2, "", "", "", 1).IsEmpty());
    CStringArray parts;
    // Seven names and seven values after the two counts make 16. The two empty values keep their
    // places, and the separator at the end adds no 17th piece.
    EXPECT_EQ(16, SplitToArray(strAdvice, parts, CString(SEP, 1)));
}

TEST(InfoServiceTable, InnerRequestAndFrame)
{
    const CString strText("123456789012345678901234567890");
    CDataBuffer inner;
    EXPECT_EQ(0, BuildInfoServiceRequest("", 20054, 7, inner));
    EXPECT_TRUE(inner.m_pData == NULL);
    // 19 header bytes and 30 text bytes make 49. An empty text, as above, builds nothing and
    // leaves the buffer without data.
    ASSERT_EQ(49, BuildInfoServiceRequest(strText, 20054, 0x11223344, inner));
    EXPECT_EQ(1, inner.m_pData[0]);
    // The function number is at offset 4, the caller's number at 6, the text length at 11 and the
    // result at 15. With four different bytes in 0x11223344, a shifted or swapped field would
    // show.
    EXPECT_EQ(20054, Short(inner.m_pData + 4));
    EXPECT_EQ(0x11223344, Long(inner.m_pData + 6));
    EXPECT_EQ(30, Long(inner.m_pData + 11));
    EXPECT_EQ(0, Long(inner.m_pData + 15));
    EXPECT_EQ(0, memcmp(inner.m_pData + 19, (LPCSTR)strText, 30));
    CDataBuffer frame;
    // The frame puts 24 bytes before the 49 inner ones. Offset 16 holds the total, 73, and offset
    // 20 the inner length, so both change with the text.
    ASSERT_EQ(73, WrapServiceFrame(inner, frame, 0x11223344));
    EXPECT_EQ(3082, Short(frame.m_pData));
    EXPECT_EQ(0x11223344, Long(frame.m_pData + 4));
    EXPECT_EQ(73, Short(frame.m_pData + 16));
    EXPECT_EQ(49, Long(frame.m_pData + 20));
    EXPECT_EQ(0, memcmp(frame.m_pData + 24, inner.m_pData, 49));
    CDataBuffer empty;
    // An empty inner request still gets its frame, so 24 is a success and not a sign that there
    // was something to send.
    EXPECT_EQ(24, WrapServiceFrame(empty, frame, 1));
}

TEST(InfoServiceTable, SplitOnce)
{
    CString strFirst("x"), strRest("y");
    // The outputs start with marker texts because a refused split must leave them alone.
    EXPECT_EQ(0, SplitOnce("", strFirst, strRest, "|"));
    EXPECT_EQ(0, SplitOnce("a|b", strFirst, strRest, ""));
    EXPECT_STREQ("x", strFirst);
    EXPECT_EQ(1, SplitOnce("a|b|c", strFirst, strRest, "|"));
    EXPECT_STREQ("a", strFirst);
    EXPECT_STREQ("b|c", strRest);
    // A text without the separator is still a success: all of it goes to the first part, and the
    // rest is emptied.
    EXPECT_EQ(1, SplitOnce("abc", strFirst, strRest, "|"));
    EXPECT_STREQ("abc", strFirst);
    EXPECT_STREQ("", strRest);
    // The trail byte of a double-byte character is never taken for the
    // separator ("|" is 0x7C, the trail byte of 罺 in GBK is too).
    const CString strWide("\xC1\x7C" "a|b");
    // The bytes C1 7C form one character. A plain byte search would stop at index 1 and cut it in
    // half; the real separator is at index 3.
    EXPECT_EQ(1, SplitOnce(strWide, strFirst, strRest, "|"));
    EXPECT_STREQ("\xC1\x7C" "a", strFirst);
    EXPECT_STREQ("b", strRest);
}

TEST(InfoServiceTable, ParseAnswer)
{
    struct Case
    {
        const char* what;
        short nFunction;   // of the answer
        std::string text;
        long lResult;
        long long llStated;   // stated text length; -1 the real one
        // nResult and bValid are separate: an answer with zero rows parses with result 1 but
        // leaves the request not valid, with a row count of -1.
        int nResult;
        int bValid;
        int nRows;
        int nErrorNo;
        const char* error;
    };
    // The table may hold extra columns, in another order or letter case, as long as the expected
    // names are there. "a value short" needs 2 + 2 + 2 = 6 pieces and has 5. When lResult is not 0
    // the call fails, but a complete table still supplies number and text, so -5 replaces 4; if
    // the table is incomplete, lResult itself stays as the error number. A lone field such as
    // "busy" is taken as the error text.
    const Case cases[] = {
        {"a table", 20030, Fields({"2", "1", "error_no", "error_info", "0", "ok"}), 0, -1, 1, 1, 1, 0, ""},
        {"upper-case names", 20030, Fields({"2", "1", "ERROR_NO", "Error_Info", "0", "ok"}), 0, -1, 1, 1, 1, 0, ""},
        {"a third column", 20030, Fields({"3", "1", "error_info", "x", "error_no", "ok", "9", "0"}), 0, -1, 1, 1, 1,
         0, ""},
        {"an expected name missing", 20030, Fields({"2", "1", "error_no", "other", "0", "ok"}), 0, -1, 0, 0, -1, 0,
         "返回表结构,和内部存储表格不匹配"},
        {"no rows", 20030, Fields({"2", "0", "error_no", "error_info"}), 0, -1, 1, 0, -1, 0, ""},
        {"a value short", 20030, std::string("2\x01" "1\x01" "a\x01" "b\x01" "x"), 0, -1, 0, 0, -1, 0,
         "数据分解完成,传回数据个数和行列不匹配"},
        {"an empty text", 20030, "", 7, -1, 0, 0, -1, 7, "20030 待解析的数据不完整!!"},
        {"one field", 20030, "busy", 3, -1, 0, 0, -1, 3, "busy"},
        {"an error answer", 20030, Fields({"2", "1", "error_no", "error_info", "-5", "t"}), 4, -1, 0, 0, -1, -5, "t"},
        {"a short error answer", 20030, Fields({"2", "1", "x"}), 4, -1, 0, 0, -1, 4, "20030 待解析的数据不完整!!"},
        {"a length past the bytes", 20030, Fields({"2", "1", "error_no", "error_info", "0", "ok"}), 0, 100, 0, 0, -1,
         0, "20030 待解析的数据不完整!!"},
        {"a negative length", 20030, Fields({"2", "1", "error_no", "error_info", "0", "ok"}), 0, 0x80000000LL, 0, 0,
         -1, 0, "20030 待解析的数据不完整!!"},
        {"another function", 20054, Fields({"2", "1", "error_no", "error_info", "0", "ok"}), 0, -1, 0, 0, -1, 0,
         "无效,或者功能号错误!!"},
        {"negative rows", 20030, Fields({"1", "-1"}), 0, -1, 0, 0, -1, 0, "数据分解完成,传回数据个数和行列不匹配"},
    };
    for (const Case& c : cases)
    {
        // A new request for each case keeps the rows and errors of one answer from hiding a
        // failure in the next.
        RankApplyRequest request;
        const int nResult = Parse(request, Answer(c.nFunction, c.text, c.lResult, c.llStated));
        EXPECT_EQ(c.nResult, nResult) << c.what;
        EXPECT_EQ(c.bValid, request.IsValid()) << c.what;
        EXPECT_EQ(c.nRows, request.GetRowCount()) << c.what;
        EXPECT_EQ(c.nErrorNo, request.GetErrorNo()) << c.what;
        EXPECT_STREQ(c.error, request.GetErrorText()) << c.what;
    }
    RankApplyRequest request;
    ASSERT_EQ(1, Parse(request, Answer(20030, Fields({"3", "1", "error_info", "x", "error_no", "ok", "9", "0"}))));
    // Cells keep the column order of the answer, not that of the expected names: error_info is
    // column 0 and error_no is column 2.
    EXPECT_STREQ("ok", request.GetCell(0, 0));
    EXPECT_STREQ("9", request.GetCell(0, 1));
    // A column outside the table reads as an empty text, so GetCell cannot tell it from an empty
    // value; GetColumn and GetRow return -1 instead.
    EXPECT_STREQ("", request.GetCell(0, 3));
    EXPECT_EQ(3, request.GetColumnCount());
    CStringArray values;
    EXPECT_EQ(-1, request.GetColumn(3, values));
    EXPECT_EQ(1, request.GetColumn(2, values));
    EXPECT_STREQ("0", values[0]);
    EXPECT_EQ(3, request.GetRow(0, values));
    EXPECT_EQ(-1, request.GetRow(1, values));
    // A null answer; a short one.
    EXPECT_EQ(0, request.ParseAnswer(NULL, 0));
    EXPECT_STREQ("无效,或者功能号错误!!", request.GetErrorText());
    // The refused answer has also dropped the table of the parse before it.
    EXPECT_EQ(-1, request.GetColumnCount());
    const std::vector<BYTE> answer = Answer(20030, Fields({"2", "1", "error_no", "error_info", "0", "ok"}));
    // Ten bytes do not even hold the 19-byte header, so the length must be checked before any
    // header field is read.
    EXPECT_EQ(0, request.ParseAnswer(answer.data(), 10));
    request.Clear();
    EXPECT_EQ(-1, request.GetRowCount());
}

TEST(InfoServiceTable, ColumnTreeSearches)
{
    UserServiceRequest request;
    std::vector<std::string> fields = {"8", "5", "l_service_no", "vc_service_site", "vc_service_name",
                                       "vc_service_type", "vc_service_content", "l_color", "l_crc_zx", "l_title"};
    // The site codes form a tree in which a child's code is its parent's plus one character. The
    // rows are 0 to 4 in this order.
    for (const char* site : {"01", "011", "012", "0111", "02"})
    {
        // The values must follow the order of the eight names above, with the site code second,
        // since the parser pairs them by position.
        for (const char* value : {"1", site, "name", "t", "c", "0", "0", "0"})
            fields.push_back(value);
    }
    ASSERT_EQ(1, Parse(request, Answer(20054, Fields(fields))));
    CDWordArray rows;
    // Only direct children count: 011 and 012 are found, while 0111 is a level deeper and 02 is on
    // another branch.
    ASSERT_EQ(2, request.FindChildRows("01", rows));
    EXPECT_EQ(1u, rows[0]);
    EXPECT_EQ(2u, rows[1]);
    ASSERT_EQ(2, request.FindRowsByCodeLength(2, rows));
    EXPECT_EQ(0u, rows[0]);
    EXPECT_EQ(4u, rows[1]);
    // An empty parent code is refused with -1 instead of listing the top level.
    EXPECT_EQ(-1, request.FindChildRows("", rows));
    CStringArray first, second, third;
    EXPECT_EQ(2, request.GetThreeColumnsByCodeLength(3, first, second, third));
    EXPECT_STREQ("012", second[1]);
    // With 0 as the first argument all five rows give a value, not just those of one code length.
    EXPECT_EQ(5, request.GetColumnByCodeLength(0, 2, first));
    request.Clear();
    // After Clear a search returns -1, which marks a missing table and not a search without
    // matches.
    EXPECT_EQ(-1, request.FindRowsByCodeLength(2, rows));
}
