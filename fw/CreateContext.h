// CCreateContext: what a frame needs to build its views and wire them to a
// document: passed as the creation parameter of frames and views.
#pragma once
#include "fw/FwDefs.h"

class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;

struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass;   // the view to create, or NULL
    CDocument* m_pCurrentDoc;         // the document the view shows
    CDocTemplate* m_pNewDocTemplate;  // the template that makes the frame
    CView* m_pLastView;               // the view the new frame is based on
    CFrameWnd* m_pCurrentFrame;       // the frame the new frame is based on

    CCreateContext()
        : m_pNewViewClass(NULL), m_pCurrentDoc(NULL), m_pNewDocTemplate(NULL),
          m_pLastView(NULL), m_pCurrentFrame(NULL)
    {
    }
};
