target_sources(gasflow_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CalcRun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResultsTable.cpp)
