// The installation's clip-art collection: a few categories of pictures of
// the suite's own making, drawn as enhanced metafiles, each category an index
// file of the clip-art gallery with its pictures in a folder beside it.
#pragma once

#include "platform/framework/include/framework.h"

// Writes the collection into strFolder (made when missing): every picture,
// and every category index that is missing (an index already there keeps
// what the user added to it). Names strFolder as the machine-wide clip-art
// folder unless that value names a folder that exists. Needs OLE started on
// the thread (the index goes through the XML document object model) and the
// editor's registry keys. FALSE with the failed step in strProblem.
BOOL WriteClipartCollection(const CString& strFolder, CString& strProblem);
