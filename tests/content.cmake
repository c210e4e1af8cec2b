# The content tests (tests/content/*_test.cpp, in zoot_tests) call the scene
# table's rule checks and printers, which live with the tools' toolkit.
if(TARGET zoot_tests)
  if(NOT TARGET zoot_content)
    include(${PROJECT_SOURCE_DIR}/tools/toolkit/content.cmake)
  endif()
  target_link_libraries(zoot_tests PRIVATE zoot_content)
endif()

# Tests of the content tools (built only with the tools) and of the asset recipe.
if(ZOOT_TOOLS AND NOT ZOOT_FUZZ)
  file(GLOB ZOOT_CONTENT_TOOL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/content/tools/*.cpp)
  add_executable(content_tool_tests ${ZOOT_CONTENT_TOOL_TESTS})
  target_link_libraries(content_tool_tests PRIVATE zoot_svgart zoot_cli GTest::gtest GTest::gtest_main)
  target_compile_definitions(content_tool_tests PRIVATE
    SVG2CGM="$<TARGET_FILE:svg2cgm>" SVG2DRAW="$<TARGET_FILE:svg2draw>" TTF2FONT="$<TARGET_FILE:ttf2font>")
  add_dependencies(content_tool_tests svg2cgm svg2draw ttf2font)
  gtest_discover_tests(content_tool_tests WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endif()
if(TEST e2e.make_assets)
  # Exit status 77: the recipe's sources (npm package, font) are not available here.
  set_tests_properties(e2e.make_assets PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
endif()
