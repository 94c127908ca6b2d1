// Lists of objects, 1-based like every list of the system library.
//
// VelListPtrVelBaseUnknown holds plain pointers and owns nothing: whoever fills one for a caller
// gives the caller one reference per non-null entry, and the caller releases them before it
// deletes the list. Entries may be null.
// VelListValVelBaseUnknown_var holds handles: each entry keeps one reference until it is removed
// or the list is destroyed.
#pragma once

#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/system/VelList.h"

typedef VelListVal<VelBaseUnknown*> VelListPtrVelBaseUnknown;
typedef VelListVal<VelBaseUnknown_var> VelListValVelBaseUnknown_var;
