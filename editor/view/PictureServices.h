// The object services the label view's replace-picture command reaches:
// the picture gallery chooses a replacement for a picture-like object, and
// a bitmap picture replaces its image through the file dialog. Shapes are
// not converted into texts here, and a new text begins editing through the
// text tool.
#pragma once

#include "editor/view/ViewServices.h"

CViewObjectServices* GetPictureObjectServices();
