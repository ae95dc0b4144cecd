// Resource ids of Wxres42 used by the editor's document code (included by resource.h).
#pragma once
