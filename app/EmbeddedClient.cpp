/*
 * Hands the host window to the running application, or gives null when that is no CKqControlApp.
 */
#include "app/EmbeddedClient.h"
#include "chart/pageview/ViewCutPage.h"
#include "pages/KqControlApp.h"

HWND EmbedClientInHost(HWND hHost)
{
    CKqControlApp* pApp = DYNAMIC_DOWNCAST(CKqControlApp, AfxGetApp());
    return pApp != NULL ? pApp->RunInHostWindow(hHost, RUNTIME_CLASS(CViewCutPage)) : NULL;
}
