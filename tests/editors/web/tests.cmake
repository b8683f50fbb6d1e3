# The host test checks its string literals with a real JavaScript engine.
target_link_libraries(editors_web_AceEditorHostTest PRIVATE PkgConfig::JSC)
