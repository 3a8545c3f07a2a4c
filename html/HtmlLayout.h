// CHtmlLayout: lays a parsed page out at a width and keeps the result as a
// list of things to draw (fills, frames, text runs, pictures, form fields,
// rules, the places of frames), then paints that list into any DC at a
// scroll position, with what the page window marks on it (the focus, the
// selection of the field being typed in, the selected text). Blocks
// (p, div, h1-h6, lists, pre, center, blockquote, hr, forms) stack; inline
// text breaks at spaces and between any two Chinese characters; tables
// size their columns from their cells' narrowest and widest content and
// their width, colspan and rowspan. Text is drawn with GDI in fonts the
// layout makes and frees. A page of frames (frameset) divides the view's
// height and width among its frames; an iframe is a box in the flow. The
// page window puts a page window of its own in each such place.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "html/HtmlTextField.h"

class CHtmlDocument;
class CHtmlImage;
class CHtmlNode;
template <class List> class CHtmlSpareRoom;

class CHtmlLayout
{
public:
    struct Item
    {
        // WINDOW: the place of a frame or an iframe (pNode), its page
        // shown by a window of its own.
        enum Kind { FILL, FRAME, TEXT, IMAGE, CONTROL, RULE, WINDOW } kind = FILL;
        RECT rc = {0, 0, 0, 0};
        COLORREF color = 0;
        int nFont = 0;            // TEXT, CONTROL
        int nWidth = 1;           // FRAME: line width
        std::wstring text;        // TEXT; IMAGE: the alternative text
        CHtmlNode* pNode = nullptr;   // IMAGE, CONTROL, WINDOW: the element
        CHtmlNode* pLink = nullptr;   // the link the item belongs to
        const CHtmlImage* pImage = nullptr;
    };

    // A place in the page's text: a character boundary of a TEXT item.
    struct TextPos
    {
        int nItem = -1;
        int nChar = 0;
        bool operator<(const TextPos& o) const { return nItem < o.nItem || (nItem == o.nItem && nChar < o.nChar); }
        bool operator==(const TextPos& o) const { return nItem == o.nItem && nChar == o.nChar; }
        bool operator!=(const TextPos& o) const { return !(*this == o); }
    };
    // What the page window marks on the page when it paints.
    struct Marks
    {
        const CHtmlNode* pFocus = nullptr;    // the focused link or field
        bool bCaretField = false;             // the focused field is being typed in
        size_t nFieldSelStart = 0, nFieldSelEnd = 0;   // its selected characters
        int nFieldScroll = 0;                 // its text's scroll
        TextPos selFrom, selTo;               // the selected text, in order
    };
    // What lies under a point: the item, the link it belongs to (an image
    // map's area over a picture), the form field.
    struct Hit
    {
        const Item* pItem = nullptr;
        CHtmlNode* pLink = nullptr;
        CHtmlNode* pControl = nullptr;
    };

    CHtmlLayout();
    ~CHtmlLayout();
    CHtmlLayout(const CHtmlLayout&) = delete;
    CHtmlLayout& operator=(const CHtmlLayout&) = delete;

    // Lays the document out at the width; hDC measures text (any DC of the
    // screen). nTextSize 0-4 scales the fonts (2 is the normal size).
    void Layout(CHtmlDocument& doc, HDC hDC, int cx, int nTextSize = 2);
    // Paints the part of the page under the DC's clip box, the page's point
    // ptOrigin at the DC's (0, 0); the background first.
    void Paint(HDC hDC, const RECT& rcPaint, POINT ptOrigin, const CHtmlNode* pFocus = nullptr) const;
    void Paint(HDC hDC, const RECT& rcPaint, POINT ptOrigin, const Marks& marks) const;
    // The height a page of frames divides (the window's); without it such
    // a page takes the width's height.
    void SetViewHeight(int cy) { m_cyView = cy; }

    int Width() const { return m_cxContent; }
    int Height() const { return m_cyContent; }
    COLORREF Background() const { return m_crBack; }
    const std::vector<Item>& Items() const { return m_items; }
    // The link or form field under the page's point; null when none.
    const Item* HitTest(POINT pt) const;
    Hit HitAt(POINT pt) const;
    // The text place nearest the page's point (nItem -1 on a page without text).
    TextPos TextPosAt(POINT pt) const;
    // The text between two places, lines ended by CR LF, cells apart by tabs.
    std::wstring TextBetween(TextPos from, TextPos to) const;
    // The places at the start and the end of the page's text.
    TextPos TextStart() const;
    TextPos TextEnd() const;
    // The field's text as laid in its box (the field must have an item).
    CHtmlTextField FieldText(HDC hDC, const CHtmlNode* pField, int nScroll) const;
    // The CONTROL item of a field; null when it has none.
    const Item* ItemOf(const CHtmlNode* pNode) const;
    // Links and form fields in document order (what Tab walks).
    std::vector<CHtmlNode*> FocusOrder() const;
    // The box around the items of the node (a link or a field).
    RECT BoundsOf(const CHtmlNode* pNode) const;
    // The font of an item.
    HFONT Font(int nFont) const;

    struct Style;
    struct Ctx;
    struct Line;
    struct Grid;

private:
    int FontOf(const Style& style);
    void Flow(CHtmlNode* pParent, Style style, Ctx& ctx);
    void Element(CHtmlNode* pNode, Style style, Ctx& ctx);
    void Block(CHtmlNode* pNode, Style style, Ctx& ctx, int nIndent, int nMarginTop, int nMarginBottom);
    void Text(const std::wstring& text, const Style& style, Ctx& ctx);
    void Box(int cx, int cy, Item item, const Style& style, Ctx& ctx);
    void FlushLine(Ctx& ctx, bool bForce, const Style* pStyle);
    void Table(CHtmlNode* pTable, Style style, Ctx& ctx);
    void Rule(CHtmlNode* pNode, Ctx& ctx);
    std::pair<int, int> Intrinsic(CHtmlNode* pNode, const Style& style);
    // pGrid: the table's grid when the caller has built it.
    std::pair<int, int> TableIntrinsic(CHtmlNode* pTable, const Style& style, const Grid* pGrid = nullptr);
    void Control(CHtmlNode* pNode, const Style& style, Ctx& ctx);
    void Image(CHtmlNode* pNode, const Style& style, Ctx& ctx);
    void Frames(CHtmlNode* pFrameset, const RECT& rc);
    void InlineFrame(CHtmlNode* pNode, const Style& style, Ctx& ctx);
    CHtmlNode* AreaAt(const Item& image, POINT pt) const;
    int TextX(const Item& item, size_t nChars) const;
    void ApplyAttributes(CHtmlNode* pNode, Style& style);
    void Shift(size_t nFrom, int dx, int dy);
    int Measure(const std::wstring& text, int nFont, std::vector<int>* pExtents);

    CHtmlDocument* m_pDoc;
    HDC m_hDC;
    int m_nTextSize;
    std::vector<Item> m_items;
    struct FontEntry
    {
        int nSize;
        bool bBold, bItalic, bUnderline, bMono;
        HFONT hFont;
        // An underlined font's text is drawn in its twin without the line,
        // and the line as one fill where the font would put it (rows from
        // the text's top): GDI's own line costs as much as the text again.
        HFONT hPlain;
        int nLineTop, nLineSize;
        int nAscent, nDescent;
        std::shared_ptr<std::vector<short>> pWidths;   // advance of each character; -1 not asked yet
    };
    std::vector<FontEntry> m_fonts;
    // The narrowest and widest content of the cells and tables measured in
    // this layout, by node, in a table of open addressing kept from one
    // layout to the next (a page of thousands of cells would otherwise ask
    // the heap for each).
    struct Measured
    {
        const CHtmlNode* pNode;
        std::pair<int, int> size;
    };
    std::vector<Measured> m_intrinsic;
    size_t m_nIntrinsic;
    Measured& MeasuredSlot(const CHtmlNode* pNode);
    void KeepMeasured(const CHtmlNode* pNode, std::pair<int, int> size);
    // The room of the list of things to draw and of the table of measures,
    // handed from a layout that is gone to the next one (see
    // CHtmlSpareRoom): a new layout of a large page then writes into memory
    // already the program's.
    static CHtmlSpareRoom<std::vector<Item>>& SpareItems();
    static CHtmlSpareRoom<std::vector<Measured>>& SpareMeasured();
    COLORREF m_crBack, m_crText, m_crLink;
    int m_cxContent, m_cyContent;
    int m_cyView;
    // Kept between texts: a text without its runs of white space, and the
    // advances of its characters added up.
    std::wstring m_textBuffer;
    std::vector<int> m_extentBuffer;
    // Lines of blocks laid out and done, kept with their room for the next
    // blocks (a page of a thousand paragraphs would ask the heap for each).
    std::vector<Line> m_spareLines;
    // The image maps of the page by name, found when a picture names one.
    std::unordered_map<std::wstring, CHtmlNode*> m_maps;
    bool m_bMapsRead;
};
