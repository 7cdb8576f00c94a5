# Tests of the table view, the paged scroll view and their cells (added as they are written).
orvia_test(orvia_table_view_tests
  SOURCES UITableViewTest.cpp
  DEPS orvia_lists)
orvia_test(orvia_scroll_view_tests
  SOURCES UIScrollViewTest.cpp
  DEPS orvia_lists)
# Through a real Lua state: the script registrations are linked whole, as in the player.
orvia_test(orvia_recycled_lists_lua_tests
  SOURCES RecycledListsLuaTest.cpp ${lists_lua_objects}
  DEPS orvia_lists orvia_engine_lua orvia_render_lua orvia_ui_lua)
