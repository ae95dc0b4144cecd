// Resource ids of Wxres42 used by the editor's app code (included by resource.h).
#pragma once
