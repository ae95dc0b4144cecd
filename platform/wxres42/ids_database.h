// Resource ids of Wxres42 used by the editor's database code (included by resource.h).
#pragma once
