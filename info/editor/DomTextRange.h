// CDomTextRange: a selection of the editor's document as pieces of text
// nodes (a node and the characters from nBegin to nEnd), in document order,
// possibly across many nodes and blocks. Its operations work on the
// document: wrapping the selected text in an inline element (bold, a font)
// or taking it out of such elements, deleting it, its HTML and text, the
// blocks it touches (alignment, lists) and splitting a block at a point.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CDomDocument;
class CHtmlNode;

class CDomTextRange
{
public:
    struct Piece
    {
        CHtmlNode* pText;
        size_t nBegin;
        size_t nEnd;
    };

    CDomTextRange(CDomDocument* pDocument, const std::vector<Piece>& pieces);

    bool IsEmpty() const;
    const std::vector<Piece>& GetPieces() const { return m_pieces; }

    // Splits the text nodes at the range's ends, so that every piece is a
    // whole node; the pieces are then those nodes (empty ones dropped).
    void SplitToNodes();
    // Whether every selected character has an inline ancestor of the tag
    // (lower case) below its block.
    bool IsAllInside(const wchar_t* pszTag) const;
    // The selected text in new elements of the tag (with the attribute
    // when given), where it is not inside one already.
    void Wrap(const wchar_t* pszTag, const wchar_t* pszAttr = nullptr, const std::wstring& strValue = L"");
    // Takes the selected text out of every inline ancestor whose tag is one
    // of the list (lower case, bracketed: "<b><i>"); the rest of those
    // elements keeps its format.
    void Unwrap(const wchar_t* pszTags);
    void Delete();
    // The selection as HTML (entity-free wide text): its text in its inline
    // elements; pieces of several blocks each in a paragraph.
    std::wstring GetHtml() const;
    std::wstring GetText() const;
    // The blocks (P, DIV, LI, TD ...) that hold selected text, each once.
    std::vector<CHtmlNode*> GetBlocks() const;

    // The block around a node: the nearest block ancestor.
    static CHtmlNode* BlockOf(CHtmlNode* pNode);
    static bool IsBlock(const CHtmlNode* pNode);
    static bool IsInline(const CHtmlNode* pNode);
    // Splits the ancestor so that everything after the node (in document
    // order) moves into a copy of it right after it; returns the copy, or
    // null when nothing followed the node there.
    static CHtmlNode* SplitAfter(CHtmlNode* pAncestor, CHtmlNode* pNode);
    // The same for everything before the node: the original keeps what is
    // before it, the returned copy holds the node and what follows.
    static CHtmlNode* SplitBefore(CHtmlNode* pAncestor, CHtmlNode* pNode);
    // A new element of the same tag and attributes, without children.
    static std::unique_ptr<CHtmlNode> ShallowCopy(const CHtmlNode* pElement);
    // Splits the text node at the offset; the new node (after it) or null
    // when the offset is at either end.
    static CHtmlNode* SplitText(CHtmlNode* pText, size_t nOffset);
    static size_t IndexOf(const CHtmlNode* pNode);

private:
    CDomDocument* m_pDocument;
    std::vector<Piece> m_pieces;
};
