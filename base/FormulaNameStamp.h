// Stamps of the formula engine's name tables (FormulaLineMap, CFormulaTable
// and the tables installed for the compiler): one count for the process,
// taken anew at every change of any of them, so that what was worked out
// from what names find stays right while the last stamp is the one it was
// worked out at.
#pragma once
#include "fw/afx.h"

// A new stamp, the last one from now on.
LONG TakeFormulaNameStamp();
// The last stamp taken.
LONG LastFormulaNameStamp();
