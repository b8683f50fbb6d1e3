# The QR Code tool where its library is missing: the loader compiled here to look for a file that
# does not exist (this program's copy of it comes before the image tools').
set(no_qrcode_test tools_image_QRCodeWithoutLibrary)
add_executable(${no_qrcode_test} "${CMAKE_CURRENT_LIST_DIR}/QRCodeWithoutLibrary.cpp"
  "${PROJECT_SOURCE_DIR}/src/tools/image/QRCodeLibrary.cpp" $<TARGET_OBJECTS:brindlet_test_main_gui>)
target_include_directories(${no_qrcode_test} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(${no_qrcode_test} PRIVATE brindlet_tools_image GTest::gtest Qt6::Widgets)
target_compile_definitions(${no_qrcode_test} PRIVATE BRINDLET_TEST_KIND_gui
  BRINDLET_QRCODE_LIBRARY="libbrindlet-absent-qrencode.so.4")
set_target_properties(${no_qrcode_test} PROPERTIES AUTOMOC OFF)
add_test(NAME ${no_qrcode_test}GuiTest COMMAND ${no_qrcode_test})
set_tests_properties(${no_qrcode_test}GuiTest PROPERTIES LABELS gui TIMEOUT 60
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
