// The implementations of the built-in functions, family by family; the
// function table (FormulaFunctionTable.h) names them.
#pragma once
#include "formula/FormulaFunctionImpl.h"

#define FORMULA_BUILTIN(name) \
    FormulaCell name(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus)

// Price and volume data: the data source's series, whole or at one bar.
FORMULA_BUILTIN(FnOpen);
FORMULA_BUILTIN(FnHigh);
FORMULA_BUILTIN(FnLow);
FORMULA_BUILTIN(FnClose);
FORMULA_BUILTIN(FnVol);
FORMULA_BUILTIN(FnAmount);
FORMULA_BUILTIN(FnNetValue);

// Dates and times of the bars.
FORMULA_BUILTIN(FnDate);
FORMULA_BUILTIN(FnDay);
FORMULA_BUILTIN(FnHour);
FORMULA_BUILTIN(FnMinute);
FORMULA_BUILTIN(FnMonth);
FORMULA_BUILTIN(FnTime);
FORMULA_BUILTIN(FnWeekday);
FORMULA_BUILTIN(FnYear);

// Averages, sums and extremes.
FORMULA_BUILTIN(FnMa);
FORMULA_BUILTIN(FnSum);
FORMULA_BUILTIN(FnHhv);
FORMULA_BUILTIN(FnLlv);
FORMULA_BUILTIN(FnDma);
FORMULA_BUILTIN(FnEma);
FORMULA_BUILTIN(FnSma);

// References and counting.
FORMULA_BUILTIN(FnRef);
FORMULA_BUILTIN(FnBarsCount);
FORMULA_BUILTIN(FnBarsLast);
FORMULA_BUILTIN(FnBarsSince);
FORMULA_BUILTIN(FnCount);
FORMULA_BUILTIN(FnSumBars);
FORMULA_BUILTIN(FnBackSet);
FORMULA_BUILTIN(FnHhvBars);
FORMULA_BUILTIN(FnLlvBars);

// Statistics.
FORMULA_BUILTIN(FnStd);
FORMULA_BUILTIN(FnStdp);
FORMULA_BUILTIN(FnVar);
FORMULA_BUILTIN(FnVarp);
FORMULA_BUILTIN(FnAveDev);
FORMULA_BUILTIN(FnDevSq);

// Conditions and element-wise arithmetic.
FORMULA_BUILTIN(FnIf);
FORMULA_BUILTIN(FnIsUp);
FORMULA_BUILTIN(FnIsDown);
FORMULA_BUILTIN(FnIsEqual);
FORMULA_BUILTIN(FnAbs);
FORMULA_BUILTIN(FnMax);
FORMULA_BUILTIN(FnMin);

// CROSS and arithmetic.
FORMULA_BUILTIN(FnCross);
FORMULA_BUILTIN(FnMod);
FORMULA_BUILTIN(FnNot);
FORMULA_BUILTIN(FnReverse);
FORMULA_BUILTIN(FnSgn);
FORMULA_BUILTIN(FnLn);
FORMULA_BUILTIN(FnLog);
FORMULA_BUILTIN(FnPow);

// Drawing-style, colour and pen-style constants.
FORMULA_BUILTIN(FnStick);
FORMULA_BUILTIN(FnColorStick);
FORMULA_BUILTIN(FnVolStick);
FORMULA_BUILTIN(FnLineStick);
FORMULA_BUILTIN(FnCrossDot);
FORMULA_BUILTIN(FnCircleDot);
FORMULA_BUILTIN(FnPointDot);
FORMULA_BUILTIN(FnDraw3D);
FORMULA_BUILTIN(FnLineDraw3D);
FORMULA_BUILTIN(FnNotDrawLine);
FORMULA_BUILTIN(FnNotDrawText);
FORMULA_BUILTIN(FnNotDrawLineText);
FORMULA_BUILTIN(FnNotDraw);
FORMULA_BUILTIN(FnNotTable);
FORMULA_BUILTIN(FnNotMaxMin);
FORMULA_BUILTIN(FnColorRed);
FORMULA_BUILTIN(FnColorGreen);
FORMULA_BUILTIN(FnColorBlue);
FORMULA_BUILTIN(FnColorBlack);
FORMULA_BUILTIN(FnColorWhite);
FORMULA_BUILTIN(FnColorGray);
FORMULA_BUILTIN(FnColorYellow);
FORMULA_BUILTIN(FnColorCyan);
FORMULA_BUILTIN(FnColorMagenta);
FORMULA_BUILTIN(FnColorBrown);
FORMULA_BUILTIN(FnRgb);
FORMULA_BUILTIN(FnSolid);
FORMULA_BUILTIN(FnDash);
FORMULA_BUILTIN(FnDot);
FORMULA_BUILTIN(FnDashDot);
FORMULA_BUILTIN(FnDashDotDot);

// Quote fields of the live quote.
FORMULA_BUILTIN(FnAskPrice);
FORMULA_BUILTIN(FnAskVol);
FORMULA_BUILTIN(FnBidPrice);
FORMULA_BUILTIN(FnBidVol);
FORMULA_BUILTIN(FnBuyVol);
FORMULA_BUILTIN(FnSellVol);
FORMULA_BUILTIN(FnDynaInfo);

// The market index, capital, finance and finance statements.
FORMULA_BUILTIN(FnIndexA);
FORMULA_BUILTIN(FnIndexC);
FORMULA_BUILTIN(FnIndexH);
FORMULA_BUILTIN(FnIndexL);
FORMULA_BUILTIN(FnIndexO);
FORMULA_BUILTIN(FnIndexV);
FORMULA_BUILTIN(FnCapital);
FORMULA_BUILTIN(FnFinance);
FORMULA_BUILTIN(FnProfFinOn);
FORMULA_BUILTIN(FnBlockCalc);

// Drawings placed by a formula.
FORMULA_BUILTIN(FnDrawIcon);
FORMULA_BUILTIN(FnDrawLine);
FORMULA_BUILTIN(FnDrawText);
FORMULA_BUILTIN(FnPolyLine);

// Linear regression: the least-squares line through the last N bars.
FORMULA_BUILTIN(FnForcast);
FORMULA_BUILTIN(FnSlope);

// Names that compute nothing: a fixed result each.
FORMULA_BUILTIN(FnZeroPlaceholder);
FORMULA_BUILTIN(FnNoValuePlaceholder);
FORMULA_BUILTIN(FnProfFin);
FORMULA_BUILTIN(FnCenterPrice);

// Interval figures over the last N bars of the formula's data source.
FORMULA_BUILTIN(FnBetweenOpen);
FORMULA_BUILTIN(FnBetweenClose);
FORMULA_BUILTIN(FnBetweenHigh);
FORMULA_BUILTIN(FnBetweenLow);
FORMULA_BUILTIN(FnBetweenVol);
FORMULA_BUILTIN(FnBetweenAmount);
FORMULA_BUILTIN(FnBetweenBeginDate);
FORMULA_BUILTIN(FnBetweenEndDate);
FORMULA_BUILTIN(FnZhangDieFuDu);
FORMULA_BUILTIN(FnZhengDangFuDu);
FORMULA_BUILTIN(FnHuanShouLv);
FORMULA_BUILTIN(FnBetweenShiChangBiLi);
FORMULA_BUILTIN(FnQiangDu);
FORMULA_BUILTIN(FnLiangBiFuDu);

// Block figures from the members' live quotes (BlockMemberQuote.h).
FORMULA_BUILTIN(FnBkZhangDieFuDu);
FORMULA_BUILTIN(FnBkQZhangDieFuDu);
FORMULA_BUILTIN(FnBkVol);
FORMULA_BUILTIN(FnBkAmount);
FORMULA_BUILTIN(FnBkDeal);
FORMULA_BUILTIN(FnBkHuanShouLv);
FORMULA_BUILTIN(FnBkShiYing);
FORMULA_BUILTIN(FnBkLingZhang);
FORMULA_BUILTIN(FnBkLingDie);
FORMULA_BUILTIN(FnBkNum);

// Texts: the literal arguments as cells, and the bars' dates formatted.
FORMULA_BUILTIN(FnStrOut);
FORMULA_BUILTIN(FnDateToStr);

// MA and STD of the windows of K bars (a whole number, 2 or more, below
// n + 1) over a series of n bars with a value at every bar, in one pass:
// bit for bit what the two built-ins give, each into cells of its own.
void WindowAverageAndDeviation(const FormulaCell* s, int n, int K, FormulaCell* pAverage, FormulaCell* pDeviation);

// The calendar time (seconds, local time) of a bar's date number: yyyymmdd,
// mmddhhmm of the current year, or yymmddhhmm counted from 1990; -1 when a
// part is out of range.
long long FormulaDateToTime(int v);
