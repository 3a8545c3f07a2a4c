// CDomParagraph: a paragraph (P) of the editor's document and its
// alignment: 1 left, 2 right, 3 center, 4 justify (0 none).
#pragma once

class CHtmlNode;

class CDomParagraph
{
public:
    CDomParagraph() : m_pNode(nullptr) {}
    explicit CDomParagraph(CHtmlNode* pNode);

    bool IsValid() const { return m_pNode != nullptr; }
    // Any other number removes the alignment.
    BOOL SetAlign(int nAlign);
    // 0 none, 1-4 as above, -1 anything else.
    int GetAlign() const;

private:
    CHtmlNode* m_pNode;
};
