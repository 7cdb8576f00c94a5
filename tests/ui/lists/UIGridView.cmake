# The grid and list views, their cells and pull-to-refresh, built from template text; pointer
# events go through the event system. The views library is linked whole for its component types
# and stored fields.
set(grid_list_objects)
foreach(lib orvia_lists orvia_views)
  list(APPEND grid_list_objects $<TARGET_OBJECTS:${lib}>)
endforeach()
orvia_test(orvia_grid_list_tests
  SOURCES
    UIGridViewTest.cpp
    UIListViewTest.cpp
    UIRefreshControlTest.cpp
    ${grid_list_objects}
  DEPS orvia_lists orvia_views)
