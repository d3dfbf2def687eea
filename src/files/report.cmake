# The spreadsheet report: an automation-style layer over .xlsx workbooks read
# and written with libzip (the zip package) and pugixml (its XML parts).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
find_package(pugixml REQUIRED)

target_sources(gasflow_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Workbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportFindings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportStamp.cpp)

if(TARGET pugixml::pugixml)
    set(GASFLOW_PUGIXML_TARGET pugixml::pugixml)
else()
    set(GASFLOW_PUGIXML_TARGET pugixml)
endif()
target_link_libraries(gasflow_core PRIVATE PkgConfig::LIBZIP ${GASFLOW_PUGIXML_TARGET})

# The program's name and version that the report names.
target_compile_definitions(gasflow_core PRIVATE GASFLOW_VERSION_TEXT="${PROJECT_VERSION}")
