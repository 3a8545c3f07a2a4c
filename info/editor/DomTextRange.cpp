// Selections of the editor's document across text nodes and blocks.
#include "info/editor/DomTextRange.h"
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/HtmlWriter.h"
#include <algorithm>

namespace {

// Edits and reads a selection held as pieces of text nodes. The changing operations first call
// SplitToNodes, so that each piece is a whole node, and then restructure the tree around those
// nodes; the reading ones cut substrings and leave the document alone. Climbing from a text
// through its inline ancestors ends at the nearest block, which keeps formatting changes inside
// one paragraph or cell. SplitAfter and SplitBefore are the basis of Unwrap: they isolate a node
// within an ancestor by moving its siblings into shallow copies.
bool InTagList(const wchar_t* pszList, const std::wstring& strTag)
{
    return std::wstring(pszList).find(L"<" + strTag + L">") != std::wstring::npos;
}

} // namespace

CDomTextRange::CDomTextRange(CDomDocument* pDocument, const std::vector<Piece>& pieces)
    : m_pDocument(pDocument), m_pieces(pieces)
{
}

bool CDomTextRange::IsEmpty() const
{
    for (const Piece& p : m_pieces)
        if (p.nEnd > p.nBegin)
            return false;
    return true;
}

bool CDomTextRange::IsBlock(const CHtmlNode* p)
{
    // An element missing from this list counts as inline, so a tag added or removed here changes
    // how far Wrap, Unwrap and Delete climb and where GetText breaks lines.
    static const wchar_t* const BLOCKS[] = {L"p",  L"div", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6",   L"li",
                                            L"ul", L"ol",  L"table", L"tr", L"td", L"th", L"hr", L"center",
                                            L"blockquote", L"body", L"html"};
    if (p == nullptr || !p->IsElement())
        return false;
    for (const wchar_t* t : BLOCKS)
        if (p->Is(t))
            return true;
    return false;
}

bool CDomTextRange::IsInline(const CHtmlNode* p)
{
    return p != nullptr && p->IsElement() && !IsBlock(p);
}

CHtmlNode* CDomTextRange::BlockOf(CHtmlNode* pNode)
{
    // The search starts at the parent, so a block passed in yields the block around it, not
    // itself; null when there is none.
    CHtmlNode* p = pNode != nullptr ? pNode->m_pParent : nullptr;
    while (p != nullptr && !IsBlock(p))
        p = p->m_pParent;
    return p;
}

size_t CDomTextRange::IndexOf(const CHtmlNode* pNode)
{
    // The node must have a parent. If it is not among the parent's children, the result is their
    // count.
    const auto& siblings = pNode->m_pParent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == pNode)
            return i;
    return siblings.size();
}

std::unique_ptr<CHtmlNode> CDomTextRange::ShallowCopy(const CHtmlNode* pElement)
{
    std::unique_ptr<CHtmlNode> pCopy(new CHtmlNode(CHtmlNode::ELEMENT));
    pCopy->m_strTag = pElement->m_strTag;
    pCopy->m_attrs = pElement->m_attrs;
    return pCopy;
}

CHtmlNode* CDomTextRange::SplitText(CHtmlNode* pText, size_t nOffset)
{
    // Offsets at either end are refused so that no empty text node arises. Splitting "Hello" at 2
    // leaves "He" in the given node and returns a new node with "llo".
    if (pText == nullptr || !pText->IsText() || pText->m_pParent == nullptr || nOffset == 0 ||
        nOffset >= pText->m_strText.size())
        return nullptr;
    std::unique_ptr<CHtmlNode> pRest(new CHtmlNode(CHtmlNode::TEXT));
    pRest->m_strText = pText->m_strText.substr(nOffset);
    pText->m_strText.erase(nOffset);
    CHtmlNode* pParent = pText->m_pParent;
    pRest->m_pParent = pParent;
    CHtmlNode* pNew = pRest.get();
    pParent->m_children.insert(pParent->m_children.begin() + (ptrdiff_t)(IndexOf(pText) + 1), std::move(pRest));
    return pNew;
}

// Moves the children of the parent from the index on into a copy of the
// parent placed right after it.
static CHtmlNode* MoveTailToCopy(CHtmlNode* pParent, size_t nFrom)
{
    // Without a grandparent the copy would have no place to go, and with no tail it would be an
    // empty element.
    if (pParent->m_pParent == nullptr || nFrom >= pParent->m_children.size())
        return nullptr;
    std::unique_ptr<CHtmlNode> pCopy = CDomTextRange::ShallowCopy(pParent);
    for (size_t i = nFrom; i < pParent->m_children.size(); ++i)
    {
        pParent->m_children[i]->m_pParent = pCopy.get();
        pCopy->m_children.push_back(std::move(pParent->m_children[i]));
    }
    // The moved entries are now null pointers and have to be cut off before anyone walks the
    // children.
    pParent->m_children.resize(nFrom);
    CHtmlNode* pGrand = pParent->m_pParent;
    pCopy->m_pParent = pGrand;
    CHtmlNode* pNew = pCopy.get();
    pGrand->m_children.insert(pGrand->m_children.begin() + (ptrdiff_t)(CDomTextRange::IndexOf(pParent) + 1),
                              std::move(pCopy));
    return pNew;
}

CHtmlNode* CDomTextRange::SplitAfter(CHtmlNode* pAncestor, CHtmlNode* pNode)
{
    // From the node up to the ancestor: each parent gives what follows the
    // child on the way into a copy of itself.
    CHtmlNode* pResult = nullptr;
    // Each copy lands right after its original, so the next level up moves it along with the rest.
    // For <b><i>12</i></b> with 1 and 2 as separate nodes, splitting after 1 gives
    // <b><i>1</i></b><b><i>2</i></b>.
    for (CHtmlNode* p = pNode; p != nullptr && p != pAncestor; p = p->m_pParent)
    {
        CHtmlNode* pParent = p->m_pParent;
        if (pParent == nullptr)
            return nullptr;
        CHtmlNode* pCopy = MoveTailToCopy(pParent, IndexOf(p) + 1);
        if (pParent == pAncestor)
            pResult = pCopy;
    }
    return pResult;
}

CHtmlNode* CDomTextRange::SplitBefore(CHtmlNode* pAncestor, CHtmlNode* pNode)
{
    CHtmlNode* pMoved = pNode;
    for (CHtmlNode* p = pNode; p != nullptr && p != pAncestor;)
    {
        CHtmlNode* pParent = p->m_pParent;
        if (pParent == nullptr)
            return nullptr;
        const size_t nIndex = IndexOf(pMoved);
        // When the moved part comes first in its parent, the parent itself serves as the part to
        // move and no copy is made. If that holds at every level, the ancestor itself is returned,
        // which callers must tell apart from a copy.
        CHtmlNode* pCopy = nIndex == 0 ? pParent : MoveTailToCopy(pParent, nIndex);
        if (pCopy == nullptr)
            return nullptr;
        if (pParent == pAncestor)
            return pCopy;
        // The climb goes on along the original ancestors, while pMoved marks the part that has to
        // move at the next level.
        pMoved = pCopy;
        p = pParent;
    }
    return nullptr;
}

void CDomTextRange::SplitToNodes()
{
    std::vector<Piece> nodes;
    for (Piece p : m_pieces)
    {
        if (p.pText == nullptr || !p.pText->IsText() || p.nEnd <= p.nBegin)
            continue;
        p.nEnd = std::min(p.nEnd, p.pText->m_strText.size());
        if (p.nBegin >= p.nEnd)
            continue;
        // The end is cut first because cutting at nBegin would shift the offset of the end. For
        // "abcdef" from 2 to 4, the first cut leaves "abcd", the second splits off "cd", which
        // becomes the piece. Pieces that already are whole nodes pass through unchanged.
        SplitText(p.pText, p.nEnd);
        CHtmlNode* pNode = p.pText;
        if (CHtmlNode* pAfter = SplitText(p.pText, p.nBegin))
            pNode = pAfter;
        nodes.push_back({pNode, 0, pNode->m_strText.size()});
    }
    m_pieces.swap(nodes);
}

bool CDomTextRange::IsAllInside(const wchar_t* pszTag) const
{
    bool bAny = false;
    for (const Piece& piece : m_pieces)
    {
        if (piece.nEnd <= piece.nBegin || piece.pText == nullptr)
            continue;
        bAny = true;
        bool bInside = false;
        for (CHtmlNode* p = piece.pText->m_pParent; p != nullptr && IsInline(p) && !bInside; p = p->m_pParent)
            bInside = p->Is(pszTag);
        if (!bInside)
            return false;
    }
    // A selection without any text counts as not inside, rather than as trivially inside.
    return bAny;
}

void CDomTextRange::Wrap(const wchar_t* pszTag, const wchar_t* pszAttr, const std::wstring& strValue)
{
    SplitToNodes();
    for (const Piece& piece : m_pieces)
    {
        CHtmlNode* pText = piece.pText;
        // A plain tag such as b is not nested in itself. With an attribute the text is wrapped
        // even inside the same tag, since the value may differ and the inner element should carry
        // the new one.
        if (pszAttr == nullptr)
        {
            bool bInside = false;
            for (CHtmlNode* p = pText->m_pParent; p != nullptr && IsInline(p) && !bInside; p = p->m_pParent)
                bInside = p->Is(pszTag);
            if (bInside)
                continue;
        }
        CHtmlNode* pParent = pText->m_pParent;
        // The value may be replaced in place just when the text is the sole child; otherwise its
        // unselected siblings would change too.
        if (pszAttr != nullptr && pParent->Is(pszTag) && pParent->m_children.size() == 1)
        {
            pParent->SetAttr(pszAttr, strValue);   // the same element again: a new value
            continue;
        }
        const size_t nIndex = IndexOf(pText);
        std::unique_ptr<CHtmlNode> pElement(new CHtmlNode(CHtmlNode::ELEMENT));
        pElement->m_strTag = pszTag;
        if (pszAttr != nullptr)
            pElement->SetAttr(pszAttr, strValue);
        pElement->m_pParent = pParent;
        pText->m_pParent = pElement.get();
        // The text moves out of its slot before the new element takes that slot over, so the
        // siblings keep their positions and the text never loses its owner.
        pElement->m_children.push_back(std::move(pParent->m_children[nIndex]));
        pParent->m_children[nIndex] = std::move(pElement);
    }
}

void CDomTextRange::Unwrap(const wchar_t* pszTags)
{
    SplitToNodes();
    for (const Piece& piece : m_pieces)
    {
        for (;;)
        {
            CHtmlNode* pFound = nullptr;
            // There is no break on a match, so the outermost matching element wins. Each pass
            // removes one level around the text, and the outer loop repeats until none is left.
            for (CHtmlNode* p = piece.pText->m_pParent; p != nullptr && IsInline(p); p = p->m_pParent)
                if (InTagList(pszTags, p->m_strTag))
                    pFound = p;
            if (pFound == nullptr)
                break;
            // The element keeps what lies before and after the text; the
            // text's own part of it goes, its other inline elements stay.
            SplitAfter(pFound, piece.pText);
            // With what follows already split off, the returned element holds just this text's
            // part. Selecting the b in <b>abc</b> ends as <b>a</b>b<b>c</b>.
            CHtmlNode* pOwn = SplitBefore(pFound, piece.pText);
            if (pOwn == nullptr)
                pOwn = pFound;
            if (pOwn != pFound && pFound->m_children.empty())
                m_pDocument->RemoveNode(pFound);
            m_pDocument->RemoveNodeKeepChildren(pOwn);
        }
    }
}

void CDomTextRange::Delete()
{
    SplitToNodes();
    for (const Piece& piece : m_pieces)
    {
        CHtmlNode* pParent = piece.pText->m_pParent;
        m_pDocument->RemoveNode(piece.pText);
        // Inline elements left empty go with it.
        while (pParent != nullptr && IsInline(pParent) && pParent->m_children.empty())
        {
            // The next parent is read before the removal detaches this one. The climb ends at a
            // block, so an emptied paragraph stays.
            CHtmlNode* pUp = pParent->m_pParent;
            m_pDocument->RemoveNode(pParent);
            pParent = pUp;
        }
    }
    // The pieces point to nodes that were taken out of the document, so they must not be used
    // again.
    m_pieces.clear();
}

std::wstring CDomTextRange::GetText() const
{
    std::wstring text;
    CHtmlNode* pBlock = nullptr;
    for (const Piece& piece : m_pieces)
    {
        if (piece.pText == nullptr || piece.nEnd <= piece.nBegin)
            continue;
        CHtmlNode* pHere = BlockOf(piece.pText);
        // A line break is added just where the nearest block changes; pieces within one block join
        // directly.
        if (pBlock != nullptr && pHere != pBlock)
            text += L"\r\n";
        pBlock = pHere;
        text += piece.pText->m_strText.substr(piece.nBegin, piece.nEnd - piece.nBegin);
    }
    return text;
}

std::wstring CDomTextRange::GetHtml() const
{
    std::vector<std::pair<CHtmlNode*, std::wstring>> blocks;
    for (const Piece& piece : m_pieces)
    {
        if (piece.pText == nullptr || piece.nEnd <= piece.nBegin)
            continue;
        CHtmlNode text(CHtmlNode::TEXT);
        text.m_strText = piece.pText->m_strText.substr(piece.nBegin, piece.nEnd - piece.nBegin);
        std::wstring html = CHtmlWriter::OuterHtml(&text);
        for (CHtmlNode* p = piece.pText->m_pParent; p != nullptr && IsInline(p); p = p->m_pParent)
        {
            std::unique_ptr<CHtmlNode> pCopy = ShallowCopy(p);
            std::wstring outer = CHtmlWriter::OuterHtml(pCopy.get());
            // The copy has no children, so its HTML is an opening and a closing tag, and the text
            // goes in between: <b></b> around <i>x</i> gives <b><i>x</i></b>. An element written
            // without a closing tag is put in front instead.
            const size_t nClose = outer.rfind(L"</");
            html = nClose == std::wstring::npos ? outer + html : outer.substr(0, nClose) + html + outer.substr(nClose);
        }
        CHtmlNode* pBlock = BlockOf(piece.pText);
        // Comparing with the last block is enough as long as the pieces are in document order.
        if (blocks.empty() || blocks.back().first != pBlock)
            blocks.emplace_back(pBlock, html);
        else
            blocks.back().second += html;
    }
    // A selection within one block comes back without a paragraph, so it can be inserted in the
    // middle of a line.
    if (blocks.size() == 1)
        return blocks[0].second;
    std::wstring html;
    for (auto& b : blocks)
        html += L"<P>" + b.second + L"</P>";
    return html;
}

std::vector<CHtmlNode*> CDomTextRange::GetBlocks() const
{
    std::vector<CHtmlNode*> blocks;
    for (const Piece& piece : m_pieces)
    {
        // A piece whose node is not text stands for itself as the block. Piece length is not
        // checked, so an empty piece, unlike in GetText, still yields its block.
        CHtmlNode* pBlock = piece.pText != nullptr && piece.pText->IsText() ? BlockOf(piece.pText) : piece.pText;
        if (pBlock != nullptr && std::find(blocks.begin(), blocks.end(), pBlock) == blocks.end())
            blocks.push_back(pBlock);
    }
    return blocks;
}
