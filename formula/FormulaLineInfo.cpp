/*
 * Starts a line description with its flags cleared; the other members construct themselves.
 */
#include "formula/FormulaLineInfo.h"

FormulaLineInfo::FormulaLineInfo() : flags(0)
{
}
