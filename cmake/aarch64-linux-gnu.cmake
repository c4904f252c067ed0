# Builds for 64-bit ARM Linux with Debian's cross compiler and the arm64 builds of the libraries,
# and runs the programs it builds, test discovery included, under qemu-user.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Debian installs foreign libraries beside the host's, so only their folders are searched.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# The loader comes from the arm64 C library, beside the other arm64 libraries, so that it matches
# the C library they load: the cross compiler's own copy is of another release.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
