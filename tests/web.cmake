# The browser tests' native side: zoot-web-replay draws the frames a browser
# drew with the native presentation (tests/web/run.sh compares them).
add_executable(zoot-web-replay ${CMAKE_CURRENT_SOURCE_DIR}/web/replay.cpp)
target_link_libraries(zoot-web-replay PRIVATE zoot_sdl)
set_target_properties(zoot-web-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/web)
