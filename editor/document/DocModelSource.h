// The current label document as the lower layers see it, and the source of
// the current printer model that answers from it.
//
// Which document is current (the active splitter view's document, else the
// frame's active label document) is known only to the application and its
// views. The application registers a function that answers it; until one is
// registered there is no current document here, and the path helpers'
// media folder and model key follow the printer list's current printer.
#pragma once

class CWxDoc;

typedef CWxDoc* (*PFN_GET_CURRENT_DOC)();

// Registers the function that answers the current document (NULL removes it).
void SetCurrentDocProvider(PFN_GET_CURRENT_DOC pfnProvider);
// The current label document, or NULL when none is active or no provider is
// registered.
CWxDoc* GetCurrentDoc();
