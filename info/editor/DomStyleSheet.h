// CDomStyleSheet: the embedded style sheet of the editor's document, a
// STYLE element in HEAD whose text holds rules "SELECTOR { NAME: value; ... }".
// Selectors compare without regard to case. An empty wrapper finds nothing.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include "info/editor/DomStyle.h"

class CHtmlNode;

class CDomStyleSheet
{
public:
    CDomStyleSheet() : m_pStyle(nullptr) {}
    explicit CDomStyleSheet(CHtmlNode* pStyle) : m_pStyle(pStyle) {}

    bool IsValid() const { return m_pStyle != nullptr; }

    // The property of the first rule of the selector; "" when none.
    std::wstring GetRuleProperty(const std::wstring& strSelector, StyleProperty property) const;
    BOOL HasRule(const std::wstring& strSelector) const;
    // Sets the property in the selector's rule, or adds a rule at the end.
    BOOL SetRuleProperty(const std::wstring& strSelector, StyleProperty property, const std::wstring& strValue);

private:
    struct Rule
    {
        std::wstring strSelector;
        std::vector<std::pair<std::wstring, std::wstring>> declarations;
    };
    std::vector<Rule> Read() const;
    void Write(const std::vector<Rule>& rules);

    CHtmlNode* m_pStyle;
};
