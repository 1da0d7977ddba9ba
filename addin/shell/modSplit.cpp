#include "addin/shell/modSplit.h"

#include "common/Guard.h"
#include "common/modGlobals.h"
#include "platform/Office.h"

namespace modSplit {

void ExplorerRibbonUpdate() {
  quorvel::Guard g("modSplit.ExplorerRibbonUpdate");
  if (modGlobals::OutlookVersion != 14) return;
  if (!modGlobals::ExplorerRibbon) return;
  g([] { modGlobals::ExplorerRibbon->Invalidate(); });
}

}  // namespace modSplit
