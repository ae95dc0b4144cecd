// The framework in one include: every header of the class library.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxres.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxstate.h"
#include "platform/framework/include/afxexcept.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/framework/include/afxstr.h"
#include "platform/framework/include/afxtime.h"
#include "platform/framework/include/afxarchive.h"
#include "platform/framework/include/afxfile.h"
#include "platform/framework/include/afxvariant.h"
#include "platform/framework/include/afxthread.h"
#include "platform/framework/include/afxsync.h"
#include "platform/framework/include/afxgeom.h"
#include "platform/framework/include/afxcoll.h"
#include "platform/framework/include/afxtempl.h"
#include "platform/framework/include/afxgdi.h"
#include "platform/framework/include/afxmsg.h"
#include "platform/framework/include/afxwnd.h"
#include "platform/framework/include/afxwin.h"
#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/framework/include/afxext.h"
// afxmain.h is not listed: it defines the program's WinMain and belongs in
// exactly one source file of each program.
#include "platform/framework/include/afxcview.h"
