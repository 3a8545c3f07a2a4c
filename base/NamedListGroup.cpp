/*
 * Empties the group's four lists, deleting or freeing what each pointer list owns before its
 * pointers go, so that a second call finds nothing.
 */
#include "base/NamedListGroup.h"
#include <stdlib.h>

void NamedListGroup::RemoveAll()
{
    for (INT_PTR i = 0; i < m_arrays.GetSize(); i++)
        delete (NamedItemArray*)m_arrays.GetAt(i);
    m_arrays.RemoveAll();
    m_values.RemoveAll();
    for (INT_PTR i = 0; i < m_blocks.GetSize(); i++)
        free(m_blocks.GetAt(i));
    m_blocks.RemoveAll();
    for (INT_PTR i = 0; i < m_objects.GetSize(); i++)
        delete m_objects.GetAt(i);
    m_objects.RemoveAll();
}
