# Cairo for the comparison in bench_graphics_shape_fill.
find_package(PkgConfig)
pkg_check_modules(CAIRO IMPORTED_TARGET cairo)
if(TARGET bench_graphics_shape_fill AND CAIRO_FOUND)
  target_link_libraries(bench_graphics_shape_fill PRIVATE PkgConfig::CAIRO)
endif()
# Cairo for the comparison in bench_graphics_scaled_copy.
if(TARGET bench_graphics_scaled_copy AND CAIRO_FOUND)
  target_link_libraries(bench_graphics_scaled_copy PRIVATE PkgConfig::CAIRO)
endif()
# The game benchmark draws the shipped content of the build tree.
if(TARGET bench_app_game AND TARGET rondix_content)
  add_dependencies(bench_app_game rondix_content)
endif()
