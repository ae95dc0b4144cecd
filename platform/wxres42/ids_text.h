// Resource ids of Wxres42 used by the editor's text code (included by resource.h).
#pragma once
