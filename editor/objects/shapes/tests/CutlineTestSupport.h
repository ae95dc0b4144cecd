// A label set up for cut-line tests.
#pragma once

#include <vector>

class CWxDoc;

// Makes the document's current page a 100 mm tape label (2834 x 680 units)
// whose length runs along page x, without margins, gaps or printer minimum;
// its cut set belongs to the document, has no interval cuts and holds the
// given user cuts (recalculated when there are any).
void MakeCutTape(CWxDoc* pDoc, const std::vector<int>& userCuts);
