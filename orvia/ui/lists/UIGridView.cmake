# The grid and list views over the recycling adapter, their cells and the pull-to-refresh
# control, with their script registrations. Cells listen to long-click buttons of the views
# library.
target_sources(orvia_lists PRIVATE
  UIGridView.cpp
  UIGridViewLua.cpp
  UIListView.cpp
  UIListViewLua.cpp
  UIRecyclableCell.cpp
  UIRecyclableCellLua.cpp
  UIRecyclableGroupCell.cpp
  UIRefreshControl.cpp
  UIRefreshControlLua.cpp
)
target_link_libraries(orvia_lists PUBLIC orvia_recycler orvia_views)
