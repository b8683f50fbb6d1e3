# The keychain against a real Secret Service: a program run inside a private session bus with a
# keyring daemon (with-keyring.sh), and once more with no session bus at all.
set(keyring_test foundation_security_SecretServiceKeyring)
add_executable(${keyring_test} "${CMAKE_CURRENT_LIST_DIR}/SecretServiceKeyring.cpp"
  $<TARGET_OBJECTS:brindlet_test_main_headless>)
target_include_directories(${keyring_test} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(${keyring_test} PRIVATE plimsworth_core GTest::gtest Qt6::Widgets)
target_compile_definitions(${keyring_test} PRIVATE BRINDLET_TEST_KIND_headless)
add_test(NAME ${keyring_test}Test COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/with-keyring.sh" $<TARGET_FILE:${keyring_test}>
  --gtest_filter=SecretServiceKeyring.*)
add_test(NAME foundation_security_SecretServiceMissingTest COMMAND $<TARGET_FILE:${keyring_test}>
  --gtest_filter=SecretServiceMissing.*)
set_tests_properties(${keyring_test}Test PROPERTIES LABELS headless TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
set_tests_properties(foundation_security_SecretServiceMissingTest PROPERTIES LABELS headless TIMEOUT 60
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRINDLET_NO_SESSION_BUS=1;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus;DISPLAY=")

# Crypto where its library is missing: the loader compiled here to look for a file that does not
# exist (this program's copy of it comes before the foundation's).
set(no_crypto_test foundation_security_CryptoWithoutLibrary)
add_executable(${no_crypto_test} "${CMAKE_CURRENT_LIST_DIR}/CryptoWithoutLibrary.cpp"
  "${PROJECT_SOURCE_DIR}/src/foundation/security/CryptoLibrary.cpp" $<TARGET_OBJECTS:brindlet_test_main_headless>)
target_include_directories(${no_crypto_test} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(${no_crypto_test} PRIVATE plimsworth_core GTest::gtest Qt6::Widgets)
set_target_properties(${no_crypto_test} PROPERTIES AUTOMOC OFF)
target_compile_definitions(${no_crypto_test} PRIVATE BRINDLET_TEST_KIND_headless
  BRINDLET_CRYPTO_LIBRARY="libbrindlet-absent-crypto.so.0")
add_test(NAME ${no_crypto_test}Test COMMAND ${no_crypto_test})
set_tests_properties(${no_crypto_test}Test PROPERTIES LABELS headless TIMEOUT 60
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
