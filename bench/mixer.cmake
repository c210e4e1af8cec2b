# The mixer benchmark renders the demo's module with libxmp and libopenmpt too.
pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
target_link_libraries(mixer_bench PRIVATE PkgConfig::XMP PkgConfig::OPENMPT)
target_compile_definitions(mixer_bench PRIVATE ZOOT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
