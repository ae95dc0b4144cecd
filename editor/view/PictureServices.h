// The object services the label view's replace-picture and convert-shape
// commands reach: the picture gallery chooses a replacement for a
// picture-like object, a bitmap picture replaces its image through the file
// dialog, rectangles and polygons become texts or arranged texts, and a new
// text begins editing through the text tool.
#pragma once

#include "editor/view/ViewServices.h"

CViewObjectServices* GetPictureObjectServices();
