// OwnedObjectHolder: one object of the engine's value classes held for
// its owner: Clear forgets it, Release deletes it.
#pragma once
#include "fw/afx.h"

class OwnedObjectHolder
{
public:
    explicit OwnedObjectHolder(CObject* pObject = NULL) : m_pObject(pObject) {}

    CObject* Get() const { return m_pObject; }
    void Set(CObject* pObject) { m_pObject = pObject; }
    // Forgets the object (someone else owns it now).
    void Clear() { m_pObject = NULL; }
    // Deletes the object through its virtual destructor and forgets it.
    void Release()
    {
        delete m_pObject;
        m_pObject = NULL;
    }

private:
    CObject* m_pObject;
};
