# zoot_content: the scene table's asset rules checked (scene_rules.h) and the
# table printed (scene_print.h), on the engine alone. Included by the tools'
# toolkit, and by the tests when the tools are left out.
add_library(zoot_content STATIC
  ${CMAKE_CURRENT_LIST_DIR}/scene_rules.cpp ${CMAKE_CURRENT_LIST_DIR}/scene_print.cpp)
target_include_directories(zoot_content PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zoot_content PUBLIC zoot_engine)
