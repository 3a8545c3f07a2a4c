// GridHighlightStyle: the look of a changed value drawn at once: the
// background of the box around its text, its text colour and its font, each
// an item of the display settings. The report grids draw a pushed price in
// the display settings' report data-tip items (colours 139 and 140, font
// 2018), with the text in the colour of the price's move.
#pragma once

class LineStyleItem;
class FontStyleItem;

struct GridHighlightStyle
{
    const LineStyleItem* pBack;   // fills the box around the text
    const LineStyleItem* pText;   // the text colour
    const FontStyleItem* pFont;   // the text font
};
