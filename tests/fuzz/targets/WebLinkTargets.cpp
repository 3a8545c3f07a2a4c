// The addresses the web views take apart: the web page view's program links
// ("&"-parts), its in-page command names and arguments, the panel's links
// (two parts carry the rest in hexadecimal) and prepared addresses, and a
// fetched page's Content-Length.
#include "FuzzHelpers.h"
#include "base/StockInfoRecord.h"
#include "base/SysPath.h"
#include "info/ticker/QajReplaceText.h"
#include "info/webview/HtmlInfoDlg.h"
#include "info/webview/KqHtmlView.h"
#include <string>

using namespace fuzz;

namespace {

void LinkSeeds(std::vector<Bytes>& seeds)
{
    for (const char* p : {"C:\\m\\webmenu.htm?go&report&1101&\xB4\xF3\xC5\xCC\xB9\xC9", "&report&zz&",
                          "http://h/a?PimHttpConnectCommand=&x", "http://h/a?PimAddUsrCommand==&u",
                          "http://h/x-PimExpressCommand12", "?x&\xB9\xA4\xBE\xDF\xCC\xF5&-101",
                          "?x&4142430044", "?x&abc", "%username%%password%https://", "WWW.a/b", "9000000",
                          "00000000008388608", "-1", "&&&&&&&&"})
        seeds.push_back(FromText(p));
}

void RunLink(const BYTE* pData, size_t nSize)
{
    const CString strText(std::string((const char*)pData, nSize).c_str());
    CStringArray parts;
    SplitString(strText, "&", parts);
    StockInfoRecord record;
    const BOOL bRecord = CKqHtmlView::BuildReportRecord(parts, record);
    if (bRecord != (parts.GetSize() >= 3))
        abort();
    if (bRecord && record.lKindWord != 0x8100 && record.lKindWord != 0x8300)
        abort();
    if (CKqHtmlView::GetCommandName(strText).GetLength() > strText.GetLength())
        abort();
    for (char c : {'-', '?', '/'})
        if (CKqHtmlView::GetCommandArgument(strText, "PimExpressCommand", c).GetLength() > strText.GetLength())
            abort();
    const CString strDecoded = CHtmlInfoDlg::DecodeLinkText(strText);
    if (strDecoded.GetLength() > (strText.GetLength() + 1) / 2)
        abort();
    CHtmlInfoDlg::PrepareAddress(strText);
    // The password never goes into anything but an https address.
    const CString strFilled = CHtmlInfoDlg::FillLoginMarkers(strText, "u", "SECRETPW");
    CString strLower = strText;
    strLower.MakeLower();
    if (strLower.Find("https://") != 0 && strFilled.Find("SECRETPW") >= 0 && strText.Find("SECRETPW") < 0)
        abort();
    const long long n = CQajReplaceText::ParseContentLength(strText);
    if (n < -1 || n > QAJ_FETCH_MAX)
        abort();
}

} // namespace

FUZZ_TARGET(weblink, "text.weblink", "text", LinkSeeds, RunLink, NULL, NULL);
