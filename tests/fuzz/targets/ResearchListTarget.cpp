// The research service's list of titles: the header and rows read from any
// text, and the escaping of what goes from them into a page.
#include "FuzzHelpers.h"
#include "info/research/ResearchReportText.h"
#include <string>

using namespace fuzz;

namespace {

void ListSeeds(std::vector<Bytes>& seeds)
{
    for (const char* p : {"WJ,BT,BBRQ,CC\r\nR1,a,2026-01-05,b\r\n", "WJ,BT,CC\r\n1,\"a,b\",c\r\n",
                          "WJ,BT,CC\r\n1,\"say \"\"hi\"\"\",c\r\n", "WJ,BT,CC\r\n1,a\r\nb,c\r\n", "WJ,BT,CC\r\n",
                          "WJ,BT,CC\r\n1,\"a,b\r\n", "\r\n\r\n", ",,,\r\n,,,,,,\r\n\"", "<b>x&\"%"})
        seeds.push_back(FromText(p));
}

void RunList(const BYTE* pData, size_t nSize)
{
    // The input has no terminator, so the sized string supplies one; c_str() then ends the text at
    // the first NUL.
    const CString strText(std::string((const char*)pData, nSize).c_str());
    ReportList list;
    ParseReportList(strText, list);
    for (const std::vector<CString>& row : list.rows)
    {
        if (row.size() != list.header.size())
            abort();
        for (const CString& field : row)
        {
            // A field is taken out of the text, so it can never be longer than the whole.
            if (field.GetLength() > strText.GetLength())
                abort();
            const CString strEscaped = EscapeHtmlText(field);
            // The ampersand is not checked, because escapes such as &lt; begin with one
            // themselves.
            if (strEscaped.Find('<') >= 0 || strEscaped.Find('>') >= 0 || strEscaped.Find('"') >= 0)
                abort();
            const CString strEncoded = PercentEncodeValue(field);
            // The percent sign is left out, being part of the encoding. The cast matters where
            // char is signed: bytes from 0x80 up would compare as negative and pass.
            for (int i = 0; i < strEncoded.GetLength(); i++)
                if (strchr("&=?#\" <>", strEncoded[i]) != NULL || (unsigned char)strEncoded[i] >= 0x80)
                    abort();
        }
    }
    // These two run on the raw text for every input, even when no rows were parsed.
    FindTemplate(strText, "[TABLE_TR]");
    ReplaceMarker(strText, "@@@CODE@@@", "x");
}

} // namespace

FUZZ_TARGET(researchlist, "text.researchlist", "text", ListSeeds, RunList, NULL, NULL);
