# The settings window's test records the quick-insert shortcut with the real recorder.
if(TARGET settings_SettingsViewGuiTest)
  target_link_libraries(settings_SettingsViewGuiTest PRIVATE brindlet_quick_insert)
endif()
