# peer_render: libxmp's and libopenmpt's renders to WAV for the mod2wav benchmark.
foreach(lib XMP:libxmp OPENMPT:libopenmpt SNDFILE:sndfile)
  string(REPLACE ":" ";" pair ${lib})
  list(GET pair 0 prefix)
  list(GET pair 1 module)
  if(NOT TARGET PkgConfig::${prefix})
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
  endif()
endforeach()
add_executable(peer_render ${CMAKE_CURRENT_SOURCE_DIR}/peer_render.cpp)
# Only the engine's header of constants (rate, buffer), no engine code.
target_include_directories(peer_render PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(peer_render PRIVATE PkgConfig::XMP PkgConfig::OPENMPT PkgConfig::SNDFILE)
