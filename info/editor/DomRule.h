// CDomRule: a horizontal rule (HR) of the editor's document: its shade,
// colour, size and width. An empty wrapper sets nothing and reads "".
#pragma once
#include <string>

class CHtmlNode;

class CDomRule
{
public:
    enum { COLOR = 0, SIZE = 1, WIDTH = 2 };

    CDomRule() : m_pNode(nullptr) {}
    explicit CDomRule(CHtmlNode* pNode);

    bool IsValid() const { return m_pNode != nullptr; }
    BOOL HasShade() const;
    void SetShade(BOOL bShade);
    BOOL SetProperty(int nProperty, const std::wstring& strValue);
    // In upper case; an empty size reads "2" and an empty width "100%".
    std::wstring GetProperty(int nProperty) const;

private:
    CHtmlNode* m_pNode;
};
