// The backend's entry points, as SANE's dll backend finds them in libsane-zeltrak.so.1, and an option look-up.
#pragma once

#include <sane/sane.h>

#include <cstring>

extern "C" {
SANE_Status sane_zeltrak_init(SANE_Int* version, SANE_Auth_Callback authorize);
void sane_zeltrak_exit(void);
SANE_Status sane_zeltrak_get_devices(const SANE_Device*** list, SANE_Bool localOnly);
SANE_Status sane_zeltrak_open(SANE_String_Const name, SANE_Handle* handle);
void sane_zeltrak_close(SANE_Handle handle);
const SANE_Option_Descriptor* sane_zeltrak_get_option_descriptor(SANE_Handle handle, SANE_Int option);
SANE_Status sane_zeltrak_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                                        SANE_Int* info);
SANE_Status sane_zeltrak_get_parameters(SANE_Handle handle, SANE_Parameters* params);
SANE_Status sane_zeltrak_start(SANE_Handle handle);
SANE_Status sane_zeltrak_read(SANE_Handle handle, SANE_Byte* data, SANE_Int max, SANE_Int* length);
void sane_zeltrak_cancel(SANE_Handle handle);
SANE_Status sane_zeltrak_set_io_mode(SANE_Handle handle, SANE_Bool nonBlocking);
SANE_Status sane_zeltrak_get_select_fd(SANE_Handle handle, SANE_Int* fd);
}

// The index of the handle's option of that name, -1 when there is none.
inline int sane_option_index(SANE_Handle handle, const char* name)
{
    SANE_Int count = 0;
    sane_zeltrak_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr);
    for (int i = 1; i < count; ++i)
        if (std::strcmp(sane_zeltrak_get_option_descriptor(handle, i)->name, name) == 0)
            return i;
    return -1;
}
