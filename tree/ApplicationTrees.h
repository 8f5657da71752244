#pragma once
// The tree windows the application builds itself (the family window, ancestor charts), handed to core once
// the tree subsystem links: from then on core's family and ancestor commands are enabled.

// Registers the tree views and the builders of the program's own trees with core.
void RegisterApplicationTrees();
