# The host test checks its string literals with a real JavaScript engine.
target_link_libraries(editors_web_AceEditorHostTest PRIVATE PkgConfig::JSC)
# The web view test looks at the Qt Quick scene inside a web view.
find_package(Qt6 REQUIRED COMPONENTS QuickWidgets)
target_link_libraries(editors_web_AceEditorWebTest PRIVATE Qt6::QuickWidgets)
