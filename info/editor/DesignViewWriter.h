// CDesignViewWriter: the editor's document written as rich text for the
// design view, with the map from character positions of the view to the
// document's text nodes. Fonts (face, size, colour, background), bold,
// italic, underline, strike, links in their colour, headings by their size
// and weight, alignment and indents are the text's own formats; tables are
// rich text table rows with their cells' borders; pictures are embedded
// pictures of their size; a horizontal rule is an empty paragraph with a
// line under it. List items are listed for the view to number (numbering
// is a paragraph format set once the text is in).
//
// Positions: a paragraph mark takes one position, the start and the end of
// a table row two each, the end of a cell one, a picture one.
#pragma once
#include <windows.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CHtmlImage;
class CHtmlNode;

class CDesignViewWriter
{
public:
    struct Run
    {
        LONG nStart;
        LONG nLength;
        CHtmlNode* pText;     // a text node; null for a block without text
        CHtmlNode* pBlock;    // the element the run belongs to
    };

    // A list item's first paragraph, at a position of the view.
    struct Numbered
    {
        LONG nPos;
        WORD wNumbering;      // PFN_BULLET, PFN_ARABIC, PFN_LCLETTER ...
        WORD wNumber;         // the item's number in its list
        int nLevel;           // 1 for a list, 2 for a list in a list ...
    };

    // The picture of an IMG element (null: none to draw, a box is shown).
    typedef std::function<std::shared_ptr<CHtmlImage>(CHtmlNode* pImage)> PictureSource;
    // The hexadecimal bitmap of a picture at a size (cached by the caller).
    typedef std::function<const std::string&(const std::shared_ptr<CHtmlImage>& pImage, int cx, int cy)> PictureBits;

    // nBodyPx: the body's font size; cxPage: the width of the page in
    // pixels (tables in per cent and without a width take it).
    CDesignViewWriter(int nBodyPx, int cxPage, const PictureSource& pictures, const PictureBits& bits);

    void Write(CHtmlNode* pBody);

    const std::string& Rtf() const { return m_rtf; }
    const std::wstring& Text() const { return m_text; }
    const std::vector<Run>& Runs() const { return m_runs; }
    const std::vector<Numbered>& NumberedItems() const { return m_numbered; }
    // The page's background colour (BODY bgcolor); CLR_INVALID when none.
    COLORREF Background() const { return m_crBack; }

private:
    struct CharFormat
    {
        bool bBold = false, bItalic = false, bUnderline = false, bStrike = false, bSub = false, bSuper = false;
        std::wstring strFace;
        int nPx = 0;
        COLORREF crText = CLR_INVALID, crBack = CLR_INVALID;
    };

    void Node(CHtmlNode* pNode);
    void Children(CHtmlNode* pNode);
    void Table(CHtmlNode* pTable);
    void Picture(CHtmlNode* pImage);
    void TextRun(CHtmlNode* pText);
    CharFormat FormatOf(const CHtmlNode* pText) const;
    std::string ParagraphFormat();
    void OpenParagraph();
    void ParagraphMark();
    void FlushMarks();
    LONG Position() const { return (LONG)m_text.size() + m_nPending; }
    int FontIndex(const std::wstring& strFace);
    int ColourIndex(COLORREF cr);
    void PutText(const std::wstring& strText);

    int m_nBodyPx;
    int m_cxPage;
    PictureSource m_pictures;
    PictureBits m_bits;
    std::string m_rtf, m_body;
    std::wstring m_text;
    std::vector<Run> m_runs;
    std::vector<Numbered> m_numbered;
    std::vector<CHtmlNode*> m_stack;     // the elements around what is written
    std::vector<std::wstring> m_fonts;
    std::vector<COLORREF> m_colours;
    int m_nPending;                      // paragraph marks not yet written
    bool m_bParagraphOpen;
    bool m_bLineStart;
    int m_nCellDepth;
    CHtmlNode* m_pNumberedItem;          // the list item whose first paragraph is numbered
    COLORREF m_crBack, m_crText, m_crLink;
};
