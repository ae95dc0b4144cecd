#include "editor/view/WeView.h"

IMPLEMENT_DYNCREATE(CWeView, CWxView)

BEGIN_MESSAGE_MAP(CWeView, CWxView)
END_MESSAGE_MAP()

CWeView::CWeView() {}

CWeView::~CWeView() {}
