// The page views of the information library, registered by class name for
// the page types that show them (28491 and 28691: CViewInfo; 28496:
// CInfoTreeDisp; 30121: CKqHtmlView) and for page files (CKqHtmlManView).
#pragma once

void RegisterInfoPageViews();
