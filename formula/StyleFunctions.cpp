// The drawing-style bits, colours (COLORREF: red in the low byte) and pen
// styles a formula line names after its expression, and RGB. The constants
// ignore their arguments and never write the status.
#include "formula/BuiltinFunctions.h"
#include "base/ExpressionBase.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaParamList.h"
#include <math.h>

// Defines a complete built-in. The parameters stay unnamed because the body uses none of them, so
// a constant works even with null arguments.
#define FORMULA_CONSTANT(name, value) \
    FormulaCell name(CExpressionBase*, FormulaParamList*, FormulaOperand*, long*) \
    { \
        return FormulaCell(value); \
    }

// Style values are single bits that can be added without colliding, except FnNotDrawLineText,
// which is the sum of the two bits before it (65536 + 131072 = 196608). Colours and pen styles
// reuse small numbers, so a value alone does not tell its kind: 2 is both FnColorStick and FnDot.
FORMULA_CONSTANT(FnStick, 1.0)
FORMULA_CONSTANT(FnColorStick, 2.0)
FORMULA_CONSTANT(FnVolStick, 4.0)
FORMULA_CONSTANT(FnLineStick, 8.0)
FORMULA_CONSTANT(FnCrossDot, 16.0)
FORMULA_CONSTANT(FnCircleDot, 32.0)
FORMULA_CONSTANT(FnPointDot, 64.0)
FORMULA_CONSTANT(FnDraw3D, 512.0)
FORMULA_CONSTANT(FnLineDraw3D, 32768.0)
FORMULA_CONSTANT(FnNotDrawLine, 65536.0)
FORMULA_CONSTANT(FnNotDrawText, 131072.0)
FORMULA_CONSTANT(FnNotDrawLineText, 196608.0)
FORMULA_CONSTANT(FnNotTable, 524288.0)
FORMULA_CONSTANT(FnNotDraw, 1048576.0)
FORMULA_CONSTANT(FnNotMaxMin, 1073741824.0)
FORMULA_CONSTANT(FnColorRed, 255.0)
FORMULA_CONSTANT(FnColorGreen, 65280.0)
FORMULA_CONSTANT(FnColorBlue, 16711680.0)
FORMULA_CONSTANT(FnColorBlack, 0.0)
FORMULA_CONSTANT(FnColorWhite, 16777215.0)
FORMULA_CONSTANT(FnColorGray, 12632256.0)
FORMULA_CONSTANT(FnColorYellow, 65535.0)
FORMULA_CONSTANT(FnColorCyan, 12615680.0)
FORMULA_CONSTANT(FnColorMagenta, 16744703.0)
FORMULA_CONSTANT(FnColorBrown, 128.0)
FORMULA_CONSTANT(FnSolid, 0.0)
FORMULA_CONSTANT(FnDash, 1.0)
FORMULA_CONSTANT(FnDot, 2.0)
FORMULA_CONSTANT(FnDashDot, 3.0)
FORMULA_CONSTANT(FnDashDotDot, 4.0)

namespace {

// The lowest 8 bits of a colour part, truncated toward zero.
unsigned int ColourPart(double d)
{
    // NaN, the infinities and values near the ends of the 64-bit range are turned away first, as
    // their conversion to long long could be undefined.
    if (d != d || d >= 9.2e18 || d <= -9.2e18)
        return 0;
    // The mask wraps instead of clamping: 300.7 becomes 44, and -1 becomes 255.
    return (unsigned int)((long long)trunc(d) & 0xFF);
}

} // namespace

FORMULA_BUILTIN(FnRgb)
{
    if (pParams == NULL || pParams->GetCount() < 2)
    {
        *pStatus = 0;
        return FormulaCell(0.0);
    }
    FormulaNode* pRed = pParams->GetAt(0);
    FormulaNode* pGreen = pParams->GetAt(1);
    FormulaNode* pBlue = pParams->GetAt(2);
    if (pRed == NULL || pGreen == NULL || pBlue == NULL || pExpr == NULL || pContext == NULL)
        return FormulaCell(0.0);
    // The parts are evaluated blue first and red last, all in the caller's own context, so any
    // effects on it come in that order.
    const unsigned int b = ColourPart(EvaluateNodeValue(pExpr, pBlue, pContext));
    const unsigned int g = ColourPart(EvaluateNodeValue(pExpr, pGreen, pContext));
    const unsigned int r = ColourPart(EvaluateNodeValue(pExpr, pRed, pContext));
    // Each part is at most 255, so the three never overlap: red 255, green 128 and blue 0 give 255
    // + 32768 = 33023.
    return FormulaCell((double)(r + 256u * g + 65536u * b));
}
