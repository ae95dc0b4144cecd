// Resource ids of Wxres42 used by the editor's printing code (included by resource.h).
#pragma once
