# The recycled-cell lists: the table view, the paged scroll view, their cells and the pools of
# hidden cells, with their script registrations. Their tweens and long-press tasks come from the
# runtime library; hidden cells change layer through the framework helper.
set(ORVIA_RECYCLED_LIST_SOURCES
  LineLayout.cpp
  UIRecycledContainer.cpp
  UIRecycledContainerLua.cpp
  UIScrollView.cpp
  UIScrollViewCell.cpp
  UIScrollViewCellTrigger.cpp
  UIScrollViewLua.cpp
  UIScrollViewRecycledContainer.cpp
  UITableView.cpp
  UITableViewCell.cpp
  UITableViewCellLua.cpp
  UITableViewCellTrigger.cpp
  UITableViewLua.cpp
  UITableViewRecycledContainer.cpp
)
if(ORVIA_RECYCLED_LIST_SOURCES)
  target_sources(orvia_lists PRIVATE ${ORVIA_RECYCLED_LIST_SOURCES})
  target_link_libraries(orvia_lists PUBLIC orvia_runtime orvia_host)
endif()
