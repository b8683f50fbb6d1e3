# The Diff page's Visual mode starts the web engine: on the offscreen platform it needs the
# sandbox off (the tests may run as root).
if(TARGET tools_diff_ToolDiffGuiTest)
  set_tests_properties(tools_diff_ToolDiffGuiTest PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox")
endif()
