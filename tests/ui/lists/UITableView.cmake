# Tests of the table view, the paged scroll view and their cells (added as they are written).
orvia_test(orvia_table_view_tests
  SOURCES UITableViewTest.cpp
  DEPS orvia_lists)
orvia_test(orvia_scroll_view_tests
  SOURCES UIScrollViewTest.cpp
  DEPS orvia_lists)
