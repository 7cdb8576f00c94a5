# The grid and list views, their cells and pull-to-refresh, built from template text; pointer
# events go through the event system. The libraries are linked whole, as in the player, for their
# component types, stored fields and script registrations.
set(grid_list_objects)
foreach(lib orvia_lists orvia_views orvia_engine_lua orvia_render_lua orvia_ui_lua)
  list(APPEND grid_list_objects $<TARGET_OBJECTS:${lib}>)
endforeach()
orvia_test(orvia_grid_list_tests
  SOURCES
    GridListLuaTest.cpp
    ListViewEventsTest.cpp
    UIGridViewTest.cpp
    UIListViewTest.cpp
    UIRefreshControlTest.cpp
    ${grid_list_objects}
  DEPS orvia_lists orvia_views orvia_engine_lua orvia_render_lua orvia_ui_lua)
