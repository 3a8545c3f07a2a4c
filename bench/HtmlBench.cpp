// The HTML renderer on a typical information page: a 200 KB GBK page (a
// 500-row table, paragraphs of text, pictures) parsed, laid out and painted
// at 1600 x 1000; the tokenizer's rate beside a plain pass over the same
// bytes; a width change; and one scroll step of the page window (a blit of
// the picture and the strip it uncovers, no new layout), each against one
// 16 ms frame.
#include <stdio.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "bench/BenchClock.h"
#include "bench/ImportCalls.h"
#include "bench/TokenCount.h"
#include "html/HtmlDocument.h"
#include "html/HtmlImage.h"
#include "html/HtmlLayout.h"
#include "html/HtmlNode.h"
#include "html/HtmlTokenizer.h"
#include "html/HtmlWnd.h"

namespace {

const int PAGE_CX = 1600, PAGE_CY = 1000;
const double FRAME_MS = 16.0;

std::string Gbk(const std::wstring& text)
{
    return CHtmlDocument::Narrow(text);
}

std::string MakeBmp(int cx, int cy)
{
    int nStride = (cx * 3 + 3) & ~3;
    std::string s(54 + nStride * cy, '\0');
    auto Put32 = [&](size_t at, unsigned v) { memcpy(&s[at], &v, 4); };
    s[0] = 'B', s[1] = 'M';
    Put32(2, (unsigned)s.size());
    Put32(10, 54);
    Put32(14, 40);
    Put32(18, cx);
    Put32(22, cy);
    s[26] = 1, s[28] = 24;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
        {
            size_t at = 54 + y * nStride + x * 3;
            s[at] = (char)(x * 4), s[at + 1] = (char)(y * 4), s[at + 2] = (char)0x80;
        }
    return s;
}

std::string MakePage()
{
    std::wstring page = L"<html><head><meta charset=gbk><title>模拟资讯 行情日报</title></head>"
                        L"<body bgcolor=#FFFFFF><h2 align=center>模拟市场行情日报</h2>";
    for (int i = 0; i < 6; ++i)
        page += L"<p><img src=pic" + std::to_wstring(i % 3) + L".bmp width=64 height=48 align=left>"
                L"今日模拟市场震荡整理，成交量较前一交易日有所放大，板块轮动明显。"
                L"The synthetic market moved sideways; turnover rose and sectors rotated. "
                L"资金面保持平稳，投资者情绪稳定，分析人士认为短期内仍以结构性机会为主。</p>";
    page += L"<table border=1 cellspacing=0 cellpadding=2 width=100% bgcolor=#F8F8F8>"
            L"<tr bgcolor=#CCCCFF><th>代码</th><th>名称</th><th>现价</th><th>涨跌</th><th>涨幅</th><th>成交量</th><th>备注</th></tr>";
    for (int i = 0; i < 500; ++i)
    {
        wchar_t row[512];
        swprintf(row, 512,
                 L"<tr><td>%06d</td><td><a href=\"/s/%06d.htm\">模拟股份%03d</a></td><td align=right>%d.%02d</td>"
                 L"<td align=right><font color=%ls>%+.2f</font></td><td align=right>%+.2f%%</td><td align=right>%d</td>"
                 L"<td>资讯摘要：第%d条，公司公告与研究报告。</td></tr>",
                 600000 + i, 600000 + i, i % 1000, 5 + i % 40, i % 100, i % 3 ? L"red" : L"green",
                 (i % 9 - 4) * 0.11, (i % 9 - 4) * 0.87, 10000 + i * 37, i);
        page += row;
    }
    page += L"</table>";
    while (page.size() < 172000)
        page += L"<p>附注：本页面由测试服务器生成，内容为模拟数据，仅用于检验显示速度。</p>";
    page += L"</body></html>";
    return Gbk(page);
}

// The best of a number of runs; each run's time goes to pRuns when given.
template <class F> double BestOf(int nRuns, F f, std::vector<double>* pRuns = nullptr)
{
    double best = 1e30;
    for (int i = 0; i < nRuns; ++i)
    {
        double t0 = BenchMilliseconds();
        f();
        const double ms = BenchMilliseconds() - t0;
        best = std::min(best, ms);
        if (pRuns != nullptr)
            pRuns->push_back(ms);
    }
    return best;
}

double Best(const std::vector<double>& ms)
{
    return *std::min_element(ms.begin(), ms.end());
}

double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
}

// The same with an untimed step after each run (what the program does
// after the frame); the step's mean time goes to pAfterMs, each run's
// time to runs.
template <class F, class G> double BestOfThen(int nRuns, F f, G after, double* pAfterMs, std::vector<double>& runs)
{
    double best = 1e30, tAfter = 0;
    for (int i = 0; i < nRuns; ++i)
    {
        double t0 = BenchMilliseconds();
        f();
        double t1 = BenchMilliseconds();
        best = std::min(best, t1 - t0);
        runs.push_back(t1 - t0);
        after();
        tAfter += BenchMilliseconds() - t1;
    }
    *pAfterMs = tAfter / nRuns;
    return best;
}

// The reference: libxml2's HTML parser on the same bytes, as its own tool
// times it ("Parsing took N ms": reading, decoding and the tree, without
// freeing it), best of a number of runs. Wine starts a Unix program named by
// its path; 0 when the tool is not there.
double ReferenceParseMs(const std::string& bytes, int nRuns)
{
    // Beside the bench, in the build's own folder.
    char szDir[MAX_PATH], szPage[MAX_PATH], szOut[MAX_PATH];
    DWORD nDir = ::GetCurrentDirectoryA(MAX_PATH - 40, szDir);
    if (nDir == 0 || nDir >= MAX_PATH - 40)
        return 0;
    sprintf(szPage, "%s\\HtmlBench-page.htm", szDir);
    sprintf(szOut, "%s\\HtmlBench-xmllint.txt", szDir);
    typedef char*(CDECL * UnixName)(LPCWSTR);
    UnixName pUnixName = (UnixName)(void*)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (pUnixName == nullptr || ::GetFileAttributesA("Z:\\usr\\bin\\xmllint") == INVALID_FILE_ATTRIBUTES ||
        ::GetFileAttributesA("Z:\\bin\\sh") == INVALID_FILE_ATTRIBUTES)
        return 0;
    FILE* f = fopen(szPage, "wb");
    if (f == nullptr)
        return 0;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    auto Unix = [&](const char* pszPath) {
        WCHAR wsz[MAX_PATH];
        ::MultiByteToWideChar(CP_ACP, 0, pszPath, -1, wsz, MAX_PATH);
        std::string strName;
        if (char* psz = pUnixName(wsz))
        {
            strName = psz;
            ::HeapFree(::GetProcessHeap(), 0, psz);
        }
        return strName;
    };
    const std::string strPage = Unix(szPage), strOut = Unix(szOut);
    if (strPage.empty() || strOut.empty())
        return 0;
    // A Unix program keeps the terminal's output, and its process handle is
    // signalled at its start: the shell puts the tool's report into a file
    // that appears whole when the tool has ended.
    const std::string strCommand = "sh -c \"xmllint --html --noout --timing '" + strPage + "' 2>'" + strOut +
        ".part'; mv '" + strOut + ".part' '" + strOut + "'\"";
    double best = 0;
    for (int i = 0; i < nRuns; ++i)
    {
        ::DeleteFileA(szOut);
        STARTUPINFOA si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        std::vector<char> cmd(strCommand.begin(), strCommand.end());
        cmd.push_back('\0');
        if (!::CreateProcessA("Z:\\bin\\sh", cmd.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
            break;
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        const double tGiveUp = BenchMilliseconds() + 10000;
        while (::GetFileAttributesA(szOut) == INVALID_FILE_ATTRIBUTES && BenchMilliseconds() < tGiveUp)
            ::Sleep(2);
        char szText[256] = {};
        if (FILE* in = fopen(szOut, "rb"))
        {
            fread(szText, 1, sizeof(szText) - 1, in);
            fclose(in);
        }
        double ms = 0;
        const char* p = strstr(szText, "Parsing took ");
        if (p == nullptr || sscanf(p, "Parsing took %lf ms", &ms) != 1)
            break;
        best = best == 0 ? ms : std::min(best, ms);
    }
    ::DeleteFileA(szPage);
    ::DeleteFileA(szOut);
    return best;
}

} // namespace

int main()
{
    BenchSettle();
    const std::string bytes = MakePage();
    const std::string pics[3] = {MakeBmp(64, 48), MakeBmp(32, 32), MakeBmp(120, 90)};
    printf("page: %.0f KB of GBK\n", bytes.size() / 1024.0);

    // Tokenizing and building the tree, beside one plain pass over the bytes.
    volatile unsigned sink = 0;
    double tPass = BestOf(20, [&] {
        unsigned sum = 0;
        for (unsigned char c : bytes)
            sum += c == '<';
        sink = sink + sum;
    });
    double tDecode = BestOf(10, [&] { CHtmlDocument::Decode(bytes.data(), bytes.size(), 936); });
    const std::wstring wide = CHtmlDocument::Decode(bytes.data(), bytes.size(), 936);
    double tTokens = BestOf(10, [&] {
        sink = sink + CountHtmlTokens(wide);
    });
    printf("tokenize alone:              %8.2f ms\n", tTokens);
    {
        std::vector<std::unique_ptr<CHtmlDocument>> docs;
        double tBuild = BestOf(10, [&] {
            docs.emplace_back(new CHtmlDocument);
            docs.back()->ParseText(wide);
        });
        double t0 = BenchMilliseconds();
        docs.clear();
        printf("tree from text (kept):       %8.2f ms, freeing 10: %.2f ms\n", tBuild, BenchMilliseconds() - t0);
        double tNew = BestOf(10, [&] {
            std::vector<std::unique_ptr<CHtmlNode>> nodes;
            nodes.reserve(40000);
            for (int i = 0; i < 30000; ++i)
                nodes.emplace_back(new CHtmlNode(CHtmlNode::ELEMENT));
        });
        printf("30000 nodes made and freed:  %8.2f ms\n", tNew);
    }
    double tParse = BestOf(10, [&] {
        CHtmlDocument doc;
        doc.Parse(bytes.data(), bytes.size());
    });
    // As the reference counts it: the tree made, not yet freed.
    double tParseKept;
    {
        std::vector<std::unique_ptr<CHtmlDocument>> docs;
        tParseKept = BestOf(10, [&] {
            docs.emplace_back(new CHtmlDocument);
            docs.back()->Parse(bytes.data(), bytes.size());
        });
    }
    const double mb = bytes.size() / 1048576.0;
    printf("plain pass over the bytes:   %8.2f ms  %8.1f MB/s\n", tPass, mb / (tPass / 1000));
    printf("GBK decoding alone:          %8.2f ms  %8.1f MB/s\n", tDecode, mb / (tDecode / 1000));
    printf("decode + tokenize + tree:    %8.2f ms  %8.1f MB/s (freed after: %.2f ms)\n", tParseKept,
           mb / (tParseKept / 1000), tParse);
    const double tReference = ReferenceParseMs(bytes, 20);
    if (tReference > 0)
        printf("libxml2 HTML parser (xmllint --html --timing, native, best of 20): %.0f ms; "
               "this parser takes %.2f of its time\n",
               tReference, tParseKept / tReference);
    else
        printf("libxml2 HTML parser: xmllint not found or not started, no ratio\n");

    CHtmlDocument doc;
    doc.Parse(bytes.data(), bytes.size());
    doc.m_strUrl = "http://127.0.0.1/page.htm";
    for (int i = 0; i < 3; ++i)
        doc.m_images[doc.Resolve(L"pic" + std::to_wstring(i) + L".bmp")] =
            CHtmlImage::Decode((const BYTE*)pics[i].data(), pics[i].size());

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = PAGE_CX;
    bmi.bmiHeader.biHeight = -PAGE_CY;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    HDC hDC = ::CreateCompatibleDC(NULL);
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    RECT rc = {0, 0, PAGE_CX, PAGE_CY};

    // A load as the page window makes it: the page parsed, laid out and
    // painted; the page it replaces is freed after that paint, outside the
    // frame, and so is each of these. Each step is timed apart, and the
    // best and the median of 20 loads are shown: on a busy host the best is
    // the run that found the processor free, the median what a user sees.
    const int LOADS = 20;
    std::vector<double> loadMs, parseMs, layoutMs, paintMs, freeMs;
    for (int i = 0; i < LOADS; ++i)
    {
        const double t0 = BenchMilliseconds();
        std::unique_ptr<CHtmlDocument> pLoaded(new CHtmlDocument);
        pLoaded->Parse(bytes.data(), bytes.size());
        pLoaded->m_images = doc.m_images;
        const double t1 = BenchMilliseconds();
        std::unique_ptr<CHtmlLayout> pLoadedLayout(new CHtmlLayout);
        pLoadedLayout->Layout(*pLoaded, hDC, PAGE_CX);
        const double t2 = BenchMilliseconds();
        pLoadedLayout->Paint(hDC, rc, POINT{0, 0});
        ::GdiFlush();
        const double t3 = BenchMilliseconds();
        pLoadedLayout.reset();
        pLoaded.reset();
        const double t4 = BenchMilliseconds();
        loadMs.push_back(t3 - t0);
        parseMs.push_back(t1 - t0);
        layoutMs.push_back(t2 - t1);
        paintMs.push_back(t3 - t2);
        freeMs.push_back(t4 - t3);
    }
    const double tLoad = *std::min_element(loadMs.begin(), loadMs.end());
    CHtmlLayout layout;
    double tLayout = BestOf(5, [&] {
        CHtmlLayout fresh;
        fresh.Layout(doc, hDC, PAGE_CX);
    });
    layout.Layout(doc, hDC, PAGE_CX);
    double tPaint = BestOf(10, [&] {
        layout.Paint(hDC, rc, POINT{0, 4000});
        ::GdiFlush();
    });
    // The layout a width change replaces is freed after the paint, too.
    double tFreeNarrower = 0;
    std::unique_ptr<CHtmlLayout> pNarrower;
    std::vector<double> widthMs;
    double tWidth = BestOfThen(20, [&] {
        pNarrower.reset(new CHtmlLayout);
        pNarrower->Layout(doc, hDC, PAGE_CX - 200);
    }, [&] { pNarrower.reset(); }, &tFreeNarrower, widthMs);
    printf("page height %d px, %zu things to draw\n", layout.Height(), layout.Items().size());
    printf("load (parse, lay out, paint): %7.2f ms  (%.1f frames); median of %d %.2f ms (%.1f frames)\n", tLoad,
           tLoad / FRAME_MS, LOADS, Median(loadMs), Median(loadMs) / FRAME_MS);
    printf("  its steps, best / median:   parse %.2f / %.2f, lay out %.2f / %.2f, paint %.2f / %.2f ms\n",
           Best(parseMs), Median(parseMs), Best(layoutMs), Median(layoutMs), Best(paintMs), Median(paintMs));
    printf("freeing a loaded page and its layout (after the paint): best %.2f, median %.2f ms\n", Best(freeMs),
           Median(freeMs));
    printf("lay out at 1600:              %7.2f ms  (%.1f frames)\n", tLayout, tLayout / FRAME_MS);
    printf("paint one screen 1600x1000:   %7.2f ms  (%.1f frames)\n", tPaint, tPaint / FRAME_MS);
    printf("width change to 1400:         %7.2f ms  (%.1f frames); median %.2f ms (%.1f frames)\n", tWidth,
           tWidth / FRAME_MS, Median(widthMs), Median(widthMs) / FRAME_MS);
    printf("freeing the layout it replaces (after the paint): %.2f ms\n", tFreeNarrower);

    // One scroll step of the page window: the picture moves, the strip it
    // uncovers is painted.
    HWND hFrame = ::CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, PAGE_CX, PAGE_CY, NULL, NULL, NULL, NULL);
    CWnd* pFrame = CWnd::FromHandle(hFrame);
    CHtmlWnd wnd;
    wnd.Create(pFrame, CRect(0, 0, PAGE_CX, PAGE_CY), 1);
    wnd.LoadFromText(CHtmlDocument::Widen(bytes));
    wnd.UpdateWindow();
    int nStep = 0;
    std::vector<double> scrollMs;
    double tScroll = BestOf(20, [&] {
        wnd.ScrollTo(wnd.GetScrollY() + CHtmlWnd::LINE_STEP);
        wnd.UpdateWindow();
        ++nStep;
    }, &scrollMs);
    double tFull = BestOf(5, [&] {
        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
    });
    printf("scroll step (blit + strip):   %7.2f ms  (%.2f frames); median %.2f ms (%.2f frames)\n", tScroll,
           tScroll / FRAME_MS, Median(scrollMs), Median(scrollMs) / FRAME_MS);
    printf("full window repaint:          %7.2f ms  (%.2f frames)\n", tFull, tFull / FRAME_MS);
    wnd.DestroyWindow();
    ::DestroyWindow(hFrame);

    // The calls one load makes into the system (GDI, the heap through the C
    // library, ...), step by step: counted last, so that the stubs that
    // count them add nothing to the times above.
    ImportCalls calls;
    calls.Install();
    {
        std::vector<unsigned> counts[5];
        counts[0] = calls.Counts();
        std::unique_ptr<CHtmlDocument> pLoaded(new CHtmlDocument);
        pLoaded->Parse(bytes.data(), bytes.size());
        pLoaded->m_images = doc.m_images;
        counts[1] = calls.Counts();
        std::unique_ptr<CHtmlLayout> pLoadedLayout(new CHtmlLayout);
        pLoadedLayout->Layout(*pLoaded, hDC, PAGE_CX);
        counts[2] = calls.Counts();
        pLoadedLayout->Paint(hDC, rc, POINT{0, 0});
        ::GdiFlush();
        counts[3] = calls.Counts();
        pLoadedLayout.reset();
        pLoaded.reset();
        counts[4] = calls.Counts();
        const char* steps[4] = {"parse", "lay out", "paint", "free"};
        printf("calls into the system in one load (the character widths of its fonts already kept):\n");
        for (int i = 0; i < 4; ++i)
        {
            auto between = calls.Between(counts[i], counts[i + 1]);
            printf("  %-8s %6u:", steps[i], between.first);
            for (size_t k = 0; k < between.second.size() && k < 16; ++k)
                printf(" %s %u", between.second[k].first.c_str(), between.second[k].second);
            printf("\n");
        }
    }
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
    return sink == 0xFFFFFFFF;
}
