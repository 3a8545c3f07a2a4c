// What the order-book table and the bid and ask detail share: the Hong Kong
// levels 2-5 from level 1 by the price step, and the cells of several lines
// ("\r\n" between them), each line in the colour of its marker.
#pragma once
#include "fw/afxwin.h"

class StockEntry;

// Levels 1-5 from the level-1 bid and ask of a Hong Kong security: asks up,
// bids down, each by the spread-table step of its own level-1 price.
void SpreadHKBookLevels(const StockEntry* pStock, long lBid1, long lAsk1, long alBid[5], long alAsk[5]);

// Draws the lines of a cell one under another from 2 pixels below the top,
// each as high as the font's text, as many as fit in the rectangle. A line
// takes the colour of its first character ('+' rise, '-' fall, '?' the
// volume item, anything else the level colour), or crOwn when that is a
// colour; a leading '+', '-', ' ' or '?' is not drawn. The lines drawn.
int DrawBookCellLines(CDC* pDC, const RECT& rect, LPCSTR lpszText, COLORREF crOwn);
