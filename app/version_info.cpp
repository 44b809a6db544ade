// The version structure that the file version query finds in this executable.

#include "platform/file_version.h"

extern const zel::platform::FixedFileInfoBytes zel_fixed_file_info;
[[gnu::used]] constinit const zel::platform::FixedFileInfoBytes zel_fixed_file_info =
    zel::platform::fixedFileInfoBytes(ZEL_VERSION_MAJOR, ZEL_VERSION_MINOR, ZEL_VERSION_PATCH, 0);
