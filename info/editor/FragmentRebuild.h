// CFragmentRebuild: builds from nodes of the editor's document what parsing
// their written text would build, without writing the text and parsing it
// again. The tag filter turns a heading into a bold font paragraph that way:
// the parser's recovery still applies (a paragraph or table in a heading
// ends the new paragraph, a cell gets its row), but a subtree that the
// parser would build again as it stands moves over whole, so headings
// nested in headings cost no more than the nodes they hold. Nodes whose
// written text would not read back as themselves (the raw text of script
// and style, form fields, odd tag or attribute names) are "foreign": their
// caller writes them out and parses the text instead.
#pragma once
#include <functional>
#include <memory>
#include <unordered_map>

class CHtmlNode;
class CHtmlTreeBuilder;

class CFragmentRebuild
{
public:
    // Nodes taken apart go to discard, which must keep them alive for as
    // long as this object remembers anything about them.
    explicit CFragmentRebuild(std::function<void(std::unique_ptr<CHtmlNode>)> discard);

    // Whether any child of the element is foreign.
    bool HasForeignChild(const CHtmlNode* pElement);
    // Feeds the builder the children of the element (which it empties), as
    // their written text would. None of them may be foreign.
    void FeedChildren(CHtmlNode* pElement, CHtmlTreeBuilder& builder);
    // Forgets what was learnt about subtrees: they may change from here on.
    void Forget() { m_summaries.clear(); }

private:
    // What a subtree's written text does when parsed.
    struct Summary
    {
        bool bForeign = false;   // does not read back as itself
        bool bWhole = false;     // reads back as it stands where it ends nothing open
        int nHeight = 0;         // open elements it nests
        // A start tag in it (on a path the parser searches up through)
        // that would end an open element of the same kind outside it.
        bool bBlock = false;     // a p-ending block
        bool bItem = false;      // li
        bool bTerm = false;      // dt, dd
        bool bCell = false;      // td, th
        bool bRow = false;       // tr
    };
    Summary Summarize(const CHtmlNode* pElement);
    void Feed(std::unique_ptr<CHtmlNode> pNode, CHtmlTreeBuilder& builder);

    std::function<void(std::unique_ptr<CHtmlNode>)> m_discard;
    std::unordered_map<const CHtmlNode*, Summary> m_summaries;
};
