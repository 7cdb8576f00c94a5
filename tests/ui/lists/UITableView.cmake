# Tests of the table view, the paged scroll view and their cells (added as they are written).
