// Refreshing the explorer ribbon after a folder switch, so that its visibility callbacks are
// asked again (the New group's swap of Outlook's New Item and the product's New Time Entry).
#pragma once

namespace modSplit {

// Outlook 14 with a loaded explorer ribbon: invalidates the whole ribbon; elsewhere nothing.
// Guarded ("modSplit.ExplorerRibbonUpdate").
void ExplorerRibbonUpdate();

}  // namespace modSplit
