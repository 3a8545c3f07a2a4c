// Pages and their pictures as the HTML renderer reads them: the bytes
// decoded by their charset, tokenized, built into the page tree and laid
// out at a fixed width; and the BMP, GIF and PNG readers.
#include "FuzzHelpers.h"
#include "html/HtmlDocument.h"
#include "html/HtmlImage.h"
#include "html/HtmlLayout.h"
#include "html/HtmlMhtReader.h"
#include "html/page/Pictures.h"

using namespace fuzz;

namespace {

void PageSeeds(std::vector<Bytes>& seeds)
{
    const char* pages[] = {
        "<html><head><meta charset=gbk><title>\xD7\xCA\xD1\xB6</title></head>"
        "<body text=RGB(255,255,0) bgColor=RGB(0,0,0)><p align=center>\xD6\xD0\xCE\xC4<br>"
        "<a href=x.htm target=_blank>link</a><!--NewsEnd--></body></html>",
        "<table border=1 cellspacing=2 cellpadding=3 width=90%><tr><td colspan=2 bgcolor=#ffcc00 nowrap>a"
        "<td rowspan=3 valign=top>b<tr><td width=40>c<td>d</table>",
        "<ul><li>one<li>two<ol start=5><li>three</ol></ul><pre>\tline\n  two</pre><hr size=3 width=50%>",
        "<form action=/s method=post><input name=user><input type=password name=pwd value=1>"
        "<select name=s><option>a<option selected>b</select><textarea rows=3>t</textarea>"
        "<input type=checkbox checked><input type=submit></form>",
        "<script>for(;;){}</script><style>p{}</style><font size=+2 color=red><b><i>x</b></i></font>"
        "&lt;&#x4E2D;&nbsp;&copy;<img src=a.gif width=20 height=20 alt=\xCD\xBC>",
        "<div style=\"color:#00f;background-color:yellow;font-size:12px;font-weight:bold;text-align:right\">s</div>",
    };
    for (const char* p : pages)
        seeds.push_back(FromText(p));
}

// One memory device context and one layout serve every input: a layout
// made anew creates its fonts again and asks GDI for each character's
// width again, ten times the work of the page itself. A layout starts each
// page afresh and keeps only its fonts and their widths, which the next
// page may use; it is made anew after every LAYOUT_RENEWAL pages, so that
// the fonts of odd sizes many inputs ask for do not pile up.
enum
{
    LAYOUT_RENEWAL = 4096,
};
HDC g_hPageDC = NULL;
CHtmlLayout* g_pLayout = NULL;
unsigned g_nLaidOut = 0;

void PageSetUp()
{
    g_hPageDC = ::CreateCompatibleDC(NULL);
}

void PageTearDown()
{
    delete g_pLayout;
    g_pLayout = NULL;
    if (g_hPageDC != NULL)
        ::DeleteDC(g_hPageDC);
    g_hPageDC = NULL;
}

void RunPage(const BYTE* pData, size_t nSize)
{
    CHtmlDocument doc;
    doc.Parse((const char*)pData, nSize);
    doc.m_strUrl = "http://127.0.0.1/page.htm";
    // Seeds and saved inputs replayed are laid out by a new layout, as the
    // page window lays out each page.
    if (g_pLayout == NULL || g_nLaidOut++ % LAYOUT_RENEWAL == 0 || InputTakesEveryRoad())
    {
        delete g_pLayout;
        g_pLayout = new CHtmlLayout;
    }
    g_pLayout->Layout(doc, g_hPageDC, 640);
}

void ImageSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText(pictures::Bmp24(3, 2, {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), 0, 0, 0})));
    seeds.push_back(FromText(pictures::GifTransparentLeft()));
    seeds.push_back(FromText(pictures::PngRgba(3, 3, 200, 100, 50, 128)));
}

void RunImage(const BYTE* pData, size_t nSize)
{
    std::shared_ptr<CHtmlImage> image = CHtmlImage::Decode(pData, nSize);
    if (image)
        image->Pixel(image->Width() - 1, image->Height() - 1);
}

} // namespace

FUZZ_TARGET(htmltokenize, "html.tokenize", "html", PageSeeds, RunPage, PageSetUp, PageTearDown);
FUZZ_TARGET(htmlimage, "html.image", "html", ImageSeeds, RunImage, NULL, NULL);

namespace {

void ArchiveSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText(
        "MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n\tboundary=\"----=_NextPart_0\"\r\n\r\n"
        "------=_NextPart_0\r\nContent-Type: text/html; charset=\"gb2312\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\nContent-Location: http://h/a.htm\r\n\r\n"
        "<p>=D6=D0=CE=C4<img src=3D\"p.gif\"></p>=\r\n\r\n"
        "------=_NextPart_0\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Location: http://h/p.gif\r\n\r\nR0lGODlhAgABAIAAAAAA//8AACH5BAEAAAAALAAAAAACAAEAAAICRAoAOw==\r\n"
        "------=_NextPart_0--\r\n"));
}

void RunArchive(const BYTE* pData, size_t nSize)
{
    if (!CHtmlMhtReader::IsArchive((const char*)pData, nSize))
        return;
    CHtmlMhtReader archive;
    if (archive.Read((const char*)pData, nSize))
    {
        CHtmlDocument doc;
        doc.Parse(archive.m_strHtml.data(), archive.m_strHtml.size(), archive.m_strCharset.c_str());
    }
}

} // namespace

FUZZ_TARGET(htmlarchive, "html.archive", "html", ArchiveSeeds, RunArchive, NULL, NULL);
