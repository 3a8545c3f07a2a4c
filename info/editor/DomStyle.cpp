// Inline styles of the editor's document.
#include "info/editor/DomStyle.h"
#include "html/HtmlNode.h"
#include "info/editor/HtmlWriter.h"
#include <cwchar>

namespace {

// Edits an element's style attribute by parsing it into a list of name and value pairs, changing
// the list and writing it back. Nothing is cached: each read parses the attribute afresh, and a
// setter runs Parse, Apply and Store in that order. Apply holds the rules for one property, so
// single, grouped and removing calls agree. The names below follow the order of StyleProperty,
// which indexes them; a missing one would leave a null pointer, from which no std::wstring can be
// built.
const wchar_t* const NAMES[STYLE_PROPERTY_COUNT] = {
    L"background-color", L"color", L"border", L"border-width", L"border-style", L"font-size", L"font-family",
    L"width", L"height", L"text-decoration", L"border-collapse", L"margin", L"margin-top", L"margin-left",
    L"margin-bottom", L"margin-right", L"text-indent", L"line-height", L"letter-spacing", L"text-align"};

std::wstring Trim(const std::wstring& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == L' ' || s[a] == L'\t' || s[a] == L'\r' || s[a] == L'\n'))
        ++a;
    while (b > a && (s[b - 1] == L' ' || s[b - 1] == L'\t' || s[b - 1] == L'\r' || s[b - 1] == L'\n'))
        --b;
    return s.substr(a, b - a);
}

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t)(c + 32);
    return s;
}

// Tells "12", "1.5" and "-3" from values with a unit or a keyword; a minus counts only in first
// place.
bool IsBareNumber(const std::wstring& s)
{
    if (s.empty())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (!((s[i] >= L'0' && s[i] <= L'9') || s[i] == L'.' || (i == 0 && s[i] == L'-')))
            return false;
    return true;
}

// Expects the name in lower case; the margin test takes in margin-top and the other sides.
// line-height is not in the list: a bare number there multiplies the font size, and "px" would
// change its meaning.
bool TakesLength(const std::wstring& strName)
{
    return strName == L"font-size" || strName == L"width" || strName == L"height" || strName == L"border-width" ||
        strName.compare(0, 6, L"margin") == 0 || strName == L"text-indent" || strName == L"letter-spacing";
}

} // namespace

const wchar_t* CDomStyle::PropertyName(StyleProperty property)
{
    return property >= 0 && property < STYLE_PROPERTY_COUNT ? NAMES[property] : L"";
}

// Cuts the text at each ';' and each piece at its first ':', so later colons stay in the value.
// Pieces without a colon or a name are dropped. A repeated name keeps its first place and takes
// the last value: "COLOR: red; width: 5px; color: blue" gives color blue, then width 5px.
std::vector<std::pair<std::wstring, std::wstring>> CDomStyle::Parse(const std::wstring& strText)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    size_t nAt = 0;
    while (nAt <= strText.size())
    {
        size_t nEnd = strText.find(L';', nAt);
        if (nEnd == std::wstring::npos)
            nEnd = strText.size();
        std::wstring decl = strText.substr(nAt, nEnd - nAt);
        size_t nColon = decl.find(L':');
        if (nColon != std::wstring::npos)
        {
            std::wstring name = Lower(Trim(decl.substr(0, nColon))), value = Trim(decl.substr(nColon + 1));
            if (!name.empty())
            {
                bool bSeen = false;
                for (auto& d : out)
                    if (d.first == name)
                    {
                        d.second = value;
                        bSeen = true;
                    }
                if (!bSeen)
                    out.emplace_back(name, value);
            }
        }
        nAt = nEnd + 1;
    }
    return out;
}

std::wstring CDomStyle::Write(const std::vector<std::pair<std::wstring, std::wstring>>& declarations)
{
    std::wstring out;
    for (const auto& d : declarations)
    {
        if (!out.empty())
            out += L"; ";
        out += CHtmlWriter::Upper(d.first) + L": " + d.second;
    }
    return out;
}

// Works on the list only. "12" for font-size becomes "12px", while "1.5" for line-height stays. A
// value that is empty after trimming removes the property; otherwise an existing entry is changed
// in place and a new one goes to the end.
void CDomStyle::Apply(Declarations& declarations, const std::wstring& strName, const std::wstring& strValue)
{
    std::wstring name = Lower(strName), value = Trim(strValue);
    if (TakesLength(name) && IsBareNumber(value))
        value += L"px";
    if (value.empty())
    {
        // Backwards, so that an erase does not shift entries still to be visited.
        for (size_t i = declarations.size(); i-- > 0;)
            if (declarations[i].first == name)
                declarations.erase(declarations.begin() + (ptrdiff_t)i);
        return;
    }
    bool bSet = false;
    for (auto& d : declarations)
        if (d.first == name)
        {
            d.second = value;
            bSet = true;
        }
    if (!bSet)
        declarations.emplace_back(std::move(name), std::move(value));
}

// Uses m_pElement without a test, so callers must have checked it.
void CDomStyle::Store(const Declarations& declarations)
{
    if (declarations.empty())
    {
        auto& attrs = m_pElement->m_attrs;
        for (size_t i = attrs.size(); i-- > 0;)
            if (attrs[i].first == L"style")
                attrs.erase(attrs.begin() + (ptrdiff_t)i);
    }
    else
        m_pElement->SetAttr(L"style", Write(declarations));
}

BOOL CDomStyle::SetProperty(const std::wstring& strName, const std::wstring& strValue)
{
    if (m_pElement == nullptr || strName.empty())
        return FALSE;
    Declarations declarations = Parse(m_pElement->Attr(L"style"));
    Apply(declarations, strName, strValue);
    Store(declarations);
    return TRUE;
}

BOOL CDomStyle::SetProperties(std::initializer_list<std::pair<StyleProperty, const wchar_t*>> properties)
{
    if (m_pElement == nullptr)
        return FALSE;
    Declarations declarations = Parse(m_pElement->Attr(L"style"));
    for (const auto& property : properties)
    {
        // property.second must not be null: it becomes a std::wstring here and goes to wcschr
        // below.
        Apply(declarations, PropertyName(property.first), property.second);
        // Where the style written and read again would differ (a value that
        // holds a ';', or no style left, which takes the attribute away), it
        // is written and read again, as one property at a time does.
        if (declarations.empty() || wcschr(property.second, L';') != nullptr)
        {
            // Setting color to "red; width: 5" leaves one entry in the list but two once read
            // back, so a later width in the same call finds the second and changes it.
            Store(declarations);
            declarations = Parse(m_pElement->Attr(L"style"));
        }
    }
    Store(declarations);
    return TRUE;
}

// The empty value makes Apply erase the name. TRUE comes back even if the property was not there.
BOOL CDomStyle::RemoveProperty(const std::wstring& strName)
{
    if (m_pElement == nullptr)
        return FALSE;
    Declarations declarations = Parse(m_pElement->Attr(L"style"));
    Apply(declarations, strName, std::wstring());
    Store(declarations);
    return TRUE;
}

std::wstring CDomStyle::GetProperty(const std::wstring& strName) const
{
    if (m_pElement == nullptr)
        return std::wstring();
    std::wstring name = Lower(strName);
    for (const auto& d : Parse(m_pElement->Attr(L"style")))
        if (d.first == name)
            return d.second;
    return std::wstring();
}

BOOL CDomStyle::SetProperty(StyleProperty property, const std::wstring& strValue)
{
    return SetProperty(std::wstring(PropertyName(property)), strValue);
}

std::wstring CDomStyle::GetProperty(StyleProperty property) const
{
    return GetProperty(std::wstring(PropertyName(property)));
}
