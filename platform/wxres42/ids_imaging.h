// Resource ids of Wxres42 used by the editor's imaging code (included by resource.h).
#pragma once
