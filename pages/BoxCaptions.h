// The captions of the page boxes: the name of the page that a box command
// (26201 quote, 28402 ticks, 28407 price levels, 30012 technical analysis,
// 30013 intraday trend, 30014 company data) opens for a security's market,
// in the vocabulary of the page style (bit 4, else bit 2, else none).
#pragma once
#include "fw/afx.h"

// 1 and the caption when the command has one for the market type (an
// index of class 0x1000 never has); 0 otherwise. nStyle: the page style id.
int GetBoxCaption(WORD wMarketType, UINT nCommand, long nStyle, CString& strCaption);

// The link text of a security's F10 entry: every "%s" is replaced by the
// code; no other character has a meaning (the text is never a format).
CString FormatF10Text(const CString& strText, const CString& strCode);
