# The spreadsheet report: an automation-style layer over .xlsx workbooks read
# and written with libzip (the zip package) and pugixml (its XML parts). A
# library of its own, so that only the programs that write reports (the window
# and gasflow-report) load libzip, pugixml and what they load.
# On Windows (mingw-w64 or a vcpkg kit) libzip is found through its CMake
# package, on Debian through pkg-config. zlib (libzip's own compression)
# compresses a long sheet while its rows are written.
find_package(ZLIB REQUIRED)
if(WIN32)
    find_package(libzip CONFIG REQUIRED)
    # Seen by the tests that build damaged workbooks as well.
    set_target_properties(libzip::zip PROPERTIES IMPORTED_GLOBAL TRUE)
    set(GASFLOW_LIBZIP_TARGET libzip::zip CACHE INTERNAL "the libzip target")
    # A static libzip's header must not ask for its functions from a DLL.
    get_target_property(GASFLOW_LIBZIP_TYPE libzip::zip TYPE)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
    set(GASFLOW_LIBZIP_TARGET PkgConfig::LIBZIP CACHE INTERNAL "the libzip target")
endif()
find_package(pugixml REQUIRED)

add_library(gasflow_report STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Workbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeflateStream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportFindings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportBlockFill.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportStamp.cpp)
add_library(gasflow::report ALIAS gasflow_report)
if(GASFLOW_LIBZIP_TYPE STREQUAL "STATIC_LIBRARY")
    target_compile_definitions(gasflow_report PRIVATE ZIP_STATIC)
endif()

if(TARGET pugixml::pugixml)
    set(GASFLOW_PUGIXML_TARGET pugixml::pugixml)
else()
    set(GASFLOW_PUGIXML_TARGET pugixml)
endif()
target_link_libraries(gasflow_report
    PUBLIC gasflow::core
    PRIVATE ${GASFLOW_LIBZIP_TARGET} ${GASFLOW_PUGIXML_TARGET} ZLIB::ZLIB)

# The program's name and version that the report names.
target_compile_definitions(gasflow_report PRIVATE GASFLOW_VERSION_TEXT="${PROJECT_VERSION}")
