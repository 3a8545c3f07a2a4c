// The user-service codec: request templates, the 0x0C0A wrapping, the
// answer checks and the table parsing.
#include "market/UserServiceCodec.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Ends each field of a service text. Request templates are written with commas, which the builder
// turns into this byte.
const char SEP = '\x01';

// The last field gets its separator too, and an empty field adds a lone separator, so it keeps its
// place in the table.
std::string Fields(const std::vector<std::string>& fields)
{
    std::string strText;
    for (const std::string& strField : fields)
        strText += strField + SEP;
    return strText;
}

// Writes the low byte first over four characters that must already exist; the string does not
// grow.
void PutLE32(std::string& str, size_t nAt, DWORD dw)
{
    for (int i = 0; i < 4; i++)
        str[nAt + i] = (char)(dw >> (8 * i));
}

// A service answer: 16-byte header with a correct check word, the 19-byte
// body header and the text; optionally the "2003" prefix.
std::string Answer(const std::string& strText, long lResult = 0, short nFunction = SERVICE_FUNCTION_USER_NUMBER,
                   bool bPrefix = false, int nPrefixError = 0)
{
    std::string strBody(sizeof(ServiceBodyHeader), '\0');
    ServiceBodyHeader header = {};
    header.cVersion = 1;
    header.wOne = 1;
    header.nFunction = nFunction;
    header.dwTextLength = (DWORD)strText.size();
    header.lResult = lResult;
    memcpy(&strBody[0], &header, sizeof(header));
    strBody += strText;
    std::string strHead(16, '\0');
    // Counts the body header and the text, but not the 16-byte head. For the fields 1, 1, a, x
    // that is 19 + 8 = 27.
    DWORD dwBody = (DWORD)strBody.size();
    strHead[4] = (char)(dwBody >> 24);   // big-endian body length
    strHead[5] = (char)(dwBody >> 16);
    strHead[6] = (char)(dwBody >> 8);
    strHead[7] = (char)dwBody;
    PutLE32(strHead, 8, 0x12345678);
    // Must come after the other head fields are filled in, since the word is computed from the
    // head; a field changed later needs a new check word.
    PutLE32(strHead, 12, ServiceCheckWord((const BYTE*)strHead.data()));
    std::string strAnswer = strHead + strBody;
    if (bPrefix)
    {
        // Eight bytes: the mark and a little-endian length of everything after the prefix, 43 for
        // the fields 1, 1, a, x. A nonzero nPrefixError makes that length wrong on purpose.
        std::string strPrefix = "2003    ";
        PutLE32(strPrefix, 4, (DWORD)(strAnswer.size() + nPrefixError));
        strAnswer = strPrefix + strAnswer;
    }
    return strAnswer;
}

int Check(const std::string& strAnswer, ServiceAnswerMap& map, CString& strError)
{
    return CheckServicePacket(map, (const BYTE*)strAnswer.data(), (int)strAnswer.size(), strError);
}

// Copies the values, so they outlast FreeServiceAnswerMap. A missing column and a column without
// values both come back as an empty list.
std::vector<std::string> Column(const ServiceAnswerMap& map, const char* lpszName)
{
    std::vector<std::string> values;
    CStringArray* pValues = GetServiceColumn(map, lpszName);
    if (pValues != NULL)
        for (INT_PTR i = 0; i < pValues->GetSize(); i++)
            values.push_back(std::string(pValues->GetAt(i)));
    return values;
}

TEST(UserServiceCodec, TableOfTwoColumnsOneRow)
{
    ServiceAnswerMap map;
    CString strError;
    // The text gives the column count, the row count, the column names and then the values row by
    // row. The map holds one entry per column, hence the count of 2.
    ASSERT_EQ(0, Check(Answer(Fields({ "2", "1", "a", "b", "x", "y" })), map, strError));
    EXPECT_EQ(2, map.GetCount());
    EXPECT_EQ((std::vector<std::string>{ "x" }), Column(map, "a"));
    EXPECT_EQ((std::vector<std::string>{ "y" }), Column(map, "b"));
    FreeServiceAnswerMap(map);

    // Two rows, an empty value kept in its place.
    ASSERT_EQ(0, Check(Answer(Fields({ "2", "2", "a", "b", "x1", "", "x2", "y2" })), map, strError));
    EXPECT_EQ((std::vector<std::string>{ "x1", "x2" }), Column(map, "a"));
    EXPECT_EQ((std::vector<std::string>{ "", "y2" }), Column(map, "b"));
    FreeServiceAnswerMap(map);
}

TEST(UserServiceCodec, FieldCountsAgainstColumnsAndRows)
{
    struct Row
    {
        std::vector<std::string> fields;
        int nResult;
        const char* lpszError;
    };
    // After the two counts the text needs columns * (rows + 1) fields. Two columns and one row
    // need 4: a fifth is tolerated, a sixth is refused. In the last row, 2147483647 + 1 does not
    // fit a signed 32-bit integer, and the answer must still be refused as a mismatch. With fewer
    // than two fields the text itself becomes the error.
    const Row rows[] = {
        { { "2", "1", "a", "b", "x", "y" }, 0, "" },
        { { "2", "1", "a", "b", "x", "y", "z" }, 0, "" },              // a fifth field is ignored
        { { "2", "1", "a", "b", "x" }, -99, "行列返回错误！" },        // too few
        { { "2", "1", "a", "b", "x", "y", "z", "w" }, -99, "行列返回错误！" },  // too many
        { { "0", "1", "a" }, -1, "行列返回错误！" },
        { { "-3", "1", "a" }, -1, "行列返回错误！" },
        { { "用户不存在" }, -99, "用户不存在" },                        // fewer than two fields
        { {}, -99, "" },
        { { "1", "2147483647", "a" }, -99, "行列返回错误！" },
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Fields(row.fields));
        ServiceAnswerMap map;
        CString strError;
        EXPECT_EQ(row.nResult, Check(Answer(Fields(row.fields)), map, strError));
        EXPECT_EQ(row.lpszError, std::string(strError));
        FreeServiceAnswerMap(map);
    }
}

TEST(UserServiceCodec, AnswerHeaderChecks)
{
    std::string strGood = Answer(Fields({ "1", "1", "a", "x" }));
    struct Row
    {
        std::string strAnswer;
        int nResult;
        const char* lpszError;
    };
    std::string strBadCheck = strGood;
    // One flipped bit in the stored check word, with the bytes it covers unchanged.
    strBadCheck[12] ^= 0x01;
    std::string strShortBody = strGood;
    // The check word is computed again here because a stale one would end the check with -4 before
    // the body length is looked at.
    strShortBody[7] = 18;   // body length below 19, with its check word
    PutLE32(strShortBody, 12, ServiceCheckWord((const BYTE*)strShortBody.data()));
    std::string strOverText = strGood;
    // Raises the text length from 8 to 100. The field lies in the body, outside the 16-byte head,
    // so the check word still matches.
    strOverText[16 + 11] = 100;   // text length beyond the bytes
    // The boundaries: a prefix length off by one either way gives -2, 15 bytes are one short of a
    // head, and the answer cut to 30 bytes has 14 of its 27 body bytes. An answer of
    // SERVICE_FUNCTION_VERIFY carries 528 bytes before its table, so 500 bytes of text are too
    // few.
    const Row rows[] = {
        { strGood, 0, "" },                                              // checked from its first byte
        { Answer(Fields({ "1", "1", "a", "x" }), 0, 20054, true), 0, "" },
        { Answer(Fields({ "1", "1", "a", "x" }), 0, 20054, true, 1), -2, "Worning!!!!" },
        { Answer(Fields({ "1", "1", "a", "x" }), 0, 20054, true, -1), -2, "Worning!!!!" },
        { std::string("2003\x01", 5), -1, "" },
        { std::string(15, 'x'), -3, "数据Tcp头长度错误" },
        { strBadCheck, -4, "数据头校验错误" },
        { strShortBody, -5, "数据包Packet数据长度错误" },
        { strOverText, -5, "数据包Packet数据长度错误" },
        { strGood.substr(0, 30), -5, "数据包Packet数据长度错误" },
        { Answer(std::string(500, 'v'), 0, SERVICE_FUNCTION_VERIFY), -10, "验证(-30000)长度错误" },
        { Answer(std::string(528, 'v') + Fields({ "1", "1", "k", "v" }), 0, SERVICE_FUNCTION_VERIFY), 0, "" },
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); i++)
    {
        SCOPED_TRACE(i);
        ServiceAnswerMap map;
        CString strError;
        EXPECT_EQ(rows[i].nResult, Check(rows[i].strAnswer, map, strError));
        EXPECT_EQ(rows[i].lpszError, std::string(strError));
        FreeServiceAnswerMap(map);
    }
    ServiceAnswerMap map;
    CString strError;
    // Index 11 is the last row, the verify answer; a row inserted before it shifts this index.
    // Finding column k shows that the table is read from behind the 528 bytes.
    ASSERT_EQ(0, Check(rows[11].strAnswer, map, strError));
    EXPECT_EQ((std::vector<std::string>{ "v" }), Column(map, "k"));
    FreeServiceAnswerMap(map);
    EXPECT_EQ(-3, CheckServicePacket(map, NULL, 0, strError));
}

TEST(UserServiceCodec, ResultCodeWithItsErrorInfo)
{
    ServiceAnswerMap map;
    CString strError;
    // The result code in the body header becomes the return value, and the error text is taken
    // from the error_info column of the table.
    EXPECT_EQ(-7, Check(Answer(Fields({ "2", "1", "error_no", "error_info", "-7", "余额不足" }), -7), map, strError));
    EXPECT_EQ("余额不足", std::string(strError));
    FreeServiceAnswerMap(map);
    // Cleared so that the check below cannot see the text of the previous answer; the next one has
    // a result code but no error_info column.
    strError.Empty();
    EXPECT_EQ(5, Check(Answer(Fields({ "1", "0", "x" }), 5), map, strError));
    EXPECT_TRUE(strError.IsEmpty());
    FreeServiceAnswerMap(map);
}

// The packet must hold both heads: the subtraction is unsigned, so a smaller one would wrap to a
// huge length. Call it for built requests only.
std::string PacketText(const CByteArray& packet)
{
    return std::string((const char*)packet.GetData() + SERVICE_PACKET_HEAD_SIZE + sizeof(ServiceBodyHeader),
                       packet.GetSize() - SERVICE_PACKET_HEAD_SIZE - sizeof(ServiceBodyHeader));
}

TEST(UserServiceCodec, TemplateRequestInItsPacket)
{
    CStringArray values;
    values.Add("u001");
    values.Add("305419896");
    CByteArray packet;
    // The CR LF pairs of the template vanish, its commas become separators, and the placeholders
    // take the values in order.
    int nLength = BuildServiceRequestFromTemplate(values, "2,1,\r\nvc_user_no,l_crc_zx,\r\n%s,%d,\r\n", packet,
                                                  0x4A4B, SERVICE_FUNCTION_USER_NUMBER);
    ASSERT_EQ((int)packet.GetSize(), nLength);
    EXPECT_EQ(Fields({ "2", "1", "vc_user_no", "l_crc_zx", "u001", "305419896" }), PacketText(packet));
    ServicePacketHead head;
    memcpy(&head, packet.GetData(), sizeof(head));
    EXPECT_EQ(PACKET_USER_SERVICE, head.wType);
    EXPECT_EQ(0x4A4B, head.lRequester);
    EXPECT_EQ(nLength, (int)head.wTotalLength);
    // The request length covers the body header and the text. The text here has 39 bytes, so this
    // is 19 + 39 = 58, and the total adds the packet head.
    EXPECT_EQ(nLength - SERVICE_PACKET_HEAD_SIZE, head.lRequestLength);
    ServiceBodyHeader body;
    memcpy(&body, packet.GetData() + sizeof(head), sizeof(body));
    EXPECT_EQ(1, body.cVersion);
    EXPECT_EQ(1, body.wOne);
    EXPECT_EQ(SERVICE_FUNCTION_USER_NUMBER, body.nFunction);
    EXPECT_EQ(0x08080808u, body.dwCaller);
    EXPECT_EQ((DWORD)(nLength - SERVICE_PACKET_HEAD_SIZE - sizeof(body)), body.dwTextLength);
    EXPECT_EQ(0, body.lResult);
}

TEST(UserServiceCodec, TemplateFilling)
{
    struct Row
    {
        std::vector<const char*> values;
        const char* lpszTemplate;
        bool bBuilt;
        std::string strText;
    };
    // Too few values shorten the text, too many refuse the request. In the first row the single
    // value fills %d and the text ends before %s, so the trailing c is lost as well. Commas,
    // percent signs and line ends count as markup in the template only, never in a value.
    const Row rows[] = {
        { { "7" }, "a,%d,b,%s,c", true, std::string("a\x01") + "7" + "\x01" "b\x01" },  // drops from the 2nd placeholder
        { { "" }, "%d,", true, "0\x01" },                        // empty integer counts as 0
        { { "" }, "%c,", true, "0\x01" },
        { { "xyz" }, "%C,", true, "x\x01" },                     // letters without regard to case
        { { "12abc" }, "%D", true, "12" },
        { { "50%" }, "%s,", true, "50%\x01" },                   // a % in a value stays
        { { "v" }, "%q,%s", true, "" },                          // an unknown letter adds nothing
        { {}, "%s", false, "" },                                 // no values
        { { "a", "b" }, "%s", false, "" },                       // more values than placeholders
        { { "a" }, "no placeholder", false, "" },
        { { "a,b" }, "%s,", true, "a,b\x01" },                   // a comma of a value is no separator
        { { "l1\r\nl2" }, "%s,\r\n", true, "l1\r\nl2\x01" },     // nor is its CR LF removed
        { { "a\x01" "b" }, "%s,", false, "" },                   // the separator itself is refused
        { { "中,文" }, "名,%s,", true, "名\x01中,文\x01" },
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.lpszTemplate);
        CStringArray values;
        for (const char* lpszValue : row.values)
            values.Add(lpszValue);
        CByteArray packet;
        int nLength = BuildServiceRequestFromTemplate(values, row.lpszTemplate, packet, 1, 20054);
        EXPECT_EQ(row.bBuilt, nLength > 0);
        // A refused request has no packet that PacketText could read.
        if (row.bBuilt && nLength > 0)
        {
            EXPECT_EQ(row.strText, PacketText(packet));
        }
    }
}

TEST(UserServiceCodec, SplitToArray)
{
    CStringArray parts;
    // A separator ends a field, so the last one opens no fourth, while the two in a row give an
    // empty field in the middle.
    EXPECT_EQ(3, SplitToArray("a\x01" "\x01" "b\x01", parts, "\x01"));
    EXPECT_EQ("", std::string(parts[1]));
    // The last field counts without a closing separator too. The array is refilled, not appended
    // to: it held three parts before and ends with two.
    EXPECT_EQ(2, SplitToArray("a\x01" "b", parts, "\x01"));
    EXPECT_EQ("b", std::string(parts[1]));
    EXPECT_EQ(0, SplitToArray("", parts, "\x01"));
    EXPECT_EQ(0, SplitToArray("abc", parts, ""));
    // Neither the empty text nor the empty separator touches the array, which still holds a and b.
    EXPECT_EQ(2, parts.GetSize());   // left as it was
}

} // namespace
