# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread and
# GoogleTest need). Programs are linked statically, so that an .exe runs with
# no DLLs beside it. With wine64 installed, CTest runs the tests under it.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=<folder of the Windows builds of libzip, pugixml, GoogleTest>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GASFLOW_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GASFLOW_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GASFLOW_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${GASFLOW_MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw-w64 tree and the folders given in
# CMAKE_PREFIX_PATH, never from the Linux system; programs run on the build
# machine come from it.
set(CMAKE_FIND_ROOT_PATH /usr/${GASFLOW_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(GASFLOW_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT GASFLOW_WINE64)
    find_program(GASFLOW_WINE64 NAMES wine64 wine)
endif()
if(GASFLOW_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${GASFLOW_WINE64})
endif()
