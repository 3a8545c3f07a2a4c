// CDomNode: a node of the editor's document as a small value: copies refer
// to the same node, and an empty wrapper is the "not found" result of every
// lookup (operations on it do nothing). Nodes taken out of the tree stay
// alive until the document loads again.
#pragma once

class CDomDocument;
class CDomElement;
class CHtmlNode;

class CDomNode
{
public:
    CDomNode() : m_pDocument(nullptr), m_pNode(nullptr) {}
    CDomNode(CDomDocument* pDocument, CHtmlNode* pNode) : m_pDocument(pDocument), m_pNode(pNode) {}
    virtual ~CDomNode() {}

    virtual bool IsValid() const { return m_pNode != nullptr && m_pDocument != nullptr; }
    CHtmlNode* GetNode() const { return m_pNode; }
    CDomDocument* GetDocument() const { return m_pDocument; }

    // Removes the node with its content.
    BOOL RemoveNode();
    // Removes the node and puts its children in its place.
    BOOL RemoveNodeKeepChildren();
    // The nearest element before or after it among its siblings (text is skipped).
    void GetPreviousSiblingElement(CDomElement& element) const;
    void GetNextSiblingElement(CDomElement& element) const;
    // Appends the element as the last child.
    void AppendChild(const CDomElement& child, CDomElement& appended);

protected:
    CDomDocument* m_pDocument;
    CHtmlNode* m_pNode;
};
