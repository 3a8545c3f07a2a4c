// The information editor's document on a 1 MB item (a 100 x 100 table and
// 2,000 paragraphs of GBK text): loading in entity form, the tag filter and
// writing out, beside the page tokenizer alone over the same text and a
// plain pass over its bytes.
#include <stdio.h>
#include <string>
#include "bench/BenchClock.h"
#include "bench/TokenCount.h"
#include "html/HtmlDocument.h"
#include "html/HtmlTokenizer.h"
#include "info/editor/DomDocument.h"
#include "info/editor/HtmlTextFunctions.h"
#include "info/editor/HtmlWriter.h"

namespace {

std::string MakeItem()
{
    std::wstring item = L"<html><head><style>p{}</style></head><body><h2>模拟资讯</h2><table>";
    for (int r = 0; r < 100; ++r)
    {
        item += L"<tr>";
        for (int c = 0; c < 100; ++c)
            item += L"<td>" + std::to_wstring(r * 100 + c) + L"</td>";
        item += L"</tr>";
    }
    item += L"</table>";
    for (int i = 0; i < 2000; ++i)
    {
        item += L"<p style=\"text-indent: 2em\">";
        for (int k = 0; k < 4; ++k)
            item += L"今日模拟市场震荡整理，成交量较前一交易日有所放大，板块轮动明显。资金面保持平稳，投资者情绪稳定。";
        item += L"<b>第" + std::to_wstring(i) + L"段</b></p>";
    }
    item += L"</body></html>";
    return CHtmlDocument::Narrow(item);
}

template <class F> double BestOf(int nRuns, F f)
{
    double dBest = 1e30;
    for (int i = 0; i < nRuns; ++i)
    {
        double t0 = BenchMilliseconds();
        f();
        double t = BenchMilliseconds() - t0;
        if (t < dBest)
            dBest = t;
    }
    return dBest;
}

} // namespace

int main()
{
    std::string item = MakeItem();
    double mb = item.size() / (1024.0 * 1024.0);
    printf("item: %.2f MB of GBK\n", mb);
    volatile unsigned sum = 0;
    double tPass = BestOf(10, [&] {
        unsigned s = 0;
        for (char c : item)
            s += (unsigned char)c;
        sum = s;
    });
    std::wstring wide = CHtmlDocument::Widen(item);
    double tTokenize = BestOf(5, [&] {
        sum = CountHtmlTokens(wide);
    });
    CString strItem(item.c_str());
    // Loading, step by step: the item in UTF-16, in entity form, and the
    // page tree of that form.
    std::wstring strWide;
    double tWiden = BestOf(5, [&] { strWide = AnsiToWide(strItem); });
    CString strEncoded;
    double tEncode = BestOf(5, [&] { strEncoded = EncodeEntities(strWide); });
    std::wstring strEncodedWide(strEncoded.GetLength(), L'\0');
    for (int i = 0; i < strEncoded.GetLength(); ++i)
        strEncodedWide[(size_t)i] = (wchar_t)(unsigned char)strEncoded[i];
    double tTree = BestOf(5, [&] {
        CHtmlDocument page;
        page.ParseText(strEncodedWide);
    });
    double tLoad = BestOf(5, [&] {
        CDomDocument doc;
        doc.SetHtml(strItem);
    });
    // The filter alone: each run on a freshly loaded document, the load
    // outside the time.
    double tFilter = 1e30;
    for (int i = 0; i < 5; ++i)
    {
        CDomDocument doc;
        doc.SetHtml(strItem);
        CString strRemoved;
        double t0 = BenchMilliseconds();
        doc.RemoveUnsupportedTags(strRemoved);
        double t = BenchMilliseconds() - t0;
        tFilter = t < tFilter ? t : tFilter;
    }
    CDomDocument doc;
    doc.SetHtml(strItem);
    CString strRemoved, strHtml;
    doc.RemoveUnsupportedTags(strRemoved);
    double tWrite = BestOf(5, [&] { doc.GetHtml(strHtml); });
    std::wstring strWritten;
    double tWriter = BestOf(5, [&] { strWritten = CHtmlWriter::OuterHtml(doc.GetHtmlElement()); });
    printf("plain pass over the bytes:      %8.2f ms\n", tPass);
    printf("tokenizer alone (UTF-16 text):  %8.2f ms  %8.1f MB/s\n", tTokenize, mb / (tTokenize / 1000));
    printf("SetHtml (entity form + tree):   %8.2f ms  %8.1f MB/s\n", tLoad, mb / (tLoad / 1000));
    printf("  GBK to UTF-16:                %8.2f ms\n", tWiden);
    printf("  entity form:                  %8.2f ms\n", tEncode);
    printf("  page tree of the entity form: %8.2f ms\n", tTree);
    printf("tag filter:                     %8.2f ms\n", tFilter);
    printf("GetHtml (%.2f MB out):          %8.2f ms\n", strHtml.GetLength() / (1024.0 * 1024.0), tWrite);
    printf("  tree written as text:         %8.2f ms\n", tWriter);
    return 0;
}
