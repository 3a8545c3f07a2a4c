// Laying out and painting pages.
#include "html/HtmlLayout.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <functional>
#include "html/HtmlColor.h"
#include "html/HtmlDocument.h"
#include "html/HtmlImage.h"
#include "html/HtmlNode.h"
#include "html/HtmlSpareRoom.h"
#include "fw/TextExtentCache.h"
#include "fw/TextRunBatch.h"

// Turns a page's node tree into a flat list of things to draw, then paints that list, finds what
// lies under a point and reads text out of it. Flow walks the children, Element chooses by tag,
// and Text and Box add items to the list and fragments to the current line, which FlushLine puts
// in place. The same walk with bMeasure set adds no items and gathers the narrowest and widest
// widths instead; tables size their columns from these. Painting, hit testing and selection read
// what the last Layout left: items, fonts and maps.
struct CHtmlLayout::Style
{
    // Before the reader's text size is applied: FontOf scales it when it picks the font.
    int nSize = 16;             // pixels
    bool bBold = false, bItalic = false, bUnderline = false, bMono = false, bPre = false, bNoWrap = false;
    COLORREF color = 0;
    int nAlign = 0;             // 0 left, 1 centre, 2 right
    // The A element around the content. Text and Box copy it into their items, where hit testing
    // and the focus order find it.
    CHtmlNode* pLink = nullptr;
    int nBaseFont = 3;          // BASEFONT size
};

// The line being filled. Its things to draw are already in the list, the
// last ones there, and are put in place when the line is full: a text is
// written once, where it stays, not moved along.
struct CHtmlLayout::Line
{
    // One piece of the line. The line holds the widths and heights until FlushLine knows the
    // baseline and can work out the item's rectangle.
    struct Frag
    {
        // An index and not a pointer, because the list may move in memory as it grows.
        size_t nItem;   // in the list of things to draw
        int cx;
        // Measured from the baseline. A picture or a control stands on it: its whole height is
        // ascent and its descent is 0.
        int nAscent, nDescent;
    };
    std::vector<Frag> frags;
    // The width used so far; 0 means that the line is still empty.
    int x = 0;
};

// The state of one column of flowing content. Each block and each table cell is laid out in a
// context of its own, and its height and its rightmost edge are then handed back to the one around
// it.
struct CHtmlLayout::Ctx
{
    int x0 = 0, width = 1, y = 0;
    int nAlign = 0;
    Line line;
    // True at the start of a line too, so that Text drops white space there.
    bool bLastSpace = true;
    // The margin that already lies just above y. The next block adds just what its own margin has
    // beyond this, so neighbouring margins overlap instead of adding up. FlushLine sets it to 0
    // once a line is placed.
    int nLastMargin = 0;
    bool bMeasure = false;
    int nMin = 0, nMax = 0;     // measuring: the narrowest and widest content
    std::wstring marker;        // a list item's marker, drawn with its first line
    int nMarkerFont = 0;
    COLORREF crMarker = 0;
    int nRight = 0;             // the rightmost content placed
};

namespace {

// Tag and attribute names against the names the rules know.
constexpr auto Same = &CHtmlNode::Same;

// Pixels for FONT sizes 1 to 7. Entry 0 is a filler that lets the size be the index.
const int SIZE_PX[8] = {0, 10, 13, 16, 18, 24, 32, 48};
// Percentages by the text size setting, 0 to 4; setting 2 leaves sizes as they are.
const int TEXT_SCALE[5] = {70, 85, 100, 120, 150};

// A line may break on either side of these characters without a space, except before one that
// IsClosing names.
bool IsCjk(wchar_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

// Chinese punctuation that must not start a line (asked between any two
// Chinese characters, so without a library call).
bool IsClosing(wchar_t c)
{
    // CanBreak asks this of the character that would begin the next line.
    switch (c)
    {
    case L'，': case L'。': case L'、': case L'；': case L'：': case L'？': case L'！':
    case L'）': case L'》': case L'」': case L'』': case L'】': case L'”': case L'’':
        return true;
    default:
        return false;
    }
}

// A length attribute: pixels, or a percentage of the given width; -1 when none.
// Whether two rectangles share a pixel (as IntersectRect finds, without
// the call).
bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom && a.left < b.right &&
           b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A rectangle moved by dx, dy (as OffsetRect, without the call: a table
// moves each of its cells' things into place).
void Move(RECT& rc, int dx, int dy)
{
    rc.left += dx, rc.right += dx;
    rc.top += dy, rc.bottom += dy;
}

// The attribute's value, empty when the element has none: read in place,
// where Attr would copy it (a page's thousands of cells ask for several).
const std::wstring& AttrText(const CHtmlNode* p, const wchar_t* pszName)
{
    static const std::wstring s_strNone;
    const std::wstring* s = p->FindAttr(pszName);
    return s != nullptr ? *s : s_strNone;
}

// Reads the digits after any white space and ignores what follows them: "120px" gives 120, and
// "50%" of 600 gives 300. A value that begins with a sign or a letter counts as none. Plain pixels
// are capped at 20000.
int LengthAttr(const CHtmlNode* p, const wchar_t* pszName, int nPercentOf)
{
    const std::wstring* s = p->FindAttr(pszName);
    if (s == nullptr)
        return -1;
    size_t i = 0;
    while (i < s->size() && iswspace((*s)[i]))
        ++i;
    long long v = 0;
    size_t nDigits = 0;
    while (i < s->size() && (*s)[i] >= L'0' && (*s)[i] <= L'9')
    {
        // Once the value has six digits the rest are stepped over but not added, so a long run of
        // digits cannot overflow: it stays at 999999 or less.
        if (v < 100000)
            v = v * 10 + ((*s)[i] - L'0');
        ++i, ++nDigits;
    }
    if (nDigits == 0)
        return -1;
    // Callers that pass 0 as the width thereby turn a percentage into 0, which they treat as no
    // wish.
    if (i < s->size() && (*s)[i] == L'%')
        return (int)(v * nPercentOf / 100);
    return (int)std::min<long long>(v, 20000);
}

// Measuring asks this because a percentage has no meaning until the width of the surrounding
// column is known.
bool IsPercent(const CHtmlNode* p, const wchar_t* pszName)
{
    const std::wstring* s = p->FindAttr(pszName);
    return s != nullptr && s->find(L'%') != std::wstring::npos;
}

// Whether a value is the (lower-case) name in any case, compared in place.
bool SameLower(const std::wstring& strValue, const wchar_t* pszName)
{
    // Both strings must end together: a value longer than the name stops at the name's closing
    // zero, and a shorter one leaves a character of the name unread.
    const wchar_t* p = strValue.c_str();
    for (const wchar_t* const pEnd = p + strValue.size(); p != pEnd; ++p, ++pszName)
        if (*pszName == 0 || CHtmlNode::LowerChar(*p) != *pszName)
            return false;
    return *pszName == 0;
}

// Gives 0 left, 1 centre or 2 right, with justified text set to the left. An empty or unknown
// value keeps the default, which is how an element goes on with the alignment it inherited.
int AlignOf(const std::wstring& s, int nDefault)
{
    if (s.empty())
        return nDefault;
    if (SameLower(s, L"center") || SameLower(s, L"middle"))
        return 1;
    if (SameLower(s, L"right"))
        return 2;
    if (SameLower(s, L"left") || SameLower(s, L"justify"))
        return 0;
    return nDefault;
}

std::wstring Trim(const std::wstring& s)
{
    size_t a = 0, b = s.size();
    while (a < b && iswspace(s[a]))
        ++a;
    while (b > a && iswspace(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

std::wstring LowerW(std::wstring s)
{
    for (wchar_t& c : s)
        c = CHtmlNode::LowerChar(c);
    return s;
}

// The declarations of a style attribute this renderer takes.
void ReadStyleAttr(const std::wstring& text, std::wstring& color, std::wstring& back, std::wstring& size,
                   std::wstring& weight, std::wstring& align)
{
    // Goes through the declarations between semicolons. A string whose property is not declared is
    // left as the caller passed it, and a later declaration of the same property replaces an
    // earlier one. Size and weight come back in lower case, ready for the comparisons in
    // ApplyAttributes.
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring decl = text.substr(start, end - start);
        start = end + 1;
        size_t colon = decl.find(L':');
        // A piece without a colon, such as the empty one after a doubled semicolon, is passed
        // over.
        if (colon == std::wstring::npos)
            continue;
        std::wstring name = LowerW(Trim(decl.substr(0, colon))), value = Trim(decl.substr(colon + 1));
        if (Same(name, L"color"))
            color = value;
        else if (Same(name, L"background-color") || Same(name, L"background"))
            back = value;
        else if (Same(name, L"font-size"))
            size = LowerW(value);
        else if (Same(name, L"font-weight"))
            weight = LowerW(value);
        else if (Same(name, L"text-align"))
            align = value;
    }
}

std::wstring TypeOf(const CHtmlNode* p)
{
    return LowerW(p->Attr(L"type", L"text"));
}

} // namespace

CHtmlLayout::CHtmlLayout()
    : m_pDoc(nullptr), m_hDC(NULL), m_nTextSize(2), m_nIntrinsic(0), m_crBack(RGB(255, 255, 255)), m_crText(0),
      m_crLink(RGB(0, 0, 255)), m_cxContent(0), m_cyContent(0), m_cyView(0), m_bMapsRead(false)
{
}

CHtmlLayout::~CHtmlLayout()
{
    // The layout owns both fonts of an entry. The second exists just for underlined fonts whose
    // line Paint draws itself.
    for (FontEntry& f : m_fonts)
    {
        ::DeleteObject(f.hFont);
        if (f.hPlain != NULL)
            ::DeleteObject(f.hPlain);
    }
    // The two large buffers are handed back for the next layout, whose Layout call takes them.
    SpareItems().Give(m_items);
    SpareMeasured().Give(m_intrinsic);
}

// Kept for the program's life: a layout freed while statics are destroyed
// still finds them.
CHtmlSpareRoom<std::vector<CHtmlLayout::Item>>& CHtmlLayout::SpareItems()
{
    static auto* pSpare = new CHtmlSpareRoom<std::vector<Item>>(16 << 20);
    return *pSpare;
}

CHtmlSpareRoom<std::vector<CHtmlLayout::Measured>>& CHtmlLayout::SpareMeasured()
{
    static auto* pSpare = new CHtmlSpareRoom<std::vector<Measured>>(4 << 20);
    return *pSpare;
}

// An index outside the list, such as the -1 that FieldText passes for a field without an item,
// gives the stock font.
HFONT CHtmlLayout::Font(int nFont) const
{
    return nFont >= 0 && nFont < (int)m_fonts.size() ? m_fonts[nFont].hFont : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

// Finds or makes the font for a style and returns its index. Items store the index; entries are
// appended, so an index stays good when the list grows, but a reference to an entry does not.
int CHtmlLayout::FontOf(const Style& style)
{
    // A 16-pixel style at text size setting 3 gives 16 * 120 / 100 = 19. The compare below uses
    // the scaled size, so two styles that end up at the same size share one font.
    int nSize = std::max(6, std::min(200, style.nSize * TEXT_SCALE[m_nTextSize] / 100));
    for (size_t i = 0; i < m_fonts.size(); ++i)
    {
        const FontEntry& f = m_fonts[i];
        if (f.nSize == nSize && f.bBold == style.bBold && f.bItalic == style.bItalic &&
            f.bUnderline == style.bUnderline && f.bMono == style.bMono)
            return (int)i;
    }
    FontEntry f;
    f.nSize = nSize;
    f.bBold = style.bBold, f.bItalic = style.bItalic, f.bUnderline = style.bUnderline, f.bMono = style.bMono;
    auto Create = [&](BOOL bUnderline) {
        // The negative height asks GDI for that size of character, not for a cell that includes
        // the internal leading.
        return ::CreateFontW(-nSize, 0, 0, 0, style.bBold ? FW_BOLD : FW_NORMAL, style.bItalic, bUnderline, FALSE,
                             GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             (style.bMono ? FIXED_PITCH : DEFAULT_PITCH) | FF_DONTCARE,
                             style.bMono ? L"新宋体" : L"宋体");
    };
    f.hFont = Create(style.bUnderline);
    f.hPlain = NULL;
    f.nLineTop = f.nLineSize = 0;
    TEXTMETRICW tm = {};
    HGDIOBJ hOld = ::SelectObject(m_hDC, f.hFont);
    ::GetTextMetricsW(m_hDC, &tm);
    if (style.bUnderline)
    {
        // The line lies its position (up from the baseline to its middle)
        // above the baseline, as thick as the font says and at least a
        // pixel. A font without these figures keeps GDI's own line.
        OUTLINETEXTMETRICW otm = {};
        otm.otmSize = sizeof(otm);
        if (::GetOutlineTextMetricsW(m_hDC, sizeof(otm), &otm) != 0 && otm.otmsUnderscoreSize >= 0)
        {
            f.hPlain = Create(FALSE);
            f.nLineSize = std::max(1, (int)otm.otmsUnderscoreSize);
            // The distance from the top of the text down to the underline. With an ascent of 14, a
            // position of -2 and a thickness of 1 it is 14 - (-2 + 0) = 16, two pixels below the
            // baseline.
            f.nLineTop = tm.tmAscent - (otm.otmsUnderscorePosition + f.nLineSize / 2);
        }
    }
    ::SelectObject(m_hDC, hOld);
    // The metrics stay zero when GDI gives none; the font size then serves as the ascent, so a
    // line still has a height.
    f.nAscent = tm.tmAscent > 0 ? tm.tmAscent : nSize;
    f.nDescent = tm.tmDescent >= 0 ? tm.tmDescent : 0;
    m_fonts.push_back(f);
    return (int)m_fonts.size() - 1;
}

// Returns the width of the text. The extents, when asked for, are running totals: entry i is the
// width from the start through character i. Empty text returns before the extents are touched, so
// a caller must not read them then.
int CHtmlLayout::Measure(const std::wstring& text, int nFont, std::vector<int>* pExtents)
{
    if (text.empty())
        return 0;
    // Each character's advance is asked of GDI once per font and kept.
    FontEntry& font = m_fonts[nFont];
    if (!font.pWidths)
        font.pWidths = CTextExtentCache::CharWidthsOf(m_hDC, font.hFont);
    if (pExtents != nullptr)
        pExtents->assign(text.size(), 0);
    // Without widths the text counts as 0 wide and the extents are the zeros just set.
    if (!font.pWidths)
        return 0;
    return CTextExtentCache::MeasureChars(m_hDC, font.hFont, *font.pWidths, text.data(), text.size(),
                                         pExtents != nullptr ? pExtents->data() : nullptr);
}

void CHtmlLayout::Layout(CHtmlDocument& doc, HDC hDC, int cx, int nTextSize)
{
    m_pDoc = &doc;
    m_hDC = hDC;
    // It indexes TEXT_SCALE, so it must lie between 0 and 4.
    m_nTextSize = std::max(0, std::min(4, nTextSize));
    m_items.clear();
    // Clearing keeps the room, so a second layout by the same object goes on with its own buffer
    // and does not ask for a spare one.
    if (m_items.capacity() == 0)
        SpareItems().Take(m_items);
    if (m_intrinsic.empty())
    {
        // The table is a power of two long.
        SpareMeasured().Take(m_intrinsic);
        // The largest power of two that fits in the room already there: 1000 slots of room give
        // 512. Below 256 the table starts empty, and MeasuredSlot makes it at its first use.
        size_t nSlots = m_intrinsic.capacity() >= 256 ? 256 : 0;
        while (nSlots != 0 && nSlots * 2 <= m_intrinsic.capacity())
            nSlots *= 2;
        m_intrinsic.resize(nSlots);
    }
    // Widths from an earlier layout are dropped: the nodes may be gone, and the text size or the
    // pictures may have changed.
    for (Measured& slot : m_intrinsic)
        slot.pNode = nullptr;
    m_nIntrinsic = 0;
    // The maps hold node pointers as well, so they are read again when a picture asks for one.
    m_maps.clear();
    m_bMapsRead = false;
    CHtmlNode* pBody = doc.Body();
    m_crBack = RGB(255, 255, 255);
    m_crText = RGB(0, 0, 0);
    m_crLink = RGB(0, 0, 255);
    CHtmlColor::Parse(AttrText(pBody, L"bgcolor"), m_crBack);
    CHtmlColor::Parse(AttrText(pBody, L"text"), m_crText);
    CHtmlColor::Parse(AttrText(pBody, L"link"), m_crLink);
    Style style;
    style.color = m_crText;
    std::wstring color, back, size, weight, align;
    ReadStyleAttr(AttrText(pBody, L"style"), color, back, size, weight, align);
    // Read after the BGCOLOR attribute, so that the style attribute has the last word.
    CHtmlColor::Parse(back, m_crBack);
    ApplyAttributes(pBody, style);
    m_crText = style.color;
    // Looks at the first child that is not blank text, and at no other: the page is one of frames
    // when that child is a FRAMESET.
    for (auto& child : pBody->m_children)
    {
        if (child->IsText() && Trim(child->m_strText).empty())
            continue;
        // When the height of the view is not known, the frames share a square as high as the page
        // is wide.
        if (child->Is(L"frameset"))
        {
            // A page of frames fills the view and does not scroll.
            const int cy = m_cyView > 0 ? m_cyView : cx;
            Frames(child.get(), RECT{0, 0, cx, cy});
            m_cxContent = cx;
            m_cyContent = cy;
            return;
        }
        break;
    }
    // LEFTMARGIN counts first, then MARGINWIDTH, then 8 pixels. The margin is held to a quarter of
    // the width: at 400 pixels it is at most 100, which leaves at least half for the content.
    int nMarginX = std::max(0, std::min(cx / 4, pBody->IntAttr(L"leftmargin", pBody->IntAttr(L"marginwidth", 8))));
    int nMarginY = std::max(0, std::min(1000, pBody->IntAttr(L"topmargin", pBody->IntAttr(L"marginheight", 8))));
    // About one and a half things to draw for each node of the page (a
    // table cell makes its fill, its frame and its text): the list seldom
    // grows.
    size_t nNodes = 0;
    pBody->ForEach([&](CHtmlNode*) { ++nNodes; });
    m_items.reserve(nNodes + nNodes / 2);
    Ctx ctx;
    ctx.x0 = nMarginX;
    ctx.width = std::max(1, cx - 2 * nMarginX);
    ctx.y = nMarginY;
    ctx.nAlign = style.nAlign;
    Flow(pBody, style, ctx);
    // The last line of the page has nothing after it that would end it.
    FlushLine(ctx, false, &style);
    m_cyContent = ctx.y + nMarginY;
    // Content that sticks out, such as a wide table or picture, makes the page wider than the
    // view.
    m_cxContent = std::max(cx, ctx.nRight + nMarginX);
}

// Applies the element's STYLE attribute to the style. Element calls it before the rules of the
// tag, and again after them for headings, FONT and links, so that the attribute wins over the
// sizes and colours these set.
void CHtmlLayout::ApplyAttributes(CHtmlNode* p, Style& style)
{
    const std::wstring* pStyle = p->FindAttr(L"style");
    if (pStyle == nullptr)
        return;
    std::wstring color, back, size, weight, align;
    ReadStyleAttr(*pStyle, color, back, size, weight, align);
    if (!color.empty())
        CHtmlColor::Parse(color, style.color);
    if (!align.empty())
        style.nAlign = AlignOf(align, style.nAlign);
    // A number from 600 up is bold and one below is not. Other words, such as "lighter", leave the
    // weight as it was.
    if (Same(weight, L"bold") || Same(weight, L"bolder") || (!weight.empty() && _wtoi(weight.c_str()) >= 600))
        style.bBold = true;
    else if (Same(weight, L"normal") || (!weight.empty() && iswdigit(weight[0]) && _wtoi(weight.c_str()) < 600))
        style.bBold = false;
    if (!size.empty())
    {
        // The unit is looked for in the text and the number read from its start. At four thirds,
        // 12pt becomes 16 pixels; 150% of an inherited 16 becomes 24.
        int v = _wtoi(size.c_str());
        if (size.find(L"pt") != std::wstring::npos && v > 0)
            style.nSize = v * 4 / 3;
        else if (size.find(L"px") != std::wstring::npos && v > 0)
            style.nSize = v;
        else if (size.find(L'%') != std::wstring::npos && v > 0)
            style.nSize = style.nSize * v / 100;
        else if (Same(size, L"small") || Same(size, L"x-small"))
            style.nSize = 13;
        else if (Same(size, L"large"))
            style.nSize = 18;
        else if (Same(size, L"medium"))
            style.nSize = 16;
        else if (v > 0)
            style.nSize = v;
        // The same limits that FontOf applies after scaling.
        style.nSize = std::max(6, std::min(200, style.nSize));
    }
}

// Lays out the children of a node in order. The style is a copy, so what changes here reaches the
// later children and their content but not the parent's siblings.
void CHtmlLayout::Flow(CHtmlNode* pParent, Style style, Ctx& ctx)
{
    for (auto& child : pParent->m_children)
    {
        CHtmlNode* p = child.get();
        if (p->IsText())
        {
            Text(p->m_strText, style, ctx);
            continue;
        }
        // Handled here and not in Element, because Element works on a copy of the style and a base
        // font has to last for the siblings that follow.
        if (p->Is(L"basefont"))
        {
            int n = p->IntAttr(L"size", 0);
            if (n >= 1 && n <= 7)
                style.nBaseFont = n, style.nSize = SIZE_PX[n];
            CHtmlColor::Parse(AttrText(p, L"color"), style.color);
            continue;
        }
        Element(p, style, ctx);
    }
}

// Chooses the treatment of one element. The style is a copy: the changes made for this tag end
// with the element. Tags no rule names have their children laid out in the style around them.
void CHtmlLayout::Element(CHtmlNode* p, Style style, Ctx& ctx)
{
    const std::wstring& tag = p->m_strTag;
    static const wchar_t* const HIDDEN[] = {L"script", L"style", L"head", L"title", L"meta", L"link", L"option",
                                            L"map", L"area", L"noframes", L"object", L"applet", L"frameset",
                                            L"frame", L"noembed", L"param", L"embed", L"bgsound", L"col", L"colgroup"};
    // These are left out with everything inside them. The first letters are compared before the
    // names to save most of the calls. Image and Control look up MAP and OPTION elements by
    // walking the tree themselves.
    for (const wchar_t* h : HIDDEN)
        if (!tag.empty() && tag[0] == h[0] && Same(tag, h))
            return;
    if (Same(tag, L"br"))
    {
        // Forced, so that a BR on an empty line still moves down by the height of the font.
        FlushLine(ctx, true, &style);
        return;
    }
    if (Same(tag, L"img"))
    {
        Image(p, style, ctx);
        return;
    }
    if (Same(tag, L"iframe"))
    {
        InlineFrame(p, style, ctx);
        return;
    }
    if (Same(tag, L"input") || Same(tag, L"select") || Same(tag, L"textarea") || Same(tag, L"button"))
    {
        Control(p, style, ctx);
        return;
    }
    if (Same(tag, L"hr"))
    {
        Rule(p, ctx);
        return;
    }
    if (Same(tag, L"table"))
    {
        Table(p, style, ctx);
        return;
    }
    // Reached after the cases above, so pictures, controls and frames take the style from outside
    // as it is; Table applies its element's attribute itself.
    ApplyAttributes(p, style);
    // Taken now, after the style attribute but before the rules of the tag: the margins below are
    // counted in it.
    const int em = style.nSize;
    // Table lays out a cell by its children, so a TR, TD or TH that arrives here stands outside a
    // table's grid and is treated as a plain block.
    if (Same(tag, L"p") || Same(tag, L"div") || Same(tag, L"center") || Same(tag, L"form") || Same(tag, L"address") ||
        Same(tag, L"noscript") || Same(tag, L"caption") || Same(tag, L"tr") || Same(tag, L"td") || Same(tag, L"th") ||
        Same(tag, L"tbody") || Same(tag, L"thead") || Same(tag, L"tfoot") || Same(tag, L"dl") || Same(tag, L"dt"))
    {
        if (Same(tag, L"center"))
            style.nAlign = 1;
        else if (p->HasAttr(L"align"))
            style.nAlign = AlignOf(AttrText(p, L"align"), style.nAlign);
        if (Same(tag, L"address"))
            style.bItalic = true;
        // P, and a DL that is not inside another, get one em above and below. A FORM gets it below
        // alone.
        int m = Same(tag, L"p") || (Same(tag, L"dl") && !p->m_pParent->Closest(L"dl")) ? em : 0;
        Block(p, style, ctx, 0, m, Same(tag, L"form") ? em : m);
        return;
    }
    if (tag.size() == 2 && tag[0] == L'h' && tag[1] >= L'1' && tag[1] <= L'6')
    {
        static const int SIZES[7] = {0, 32, 24, 19, 16, 13, 11};
        // Indexed by the digit in the tag; entry 0 is a filler.
        style.nSize = SIZES[tag[1] - L'0'];
        style.bBold = true;
        // A second time, so that the heading's own style attribute wins over the size and weight
        // just set.
        ApplyAttributes(p, style);
        if (p->HasAttr(L"align"))
            style.nAlign = AlignOf(AttrText(p, L"align"), style.nAlign);
        // Two thirds of the size: an H1 of 32 pixels has 21 above and below.
        Block(p, style, ctx, 0, style.nSize * 2 / 3, style.nSize * 2 / 3);
        return;
    }
    if (Same(tag, L"ul") || Same(tag, L"ol") || Same(tag, L"menu") || Same(tag, L"dir") || Same(tag, L"blockquote") ||
        Same(tag, L"dd"))
    {
        // A list inside another list gets no margins. The search starts at the parent, so that it
        // is an outer list that counts.
        bool bNested = p->m_pParent != nullptr && (p->m_pParent->Closest(L"ul") || p->m_pParent->Closest(L"ol"));
        int m = Same(tag, L"dd") || bNested ? 0 : em;
        Block(p, style, ctx, 40, m, m);
        return;
    }
    if (Same(tag, L"li"))
    {
        // The line before the item must be placed first: FlushLine draws a waiting marker, and a
        // marker set earlier would land on that line.
        FlushLine(ctx, false, &style);
        CHtmlNode* pList = p->m_pParent;
        std::wstring marker = L"\x2022";
        if (pList != nullptr && pList->Is(L"ol"))
        {
            // The number is START plus the LI elements before this one: with START 3 the third
            // item shows "5.".
            int n = pList->IntAttr(L"start", 1);
            for (auto& sib : pList->m_children)
            {
                if (sib.get() == p)
                    break;
                if (sib->Is(L"li"))
                    ++n;
            }
            marker = std::to_wstring(n) + L".";
        }
        // Left for the first line of the block below, which draws it. Measuring returns from
        // FlushLine before that point, and the marker hangs in the indent without taking width of
        // its own.
        if (!ctx.bMeasure)
        {
            ctx.marker = marker;
            ctx.nMarkerFont = FontOf(style);
            ctx.crMarker = style.color;
        }
        // No indent of its own: the 40 pixels of the list around it already make room for the
        // marker.
        Block(p, style, ctx, 0, 0, 0);
        return;
    }
    if (Same(tag, L"pre") || Same(tag, L"xmp") || Same(tag, L"listing") || Same(tag, L"plaintext"))
    {
        style.bPre = true;
        style.bMono = true;
        style.nSize = 13;
        // The margins use the size from before the change to 13, so they follow the surrounding
        // text.
        Block(p, style, ctx, 0, em, em);
        return;
    }
    // Inline elements.
    if (Same(tag, L"b") || Same(tag, L"strong"))
        style.bBold = true;
    else if (Same(tag, L"i") || Same(tag, L"em") || Same(tag, L"cite") || Same(tag, L"var") || Same(tag, L"dfn"))
        style.bItalic = true;
    else if (Same(tag, L"u") || Same(tag, L"ins"))
        style.bUnderline = true;
    else if (Same(tag, L"tt") || Same(tag, L"code") || Same(tag, L"kbd") || Same(tag, L"samp"))
        style.bMono = true;
    else if (Same(tag, L"nobr"))
        style.bNoWrap = true;
    else if (Same(tag, L"big"))
        style.nSize = style.nSize * 6 / 5;
    else if (Same(tag, L"small") || Same(tag, L"sub") || Same(tag, L"sup"))
        style.nSize = std::max(8, style.nSize * 5 / 6);
    else if (Same(tag, L"font"))
    {
        std::wstring size = Trim(AttrText(p, L"size"));
        if (!size.empty())
        {
            // A signed size counts from the base font: "+1" on base 3 is 4, which is 18 pixels.
            // The result is held to 1 to 7 so that it stays inside SIZE_PX.
            int n = _wtoi(size.c_str());
            if (size[0] == L'+' || size[0] == L'-')
                n = style.nBaseFont + n;
            n = std::max(1, std::min(7, n));
            style.nSize = SIZE_PX[n];
        }
        CHtmlColor::Parse(AttrText(p, L"color"), style.color);
        ApplyAttributes(p, style);
    }
    else if (Same(tag, L"a") && p->HasAttr(L"href"))
    {
        // An A without HREF is laid out as plain inline content. Here the items made inside carry
        // the element, and the style attribute is applied last so that it can change the link's
        // colour.
        style.pLink = p;
        style.color = m_crLink;
        style.bUnderline = true;
        ApplyAttributes(p, style);
    }
    Flow(p, style, ctx);
}

// Lays out an element as a block: ends the current line, runs the content in a context of its own,
// indented from the left, and moves the outer position below it.
void CHtmlLayout::Block(CHtmlNode* p, Style style, Ctx& ctx, int nIndent, int nMarginTop, int nMarginBottom)
{
    FlushLine(ctx, false, &style);
    // Margins overlap: after a bottom margin of 16, a top margin of 21 adds 5 and the remembered
    // margin becomes 21. Measuring looks at widths alone and skips this.
    if (!ctx.bMeasure && nMarginTop > ctx.nLastMargin)
    {
        ctx.y += nMarginTop - ctx.nLastMargin;
        ctx.nLastMargin = nMarginTop;
    }
    COLORREF crBack = 0;
    bool bBack = CHtmlColor::Parse(AttrText(p, L"bgcolor"), crBack);
    std::wstring color, back, size, weight, align;
    ReadStyleAttr(AttrText(p, L"style"), color, back, size, weight, align);
    // Parse stands first so that it is called even when BGCOLOR gave a colour; a background in the
    // style attribute then replaces it.
    bBack = CHtmlColor::Parse(back, crBack) || bBack;
    // The fill must come before the content to be painted under it, but its height is known later.
    // Its index is kept and the rectangle filled in after the content is laid out.
    size_t nFill = m_items.size();
    if (bBack && !ctx.bMeasure)
    {
        Item fill;
        fill.kind = Item::FILL;
        fill.color = crBack;
        m_items.push_back(fill);
    }
    const int yStart = ctx.y;
    Ctx sub;
    // Takes the fragment list an earlier block has finished with, so that a page of many blocks
    // does not allocate one for each. Nested blocks take one apiece.
    if (!m_spareLines.empty())
    {
        sub.line.frags.swap(m_spareLines.back().frags);
        m_spareLines.pop_back();
    }
    sub.bMeasure = ctx.bMeasure;
    sub.x0 = ctx.x0 + nIndent;
    sub.width = std::max(1, ctx.width - nIndent);
    sub.y = ctx.y;
    sub.nAlign = style.nAlign;
    sub.nLastMargin = ctx.nLastMargin;
    // The marker moves inward with the content, so it is drawn once, beside the first line,
    // however deep that line lies. The swap leaves the outer context without one.
    sub.marker.swap(ctx.marker);
    sub.nMarkerFont = ctx.nMarkerFont;
    sub.crMarker = ctx.crMarker;
    Flow(p, style, sub);
    // The last line has to be placed before the height of the content is read.
    FlushLine(sub, false, &style);
    if (!sub.marker.empty() && !ctx.bMeasure)
    {
        // A list item without a line of its own still shows its marker.
        sub.line.frags.clear();
        FlushLine(sub, true, &style);
    }
    m_spareLines.emplace_back();
    m_spareLines.back().frags.swap(sub.line.frags);
    // The block had a line of its own, so its widths compete with those of its neighbours instead
    // of adding to them; the indent counts as part of both.
    if (ctx.bMeasure)
    {
        ctx.nMin = std::max(ctx.nMin, sub.nMin + nIndent);
        ctx.nMax = std::max(ctx.nMax, sub.nMax + nIndent);
        return;
    }
    ctx.y = sub.y;
    // The margin at the end of the content is handed out, so that it overlaps with this block's
    // own bottom margin.
    ctx.nLastMargin = sub.nLastMargin;
    ctx.nRight = std::max(ctx.nRight, sub.nRight);
    // The colour runs over the full width of the block, from below its top margin to above its
    // bottom one, not just behind the text.
    if (bBack)
        m_items[nFill].rc = {ctx.x0, yStart, ctx.x0 + ctx.width, ctx.y};
    if (nMarginBottom > ctx.nLastMargin)
    {
        ctx.y += nMarginBottom - ctx.nLastMargin;
        ctx.nLastMargin = nMarginBottom;
    }
}

void CHtmlLayout::Text(const std::wstring& text, const Style& style, Ctx& ctx)
{
    // The text without its runs of white space, and the advances of its
    // characters added up, in buffers kept from one text to the next.
    std::wstring& s = m_textBuffer;
    s.clear();
    const int nFont = FontOf(style);
    // Places one run of text, split into as many lines as it needs. Outside PRE this is the whole
    // cleaned text; inside PRE it is the part up to a line end.
    auto Emit = [&](const std::wstring& run) {
        if (run.empty())
            return;
        std::vector<int>& ext = m_extentBuffer;
        Measure(run, nFont, &ext);
        const size_t n = run.size();
        // The width of characters a to b - 1, taken from the running totals: with totals 7, 14,
        // 18, W(1, 3) is 18 - 7 = 11.
        auto W = [&](size_t a, size_t b) { return b == 0 ? 0 : ext[b - 1] - (a ? ext[a - 1] : 0); };
        // Whether a new line may begin at character k. It may after a space but not before one, so
        // the space stays with the word in front of it. Beside a Chinese character it may, unless
        // the new line would begin with closing punctuation.
        auto CanBreak = [&](size_t k) {
            if (k == 0 || k >= n)
                return true;
            wchar_t a = run[k - 1], b = run[k];
            if (a == L' ')
                return true;
            if (b == L' ')
                return false;
            if (IsCjk(a) || IsCjk(b))
                return !IsClosing(b);
            return false;
        };
        if (ctx.bMeasure)
        {
            // The narrowest width is that of the widest piece that cannot be split, without the
            // spaces at its end. Preformatted or unwrapped text is a single piece. The full width
            // is added to the line, and FlushLine takes the widest line from there.
            size_t nWordStart = 0;
            for (size_t k = 1; k <= n; ++k)
                if (k == n || (!style.bNoWrap && !style.bPre && CanBreak(k)))
                {
                    size_t end = k;
                    while (end > nWordStart && run[end - 1] == L' ')
                        --end;
                    ctx.nMin = std::max(ctx.nMin, W(nWordStart, end));
                    nWordStart = k;
                }
            ctx.line.x += W(0, n);
            ctx.bLastSpace = run[n - 1] == L' ';
            return;
        }
        const FontEntry& font = m_fonts[nFont];
        size_t start = 0;
        while (start < n)
        {
            // A space at the start of a line is dropped, except in preformatted text.
            if (ctx.line.x == 0 && run[start] == L' ' && !style.bPre)
            {
                ++start;
                continue;
            }
            // Takes the longest part that fits and ends where a break is allowed. With 7 pixels a
            // character and 50 free, "hello world" is cut after the space at 6: "hello" needs 35,
            // and "hello wo" at 56 is too much.
            const int avail = ctx.width - ctx.line.x;
            size_t best = start;
            size_t nTrimmed = n;
            while (nTrimmed > start && run[nTrimmed - 1] == L' ')
                --nTrimmed;
            // The rest fits (the usual case: a cell, a short paragraph):
            // it ends where the text ends, a place a line can always end,
            // and no place before it need be tried.
            if (style.bNoWrap || style.bPre || W(start, nTrimmed) <= avail)
                best = n;
            else
                for (size_t k = start + 1; k <= n; ++k)
                {
                    // Spaces at the end may hang over the edge, so the width tested stops at the
                    // last character that is not one.
                    size_t end = k;
                    while (end > start && run[end - 1] == L' ')
                        --end;
                    if (W(start, end) > avail)
                        break;
                    if (CanBreak(k))
                        best = k;
                }
            // Nothing fits. A line that holds something is placed and the text tried again on an
            // empty one. On an empty line the first unbreakable piece goes out even though it is
            // too wide; this is what lets the loop move on.
            if (best == start)
            {
                if (ctx.line.x > 0)
                {
                    FlushLine(ctx, false, &style);
                    continue;
                }
                size_t k = start + 1;
                while (k < n && !CanBreak(k))
                    ++k;
                best = k;
            }
            m_items.emplace_back();
            Item& item = m_items.back();
            item.kind = Item::TEXT;
            // The spaces at the end are kept for now. FlushLine takes them off if this turns out
            // to be the last piece of its line.
            item.text.assign(run, start, best - start);
            item.nFont = nFont;
            item.color = style.color;
            item.pLink = style.pLink;
            ctx.line.frags.push_back(Line::Frag{m_items.size() - 1, W(start, best), font.nAscent, font.nDescent});
            ctx.line.x += W(start, best);
            ctx.bLastSpace = run[best - 1] == L' ';
            start = best;
            // Text that is left over means that this line is full.
            if (start < n)
                FlushLine(ctx, false, &style);
        }
    };
    // Preformatted text keeps its spaces and ends its lines where the source does. The forced
    // flush gives an empty source line its height.
    if (style.bPre)
    {
        std::wstring run;
        for (wchar_t c : text)
        {
            if (c == L'\r')
                continue;
            if (c == L'\n')
            {
                Emit(run);
                run.clear();
                FlushLine(ctx, true, &style);
                continue;
            }
            if (c == L'\t')
            {
                // Fills up to the next multiple of eight characters, counted from the start of the
                // run: after "ab" a tab becomes six spaces.
                run.append(8 - run.size() % 8, L' ');
                continue;
            }
            run += c;
        }
        Emit(run);
        return;
    }
    // A run of white space becomes one space. The flag lives in the context, so a space that ends
    // one text also swallows those that begin the next, across element borders. A no-break space
    // is not among those listed and is kept as it is.
    for (wchar_t c : text)
    {
        if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f')
        {
            if (!ctx.bLastSpace)
                s += L' ';
            ctx.bLastSpace = true;
            continue;
        }
        s += c == 0xA0 ? (wchar_t)0xA0 : c;
        ctx.bLastSpace = false;
    }
    Emit(s);
}

// Puts a thing of fixed size on the line: a picture, a control or a frame. It cannot be split, so
// when measuring it sets the narrowest width by itself.
void CHtmlLayout::Box(int cx, int cy, Item item, const Style& style, Ctx& ctx)
{
    cx = std::max(0, cx);
    cy = std::max(0, cy);
    if (ctx.bMeasure)
    {
        ctx.line.x += cx;
        ctx.nMin = std::max(ctx.nMin, cx);
        ctx.bLastSpace = false;
        return;
    }
    // A box that does not fit moves to the next line. On an empty line it is placed anyway and
    // sticks out, since a new line would give it no more room.
    if (ctx.line.x > 0 && ctx.line.x + cx > ctx.width && !style.bNoWrap)
        FlushLine(ctx, false, &style);
    item.pLink = style.pLink;
    m_items.push_back(std::move(item));
    // The whole height is ascent, so the box stands on the baseline of the text beside it.
    ctx.line.frags.push_back(Line::Frag{m_items.size() - 1, cx, cy, 0});
    ctx.line.x += cx;
    ctx.bLastSpace = false;
}

// Ends the current line: finds the common baseline, gives each item its rectangle, draws a waiting
// list marker and moves y below the line. The items were added by Text and Box without a position,
// so a context is not finished until this has run.
void CHtmlLayout::FlushLine(Ctx& ctx, bool bForce, const Style* pStyle)
{
    // When measuring, the line's width is all that counts; the items behind it do not exist.
    if (ctx.bMeasure)
    {
        ctx.nMax = std::max(ctx.nMax, ctx.line.x);
        ctx.line.x = 0;
        ctx.bLastSpace = true;
        return;
    }
    // An empty line takes no room and leaves the remembered margin alone. Blocks can therefore
    // flush freely without adding height or spoiling the overlap of margins.
    if (ctx.line.frags.empty() && !bForce)
        return;
    int nAscent = 0, nDescent = 0;
    for (const Line::Frag& f : ctx.line.frags)
        nAscent = std::max(nAscent, f.nAscent), nDescent = std::max(nDescent, f.nDescent);
    // A forced empty line is as high as a line of text in the given style.
    if (ctx.line.frags.empty() && pStyle != nullptr)
    {
        const FontEntry& font = m_fonts[FontOf(*pStyle)];
        nAscent = font.nAscent, nDescent = font.nDescent;
    }
    bool bTextOnly = true;
    for (const Line::Frag& f : ctx.line.frags)
        bTextOnly = bTextOnly && m_items[f.nItem].kind == Item::TEXT;
    if (!ctx.line.frags.empty() && !bTextOnly && pStyle != nullptr)
    {
        // A line of pictures keeps room below the baseline for text.
        const FontEntry& font = m_fonts[FontOf(*pStyle)];
        bool bAnyText = false;
        for (const Line::Frag& f : ctx.line.frags)
            bAnyText = bAnyText || m_items[f.nItem].kind == Item::TEXT;
        if (bAnyText)
            nDescent = std::max(nDescent, font.nDescent);
    }
    // The trailing space of the line takes no room when aligning.
    int cxLine = ctx.line.x;
    if (!ctx.line.frags.empty())
    {
        Line::Frag& last = ctx.line.frags.back();
        Item& item = m_items[last.nItem];
        size_t n = item.text.size();
        while (item.kind == Item::TEXT && n > 0 && item.text[n - 1] == L' ')
            --n;
        // The piece is measured again without its spaces: "go " at 18 pixels with a 4-pixel space
        // becomes 14, and a centred line is then centred by its visible text.
        if (item.kind == Item::TEXT && n < item.text.size())
        {
            item.text.resize(n);
            int cxTrim = n == 0 ? 0 : Measure(item.text, item.nFont, nullptr);
            cxLine -= last.cx - cxTrim;
            last.cx = cxTrim;
        }
    }
    int x = ctx.x0;
    // The shift is kept at 0 or more, so that a line wider than the column starts at its left edge
    // and sticks out to the right.
    if (ctx.nAlign == 1)
        x += std::max(0, (ctx.width - cxLine) / 2);
    else if (ctx.nAlign == 2)
        x += std::max(0, ctx.width - cxLine);
    for (const Line::Frag& f : ctx.line.frags)
    {
        // The tops differ but the baselines meet at y + nAscent: beside a picture 40 high, text
        // with an ascent of 14 begins 26 pixels below the top of the line.
        m_items[f.nItem].rc = {x, ctx.y + nAscent - f.nAscent, x + f.cx, ctx.y + nAscent + f.nDescent};
        x += f.cx;
    }
    if (!ctx.marker.empty())
    {
        // The marker ends 6 pixels to the left of the content and shares the baseline of this
        // line. It is no fragment of the line, so it affects neither the alignment nor the width.
        Item marker;
        marker.kind = Item::TEXT;
        marker.text = ctx.marker;
        marker.nFont = ctx.nMarkerFont;
        marker.color = ctx.crMarker;
        int cx = Measure(marker.text, marker.nFont, nullptr);
        const FontEntry& font = m_fonts[marker.nFont];
        marker.rc = {ctx.x0 - cx - 6, ctx.y + nAscent - font.nAscent, ctx.x0 - 6, ctx.y + nAscent + font.nDescent};
        m_items.push_back(marker);
        // Cleared, so that the following lines of the item go without it.
        ctx.marker.clear();
    }
    // After the loop x is the right edge of the last fragment.
    ctx.nRight = std::max(ctx.nRight, x);
    ctx.y += nAscent + nDescent;
    ctx.line.frags.clear();
    ctx.line.x = 0;
    ctx.bLastSpace = true;
    // Content now stands between the last margin and the next one, so the next counts in full.
    ctx.nLastMargin = 0;
}

void CHtmlLayout::Rule(CHtmlNode* p, Ctx& ctx)
{
    Style plain;
    FlushLine(ctx, false, nullptr);
    // A rule fits into whatever width there is, so it asks for none.
    if (ctx.bMeasure)
        return;
    // A missing width, which is -1, or one wider than the column becomes the width of the column.
    int cx = LengthAttr(p, L"width", ctx.width);
    if (cx < 0 || cx > ctx.width)
        cx = ctx.width;
    int cy = std::max(1, std::min(100, p->IntAttr(L"size", 2)));
    int nAlign = AlignOf(AttrText(p, L"align"), 1);
    int x = ctx.x0 + (nAlign == 1 ? (ctx.width - cx) / 2 : nAlign == 2 ? ctx.width - cx : 0);
    // Seven pixels above the rule and seven below it. The lower ones are remembered as a margin: a
    // paragraph with a margin of 16 right after the rule adds 9 more.
    ctx.y += 7;
    Item rule;
    rule.kind = Item::RULE;
    rule.rc = {x, ctx.y, x + cx, ctx.y + cy};
    // No colour tells Paint to draw a sunken edge instead of a plain bar.
    rule.color = CLR_INVALID;
    COLORREF cr;
    // COLOR counts first; the assignment in the second part runs just when it gave nothing and
    // NOSHADE asks for a flat bar, which is then grey.
    if (CHtmlColor::Parse(AttrText(p, L"color"), cr) || (p->HasAttr(L"noshade") && (cr = RGB(128, 128, 128), true)))
        rule.color = cr;
    m_items.push_back(rule);
    ctx.y += cy + 7;
    ctx.nLastMargin = 7;
}

// Places a picture, loaded or not. The pictures are found by their resolved address; for one that
// is missing the item keeps a null image and Paint shows the alternative text in its place.
void CHtmlLayout::Image(CHtmlNode* p, const Style& style, Ctx& ctx)
{
    const CHtmlImage* pImage = nullptr;
    auto it = m_pDoc->m_images.find(m_pDoc->Resolve(AttrText(p, L"src")));
    if (it != m_pDoc->m_images.end())
        pImage = it->second.get();
    int cx = LengthAttr(p, L"width", ctx.width), cy = LengthAttr(p, L"height", ctx.width);
    if (pImage != nullptr)
    {
        // One given side sets the other by the picture's proportions: a 200 by 100 picture with a
        // width of 50 gets a height of 100 * 50 / 200 = 25. The wider type keeps the product from
        // overflowing.
        if (cx < 0 && cy < 0)
            cx = pImage->Width(), cy = pImage->Height();
        else if (cx < 0)
            cx = (int)((long long)pImage->Width() * cy / std::max(1, pImage->Height()));
        else if (cy < 0)
            cy = (int)((long long)pImage->Height() * cx / std::max(1, pImage->Width()));
    }
    else
    {
        // Room for the empty box of a missing picture when the page gives no size.
        if (cx < 0)
            cx = 28;
        if (cy < 0)
            cy = 30;
    }
    if (p->HasAttr(L"usemap") && !m_bMapsRead)
    {
        // The page's maps, read once when a picture names one.
        m_bMapsRead = true;
        m_pDoc->Body()->ForEach([&](CHtmlNode* q) {
            if (!q->Is(L"map"))
                return;
            for (const wchar_t* pszKey : {L"name", L"id"})
            {
                std::wstring name = LowerW(q->Attr(pszKey));
                // The names are kept in lower case, as AreaAt looks them up. When two maps share a
                // name, the first one in the page stays.
                if (!name.empty() && m_maps.find(name) == m_maps.end())
                    m_maps[name] = q;
            }
        });
    }
    int nBorder = std::max(0, std::min(20, p->IntAttr(L"border", 0)));
    int nSpaceX = std::max(0, std::min(100, p->IntAttr(L"hspace", 0)));
    Item item;
    item.kind = Item::IMAGE;
    item.pNode = p;
    item.pImage = pImage;
    item.text = AttrText(p, L"alt");
    item.nFont = FontOf(style);
    item.color = style.color;
    item.nWidth = nBorder;
    // A width in percent depends on the column that is just being measured, so it must not widen
    // that column and counts as 0.
    if (ctx.bMeasure && IsPercent(p, L"width"))
    {
        Box(0, cy, item, style, ctx);
        return;
    }
    // The border takes room on all four sides, HSPACE on the left and right.
    Box(cx + 2 * nSpaceX + 2 * nBorder, cy + 2 * nBorder, item, style, ctx);
    // Border and side space share one field: a border of 1 with a space of 5 is 1 + 5 * 256 =
    // 1281. The border is held to 20, so it fits the low byte. Paint and AreaAt take the two apart
    // again.
    if (!ctx.bMeasure && nSpaceX > 0 && !ctx.line.frags.empty())
        m_items[ctx.line.frags.back().nItem].nWidth = nBorder | (nSpaceX << 8);
}

// Reserves the place of a frame's window, 300 by 150 when the page gives no size. The item's
// nWidth tells just whether an edge is drawn, 0 or 1.
void CHtmlLayout::InlineFrame(CHtmlNode* p, const Style& style, Ctx& ctx)
{
    int cx = LengthAttr(p, L"width", ctx.width), cy = LengthAttr(p, L"height", ctx.width);
    Item item;
    item.kind = Item::WINDOW;
    item.pNode = p;
    item.nWidth = LowerW(p->Attr(L"frameborder", L"1")) == L"0" || LowerW(AttrText(p, L"frameborder")) == L"no" ? 0 : 1;
    // As with pictures, a width in percent does not widen the column being measured.
    if (ctx.bMeasure && IsPercent(p, L"width"))
    {
        Box(0, cy < 0 ? 150 : cy, item, style, ctx);
        return;
    }
    Box(cx < 0 ? 300 : cx, cy < 0 ? 150 : cy, item, style, ctx);
}

namespace {

// The sizes of a frameset's rows or columns ("100,*", "20%,80%", "*,2*")
// within the total: pixels first, then percentages, the rest shared by the
// starred ones; what is left over or missing is spread over all.
std::vector<int> FrameSizes(const std::wstring& strList, int nTotal)
{
    struct Part
    {
        int nKind;   // 0 pixels, 1 percent, 2 relative
        int nValue;
    };
    std::vector<Part> parts;
    size_t start = 0;
    // At most 100 parts are read. An empty list still makes one part, since start equals the size
    // on the first pass.
    while (start <= strList.size() && parts.size() < 100)
    {
        size_t end = strList.find(L',', start);
        if (end == std::wstring::npos)
            end = strList.size();
        std::wstring s = Trim(strList.substr(start, end - start));
        start = end + 1;
        int v = std::max(0, std::min(100000, _wtoi(s.c_str())));
        // "*" stands for one share and "2*" for two; a star with 0 before it still gets one share,
        // so the sum of the shares is not zero when there is a star.
        if (s.find(L'*') != std::wstring::npos)
            parts.push_back({2, s[0] == L'*' ? 1 : std::max(1, v)});
        else if (s.find(L'%') != std::wstring::npos)
            parts.push_back({1, v});
        else
            parts.push_back({0, v});
        if (end == strList.size())
            break;
    }
    if (parts.empty())
        parts.push_back({2, 1});
    std::vector<int> sizes(parts.size(), 0);
    long long nUsed = 0, nRelative = 0;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (parts[i].nKind == 0)
            sizes[i] = parts[i].nValue;
        else if (parts[i].nKind == 1)
            sizes[i] = (int)((long long)nTotal * parts[i].nValue / 100);
        else
            nRelative += parts[i].nValue;
        nUsed += sizes[i];
    }
    long long nLeft = nTotal - nUsed;
    // "100,*,2*" in 700 pixels leaves 600 for three shares: 200 and 400.
    if (nRelative > 0 && nLeft > 0)
    {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].nKind == 2)
                sizes[i] = (int)(nLeft * parts[i].nValue / nRelative);
    }
    else if (nUsed > 0 && nLeft != 0)
    {
        // Without stars, or when the fixed parts take too much, the fixed parts are scaled to the
        // total: "100,100" in 400 becomes 200 and 200. Starred parts have 0 here and stay at 0.
        for (int& size : sizes)
            size = (int)((long long)size * nTotal / nUsed);
    }
    // Rounding goes to the last one.
    long long nSum = 0;
    for (int size : sizes)
        nSum += size;
    // Three stars in 100 pixels give 33 each, and the last one gets 34, so that the parts cover
    // the total.
    sizes.back() = std::max(0, (int)(sizes.back() + nTotal - nSum));
    return sizes;
}

} // namespace

// Divides the rectangle among the frames of a set, and calls itself for sets inside it. Each frame
// becomes one WINDOW item with its place; no line or context is involved.
void CHtmlLayout::Frames(CHtmlNode* pFrameset, const RECT& rc)
{
    const bool bCols = pFrameset->HasAttr(L"cols") && !pFrameset->HasAttr(L"rows");
    const int nTotal = bCols ? rc.right - rc.left : rc.bottom - rc.top;
    std::vector<int> sizes = FrameSizes(pFrameset->Attr(bCols ? L"cols" : L"rows", L"*"), std::max(0, nTotal));
    // FRAMEBORDER counts first, then BORDER, then a border is assumed.
    const std::wstring border = LowerW(pFrameset->Attr(L"frameborder", pFrameset->Attr(L"border", L"1").c_str()));
    const bool bBorder = !Same(border, L"0") && !Same(border, L"no");
    size_t nNext = 0;
    int nAt = bCols ? rc.left : rc.top;
    // Children that are neither frames nor sets are passed over without using up a size, and
    // frames beyond the sizes given are left out.
    for (auto& child : pFrameset->m_children)
    {
        if (nNext >= sizes.size())
            break;
        if (!child->Is(L"frame") && !child->Is(L"frameset"))
            continue;
        RECT rcPart = rc;
        if (bCols)
            rcPart.left = nAt, rcPart.right = nAt + sizes[nNext];
        else
            rcPart.top = nAt, rcPart.bottom = nAt + sizes[nNext];
        nAt += sizes[nNext++];
        if (child->Is(L"frameset"))
        {
            Frames(child.get(), rcPart);
            continue;
        }
        Item item;
        item.kind = Item::WINDOW;
        item.pNode = child.get();
        item.rc = rcPart;
        // A frame's own FRAMEBORDER wins over that of its set.
        const std::wstring own = LowerW(child->Attr(L"frameborder", bBorder ? L"1" : L"0"));
        item.nWidth = Same(own, L"0") || Same(own, L"no") ? 0 : 1;
        m_items.push_back(item);
    }
}

// Works out the size of a form control from its font and attributes and places it as a box. Paint
// reads the state of the control from its node, so the sizes here and the drawing there have to
// agree.
void CHtmlLayout::Control(CHtmlNode* p, const Style& styleIn, Ctx& ctx)
{
    // Controls keep one size and no underline, even inside a heading or a link.
    Style style = styleIn;
    style.bUnderline = false;
    style.nSize = 13;
    const int nFont = FontOf(style);
    // The reference holds because the measuring below adds no font to the list; the one call that
    // might returns right after.
    const FontEntry& font = m_fonts[nFont];
    const int cyText = font.nAscent + font.nDescent;
    // Half the font size stands for the width of a character: 6 pixels at size 13, so a field of
    // 20 characters is 20 * 6 + 8 = 128 wide.
    const int cxChar = std::max(4, font.nSize / 2);
    Item item;
    item.kind = Item::CONTROL;
    item.pNode = p;
    item.nFont = nFont;
    item.color = RGB(0, 0, 0);
    int cx = 0, cy = 0;
    if (p->Is(L"input"))
    {
        std::wstring type = TypeOf(p);
        // A hidden field makes no item, so it is not drawn, hit or given the focus.
        if (Same(type, L"hidden"))
            return;
        // A mark of 13 pixels with 3 at each side and 2 above and below; Paint draws it at that
        // offset.
        if (Same(type, L"checkbox") || Same(type, L"radio"))
            cx = 13 + 6, cy = 13 + 4;
        else if (Same(type, L"submit") || Same(type, L"reset") || Same(type, L"button"))
        {
            // Paint shows the same default captions. A change here must be made there too, or the
            // button no longer fits its text.
            std::wstring text = p->Attr(L"value", Same(type, L"submit") ? L"提交" : Same(type, L"reset") ? L"重置" : L"");
            cx = Measure(text, nFont, nullptr) + 16, cy = cyText + 8;
        }
        else if (Same(type, L"image"))
        {
            Image(p, style, ctx);
            return;
        }
        else
        {
            int n = std::max(1, std::min(200, p->IntAttr(L"size", 20)));
            cx = n * cxChar + 8, cy = cyText + 6;
        }
    }
    else if (p->Is(L"select"))
    {
        int cxMax = 0;
        // The list is as wide as its widest option, plus room for the arrow button that Paint
        // draws at the right.
        p->ForEach([&](CHtmlNode* q) {
            if (q->Is(L"option"))
                cxMax = std::max(cxMax, Measure(Trim(q->InnerText()), nFont, nullptr));
        });
        cx = cxMax + 8 + ::GetSystemMetrics(SM_CXVSCROLL), cy = cyText + 6;
    }
    else if (p->Is(L"textarea"))
    {
        int nCols = std::max(1, std::min(200, p->IntAttr(L"cols", 20)));
        int nRows = std::max(1, std::min(100, p->IntAttr(L"rows", 2)));
        cx = nCols * cxChar + 8 + ::GetSystemMetrics(SM_CXVSCROLL), cy = nRows * cyText + 6;
    }
    else
    {
        cx = Measure(Trim(p->InnerText()), nFont, nullptr) + 16, cy = cyText + 8;
    }
    Box(cx, cy, item, style, ctx);
}

// Tables ------------------------------------------------------------------

// A table's rows and its cells by row and column.
struct CHtmlLayout::Grid
{
    // The row and column are those of the top left corner; the spans are already cut to the table.
    struct Cell
    {
        CHtmlNode* pNode;
        int row, col, rows, cols;
    };
    std::vector<Cell> cells;
    std::vector<CHtmlNode*> rows;
    int nCols = 0;
};

namespace {

using Grid = CHtmlLayout::Grid;
using Cell = CHtmlLayout::Grid::Cell;

// Collects the rows and gives each cell its place. Rows are taken from the table itself and from
// its sections, one level down, so the rows of a table inside a cell are not mixed in.
void BuildGrid(CHtmlNode* pTable, Grid& grid)
{
    for (auto& child : pTable->m_children)
    {
        if (child->Is(L"tr"))
            grid.rows.push_back(child.get());
        else if (child->Is(L"tbody") || child->Is(L"thead") || child->Is(L"tfoot"))
            for (auto& row : child->m_children)
                if (row->Is(L"tr"))
                    grid.rows.push_back(row.get());
    }
    const int nRows = (int)grid.rows.size();
    // The row below the last one each column is taken in so far: rows are
    // filled from the top, so a column is free in row r when that row is
    // not below r.
    std::vector<int> takenTo;
    for (int r = 0; r < nRows; ++r)
    {
        int c = 0;
        for (auto& child : grid.rows[r]->m_children)
        {
            if (!child->Is(L"td") && !child->Is(L"th"))
                continue;
            // Steps over columns that a cell from above still covers: when the first cell of row 0
            // spans two rows, takenTo[0] is 2 and the first cell of row 1 goes to column 1.
            while (c < (int)takenTo.size() && takenTo[c] > r)
                ++c;
            int cols = std::max(1, std::min(100, child->IntAttr(L"colspan", 1)));
            int rows = child->IntAttr(L"rowspan", 1);
            // The span is cut to the rows that remain, and 0 means all of them. In row 1 of a
            // three-row table, 5 and 0 both become 2, and a negative span becomes 1.
            if (rows <= 0 || rows > nRows - r)
                rows = rows == 0 ? nRows - r : std::max(1, std::min(rows, nRows - r));
            // A table has at most 1000 columns; the rest of a row that would go beyond is left
            // out.
            if (c + cols > 1000)
                break;
            if ((int)takenTo.size() < c + cols)
                takenTo.resize(c + cols, 0);
            // A wide cell may run into a column still covered from above; the larger value keeps
            // the longer of the two spans.
            for (int cc = c; cc < c + cols; ++cc)
                takenTo[cc] = std::max(takenTo[cc], r + rows);
            grid.cells.push_back({child.get(), r, c, rows, cols});
            grid.nCols = std::max(grid.nCols, c + cols);
            c += cols;
        }
    }
}

struct TableMetrics
{
    int nBorder, nSpacing, nPadding;
    // What a cell needs around its content in each direction: the padding on both sides and, in a
    // table with a border, one pixel of cell frame on both sides. Padding 1 with a border makes 4.
    int Extra() const { return 2 * nPadding + (nBorder > 0 ? 2 : 0); }
};

TableMetrics MetricsOf(const CHtmlNode* pTable)
{
    TableMetrics m;
    const std::wstring* pBorder = pTable->FindAttr(L"border");
    // BORDER without a value means one pixel; without the attribute there is no border.
    m.nBorder = pBorder == nullptr ? 0 : pBorder->empty() ? 1 : std::max(0, std::min(50, pTable->IntAttr(L"border", 1)));
    m.nSpacing = std::max(0, std::min(100, pTable->IntAttr(L"cellspacing", 2)));
    m.nPadding = std::max(0, std::min(100, pTable->IntAttr(L"cellpadding", 1)));
    return m;
}

} // namespace

// Finds the slot that holds a node, or the free one where it would go. The reference is good until
// the next call, which may replace the table.
CHtmlLayout::Measured& CHtmlLayout::MeasuredSlot(const CHtmlNode* pNode)
{
    // The table is a power of two long and never more than half full.
    if (2 * (m_nIntrinsic + 1) > m_intrinsic.size())
    {
        std::vector<Measured> old(std::max<size_t>(256, m_intrinsic.size() * 2), Measured{nullptr, {0, 0}});
        // The old entries are put into a table at least twice as long, where they cannot fill half
        // of it, so the calls below do not come back into this branch.
        old.swap(m_intrinsic);
        m_nIntrinsic = 0;
        for (const Measured& slot : old)
            if (slot.pNode != nullptr)
                KeepMeasured(slot.pNode, slot.size);
    }
    const size_t nMask = m_intrinsic.size() - 1;
    // The low four bits of the address are dropped before mixing. The mask works as a remainder
    // because the length is a power of two.
    size_t i = ((size_t)(UINT_PTR)pNode >> 4) * 2654435761u & nMask;
    // Neighbouring slots are tried in turn. At least half of them are free, so the search ends.
    while (m_intrinsic[i].pNode != nullptr && m_intrinsic[i].pNode != pNode)
        i = (i + 1) & nMask;
    return m_intrinsic[i];
}

void CHtmlLayout::KeepMeasured(const CHtmlNode* pNode, std::pair<int, int> size)
{
    Measured& slot = MeasuredSlot(pNode);
    // Storing a node again replaces its size without counting it twice.
    if (slot.pNode == nullptr)
        ++m_nIntrinsic;
    slot.pNode = pNode;
    slot.size = size;
}

// The narrowest and widest width of a cell's content, found by a measuring walk through it. The
// result is kept by node alone, so a cell is measured once in a layout, and later calls get that
// size whatever style they pass.
std::pair<int, int> CHtmlLayout::Intrinsic(CHtmlNode* p, const Style& style)
{
    // Not to be used after Flow: tables inside the cell add entries, and the table may then have
    // moved.
    const Measured& kept = MeasuredSlot(p);
    if (kept.pNode == p)
        return kept.size;
    Ctx ctx;
    ctx.bMeasure = true;
    ctx.width = 1 << 24;
    Style inner = style;
    Flow(p, inner, ctx);
    FlushLine(ctx, false, nullptr);
    std::pair<int, int> result(ctx.nMin, std::max(ctx.nMin, ctx.nMax));
    KeepMeasured(p, result);
    return result;
}

namespace {

// Column widths from their cells' narrowest and widest content.
void ColumnRange(const Grid& grid, const TableMetrics& m, int nAvail,
                 const std::function<std::pair<int, int>(const Cell&)>& measure, std::vector<int>& mins,
                 std::vector<int>& maxs)
{
    // Cells of a single column set the ranges first. Cells over several columns come after them,
    // because they add just what those columns still lack.
    mins.assign(grid.nCols, 0);
    maxs.assign(grid.nCols, 0);
    std::vector<const Cell*> spanning;
    std::vector<std::pair<int, int>> sizes(grid.cells.size());
    for (size_t i = 0; i < grid.cells.size(); ++i)
    {
        const Cell& cell = grid.cells[i];
        std::pair<int, int> mm = measure(cell);
        mm.first += m.Extra(), mm.second += m.Extra();
        int cxWanted = LengthAttr(cell.pNode, L"width", nAvail);
        // A width in pixels sets both ends: content of 30 to 200 with WIDTH 100 becomes 100 to
        // 100. A percentage sets the widest one alone, so the column can still shrink to its
        // content.
        if (cxWanted > 0)
        {
            mm.second = std::max(mm.first, cxWanted);
            if (!IsPercent(cell.pNode, L"width"))
                mm.first = std::max(mm.first, std::min(cxWanted, nAvail));
        }
        // The text of such a cell does not wrap, so its column must not become narrower than the
        // widest width.
        if (cell.pNode->HasAttr(L"nowrap"))
            mm.first = mm.second;
        sizes[i] = mm;
        if (cell.cols == 1)
        {
            mins[cell.col] = std::max(mins[cell.col], mm.first);
            maxs[cell.col] = std::max(maxs[cell.col], mm.second);
        }
    }
    for (size_t i = 0; i < grid.cells.size(); ++i)
    {
        const Cell& cell = grid.cells[i];
        if (cell.cols == 1)
            continue;
        // The gaps between the spanned columns belong to the cell and count as room it already
        // has.
        int nMin = m.nSpacing * (cell.cols - 1), nMax = nMin;
        for (int c = cell.col; c < cell.col + cell.cols; ++c)
            nMin += mins[c], nMax += maxs[c];
        if (sizes[i].first > nMin)
        {
            int extra = sizes[i].first - nMin;
            // Shared evenly, with the odd pixels going to the first columns: 5 over two columns
            // adds 3 and 2.
            for (int c = cell.col; c < cell.col + cell.cols; ++c)
                mins[c] += extra / cell.cols + (c - cell.col < extra % cell.cols ? 1 : 0);
        }
        if (sizes[i].second > nMax)
        {
            int extra = sizes[i].second - nMax;
            for (int c = cell.col; c < cell.col + cell.cols; ++c)
                maxs[c] += extra / cell.cols + (c - cell.col < extra % cell.cols ? 1 : 0);
        }
    }
    // The spread above may have raised a minimum over its maximum, and the shares in Table need
    // the maximum to be at least as large.
    for (int c = 0; c < grid.nCols; ++c)
        maxs[c] = std::max(maxs[c], mins[c]);
}

} // namespace

// The narrowest and widest width of a whole table, its frame and gaps included. Table hands over
// the grid it has built; a measuring pass builds one for itself.
std::pair<int, int> CHtmlLayout::TableIntrinsic(CHtmlNode* pTable, const Style& style, const Grid* pGrid)
{
    const Measured& kept = MeasuredSlot(pTable);
    if (kept.pNode == pTable)
        return kept.size;
    Grid own;
    if (pGrid == nullptr)
    {
        BuildGrid(pTable, own);
        pGrid = &own;
    }
    const Grid& grid = *pGrid;
    TableMetrics m = MetricsOf(pTable);
    std::vector<int> mins, maxs;
    // The available width is made very large on purpose. A cell width in percent then becomes a
    // very wide wish, and the table asks for all the room its column has.
    ColumnRange(grid, m, 1 << 20, [&](const Cell& cell) {
        Style cellStyle = style;
        if (cell.pNode->Is(L"th"))
            cellStyle.bBold = true;
        return Intrinsic(cell.pNode, cellStyle);
    }, mins, maxs);
    // The border at both sides and one gap more than there are columns: border 1, spacing 2 and
    // three columns make 2 + 8 = 10.
    int nFrame = 2 * m.nBorder + (grid.nCols + 1) * m.nSpacing;
    int nMin = nFrame, nMax = nFrame;
    for (int c = 0; c < grid.nCols; ++c)
        nMin += mins[c], nMax += maxs[c];
    // A width in pixels holds as the least width, and the widest then equals the narrowest. A
    // percentage is left for Table, which knows the width around it.
    int cxFixed = IsPercent(pTable, L"width") ? -1 : LengthAttr(pTable, L"width", 0);
    if (cxFixed > 0)
        nMin = std::max(nMin, cxFixed), nMax = std::max(nMin, cxFixed);
    std::pair<int, int> result(nMin, std::max(nMin, nMax));
    KeepMeasured(pTable, result);
    return result;
}

void CHtmlLayout::Shift(size_t nFrom, int dx, int dy)
{
    for (size_t i = nFrom; i < m_items.size(); ++i)
        Move(m_items[i].rc, dx, dy);
}

// Lays out a table: column widths first, then each cell's content at its final width, then the row
// heights, and last the move of the cells into place. The heights depend on how the text wraps, so
// this order is fixed.
void CHtmlLayout::Table(CHtmlNode* pTable, Style style, Ctx& ctx)
{
    FlushLine(ctx, false, &style);
    ApplyAttributes(pTable, style);
    // The alignment around the table does not reach into its cells; rows and cells set their own.
    style.nAlign = 0;
    if (ctx.bMeasure)
    {
        std::pair<int, int> mm = TableIntrinsic(pTable, style);
        ctx.nMin = std::max(ctx.nMin, mm.first);
        // A table with a width in percent claims just its narrowest width, since its share is not
        // known while the column is measured.
        ctx.nMax = std::max(ctx.nMax, IsPercent(pTable, L"width") ? mm.first : mm.second);
        return;
    }
    Grid grid;
    BuildGrid(pTable, grid);
    const TableMetrics m = MetricsOf(pTable);
    std::pair<int, int> mm = TableIntrinsic(pTable, style, &grid);
    int cxTable;
    int cxWanted = LengthAttr(pTable, L"width", ctx.width);
    // A width that was asked for is kept unless the content needs more. Otherwise the table is as
    // wide as its content would like, up to the column: a range of 120 to 900 in a column of 600
    // gives 600.
    if (cxWanted > 0)
        cxTable = std::max(cxWanted, mm.first);
    else
        cxTable = std::max(mm.first, std::min(mm.second, ctx.width));
    const int nCols = grid.nCols;
    std::vector<int> mins, maxs, widths(nCols, 0);
    // The ranges are worked out again because percentages now refer to the true table width. The
    // cells themselves are not measured again: their sizes were kept by the call above.
    ColumnRange(grid, m, cxTable, [&](const Cell& cell) {
        Style cellStyle = style;
        if (cell.pNode->Is(L"th"))
            cellStyle.bBold = true;
        return Intrinsic(cell.pNode, cellStyle);
    }, mins, maxs);
    int nFrame = 2 * m.nBorder + (nCols + 1) * m.nSpacing;
    int nAvail = std::max(0, cxTable - nFrame);
    long long sumMin = 0, sumMax = 0;
    for (int c = 0; c < nCols; ++c)
        sumMin += mins[c], sumMax += maxs[c];
    if (nAvail >= sumMax)
    {
        // There is room for the widest content. When a width was asked for, the surplus goes out
        // in proportion: 40 pixels over columns of 300 and 100 add 30 and 10. Otherwise the
        // columns stay as they are.
        long long extra = nAvail - sumMax, given = 0;
        for (int c = 0; c < nCols; ++c)
        {
            long long add = cxWanted > 0 ? (sumMax > 0 ? extra * maxs[c] / sumMax : extra / nCols) : 0;
            widths[c] = maxs[c] + (int)add;
            given += add;
        }
        // What the divisions rounded off goes to the last column, so that the widths add up to the
        // table's.
        if (cxWanted > 0 && nCols > 0)
            widths[nCols - 1] += (int)(extra - given);
    }
    else if (nAvail > sumMin && sumMax > sumMin)
    {
        // In between, a column gets its minimum and a share of the rest by how much more it would
        // like. Ranges 50 to 150 and 50 to 250 in 250 pixels leave 150 to share, and give 100 and
        // 150.
        for (int c = 0; c < nCols; ++c)
            widths[c] = mins[c] + (int)((long long)(maxs[c] - mins[c]) * (nAvail - sumMin) / (sumMax - sumMin));
    }
    else
        widths = mins;
    // At their minimum widths the columns may need more than was set aside; the table then grows.
    int cxUsed = nFrame;
    for (int c = 0; c < nCols; ++c)
        cxUsed += widths[c];
    cxTable = std::max(cxTable, cxUsed);
    std::vector<int> colX(nCols + 1, 0);
    int nAlign = AlignOf(AttrText(pTable, L"align"), 0);
    int x0 = ctx.x0 + (nAlign == 1 ? std::max(0, (ctx.width - cxTable) / 2) : nAlign == 2 ? std::max(0, ctx.width - cxTable) : 0);
    // The left edge of each column, with one entry more than there are columns. A cell's right
    // edge is the entry after its last column less one gap, which works for spans and for the last
    // column alike.
    colX[0] = x0 + m.nBorder + m.nSpacing;
    for (int c = 0; c < nCols; ++c)
        colX[c + 1] = colX[c] + widths[c] + m.nSpacing;

    // The table's own background and frame come first.
    const size_t nTableItems = m_items.size();
    COLORREF crTable;
    bool bTableBack = CHtmlColor::Parse(AttrText(pTable, L"bgcolor"), crTable);
    COLORREF crBorder = RGB(128, 128, 128);
    CHtmlColor::Parse(AttrText(pTable, L"bordercolor"), crBorder);
    Item back;
    back.kind = Item::FILL;
    // The fill and the frame are added even when they have no colour and paint nothing: their
    // rectangles are set at the end through their indices, so both must be there.
    back.color = bTableBack ? crTable : CLR_INVALID;
    m_items.push_back(back);
    Item frame;
    frame.kind = Item::FRAME;
    frame.color = m.nBorder > 0 ? crBorder : CLR_INVALID;
    frame.nWidth = m.nBorder;
    m_items.push_back(frame);

    // Cells laid out at their widths, at y 0, moved into place below.
    struct Placed
    {
        // The range of the cell's items in the list: its fill, its frame, and then its content up
        // to nEnd.
        size_t nFirst, nEnd;
        int cyContent;
    };
    std::vector<Placed> placed(grid.cells.size());
    const int nRows = (int)grid.rows.size();
    std::vector<int> rowH(nRows, 0);
    Ctx sub;
    for (size_t i = 0; i < grid.cells.size(); ++i)
    {
        const Cell& cell = grid.cells[i];
        CHtmlNode* pRow = grid.rows[cell.row];
        Style cellStyle = style;
        ApplyAttributes(pRow, cellStyle);
        CHtmlColor::Parse(AttrText(pRow, L"color"), cellStyle.color);
        // Header cells are bold and centred unless the row or the cell says otherwise. The cell's
        // ALIGN is read after the row's and wins.
        if (cell.pNode->Is(L"th"))
            cellStyle.bBold = true, cellStyle.nAlign = 1;
        cellStyle.nAlign = AlignOf(AttrText(pRow, L"align"), cellStyle.nAlign);
        cellStyle.nAlign = AlignOf(AttrText(cell.pNode, L"align"), cellStyle.nAlign);
        if (cell.pNode->HasAttr(L"nowrap"))
            cellStyle.bNoWrap = true;
        ApplyAttributes(cell.pNode, cellStyle);
        COLORREF crCell;
        std::wstring color, backStyle, size, weight, align;
        ReadStyleAttr(AttrText(cell.pNode, L"style"), color, backStyle, size, weight, align);
        // The first colour that can be read counts: the cell's BGCOLOR, then its style, then the
        // colour of the row. The later ones are not tried after that.
        bool bBack = CHtmlColor::Parse(AttrText(cell.pNode, L"bgcolor"), crCell) ||
                     CHtmlColor::Parse(backStyle, crCell) || CHtmlColor::Parse(AttrText(pRow, L"bgcolor"), crCell);
        Item cellBack;
        cellBack.kind = Item::FILL;
        cellBack.color = bBack ? crCell : CLR_INVALID;
        cellBack.pNode = cell.pNode;
        Item cellFrame;
        cellFrame.kind = Item::FRAME;
        cellFrame.color = m.nBorder > 0 ? crBorder : CLR_INVALID;
        cellFrame.nWidth = 1;
        placed[i].nFirst = m_items.size();
        m_items.push_back(cellBack);
        m_items.push_back(cellFrame);
        // From the first column's left edge to the last one's right edge, with the gaps in between
        // but not the one after it.
        int cxCell = colX[cell.col + cell.cols] - m.nSpacing - colX[cell.col];
        // A fresh context for the cell; its line keeps the room it grew.
        std::vector<Line::Frag> frags;
        frags.swap(sub.line.frags);
        frags.clear();
        sub = Ctx();
        sub.line.frags.swap(frags);
        sub.x0 = 0;
        sub.width = std::max(1, cxCell - m.Extra());
        sub.y = 0;
        sub.nAlign = cellStyle.nAlign;
        // The first line placed in the cell sets it back to 0, so the margins between later
        // paragraphs count as usual.
        sub.nLastMargin = 1 << 20;   // no margin at the top of a cell
        Flow(cell.pNode, cellStyle, sub);
        FlushLine(sub, false, &cellStyle);
        placed[i].nEnd = m_items.size();
        placed[i].cyContent = sub.y;
        // A height in percent reads as 0 here and leaves the cell at the height of its content.
        int cyWanted = std::max(0, LengthAttr(cell.pNode, L"height", 0));
        int cy = std::max(sub.y + m.Extra(), cyWanted);
        // Cells over several rows wait for the next loop, which has to know the height of every
        // row.
        if (cell.rows == 1)
            rowH[cell.row] = std::max(rowH[cell.row], std::max(cy, LengthAttr(pRow, L"height", 0)));
    }
    for (size_t i = 0; i < grid.cells.size(); ++i)
    {
        const Cell& cell = grid.cells[i];
        if (cell.rows == 1)
            continue;
        int cy = std::max(placed[i].cyContent + m.Extra(), LengthAttr(cell.pNode, L"height", 0));
        // The gaps between the spanned rows count as height the cell already has.
        int have = m.nSpacing * (cell.rows - 1);
        for (int r = cell.row; r < cell.row + cell.rows; ++r)
            have += rowH[r];
        // What is missing goes to the last row of the span: over rows of 20 and 20 with a gap of
        // 2, a cell of 60 has 42 and makes the second row 18 higher.
        if (cy > have)
            rowH[cell.row + cell.rows - 1] += cy - have;
    }
    const int yTop = ctx.y;
    std::vector<int> rowY(nRows + 1, 0);
    // Built like colX: the entry after the last row lies one gap below it, which is why the
    // table's height adds just the lower border.
    rowY[0] = yTop + m.nBorder + m.nSpacing;
    for (int r = 0; r < nRows; ++r)
        rowY[r + 1] = rowY[r] + rowH[r] + m.nSpacing;
    int cyTable = rowY[nRows] - yTop + m.nBorder;
    int cyWanted = LengthAttr(pTable, L"height", 0);
    if (cyWanted > cyTable && nRows > 0)
    {
        // A table asked to be higher than its rows gives the difference to the last one. Moving
        // the final edge is what makes the cells that end there taller.
        rowY[nRows] += cyWanted - cyTable;
        rowH[nRows - 1] += cyWanted - cyTable;
        cyTable = cyWanted;
    }
    for (size_t i = 0; i < grid.cells.size(); ++i)
    {
        const Cell& cell = grid.cells[i];
        RECT rcCell = {colX[cell.col], rowY[cell.row], colX[cell.col + cell.cols] - m.nSpacing,
                       rowY[cell.row + cell.rows] - m.nSpacing};
        m_items[placed[i].nFirst].rc = rcCell;
        m_items[placed[i].nFirst + 1].rc = rcCell;
        int nInset = m.nPadding + (m.nBorder > 0 ? 1 : 0);
        // May be negative when the content is higher than the cell; the move below then starts it
        // at the top.
        int cyFree = (rcCell.bottom - rcCell.top) - m.Extra() - placed[i].cyContent;
        const std::wstring* pValign = cell.pNode->FindAttr(L"valign");
        // The row's VALIGN counts just when the cell has none. Without a known value the content
        // goes to the middle.
        if (pValign == nullptr)
            pValign = &AttrText(grid.rows[cell.row], L"valign");
        int dy = SameLower(*pValign, L"top") || SameLower(*pValign, L"baseline") ? 0
               : SameLower(*pValign, L"bottom")                                ? cyFree
                                                                               : cyFree / 2;
        // The content was laid out from the point 0, 0, so adding the cell's corner and its inset
        // puts it in place, with the items of tables inside it. The fill and the frame have their
        // rectangles already and are skipped.
        for (size_t k = placed[i].nFirst + 2; k < placed[i].nEnd; ++k)
            Move(m_items[k].rc, rcCell.left + nInset, rcCell.top + nInset + std::max(0, dy));
    }
    m_items[nTableItems].rc = {x0, yTop, x0 + cxTable, yTop + cyTable};
    m_items[nTableItems + 1].rc = m_items[nTableItems].rc;
    ctx.y = yTop + cyTable;
    // A table wider than the page has to make the page wider too.
    ctx.nRight = std::max(ctx.nRight, x0 + cxTable);
    ctx.nLastMargin = 0;
}

// Painting ----------------------------------------------------------------

void CHtmlLayout::Paint(HDC hDC, const RECT& rcPaint, POINT ptOrigin, const CHtmlNode* pFocus) const
{
    // For callers that have a focused element to show but no selection.
    Marks marks;
    marks.pFocus = pFocus;
    Paint(hDC, rcPaint, ptOrigin, marks);
}

// The distance from the left edge of an item to the character with this number. TakeText hands the
// same advances to the text it sends out, so a selection lines up with the letters; a character
// without a width counts as 0 in both.
int CHtmlLayout::TextX(const Item& item, size_t nChars) const
{
    // Every character of a laid text was measured: its advance is kept.
    const FontEntry& font = m_fonts[item.nFont];
    int x = 0;
    // A position past the end of the text means its right edge.
    nChars = std::min(nChars, item.text.size());
    for (size_t i = 0; i < nChars; ++i)
    {
        short w = font.pWidths ? (*font.pWidths)[item.text[i]] : (short)-1;
        x += w > 0 ? w : 0;
    }
    return x;
}

// Builds the field over the place its item has in the page. A field without an item gets an empty
// rectangle and the stock font.
CHtmlTextField CHtmlLayout::FieldText(HDC hDC, const CHtmlNode* pField, int nScroll) const
{
    const Item* pItem = ItemOf(pField);
    RECT rc = pItem != nullptr ? pItem->rc : RECT{0, 0, 0, 0};
    return CHtmlTextField(hDC, Font(pItem != nullptr ? pItem->nFont : -1), rc, pField, nScroll);
}

void CHtmlLayout::Paint(HDC hDC, const RECT& rcPaint, POINT ptOrigin, const Marks& marks) const
{
    // Fills are patterns of the DC's own brush (a text call per fill costs
    // several times as much), and a font or a colour is chosen only when it
    // changes.
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(DC_BRUSH));
    // Brush, brush colour, background mode and font are remembered here and below, and put back at
    // the end, because the DC belongs to the caller.
    const COLORREF crOldBrush = ::GetDCBrushColor(hDC);
    auto Fill = [&](const RECT& rc, COLORREF cr) {
        ::SetDCBrushColor(hDC, cr);
        ::PatBlt(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATCOPY);
    };
    // The page's background, but for the part of the largest fill that
    // covers it (a table's or a block's background): that fill paints over
    // it whatever lies between.
    RECT rcCovered = {0, 0, 0, 0};
    // Looks for the visible fill with the largest part inside the painted area, with its rectangle
    // cut to that area.
    long long nCovered = 0;
    for (const Item& item : m_items)
        if (item.kind == Item::FILL && item.color != CLR_INVALID)
        {
            const RECT rc = {std::max(item.rc.left - ptOrigin.x, rcPaint.left), std::max(item.rc.top - ptOrigin.y, rcPaint.top),
                             std::min(item.rc.right - ptOrigin.x, rcPaint.right),
                             std::min(item.rc.bottom - ptOrigin.y, rcPaint.bottom)};
            const long long nArea = rc.left < rc.right && rc.top < rc.bottom
                                        ? (long long)(rc.right - rc.left) * (rc.bottom - rc.top) : 0;
            if (nArea > nCovered)
                rcCovered = rc, nCovered = nArea;
        }
    if (nCovered == 0)
        Fill(rcPaint, m_crBack);
    else
    {
        // The strips above, below, left and right of it. For a painted 800 by 600 with a fill from
        // 100, 50 to 700, 500 these are the top 50 rows, the bottom 100, and 100 columns at each
        // side between them.
        const RECT around[4] = {{rcPaint.left, rcPaint.top, rcPaint.right, rcCovered.top},
                                {rcPaint.left, rcCovered.bottom, rcPaint.right, rcPaint.bottom},
                                {rcPaint.left, rcCovered.top, rcCovered.left, rcCovered.bottom},
                                {rcCovered.right, rcCovered.top, rcPaint.right, rcCovered.bottom}};
        for (const RECT& rc : around)
            if (rc.left < rc.right && rc.top < rc.bottom)
                Fill(rc, m_crBack);
    }
    // The fills and frames of the page wait, in one colour at a time, and
    // each one that lies edge to edge beside a waiting one of the same
    // height (or above or below one of the same width) joins it: a table's
    // cell frames go out as a few long lines instead of four fills a cell.
    // Whatever else paints sends them first.
    const size_t MAX_FILLS = 64;
    std::vector<RECT> fills;
    COLORREF crFills = CLR_INVALID;
    auto SendFills = [&]() {
        if (fills.empty())
            return;
        ::SetDCBrushColor(hDC, crFills);
        for (const RECT& rc : fills)
            ::PatBlt(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATCOPY);
        fills.clear();
    };
    auto QueueFill = [&](const RECT& rc, COLORREF cr) {
        if (rc.left >= rc.right || rc.top >= rc.bottom)
            return;
        // Fills of one colour may go out in any order without a visible difference. A new colour
        // sends the waiting ones first, so a later fill still covers an earlier one.
        if (cr != crFills || fills.size() == MAX_FILLS)
        {
            SendFills();
            crFills = cr;
        }
        for (RECT& f : fills)
        {
            // Bands 0 to 50 and 50 to 90 at the same height become one from 0 to 90. The joined
            // rectangle covers exactly the two, since they share a whole edge.
            if (f.top == rc.top && f.bottom == rc.bottom && (f.right == rc.left || rc.right == f.left))
            {
                f.left = std::min(f.left, rc.left), f.right = std::max(f.right, rc.right);
                return;
            }
            if (f.left == rc.left && f.right == rc.right && (f.bottom == rc.top || rc.bottom == f.top))
            {
                f.top = std::min(f.top, rc.top), f.bottom = std::max(f.bottom, rc.bottom);
                return;
            }
        }
        fills.push_back(rc);
    };
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    HGDIOBJ hOldFont = ::SelectObject(hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    HFONT hFontNow = NULL;
    COLORREF crTextNow = CLR_INVALID;
    auto UseFont = [&](HFONT hFont) {
        if (hFont != hFontNow)
            ::SelectObject(hDC, hFontNow = hFont);
    };
    auto UseColor = [&](COLORREF cr) {
        if (cr != crTextNow)
            ::SetTextColor(hDC, crTextNow = cr);
    };
    // Short text items of one font and colour go out together, each at its
    // place (CTextRunBatch). Whatever paints over a waiting item sends the
    // fills and then the texts first, so that what lies on top stays on top.
    // A long text goes out alone, placed by GDI's own advances: GDI takes
    // about twice as long for each character whose step it is given, and
    // past this length that costs more than a call of its own.
    const size_t LONG_TEXT = 28;
    // (The thread's paints reuse the room of one batch.)
    static thread_local CTextRunBatch s_texts;
    static thread_local std::vector<int> s_advances;
    CTextRunBatch& texts = s_texts;
    std::vector<int>& advances = s_advances;
    auto SendTexts = [&]() {
        if (texts.IsEmpty())
            return;
        // The waiting fills were added before or clear of these texts, so they go first; the other
        // way round they would cover them.
        SendFills();
        texts.Flush();
    };
    auto TakeText = [&](const Item& item, const RECT& rc) {
        const FontEntry& font = m_fonts[item.nFont];
        const std::vector<short>* pWidths = font.pWidths.get();
        advances.clear();
        // The advances measured for the layout are sent along, so the letters land where the line
        // was worked out.
        for (wchar_t c : item.text)
            advances.push_back(pWidths != nullptr ? std::max<short>(0, (*pWidths)[c]) : 0);
        // An underlined font's text goes out in its twin without the line,
        // the line drawn as a fill; GDI's own line runs on under the gap to
        // the next text.
        const HFONT hFont = font.hPlain != NULL ? font.hPlain : font.hFont;
        const UINT nFlags = font.bUnderline && font.hPlain == NULL ? (UINT)CTextRunBatch::ownUnderline : 0u;
        const int nLineSize = font.hPlain != NULL ? font.nLineSize : 0;
        // Without known widths there is nothing to place the letters by in a batch, so such a text
        // also goes out alone.
        if (item.text.size() >= LONG_TEXT || pWidths == nullptr)
        {
            SendFills();
            texts.Draw(hDC, hFont, item.color, rc.left, rc.top, rc, item.text.data(), (int)item.text.size(),
                       advances.data(), nFlags, font.nLineTop, nLineSize);
        }
        else
            texts.Add(hDC, hFont, item.color, rc.left, rc.top, rc, item.text.data(), (int)item.text.size(),
                      advances.data(), nFlags, font.nLineTop, nLineSize);
    };
    const bool bSelection = marks.selFrom < marks.selTo;
    // Every item is looked at, most of them off the painted part: that test
    // calls nothing.
    for (size_t nItem = 0; nItem < m_items.size(); ++nItem)
    {
        const Item& item = m_items[nItem];
        // From page coordinates to those of the DC. The items themselves are not changed by
        // painting.
        const RECT rc = {item.rc.left - ptOrigin.x, item.rc.top - ptOrigin.y, item.rc.right - ptOrigin.x,
                         item.rc.bottom - ptOrigin.y};
        // Text is skipped by its height alone, while other kinds have to share a pixel with the
        // painted part.
        if (item.kind == Item::TEXT ? rc.top > rcPaint.bottom || rc.bottom < rcPaint.top : !Overlap(rc, rcPaint))
            continue;
        // The selection runs over item numbers, so a text between its two ends is selected as a
        // whole.
        const bool bSelected = item.kind == Item::TEXT && bSelection && (int)nItem >= marks.selFrom.nItem &&
                               (int)nItem <= marks.selTo.nItem;
        if (item.kind == Item::TEXT && !bSelected)
        {
            // Texts that would touch are not kept in one batch: the earlier ones go out first.
            if (texts.Meets(rc))
                SendTexts();
            TakeText(item, rc);
            continue;
        }
        // A fill or frame without a colour paints nothing, so it does not need to force out the
        // waiting texts.
        const bool bPaints = (item.kind != Item::FILL && item.kind != Item::FRAME) || item.color != CLR_INVALID;
        if (bPaints && (bSelected || texts.Meets(rc)))
            SendTexts();
        // The other kinds paint straight to the DC, so the fills that lie under them must be there
        // already. Fills and frames join the queue instead.
        if (item.kind != Item::FILL && item.kind != Item::FRAME)
            SendFills();
        switch (item.kind)
        {
        case Item::FILL:
            if (item.color != CLR_INVALID)
                QueueFill(rc, item.color);
            break;
        case Item::FRAME:
            if (item.color != CLR_INVALID && item.nWidth > 0)
            {
                // Four bands inside the rectangle. They overlap in the corners, which does not
                // show because the colour is the same.
                int w = item.nWidth;
                QueueFill({rc.left, rc.top, rc.right, rc.top + w}, item.color);
                QueueFill({rc.left, rc.bottom - w, rc.right, rc.bottom}, item.color);
                QueueFill({rc.left, rc.top, rc.left + w, rc.bottom}, item.color);
                QueueFill({rc.right - w, rc.top, rc.right, rc.bottom}, item.color);
            }
            break;
        case Item::TEXT:
        {
            UseFont(Font(item.nFont));
            UseColor(item.color);
            ::ExtTextOutW(hDC, rc.left, rc.top, 0, nullptr, item.text.data(), (UINT)item.text.size(), nullptr);
            // The selected characters on the selection's colours.
            size_t a = (int)nItem == marks.selFrom.nItem ? (size_t)marks.selFrom.nChar : 0;
            // In the last selected item the selection ends at its character; in those before it,
            // at the end of the text.
            size_t b = (int)nItem == marks.selTo.nItem ? (size_t)marks.selTo.nChar : item.text.size();
            // Nothing is marked here, for instance when the selection ends before the first
            // character of this item.
            if (a >= b)
                break;
            // The whole text is drawn a second time from the same point but clipped to the
            // selected part, so no letter shifts when the selection changes.
            RECT rcSel = {rc.left + TextX(item, a), rc.top, rc.left + TextX(item, b), rc.bottom};
            ::SetBkColor(hDC, ::GetSysColor(COLOR_HIGHLIGHT));
            UseColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
            ::ExtTextOutW(hDC, rc.left, rc.top, ETO_OPAQUE | ETO_CLIPPED, &rcSel, item.text.data(),
                          (UINT)item.text.size(), nullptr);
            break;
        }
        case Item::IMAGE:
        {
            // Takes apart what Image packed: the border in the low byte, the side space above it.
            // The picture fills what lies inside both.
            int nBorder = item.nWidth & 0xFF, nSpace = item.nWidth >> 8;
            RECT rcImage = {rc.left + nSpace + nBorder, rc.top + nBorder, rc.right - nSpace - nBorder, rc.bottom - nBorder};
            if (nBorder > 0)
            {
                // The border of a picture inside a link shows the colour of links.
                COLORREF cr = item.pLink != nullptr ? m_crLink : item.color;
                Fill({rcImage.left - nBorder, rc.top, rcImage.right + nBorder, rcImage.top}, cr);
                Fill({rcImage.left - nBorder, rcImage.bottom, rcImage.right + nBorder, rc.bottom}, cr);
                Fill({rcImage.left - nBorder, rcImage.top, rcImage.left, rcImage.bottom}, cr);
                Fill({rcImage.right, rcImage.top, rcImage.right + nBorder, rcImage.bottom}, cr);
            }
            if (item.pImage != nullptr)
                item.pImage->Draw(hDC, rcImage);
            else
            {
                // The box of a picture that is missing, with its text.
                ::DrawEdge(hDC, &rcImage, BDR_SUNKENOUTER, BF_RECT);
                UseFont(Font(item.nFont));
                UseColor(item.color);
                RECT rcText = {rcImage.left + 2, rcImage.top + 2, rcImage.right - 2, rcImage.bottom - 2};
                ::DrawTextW(hDC, item.text.c_str(), (int)item.text.size(), &rcText, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
            }
            break;
        }
        case Item::RULE:
            if (item.color != CLR_INVALID)
                Fill(rc, item.color);
            else
            {
                RECT rcEdge = rc;
                ::DrawEdge(hDC, &rcEdge, EDGE_SUNKEN, BF_RECT);
            }
            break;
        case Item::WINDOW:
            // The frame's own window covers its place; a page painted
            // without windows (printing) shows the place's edge.
            if (item.nWidth > 0)
            {
                RECT rcEdge = rc;
                ::DrawEdge(hDC, &rcEdge, EDGE_SUNKEN, BF_RECT);
            }
            break;
        case Item::CONTROL:
        {
            const CHtmlNode* p = item.pNode;
            UseFont(Font(item.nFont));
            UseColor(RGB(0, 0, 0));
            // The tag name stands in for the type outside INPUT, so a BUTTON element is drawn like
            // a button input. A type with no case of its own is drawn as a text field.
            std::wstring type = p->Is(L"input") ? TypeOf(p) : p->m_strTag;
            RECT rcField = rc;
            if (Same(type, L"checkbox") || Same(type, L"radio"))
            {
                // The 13-pixel mark inside the margins that Control added around it.
                RECT rcBox = {rc.left + 3, rc.top + 2, rc.left + 16, rc.top + 15};
                ::DrawFrameControl(hDC, &rcBox, DFC_BUTTON,
                                   (Same(type, L"radio") ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (p->m_bChecked ? DFCS_CHECKED : 0));
            }
            else if (Same(type, L"submit") || Same(type, L"reset") || Same(type, L"button"))
            {
                ::DrawFrameControl(hDC, &rcField, DFC_BUTTON, DFCS_BUTTONPUSH);
                // The caption must be the one Control measured for the width.
                std::wstring text = p->Is(L"button") ? Trim(p->InnerText())
                                                       : p->Attr(L"value", Same(type, L"submit") ? L"提交" : Same(type, L"reset") ? L"重置" : L"");
                ::DrawTextW(hDC, text.c_str(), (int)text.size(), &rcField, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            else
            {
                Fill(rcField, RGB(255, 255, 255));
                ::DrawEdge(hDC, &rcField, EDGE_SUNKEN, BF_RECT);
                if (Same(type, L"select"))
                {
                    RECT rcText = {rcField.left + 4, rcField.top + 3, rcField.right - 3, rcField.bottom - 3};
                    std::wstring text;
                    int nIndex = 0;
                    // The walk just reads the options; the cast is there because the node is const
                    // and ForEach is called on a plain one. With no option at the selected number
                    // the text stays empty.
                    const_cast<CHtmlNode*>(p)->ForEach([&](CHtmlNode* q) {
                        if (q->Is(L"option"))
                        {
                            if (nIndex == p->m_nSelected)
                                text = Trim(q->InnerText());
                            ++nIndex;
                        }
                    });
                    RECT rcArrow = {rcField.right - 2 - ::GetSystemMetrics(SM_CXVSCROLL), rcField.top + 2,
                                    rcField.right - 2, rcField.bottom - 2};
                    ::DrawFrameControl(hDC, &rcArrow, DFC_SCROLL, DFCS_SCROLLDOWN);
                    // The text ends where the arrow button begins and gets an ellipsis if it is
                    // too long.
                    rcText.right = rcArrow.left;
                    ::DrawTextW(hDC, text.c_str(), (int)text.size(), &rcText,
                                DT_LEFT | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
                }
                else
                {
                    // Scroll position and selection belong to the one field being typed in; other
                    // fields show their text from the start.
                    const bool bTyping = marks.bCaretField && p == marks.pFocus;
                    // The field takes the rectangle in page coordinates, and the origin goes to
                    // its Paint separately.
                    CHtmlTextField field(hDC, Font(item.nFont), item.rc, p, bTyping ? marks.nFieldScroll : 0);
                    field.Paint(hDC, ptOrigin, bTyping ? marks.nFieldSelStart : 0, bTyping ? marks.nFieldSelEnd : 0);
                    ::SetBkMode(hDC, TRANSPARENT);
                    // The field chose its own font and colours.
                    hFontNow = NULL;
                    crTextNow = CLR_INVALID;
                }
            }
            break;
        }
        }
    }
    // The last texts go first and take the fills below them along; the second call sends fills
    // that had no text waiting.
    SendTexts();
    SendFills();
    // The layout's fonts may go before the next paint.
    texts.ForgetFonts();
    // Drawn after the items so that nothing covers it. A text field being typed in gets no focus
    // rectangle.
    if (marks.pFocus != nullptr && !marks.bCaretField)
    {
        // For a link this is the box around all its pieces. It is empty when the element has no
        // item in the page, and nothing is drawn then.
        RECT rcFocus = BoundsOf(marks.pFocus);
        if (!IsRectEmpty(&rcFocus))
        {
            OffsetRect(&rcFocus, -ptOrigin.x, -ptOrigin.y);
            ::SetTextColor(hDC, RGB(0, 0, 0));
            ::SetBkColor(hDC, RGB(255, 255, 255));
            ::DrawFocusRect(hDC, &rcFocus);
        }
    }
    ::SelectObject(hDC, hOldFont);
    ::SetBkMode(hDC, nOldMode);
    ::SetDCBrushColor(hDC, crOldBrush);
    ::SelectObject(hDC, hOldBrush);
}

// The item of the control, link or map area at the point. Plain text and pictures without a link
// give null.
const CHtmlLayout::Item* CHtmlLayout::HitTest(POINT pt) const
{
    return HitAt(pt).pItem;
}

namespace {

// The numbers of an area's coordinates.
std::vector<int> Coords(const std::wstring& s)
{
    std::vector<int> v;
    size_t i = 0;
    while (i < s.size() && v.size() < 2000)
    {
        // Whatever is neither a digit nor a minus sign separates the numbers, so commas,
        // semicolons and spaces all work.
        while (i < s.size() && !(iswdigit(s[i]) || s[i] == L'-'))
            ++i;
        if (i >= s.size())
            break;
        // The limits keep the differences between two coordinates in InArea well within an int.
        v.push_back(std::max(-100000, std::min(100000, _wtoi(s.c_str() + i))));
        // The sign is stepped over by itself, so a minus without digits gives 0 and the loop still
        // moves on.
        if (s[i] == L'-')
            ++i;
        while (i < s.size() && iswdigit(s[i]))
            ++i;
    }
    return v;
}

// Whether a point, counted from the picture's corner, lies in the area. A shape without enough
// numbers contains nothing; an unknown shape is read as a rectangle.
bool InArea(const CHtmlNode* pArea, int x, int y)
{
    std::wstring shape = LowerW(pArea->Attr(L"shape", L"rect"));
    std::vector<int> c = Coords(AttrText(pArea, L"coords"));
    if (Same(shape, L"default"))
        return true;
    if (Same(shape, L"circle") || Same(shape, L"circ"))
    {
        if (c.size() < 3)
            return false;
        long long dx = x - c[0], dy = y - c[1];
        // A point exactly on the rim counts. The squares are compared, so no root is needed.
        return dx * dx + dy * dy <= (long long)c[2] * c[2];
    }
    if (Same(shape, L"poly") || Same(shape, L"polygon"))
    {
        const size_t n = c.size() / 2;
        bool bIn = false;
        // Counts the edges that cross the row of the point to its right; an odd number means
        // inside. Each point is paired with the one before it, and the first with the last, which
        // closes the shape. An odd number at the end of the list is ignored.
        for (size_t i = 0, j = n - 1; i < n; j = i++)
        {
            int xi = c[2 * i], yi = c[2 * i + 1], xj = c[2 * j], yj = c[2 * j + 1];
            // The first test is true just when the edge's ends lie on different sides of the row,
            // so yj - yi is not zero in the division.
            if ((yi > y) != (yj > y) && x < (long long)(xj - xi) * (y - yi) / (yj - yi) + xi)
                bIn = !bIn;
        }
        return n >= 3 && bIn;
    }
    if (c.size() < 4)
        return false;
    // The corners may come in either order. The left and top edges belong to the rectangle, the
    // right and bottom ones do not.
    return x >= std::min(c[0], c[2]) && x < std::max(c[0], c[2]) && y >= std::min(c[1], c[3]) && y < std::max(c[1], c[3]);
}

} // namespace

CHtmlNode* CHtmlLayout::AreaAt(const Item& image, POINT pt) const
{
    std::wstring name = LowerW(Trim(AttrText(image.pNode, L"usemap")));
    // USEMAP names the map with a leading "#", which is not part of the names Image collected.
    if (!name.empty() && name[0] == L'#')
        name.erase(0, 1);
    auto it = m_maps.find(name);
    if (it == m_maps.end())
        return nullptr;
    int nBorder = image.nWidth & 0xFF, nSpace = image.nWidth >> 8;
    // Areas count from the picture itself, so the side space and the border are taken off first.
    const int x = pt.x - (image.rc.left + nSpace + nBorder), y = pt.y - (image.rc.top + nBorder);
    CHtmlNode* pFound = nullptr;
    it->second->ForEach([&](CHtmlNode* q) {
        // The first area in the page that holds the point is the one that counts. If it has no
        // HREF, or has NOHREF, the result is null even when a later area lies there too.
        if (pFound == nullptr && q->Is(L"area") && InArea(q, x, y))
            pFound = q;
    });
    return pFound != nullptr && pFound->HasAttr(L"href") && !pFound->HasAttr(L"nohref") ? pFound : nullptr;
}

CHtmlLayout::Hit CHtmlLayout::HitAt(POINT pt) const
{
    Hit hit;
    // From the last item to the first, because later ones are painted on top. Items that are
    // neither link nor control are looked through to what lies under them.
    for (size_t i = m_items.size(); i-- > 0;)
    {
        const Item& item = m_items[i];
        if (!PtInRect(&item.rc, pt))
            continue;
        if (item.kind == Item::IMAGE && item.pNode != nullptr && item.pNode->HasAttr(L"usemap"))
        {
            // Outside the areas of its map the picture is treated like any other, so a link around
            // it still counts.
            CHtmlNode* pArea = AreaAt(item, pt);
            if (pArea != nullptr)
            {
                hit.pItem = &item;
                hit.pLink = pArea;
                return hit;
            }
        }
        // Asked before the link, so a control inside a link acts as a control.
        if (item.kind == Item::CONTROL)
        {
            hit.pItem = &item;
            hit.pControl = item.pNode;
            return hit;
        }
        if (item.pLink != nullptr)
        {
            hit.pItem = &item;
            hit.pLink = item.pLink;
            return hit;
        }
    }
    return hit;
}

// The character position nearest to a point, wherever the point is, so that a selection can be
// dragged past the ends of lines. The item number stays negative when the page has no text.
CHtmlLayout::TextPos CHtmlLayout::TextPosAt(POINT pt) const
{
    TextPos best;
    long long nBest = LLONG_MAX;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const Item& item = m_items[i];
        if (item.kind != Item::TEXT)
            continue;
        // The distance outside the item, 0 when the point is level with it; the same goes for the
        // sides below.
        long long dy = pt.y < item.rc.top ? item.rc.top - pt.y : pt.y >= item.rc.bottom ? pt.y - item.rc.bottom + 1 : 0;
        long long dx = pt.x < item.rc.left ? item.rc.left - pt.x : pt.x >= item.rc.right ? pt.x - item.rc.right + 1 : 0;
        // Height weighs far more than the side: a text 300 pixels to the side on the same line
        // scores 300, while one just 1 pixel above scores 100000. The line is thus chosen before
        // the place in it.
        long long nScore = dy * 100000 + dx;
        if (nScore < nBest)
        {
            nBest = nScore;
            best.nItem = (int)i;
        }
    }
    if (best.nItem < 0)
        return best;
    const Item& item = m_items[best.nItem];
    const int x = pt.x - item.rc.left;
    int nAt = 0, nChar = 0;
    for (size_t k = 0; k < item.text.size(); ++k)
    {
        int w = TextX(item, k + 1) - nAt;
        // A character is passed when the point reaches its middle: for one that starts at 16 and
        // is 8 wide, 19 gives the position before it and 20 the one after.
        if (x < nAt + w / 2)
            break;
        nAt += w;
        nChar = (int)k + 1;
    }
    best.nChar = nChar;
    return best;
}

// The position before the first text. The loop stops at it because the item number is then no
// longer negative, and the character keeps its starting value.
CHtmlLayout::TextPos CHtmlLayout::TextStart() const
{
    TextPos pos;
    for (size_t i = 0; i < m_items.size() && pos.nItem < 0; ++i)
        if (m_items[i].kind == Item::TEXT)
            pos.nItem = (int)i;
    return pos;
}

CHtmlLayout::TextPos CHtmlLayout::TextEnd() const
{
    TextPos pos;
    // Searched from the back; the position lies after the last character of the last text.
    for (size_t i = m_items.size(); i-- > 0 && pos.nItem < 0;)
        if (m_items[i].kind == Item::TEXT)
            pos.nItem = (int)i, pos.nChar = (int)m_items[i].text.size();
    return pos;
}

std::wstring CHtmlLayout::TextBetween(TextPos from, TextPos to) const
{
    std::wstring text;
    // The two ends may come in either order, as when a selection was dragged upwards.
    if (to < from)
        std::swap(from, to);
    if (from.nItem < 0 || to.nItem < 0)
        return text;
    const Item* pLast = nullptr;
    // The upper limit guards against a position from a longer list.
    for (int i = from.nItem; i <= to.nItem && i < (int)m_items.size(); ++i)
    {
        const Item& item = m_items[i];
        if (item.kind != Item::TEXT)
            continue;
        size_t a = i == from.nItem ? (size_t)from.nChar : 0;
        size_t b = i == to.nItem ? (size_t)to.nChar : item.text.size();
        // The positions are cut to the text, so the copy below stays inside it.
        a = std::min(a, item.text.size());
        b = std::min(b, item.text.size());
        if (pLast != nullptr)
        {
            // The page's lines are rebuilt from the rectangles. An item below the last one, or
            // back to the left of it, starts a new line; a gap of more than a pixel in the same
            // line, as between table cells, becomes a tab.
            if (item.rc.top >= pLast->rc.bottom || item.rc.right <= pLast->rc.left)
                text += L"\r\n";
            else if (item.rc.left > pLast->rc.right + 1)
                text += L'\t';
        }
        if (a < b)
            text.append(item.text, a, b - a);
        pLast = &item;
    }
    // No-break spaces become plain ones in the text handed out.
    for (wchar_t& c : text)
        if (c == 0xA0)
            c = L' ';
    return text;
}

// Links and controls in the order of the list. A link that runs over several lines or holds a
// picture has several items but appears once. A control inside a link is listed as the control.
std::vector<CHtmlNode*> CHtmlLayout::FocusOrder() const
{
    std::vector<CHtmlNode*> order;
    for (const Item& item : m_items)
    {
        CHtmlNode* p = item.kind == Item::CONTROL ? item.pNode : item.pLink;
        if (p != nullptr && std::find(order.begin(), order.end(), p) == order.end())
            order.push_back(p);
    }
    return order;
}

const CHtmlLayout::Item* CHtmlLayout::ItemOf(const CHtmlNode* pNode) const
{
    // Controls make a single item each, so the first match is the one. Links are not found here;
    // BoundsOf serves both.
    for (const Item& item : m_items)
        if (item.kind == Item::CONTROL && item.pNode == pNode)
            return &item;
    return nullptr;
}

RECT CHtmlLayout::BoundsOf(const CHtmlNode* pNode) const
{
    RECT rc = {0, 0, 0, 0};
    // A control is matched by its own node and other items by the link they carry. The result is
    // the box around the matches, in page coordinates, and stays empty when there are none.
    for (const Item& item : m_items)
        if ((item.kind == Item::CONTROL && item.pNode == pNode) || (item.kind != Item::CONTROL && item.pLink == pNode))
        {
            // The first match is copied, and later ones widen it.
            if (IsRectEmpty(&rc))
                rc = item.rc;
            else
                UnionRect(&rc, &rc, &item.rc);
        }
    return rc;
}
