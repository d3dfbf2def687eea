# The spreadsheet report: an automation-style layer over .xlsx workbooks read
# and written with libzip (the zip package) and pugixml (its XML parts). A
# library of its own, so that only the programs that write reports (the window
# and gasflow-report) load libzip, pugixml and what they load.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
find_package(pugixml REQUIRED)

add_library(gasflow_report STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Workbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Report.cpp)
add_library(gasflow::report ALIAS gasflow_report)

if(TARGET pugixml::pugixml)
    set(GASFLOW_PUGIXML_TARGET pugixml::pugixml)
else()
    set(GASFLOW_PUGIXML_TARGET pugixml)
endif()
target_link_libraries(gasflow_report
    PUBLIC gasflow::core
    PRIVATE PkgConfig::LIBZIP ${GASFLOW_PUGIXML_TARGET})
