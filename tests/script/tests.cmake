# The tests reach past the wrapper to the engine itself (a collection on the wrapper's context).
target_link_libraries(script_JSContextTest PRIVATE PkgConfig::JSC)
