# The song compiler's unit tests (tests/songc/) run inside zoot_tests; its
# sources are compiled in directly so that they do not depend on ZOOT_TOOLS.
if(TARGET zoot_tests)
  target_sources(zoot_tests PRIVATE
    ${PROJECT_SOURCE_DIR}/tools/songc/song.cpp ${PROJECT_SOURCE_DIR}/tools/songc/synth.cpp
    ${PROJECT_SOURCE_DIR}/tools/songc/wav.cpp ${PROJECT_SOURCE_DIR}/tools/songc/play.cpp)
  target_include_directories(zoot_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/songc)
  # songc reads recorded samples through libsndfile.
  pkg_check_modules(SONGC_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
  target_link_libraries(zoot_tests PRIVATE PkgConfig::SONGC_SNDFILE)
endif()

# songc --timeline checked against modtrace's trace of the same module.
if(TARGET songc AND TARGET modtrace AND TARGET zoot-capture)
  add_test(NAME songc.timeline COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/songc/timeline.sh
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(songc.timeline PROPERTIES LABELS e2e TIMEOUT 120
    ENVIRONMENT "ZOOT_SRC=${PROJECT_SOURCE_DIR};ZOOT_BUILD=${PROJECT_BINARY_DIR}")
endif()

# The soundtrack's checks skip a module that songc did not build from the
# score (a module of one's own in data/bigtune.mod), saying so in one line.
foreach(t e2e.soundtrack e2e.soundtrack_shape)
  if(TEST ${t})
    set_tests_properties(${t} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endforeach()
