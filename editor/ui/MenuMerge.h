// Merging the items of one menu into another: the main frame's menus and
// the views' context menus are put together from several resources.
#pragma once

#include "platform/framework/include/framework.h"

// Inserts before item nBeforeId of pMenu (after a separator when
// bSeparator) the pop-up at nPosition of pSource, or with nPosition below 0
// every item of it; inserted items leave the source.
void MergeMenuItems(CMenu* pMenu, UINT nBeforeId, CMenu* pSource, int nPosition, BOOL bSeparator);
// Inserts the commands of pSource with the ids listed, in order, before item
// nBeforeId: id 0 a separator, a negative id or one pSource lacks nothing.
void InsertMenuCommands(CMenu* pMenu, UINT nBeforeId, CMenu* pSource, const int* pIds, int nCount);
