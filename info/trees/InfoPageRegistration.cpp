/*
 * Hands the runtime classes of the information views to the page view registry, then has the
 * advanced views registered as well. This must run before a page asks for one of these views.
 * RUNTIME_CLASS needs the full class declaration, hence an include for each view.
 */
#include "info/trees/InfoPageRegistration.h"
#include "info/trees/InfoTreeDisp.h"
#include "info/trees/ViewInfo.h"
#include "info/trees/ViewInfoIndex.h"
#include "info/trees/ViewSpecial.h"
#include "info/webview/ViewSearchContent.h"
#include "info/webview/ViewSearchIndex.h"
#include "info/advanced/AdvancedPageRegistration.h"
#include "info/webview/KqHtmlManView.h"
#include "info/webview/KqHtmlView.h"
#include "pages/PageViewClasses.h"

void RegisterInfoPageViews()
{
    RegisterPageViewClass(RUNTIME_CLASS(CViewInfo));
    RegisterPageViewClass(RUNTIME_CLASS(CViewInfoIndex));
    RegisterPageViewClass(RUNTIME_CLASS(CInfoTreeDisp));
    RegisterPageViewClass(RUNTIME_CLASS(CKqHtmlView));
    RegisterPageViewClass(RUNTIME_CLASS(CKqHtmlManView));
    RegisterPageViewClass(RUNTIME_CLASS(CViewSearchIndex));
    RegisterPageViewClass(RUNTIME_CLASS(CViewSearchContent));
    RegisterPageViewClass(RUNTIME_CLASS(CViewSpecial));
    RegisterAdvancedInfoViews();
}
