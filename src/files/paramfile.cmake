target_sources(gasflow_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ParamFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileCalculation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UncertaintyBlock.cpp)
