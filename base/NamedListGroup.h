// A named group of four lists: named item arrays, numbers, plain blocks
// and objects. The group owns everything in them.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// A name and a growable array of 32-bit items.
struct NamedItemArray
{
    CString strName;
    CDWordArray items;
};

class NamedListGroup
{
public:
    NamedListGroup() {}
    ~NamedListGroup() { RemoveAll(); }

    // Deletes every named array, empties the numbers, frees every block
    // (taken with malloc) and deletes every object.
    void RemoveAll();

    CString m_strName;
    CPtrArray m_arrays;    // NamedItemArray*
    CDWordArray m_values;
    CPtrArray m_blocks;    // malloc'ed blocks
    CObArray m_objects;    // owned objects

private:
    NamedListGroup(const NamedListGroup&) = delete;
    NamedListGroup& operator=(const NamedListGroup&) = delete;
};
