// CDomStyle: the inline style of one element of the editor's document, read
// from and written to its style attribute. Declarations keep their order;
// names are held in lower case and written in upper case ("TEXT-INDENT:
// 20px; LINE-HEIGHT: 1"). A bare number set on a length property gets "px".
// An empty wrapper (no element) sets nothing and reads "".
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class CHtmlNode;

enum StyleProperty
{
    STYLE_BACKGROUND_COLOR, STYLE_COLOR, STYLE_BORDER, STYLE_BORDER_WIDTH, STYLE_BORDER_STYLE,
    STYLE_FONT_SIZE, STYLE_FONT_FAMILY, STYLE_WIDTH, STYLE_HEIGHT, STYLE_TEXT_DECORATION,
    STYLE_BORDER_COLLAPSE, STYLE_MARGIN, STYLE_MARGIN_TOP, STYLE_MARGIN_LEFT, STYLE_MARGIN_BOTTOM,
    STYLE_MARGIN_RIGHT, STYLE_TEXT_INDENT, STYLE_LINE_HEIGHT, STYLE_LETTER_SPACING, STYLE_TEXT_ALIGN,
    STYLE_PROPERTY_COUNT
};

class CDomStyle
{
public:
    CDomStyle() : m_pElement(nullptr) {}
    explicit CDomStyle(CHtmlNode* pElement) : m_pElement(pElement) {}

    bool IsValid() const { return m_pElement != nullptr; }
    static const wchar_t* PropertyName(StyleProperty property);

    BOOL SetProperty(StyleProperty property, const std::wstring& strValue);
    // Each property set in turn as SetProperty sets it, the style read and
    // written once for all of them.
    BOOL SetProperties(std::initializer_list<std::pair<StyleProperty, const wchar_t*>> properties);
    std::wstring GetProperty(StyleProperty property) const;
    BOOL SetProperty(const std::wstring& strName, const std::wstring& strValue);
    std::wstring GetProperty(const std::wstring& strName) const;
    BOOL RemoveProperty(const std::wstring& strName);

    // The declarations of a style text, names in lower case.
    static std::vector<std::pair<std::wstring, std::wstring>> Parse(const std::wstring& strText);
    static std::wstring Write(const std::vector<std::pair<std::wstring, std::wstring>>& declarations);

private:
    typedef std::vector<std::pair<std::wstring, std::wstring>> Declarations;
    // One property set (an empty value removes it) in the declarations.
    static void Apply(Declarations& declarations, const std::wstring& strName, const std::wstring& strValue);
    // The declarations as the element's style (none: no style attribute).
    void Store(const Declarations& declarations);

    CHtmlNode* m_pElement;
};
