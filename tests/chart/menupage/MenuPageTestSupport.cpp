/*
 * Defines once what the support header's classes can only declare: runtime classes, message maps
 * and the active-answer pointer.
 */
#include "chart/menupage/MenuPageTestSupport.h"

namespace menutest {

IMPLEMENT_DYNCREATE(HostView, CKqBaseView)

BEGIN_MESSAGE_MAP(HostView, CKqBaseView)
    ON_WM_SYSKEYDOWN()
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(RecordingPage, CKqBaseView)

BEGIN_MESSAGE_MAP(RecordingPage, CKqBaseView)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

ModalAnswer* ModalAnswer::s_pActive = NULL;

} // namespace menutest
