// Resource ids of Wxres42 used by the editor's view code (included by resource.h).
#pragma once
