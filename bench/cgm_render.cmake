# cgm_render against cairo filling the same triangles (peer benchmark).
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(cgm_render_bench PRIVATE PkgConfig::CAIRO)
target_compile_definitions(cgm_render_bench PRIVATE ZOOT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
