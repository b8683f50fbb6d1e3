# The Generate Model page starts the web engine for its code panes: on the offscreen platform
# it needs the sandbox off (the tests may run as root).
if(TARGET tools_generators_ToolGenerateModelPageGuiTest)
  set_tests_properties(tools_generators_ToolGenerateModelPageGuiTest PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox")
endif()
