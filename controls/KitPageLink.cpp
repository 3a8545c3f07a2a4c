// The installed page link of the control kit.
#include "controls/KitPageLink.h"

namespace {

CKitPageLink*& InstalledLink()
{
    static CKitPageLink* s_pLink = NULL;
    return s_pLink;
}

} // namespace

CKitPageLink* GetKitPageLink()
{
    static CKitPageLink s_default;
    CKitPageLink* pLink = InstalledLink();
    return pLink != NULL ? pLink : &s_default;
}

void SetKitPageLink(CKitPageLink* pLink)
{
    InstalledLink() = pLink;
}
