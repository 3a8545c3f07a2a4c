// The display-settings colours and fonts the control kit paints with, by
// their member places.
#pragma once
#include "base/PublicData.h"

enum
{
    KIT_FONT_INFO_BROWSING = 21,      // "资讯浏览"
    KIT_COLOR_LIST_BACKGROUND = 100,  // "列表控件背景"
    KIT_COLOR_INFO_BACKGROUND = 104,  // "资讯背景颜色"
    KIT_COLOR_INFO_TEXT = 105,        // "资讯前景颜色"
    KIT_COLOR_HIGHLIGHT_BACK = 108,   // "加亮背景颜色"
};

// The colour of the member, 0 when there is none.
inline COLORREF DisplayColorMember(int nPlace)
{
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(nPlace);
    return pItem != NULL ? pItem->m_crColor : 0;
}

// The font of the font member, or null.
inline CFont* DisplayFontMember(int nPlace)
{
    FontStyleItem* pItem = GetDisplaySettings()->GetFontMember(nPlace);
    return pItem != NULL ? pItem->GetFont() : NULL;
}
