# The windows of the desktop program on Qt Widgets, as a static library that
# the program and the window tests link. The calculation window lives here;
# src/app adds the launcher and the orifice-plate window; the About box and
# the user guide come from src/desktop, below both.
find_package(Qt6 REQUIRED COMPONENTS Widgets Charts)

add_library(gasflow_gui STATIC)
add_library(gasflow::gui ALIAS gasflow_gui)
target_sources(gasflow_gui PRIVATE
    Rasxod.h
    Rasxod.cpp
    RasxodControls.h
    RasxodInputs.cpp
    ErrorR.h
    ErrorR.cpp
    ErrorBox.h
    ErrorBox.cpp
    EditState.h
    EditState.cpp
    FieldDisplay.h
    FieldDisplay.cpp
    ListInput.h
    ListInput.cpp
    FieldMessages.h
    FieldMessages.cpp
    StaleResults.h
    StaleResults.cpp
    SteelMatch.h
    SteelMatch.cpp
    ProgramCalcState.h
    ProgramCalcState.cpp
    FindingsPanel.h
    FindingsPanel.cpp
    ArchiveRun.h
    ArchiveRun.cpp
    ArchiveTableModel.h
    ArchiveTableModel.cpp
    ArchiveWindow.h
    ArchiveWindow.cpp
    UncertaintyPanel.h
    UncertaintyPanel.cpp
    UncertaintyInputsDialog.h
    UncertaintyInputsDialog.cpp
    SizingDialog.h
    SizingDialog.cpp
    DpRangeChoicePanel.h
    DpRangeChoicePanel.cpp
    ArchiveInputs.h
    ArchiveInputs.cpp
    ArchiveFindings.h
    ArchiveFindings.cpp
    ArchiveTexts.h
    ArchiveTexts.cpp
    ArchiveSplit.h
    ArchiveSplit.cpp
    ArchiveStore.h
    ArchiveStore.cpp
    ArchiveChartLines.h
    ArchiveChartLines.cpp
    ArchiveDaysModel.h
    ArchiveDaysModel.cpp

    AnchorLayout.h
    AnchorLayout.cpp
    CutCellToolTips.h
    CutCellToolTips.cpp
    GridCopy.h
    GridCopy.cpp
    HourlyFlowField.h
    HourlyFlowField.cpp
    PhysicalMnemonics.h
    PhysicalMnemonics.cpp
    ProgramSettings.h
    ProgramSettings.cpp
    RecentFiles.h
    RecentFiles.cpp
    SavedVector.h
    SavedVector.cpp
    WindowCommands.h
    WindowCommands.cpp)
set_target_properties(gasflow_gui PROPERTIES AUTOMOC ON)
target_link_libraries(gasflow_gui PUBLIC gasflow::core gasflow::report gasflow_desktop Qt6::Widgets
                                         Qt6::Charts)
