// The editor document's embedded style sheet.
#include "info/editor/DomStyleSheet.h"
#include "html/HtmlNode.h"
#include "info/editor/HtmlWriter.h"

namespace {

// Looks up and changes rules in the text of a STYLE node. Read parses the whole text at each call;
// SetRuleProperty changes the resulting list and has Write put it back as the node's only child.
// Declarations are parsed and written by CDomStyle, so their names are in lower case in the list
// and in upper case in the text.
std::wstring Trim(const std::wstring& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == L' ' || s[a] == L'\t' || s[a] == L'\r' || s[a] == L'\n'))
        ++a;
    while (b > a && (s[b - 1] == L' ' || s[b - 1] == L'\t' || s[b - 1] == L'\r' || s[b - 1] == L'\n'))
        --b;
    return s.substr(a, b - a);
}

} // namespace

std::vector<CDomStyleSheet::Rule> CDomStyleSheet::Read() const
{
    std::vector<Rule> rules;
    if (m_pStyle == nullptr)
        return rules;
    std::wstring text = m_pStyle->InnerText();
    size_t nAt = 0;
    while (nAt < text.size())
    {
        size_t nOpen = text.find(L'{', nAt);
        if (nOpen == std::wstring::npos)
            break;
        size_t nClose = text.find(L'}', nOpen);
        // An unclosed last rule runs to the end of the text.
        if (nClose == std::wstring::npos)
            nClose = text.size();
        Rule rule;
        // The selector is all that stands between the previous '}' and this '{'.
        rule.strSelector = Trim(text.substr(nAt, nOpen - nAt));
        rule.declarations = CDomStyle::Parse(text.substr(nOpen + 1, nClose - nOpen - 1));
        if (!rule.strSelector.empty())
            rules.push_back(rule);
        nAt = nClose + 1;
    }
    return rules;
}

void CDomStyleSheet::Write(const std::vector<Rule>& rules)
{
    std::wstring text;
    for (const Rule& rule : rules)
        text += rule.strSelector + L" { " + CDomStyle::Write(rule.declarations) + L" }\r\n";
    // The old children are destroyed here, so pointers to them must not be kept across a
    // SetRuleProperty call. m_pStyle is not tested; the caller has done so.
    m_pStyle->m_children.clear();
    std::unique_ptr<CHtmlNode> pText(new CHtmlNode(CHtmlNode::TEXT));
    pText->m_strText = text;
    m_pStyle->Append(std::move(pText));
}

BOOL CDomStyleSheet::HasRule(const std::wstring& strSelector) const
{
    for (const Rule& rule : Read())
        if (CHtmlWriter::Upper(rule.strSelector) == CHtmlWriter::Upper(strSelector))
            return TRUE;
    return FALSE;
}

std::wstring CDomStyleSheet::GetRuleProperty(const std::wstring& strSelector, StyleProperty property) const
{
    const std::wstring name = CDomStyle::PropertyName(property);
    for (const Rule& rule : Read())
        if (CHtmlWriter::Upper(rule.strSelector) == CHtmlWriter::Upper(strSelector))
        {
            for (const auto& d : rule.declarations)
                if (d.first == name)
                    return d.second;
            // The search ends at the first rule of the selector, even if a later one holds the
            // property.
            return std::wstring();
        }
    return std::wstring();
}

BOOL CDomStyleSheet::SetRuleProperty(const std::wstring& strSelector, StyleProperty property,
                                     const std::wstring& strValue)
{
    if (m_pStyle == nullptr)
        return FALSE;
    const std::wstring name = CDomStyle::PropertyName(property);
    std::wstring value = strValue;
    // Digits only: "12" becomes "12px", but "1.5" and "-3" stay as they are, unlike in
    // CDomStyle::SetProperty.
    if (property == STYLE_FONT_SIZE && !value.empty() && value.find_first_not_of(L"0123456789") == std::wstring::npos)
        value += L"px";
    std::vector<Rule> rules = Read();
    for (Rule& rule : rules)
        if (CHtmlWriter::Upper(rule.strSelector) == CHtmlWriter::Upper(strSelector))
        {
            bool bSet = false;
            for (auto& d : rule.declarations)
                if (d.first == name)
                {
                    d.second = value;
                    bSet = true;
                }
            // An empty value is stored as such; it does not remove the property.
            if (!bSet)
                rule.declarations.emplace_back(name, value);
            Write(rules);
            return TRUE;
        }
    Rule rule;
    rule.strSelector = strSelector;
    rule.declarations.emplace_back(name, value);
    rules.push_back(rule);
    Write(rules);
    return TRUE;
}
