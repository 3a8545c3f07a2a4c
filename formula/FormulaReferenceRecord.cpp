/*
 * Frees the instance with its record; the other pointers are not owned.
 */
#include "formula/FormulaReferenceRecord.h"
#include "formula/ExpValue.h"

FormulaReferenceRecord::~FormulaReferenceRecord()
{
    delete instance;
}
