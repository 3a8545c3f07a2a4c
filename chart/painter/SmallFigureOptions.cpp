/*
 * Turns a menu command number into a byte index and mask through one table, so that reading and
 * writing a switch reach the same bit.
 */
#include "chart/painter/SmallFigureOptions.h"
#include "chart/viewhost/KqView.h"

namespace {

struct OptionBit
{
    UINT nCommand;
    int nByte;
    BYTE cBit;
};

const OptionBit OPTION_BITS[] = {
    {40001, 0, 0x01}, // 明细
    {40002, 0, 0x02}, // 分价图
    {40003, 0, 0x04}, // 走势图
    {40004, 0, 0x08}, // 大盘指数
    {40030, 0, 0x10}, // 财务数据
    {40005, 0, 0x20}, {40006, 0, 0x40}, {40007, 0, 0x80},
    {40008, 1, 0x01}, // 成本分布
    {40032, 1, 0x02}, // 除权/配股
    {40034, 1, 0x04}, // 相关数值
    {40031, 1, 0x08},
};

const OptionBit* FindBit(UINT nCommand)
{
    for (const OptionBit& bit : OPTION_BITS)
        if (bit.nCommand == nCommand)
            return &bit;
    return NULL;
}

} // namespace

int SmallFigureOptions::GetByCommand(UINT nCommand, CKqView* pView) const
{
    // Tested before the table lookup, so under this option even a command missing from the table
    // gives 1.
    if (pView != NULL && pView->TestOptions(0x800000))
        return 1;
    const OptionBit* pBit = FindBit(nCommand);
    if (pBit == NULL)
        return 0;
    // On reads as -1, apart from the 1 of the view's option. Either value has its lowest bit set,
    // so SetByCommand takes it as on.
    return (acBits[pBit->nByte] & pBit->cBit) ? -1 : 0;
}

void SmallFigureOptions::SetByCommand(UINT nCommand, int nValue, CKqView*)
{
    const OptionBit* pBit = FindBit(nCommand);
    if (pBit == NULL)
        return;
    if (nValue & 1)
        acBits[pBit->nByte] |= pBit->cBit;
    else
        acBits[pBit->nByte] &= (BYTE)~pBit->cBit;
}
