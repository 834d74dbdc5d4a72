// The compile-time check that a wire record's field lies where the printer expects it.
#pragma once

#include <cstddef>

#define ZELTRAK_RECORD_FIELD(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field " moved")
