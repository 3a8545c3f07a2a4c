// Nodes of the editor's document.
#include "info/editor/DomNode.h"
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomElement.h"

// Removes and moves nodes and finds their neighbours. Lookups walk the parent's child list, while
// changes to the tree go through the document. Results come back in reference parameters that are
// emptied first, so a failed call leaves an empty wrapper, and the result must not be the object
// called on.
BOOL CDomNode::RemoveNode()
{
    if (!IsValid() || m_pNode->m_pParent == nullptr)
        return FALSE;
    m_pDocument->RemoveNode(m_pNode);
    return TRUE;
}

BOOL CDomNode::RemoveNodeKeepChildren()
{
    if (!IsValid() || m_pNode->m_pParent == nullptr)
        return FALSE;
    m_pDocument->RemoveNodeKeepChildren(m_pNode);
    return TRUE;
}

void CDomNode::GetPreviousSiblingElement(CDomElement& element) const
{
    element = CDomElement();
    if (!IsValid() || m_pNode->m_pParent == nullptr)
        return;
    CHtmlNode* pFound = nullptr;
    for (auto& p : m_pNode->m_pParent->m_children)
    {
        if (p.get() == m_pNode)
            break;
        // The last element seen before the node is the nearest one, so each hit replaces the one
        // before.
        if (p->IsElement())
            pFound = p.get();
    }
    element = CDomElement(m_pDocument, pFound);
}

void CDomNode::GetNextSiblingElement(CDomElement& element) const
{
    element = CDomElement();
    if (!IsValid() || m_pNode->m_pParent == nullptr)
        return;
    bool bAfter = false;
    for (auto& p : m_pNode->m_pParent->m_children)
    {
        if (bAfter && p->IsElement())
        {
            element = CDomElement(m_pDocument, p.get());
            return;
        }
        // Set after the test above, so the node itself is never returned.
        bAfter = bAfter || p.get() == m_pNode;
    }
}

void CDomNode::AppendChild(const CDomElement& child, CDomElement& appended)
{
    appended = CDomElement();
    CHtmlNode* pChild = child.GetNode();
    if (!IsValid() || pChild == nullptr || !m_pNode->IsElement())
        return;
    // Ancestors never become their own children.
    for (CHtmlNode* p = m_pNode; p != nullptr; p = p->m_pParent)
        if (p == pChild)
            return;
    // Taking the child out of its old place makes this a move, not a copy.
    std::unique_ptr<CHtmlNode> pOwned = m_pDocument->TakeNode(pChild);
    if (!pOwned)
        return;
    appended = CDomElement(m_pDocument, m_pNode->Append(std::move(pOwned)));
}
