# The song compiler's unit tests (tests/songc/) run inside zoot_tests; its
# sources are compiled in directly so that they do not depend on ZOOT_TOOLS.
if(TARGET zoot_tests)
  target_sources(zoot_tests PRIVATE
    ${PROJECT_SOURCE_DIR}/tools/songc/song.cpp ${PROJECT_SOURCE_DIR}/tools/songc/synth.cpp
    ${PROJECT_SOURCE_DIR}/tools/songc/wav.cpp)
  target_include_directories(zoot_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/songc)
endif()
