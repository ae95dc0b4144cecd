// Owner drawing in tests: an item drawn onto a memory canvas of the
// screen's kind, as a list's owner draws it when the list paints.
#pragma once

#include <windows.h>

#include <functional>

// Fills a DRAWITEMSTRUCT for item nItem of an owner-drawn list box (state
// nState, a whole-item drawing, a 120 x 100 item rectangle on a memory
// canvas), hands it to draw and frees the canvas again.
void DrawListItem(UINT nItem, UINT nState, const std::function<void(DRAWITEMSTRUCT*)>& draw);
