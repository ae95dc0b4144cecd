// Resource ids of Wxres42 used by the editor's barcode code (included by resource.h).
#pragma once
